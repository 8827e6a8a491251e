#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Button;
}

namespace content {

// The desktop keys of the shop's on-screen buttons. The window presses the
// first shown button of a key's rows (only one of a key's buttons is offered
// at a time), and every such button shows its key before its caption to
// players with keys, so the screen says what to press.
struct ActionKey {
  int32_t key;         // SDL key code: lower-case letter, digit, ' '
  const char* button;  // object name of the button
  const char* label;   // what the button shows for the key
};

inline constexpr ActionKey ActionKeys[] = {
    {'e', "BtnInteract", "E"},  {'e', "PickUp", "E"},        {'e', "UnpackItem", "E"},
    {'e', "ChangePriceBtn", "E"}, {'f', "FillShelfBtn", "F"}, {'g', "DropBtn", "G"},
    {'m', "MoveBtn", "M"},      {'q', "RotateLeft", "Q"},    {'r', "RotateRight", "R"},
    {' ', "PlaceBtn", "空格"},  {'x', "LeaveCash", "X"},     {'1', "EmptyHand", "1"},
    {'2', "ActiveEraser", "2"}, {'a', "Previous", "A"},      {'d', "Next", "D"},
};

// Keys of a dialog, shown the same way on its buttons.
inline constexpr const char* ConfirmKeyLabel = "Enter";
inline constexpr const char* CloseKeyLabel = "Esc";

// The button with the key `keyLabel` before its caption ("Enter 确定"); a
// touch screen shows the caption alone (engine::Text::keyPrefix).
engine::Button* WithKey(engine::Button* button, std::string_view keyLabel);
// The same with the key of the button's object name ("E 拆箱"); a button
// without a key keeps its caption.
engine::Button* WithActionKey(engine::Button* button);

}  // namespace content
