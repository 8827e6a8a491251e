#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

// A one-line text entry (UTF-8). Every way of setting the text goes through
// the same filter: the content type drops characters it does not accept and
// the character limit cuts the rest, counted in characters, not bytes.
class InputField final : public Component {
  ENGINE_COMPONENT(InputField)
 public:
  enum class ContentType {
    Standard,
    IntegerNumber,  // digits, a leading minus
    DecimalNumber,  // digits, a leading minus, one decimal point
  };

  ContentType contentType = ContentType::Standard;
  int32_t characterLimit = 0;  // 0: no limit
  bool interactable = true;
  // Optional: the label that shows the text, kept in step with it, and the
  // graphic shown while the text is empty.
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;

  // Fired with the new text whenever it changes, also from code.
  Event<std::string> onValueChanged;
  // Fired with the text when editing ends (EndEdit).
  Event<std::string> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Filters the text; fires onValueChanged only if the result differs.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  // Typing, as the window build delivers it: appends what the filter
  // accepts, or removes the last character. While the whole text is
  // selected, typing replaces it and Backspace clears it.
  void Type(std::string_view typed);
  void Backspace();

  bool IsFocused() const { return focused_; }
  // Starts editing when the field is active, enabled and interactable;
  // `selectAll` selects the text, so the first key typed replaces it.
  bool Focus(bool selectAll = false);
  bool AllSelected() const { return selected_; }
  // Stops editing and fires onEndEdit with the text.
  void EndEdit();

  // What the filter makes of `text` for this field.
  std::string Filter(std::string_view text) const;

 protected:
  void OnDisable() override { focused_ = selected_ = false; }

 private:
  void Assign(std::string filtered, bool notify);

  std::string text_;
  bool focused_ = false;
  bool selected_ = false;
};

}  // namespace engine
