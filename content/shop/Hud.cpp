/*
 * Builds the shop's screen interface in code and returns the elements that other code works with
 * in one HudParts value. Hud::Build runs one helper per area, and those that have something to
 * hand over store it in that shared struct. Order matters twice: later siblings are drawn over
 * earlier ones, and some panels are read by child index, so moving a creation call can change what
 * covers what or what is found. BuildReceipt comes after Build, because it ties the receipt's
 * total to a label that Checkout creates.
 */
#include "content/shop/Hud.h"

#include "content/art/Icons.h"
#include "content/builder/ListLayout.h"
#include "content/builder/Palette.h"
#include "content/builder/TextMirror.h"
#include "content/builder/Ui.h"
#include "content/shop/ActionKeys.h"
#include "content/shop/ShellPanels.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ForControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/TouchStick.h"

namespace content {

using engine::TextAnchor;
using engine::Vector2;

namespace {

// Switches off the button's whole object, its caption included, and passes the same pointer on, so
// that the call can wrap a creation inside an assignment.
engine::Button* Hidden(engine::Button* button) {
  button->GetGameObject()->SetActive(false);
  return button;
}

// An action button that shows its key before its caption.
engine::Button* Action(const Node& parent, const char* name, const char* caption, const UiRect& rect,
                       const engine::Color& color) {
  return WithActionKey(Ui::Button(parent, name, caption, rect, color));
}

// A 3 × 4 keypad of digits, the decimal point and a clear key.
void Keypad(const Node& parent, std::vector<Key>& keys, engine::Button*& clear, Vector2 keySize, float gap) {
  // Listed row by row from the top left, three to a row, because the loop derives each position
  // from the index. The text is also what the key types, except for "C", which the loop tests for.
  const char* labels[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0", "C"};
  for (int i = 0; i < 12; ++i) {
    const int col = i % 3, row = i / 3;
    // Centres the grid on its parent. With 120 wide keys and a gap of 16 the step is 136, so
    // columns sit at -136, 0 and 136 and rows at 204, 68, -68 and -204; "7" lands at (-136, 204).
    const Vector2 pos{(static_cast<float>(col) - 1) * (keySize.x + gap), (1.5f - static_cast<float>(row)) * (keySize.y + gap)};
    const std::string label = labels[i];
    const bool isClear = label == "C";
    auto* key = Ui::Button(parent, isClear ? "Key_Clear" : "Key_" + label, isClear ? "清除" : label,
                           UiRect::Center(pos, keySize), isClear ? Palette::ButtonStop : Palette::ButtonQuiet, 44);
    // The clear key types nothing, so it goes out through its own parameter and `keys` gains the
    // other eleven. Entries are appended, so the vector should come in empty.
    if (isClear)
      clear = key;
    else
      keys.emplace_back(key, label);
  }
}

void StatusBar(HudParts& hud) {
  Node info = Ui::Panel(hud.canvas, "StoreInfo", UiRect::TopLeft({20, -20}, {440, 130}), Palette::Window);
  hud.nameStore = Ui::Label(info, "NameStore", "", UiRect::TopLeft({20, -10}, {400, 48}), 36, TextAnchor::MiddleLeft);
  hud.storeLevel =
      Ui::Label(info, "StoreLevel", "", UiRect::TopLeft({20, -58}, {400, 36}), 28, TextAnchor::MiddleLeft, Palette::Gold);
  Ui::Panel(info, "LevelTrack", UiRect::TopLeft({20, -100}, {400, 16}), Palette::Track);
  // Lies on the same rectangle as the track and is created after it, so it covers it. The bar
  // grows through the image's fill amount and not its width; at 0 just the track shows.
  Node fill = Ui::Panel(info, "LevelValueFill", UiRect::TopLeft({20, -100}, {400, 16}), Palette::ButtonGo);
  hud.levelFill = fill->GetComponent<engine::Image>();
  hud.levelFill->type = engine::Image::Type::Filled;
  hud.levelFill->fillMethod = engine::Image::FillMethod::Horizontal;
  hud.levelFill->SetFillAmount(0);

  Node cash = Ui::Panel(hud.canvas, "Balance", UiRect::Top({0, -20}, {420, 80}), Palette::Window);
  Ui::Picture(cash, "Coin", Icons::Make("ui_coin", {IconGlyph::Coin, {0, 0, 0, 0}, Palette::Gold, Palette::DarkWood}),
              UiRect::Left({16, 0}, {60, 60}));
  // Shifted 30 to the right to clear the coin: the label starts 80 from the panel's left edge, and
  // the coin ends at 76.
  hud.cashValue = Ui::Label(cash, "CashValue", "", UiRect::Center({30, 0}, {320, 70}), 44, TextAnchor::MiddleCenter,
                            Palette::Gold);

  // The three buttons are 150 wide and placed 170 apart from the right edge, which leaves gaps of
  // 20.
  hud.settingBtn = Ui::Button(hud.canvas, "SettingBtn", "设置", UiRect::TopRight({-20, -20}, {150, 76}), Palette::ButtonQuiet);
  hud.tutorialBtn = Ui::Button(hud.canvas, "TutorialBtn", "教程", UiRect::TopRight({-190, -20}, {150, 76}), Palette::ButtonQuiet);
  hud.soundBtn = Ui::Button(hud.canvas, "SoundBtn", "音乐", UiRect::TopRight({-360, -20}, {150, 76}), Palette::ButtonQuiet);
}

void Notifications(HudParts& hud) {
  // On a canvas of their own over every panel, and never in a click's way.
  Node canvas = Ui::Canvas("NotificationCanvas", 10);
  // Below the balance and the goal line, clear of a panel's title row.
  Node list = Ui::Element(canvas, "Notifications", UiRect::Top({0, -180}, {760, 0}));
  auto* layout = list.Add<ListLayout>();
  // A row of 66 and a spacing of 8 put each banner 74 below the one before. The cell matches the
  // size of the banner template, so change both together.
  layout->cell = {760, 66};
  layout->spacing = {0, 8};
  layout->padding = 0;
  Node banner = Ui::Panel(list, "Notification", UiRect::Top({0, 0}, {760, 66}), engine::Color(0.08f, 0.09f, 0.12f, 0.92f));
  banner->GetComponent<engine::Image>()->raycastTarget = false;
  Ui::Label(banner, "Text", "", UiRect::Center({0, 0}, {730, 60}), 32, TextAnchor::MiddleCenter);
  // The template stays in the list but inactive, so no empty banner shows there.
  banner.Active(false);
  hud.notificationTemplate = banner;
}

// Marks an element with the control scheme it belongs to. Both variants are built every time, and
// the choice between them is left to the ForControls component.
void OnlyFor(const Node& node, engine::ForControls::Scheme scheme) { node.Add<engine::ForControls>()->scheme = scheme; }

// How to walk and look with the keys and the mouse, where a touch screen
// has its stick.
void KeysLegend(const Node& parent) {
  Node legend = Ui::Panel(parent, "KeysLegend", UiRect::BottomLeft({20, 20}, {420, 150}),
                          engine::Color(0.08f, 0.09f, 0.12f, 0.6f));
  // The legend and the touch stick share the lower left corner and overlap, so they must keep
  // different schemes.
  OnlyFor(legend, engine::ForControls::Scheme::Keys);
  legend->GetComponent<engine::Image>()->raycastTarget = false;
  Ui::Label(legend, "Text", "W A S D  走动\n鼠标  转动视角\nTab  显示 / 收起鼠标指针", UiRect::Center({0, 0}, {390, 136}), 28,
            TextAnchor::MiddleLeft, Palette::TextSoft);
}

// The movement stick of a touch screen, in the lower left corner: a
// finger anywhere on its square holds it.
void Stick(const Node& parent) {
  Node area = Ui::Element(parent, "TouchStick", UiRect::BottomLeft({30, 30}, {440, 440}));
  OnlyFor(area, engine::ForControls::Scheme::Touch);
  auto* stick = area.Add<engine::TouchStick>();
  stick->radius = 130;
  Ui::Picture(area, "Base",
              Icons::Make("ui_stick", {IconGlyph::Stick, {0, 0, 0, 0}, engine::Color(1, 1, 1, 0.7f),
                                       engine::Color(0.05f, 0.06f, 0.08f, 0.3f)}),
              UiRect::Center({0, 0}, {320, 320}));
  // Created after the base so that it is drawn on top. The stick is given its RectTransform, the
  // part that holds its position.
  engine::Image* knob = Ui::Picture(
      area, "Knob",
      Icons::Make("ui_knob", {IconGlyph::Knob, {0, 0, 0, 0}, engine::Color(1, 1, 1, 0.8f), engine::Color(0.2f, 0.25f, 0.3f, 0.5f)}),
      UiRect::Center({0, 0}, {150, 150}));
  stick->knob = knob->GetComponent<engine::RectTransform>();
}

// The look area of a touch screen: the whole screen under the buttons and
// panels, so a finger dragged anywhere else turns the view. Also at the
// counter, where the stick is put away.
void LookArea(const HudParts& hud) {
  // A child of the canvas and not of panelJoystick, so that hiding the movement panel does not
  // take the look area with it.
  Node area = Ui::Stretch(hud.canvas, "TouchLook");
  OnlyFor(area, engine::ForControls::Scheme::Touch);
  area.Add<engine::TouchLookArea>();
  Node hint = Ui::Panel(area, "Hint", UiRect::Right({-20, 20}, {330, 64}), engine::Color(0.08f, 0.09f, 0.12f, 0.45f));
  // Lets a drag that starts on the hint reach the look area behind it.
  hint->GetComponent<engine::Image>()->raycastTarget = false;
  Ui::Label(hint, "Text", "滑动屏幕 转动视角", UiRect::Center({0, 0}, {310, 60}), 30, TextAnchor::MiddleCenter,
            Palette::TextSoft);
}

void Controls(HudParts& hud) {
  // Movement aids and action buttons get a full-screen panel each, so either group can be hidden
  // without the other.
  hud.panelJoystick = Ui::Stretch(hud.canvas, "PanelJoystick");
  KeysLegend(hud.panelJoystick);
  Stick(hud.panelJoystick);

  hud.panelController = Ui::Stretch(hud.canvas, "PanelController");
  const Node& c = hud.panelController;
  // The buttons form a grid measured from the lower right corner. Columns of big buttons are 250
  // apart, which leaves 20 between them, and rows are 105 apart, which leaves 13. The small pair
  // starts at 800 because the third column ends at 550 + 230 = 780.
  const Vector2 big{230, 92}, small{170, 92};
  hud.btnInteract = Hidden(Action(c, "BtnInteract", "互动", UiRect::BottomRight({-50, 270}, big), Palette::ButtonGo));
  // Not usable even once it is shown: visibility and `interactable` are separate switches, and
  // both must be on before it can be pressed.
  hud.btnInteract->interactable = false;
  hud.pickUp = Hidden(Action(c, "PickUp", "拿起", UiRect::BottomRight({-50, 165}, big), Palette::Button));
  hud.dropBtn = Hidden(Action(c, "DropBtn", "放下", UiRect::BottomRight({-50, 60}, big), Palette::Button));
  hud.changePriceBtn = Hidden(Action(c, "ChangePriceBtn", "改价", UiRect::BottomRight({-300, 270}, big), Palette::Button));
  hud.fillShelfBtn = Hidden(Action(c, "FillShelfBtn", "上架", UiRect::BottomRight({-300, 165}, big), Palette::ButtonGo));
  hud.unpackItem = Hidden(Action(c, "UnpackItem", "拆箱", UiRect::BottomRight({-300, 60}, big), Palette::Button));
  hud.placeBtn = Hidden(Action(c, "PlaceBtn", "放置", UiRect::BottomRight({-550, 165}, big), Palette::ButtonGo));
  hud.moveBtn = Hidden(Action(c, "MoveBtn", "移动", UiRect::BottomRight({-550, 60}, big), Palette::Button));
  hud.rotateLeft = Hidden(Action(c, "RotateLeft", "左转", UiRect::BottomRight({-800, 165}, small), Palette::ButtonQuiet));
  hud.rotateRight = Hidden(Action(c, "RotateRight", "右转", UiRect::BottomRight({-800, 60}, small), Palette::ButtonQuiet));
  hud.leaveCash = Hidden(Action(c, "LeaveCash", "离开收银台", UiRect::Bottom({0, 60}, {380, 92}), Palette::ButtonStop));
  // This button and the next are not wrapped in Hidden, so they show from the start, unlike the
  // other action buttons.
  hud.activeEraser = Action(c, "ActiveEraser", "橡皮擦", UiRect::Left({20, 110}, {200, 84}), Palette::ButtonQuiet);
  hud.emptyHand = Action(c, "EmptyHand", "空手", UiRect::Left({20, 10}, {200, 84}), Palette::ButtonQuiet);

  // The prompt for an aimed box: its name (child 0) and its picture (child 1's child 0).
  hud.dataPrompt = Ui::Button(c, "DataPrompt", "", UiRect::Bottom({0, 190}, {560, 110}), Palette::Window, 36);
  // The button's caption already is child 0, which makes this frame child 1. Anything inserted
  // before it would shift the index by which the picture is found.
  Node frame = Ui::Element(Ui::Of(hud.dataPrompt), "IconFrame", UiRect::Left({14, 0}, {90, 90}));
  Ui::Picture(frame, "Icon", {}, UiRect::Center({0, 0}, {90, 90}));
  Hidden(hud.dataPrompt);

  // What the aim is on and what a key does to it, under the crosshair; and
  // what to do next, under the balance. The player's AimHint writes them.
  Node aim = Ui::Panel(hud.canvas, "AimHint", UiRect::Center({0, -120}, {1400, 60}), engine::Color(0.05f, 0.06f, 0.08f, 0.7f));
  aim->GetComponent<engine::Image>()->raycastTarget = false;
  hud.aimHint = Ui::Label(aim, "Text", "", UiRect::Center({0, 0}, {1380, 56}), 30, TextAnchor::MiddleCenter);
  // `hud` keeps just the label, but it is the panel around it that is switched off. Writing the
  // text is not enough to show the hint; the label's parent has to be activated too. The goal hint
  // below works the same way.
  aim.Active(false);
  // Fits the strip between the balance, which ends 100 below the top edge, and the notifications,
  // which start at 180: this panel runs from 112 to 168.
  Node goal = Ui::Panel(hud.canvas, "GoalHint", UiRect::Top({0, -112}, {1000, 56}), engine::Color(0.96f, 0.77f, 0.19f, 0.9f));
  goal->GetComponent<engine::Image>()->raycastTarget = false;
  hud.goalHint =
      Ui::Label(goal, "Text", "", UiRect::Center({0, 0}, {980, 52}), 30, TextAnchor::MiddleCenter, Palette::TextDark);
  goal.Active(false);

  Node ring = Ui::Panel(hud.canvas, "AimRing", UiRect::Center({0, 0}, {64, 64}), engine::Color(0.3f, 0.95f, 0.45f, 0.35f));
  // The ring sits in the middle of the screen above the look area, so as a raycast target it would
  // swallow touches there.
  ring->GetComponent<engine::Image>()->raycastTarget = false;
  ring.Active(false);
  hud.outline.push_back(ring);

  // Starts 300 above the bottom edge, exactly where the box prompt ends (190 + 110), so the two do
  // not overlap.
  hud.panelGhost = Ui::Element(hud.canvas, "PanelGhost", UiRect::Bottom({0, 300}, {900, 70}));
  Ui::Fill(hud.panelGhost, Palette::Window)->raycastTarget = false;
  Ui::Label(hud.panelGhost, "Hint", "对准地面选好位置，Q / R 旋转，空格放置", UiRect::Center({0, 0}, {880, 64}), 32);
  hud.panelGhost.Active(false);
}

void PricePanel(HudParts& hud) {
  // Found by the price code: the first input field and the first button
  // inside, and the three named elements under child 0's child 1.
  hud.panelPrices = Ui::FullPanel(hud.canvas, "PanelPrices", Palette::Shade);
  // Must stay the first child of the panel, and Title must be added before Info, so that Info is
  // the card's child 1.
  Node card = Ui::Panel(hud.panelPrices, "Card", UiRect::Center({-230, 0}, {720, 680}), Palette::Window);
  Ui::Label(card, "Title", "设定价格", UiRect::Top({0, -20}, {680, 70}), 48, TextAnchor::MiddleCenter, Palette::Gold);
  Node info = Ui::Element(card, "Info", UiRect::Center({0, 70}, {680, 300}));
  // This name and the two below it, spaces included, are what the price code searches for, so
  // renaming one breaks the lookup.
  Ui::Picture(info, "Item Image", {}, UiRect::Left({20, 0}, {200, 200}));
  Ui::Label(info, "Market Price", "", UiRect::Right({-20, 50}, {420, 60}), 36, TextAnchor::MiddleLeft);
  Ui::Label(info, "Current Price", "", UiRect::Right({-20, -30}, {420, 60}), 36, TextAnchor::MiddleLeft, Palette::Gold);
  auto* input = Ui::Input(card, "PriceInput", UiRect::Bottom({0, 150}, {420, 90}),
                          engine::InputField::ContentType::DecimalNumber, "输入价格", 8, 48);
  auto* confirm = Hidden(WithKey(
      Ui::Button(card, "Confirm", "确定", UiRect::Bottom({0, 30}, {320, 96}), Palette::ButtonGo, 40), ConfirmKeyLabel));
  // Added after the card on purpose: the price code takes the first button it finds, and that has
  // to be Confirm and not a digit key.
  Node keypad = Ui::Panel(hud.panelPrices, "Keypad", UiRect::Center({420, 0}, {440, 600}), Palette::Window);
  Keypad(keypad, hud.priceKeys, hud.priceClear, {120, 120}, 16);
  // Only an accepted price closes it: no Esc.
  Ui::Keys(hud.panelPrices, confirm, nullptr, input);
  hud.panelPrices.Active(false);

  // Hangs on the canvas beside the price panel, not inside it, so it has to be shown and hidden
  // separately.
  hud.carPrice = Ui::Panel(hud.canvas, "carPrice", UiRect::TopLeft({20, -170}, {440, 170}), Palette::PriceCard);
  // The factor is fixed text and must be changed together with the limits it describes. For a
  // market price of 10 it allows about 5.88 to 17.
  Ui::Label(hud.carPrice, "Text", "价格不能超过市场价格的1.7倍，\n也不能低于它的1/1.7", UiRect::Center({0, 0}, {420, 150}),
            28, TextAnchor::MiddleCenter, Palette::TextDark);
  hud.carPrice.Active(false);
}

void Checkout(HudParts& hud) {
  // The card terminal: child 0 the typing glow; child 1's child 1's child 0
  // the panel with the arrow hint (0) and the amount field (2).
  hud.bankInput = Ui::Element(hud.canvas, "BankInput", UiRect::Center({-260, -20}, {620, 860}));
  // Larger than the 580 × 820 panel in front of it, so it shows as a rim 30 wide on every side. It
  // keeps its place as child 0 while inactive.
  Node glow = Ui::Panel(hud.bankInput, "PlayGlow", UiRect::Center({0, 0}, {640, 880}), engine::Color(0.3f, 0.95f, 0.45f, 0.25f));
  glow.Active(false);
  Node device = Ui::Element(hud.bankInput, "Device", UiRect::Center({0, 0}, {620, 860}));
  // Draws nothing, but as the device's child 0 it makes Display child 1, which the lookup by index
  // relies on.
  Ui::Element(device, "Frame", UiRect::Center({0, 0}, {620, 860}));
  Node display = Ui::Element(device, "Display", UiRect::Center({0, 0}, {620, 860}));
  Node panel = Ui::Panel(display, "PanelContainer", UiRect::Center({0, 0}, {580, 820}), Palette::Window);
  // Has to be the panel's first child. The label after it is child 1 and the amount field child 2,
  // so nothing may be inserted among these three.
  Node arrow = Ui::Panel(panel, "ArrowGlow", UiRect::Top({0, -248}, {80, 30}), Palette::Gold);
  arrow.Active(false);
  Ui::Label(panel, "Label", "请输入顾客应付的金额", UiRect::Top({0, -20}, {560, 56}), 32);
  auto* amount = Ui::Input(panel, "Amount", UiRect::Top({0, -150}, {520, 90}),
                           engine::InputField::ContentType::DecimalNumber, "0", 10, 48);
  // From here on the order is free as far as the index lookup goes. That is why the total's
  // display is added last, although it sits above the amount field.
  Node keys = Ui::Element(panel, "Keypad", UiRect::Bottom({0, 20}, {540, 500}));
  Keypad(keys, hud.terminalKeys, hud.terminalClear, {150, 100}, 16);
  // The terminal's own screen shows the total to type (the receipt's total,
  // wired when the receipt is built).
  Node due = Ui::Panel(panel, "Due", UiRect::Top({0, -84}, {520, 60}), Palette::Screen);
  hud.terminalDue = Ui::Label(due, "Text", "", UiRect::Center({0, 0}, {500, 56}), 36, TextAnchor::MiddleCenter, Palette::Gold);

  hud.carPrice2 = Ui::Panel(hud.canvas, "carPrice2", UiRect::Center({420, -20}, {440, 300}), Palette::PriceCard);
  Ui::Label(hud.carPrice2, "Text", "输入与收据总额相同的金额", UiRect::Top({0, -20}, {410, 120}), 30,
            TextAnchor::MiddleCenter, Palette::TextDark);
  // Hidden on its own as well as through carPrice2, which is switched off below. Both have to be
  // activated before the button appears.
  hud.checkValue = Hidden(WithKey(
      Ui::Button(hud.carPrice2, "Conferm", "确认收款", UiRect::Bottom({0, 30}, {380, 96}), Palette::ButtonGo, 40),
      ConfirmKeyLabel));
  hud.carPrice2.Active(false);
  // Until the amount is right the terminal stays: no Esc.
  Ui::Keys(panel, hud.checkValue, nullptr, amount);
  // Just this inner panel is switched off; bankInput, Device and Display stay active, so
  // activating the panel alone brings the terminal up.
  panel.Active(false);
}

}  // namespace

// Creates the elements from back to front: controls first, then the checkout, the price panel and
// the computer window, so an open dialog covers the action buttons. The notifications have a
// canvas of their own and are not bound by this order.
HudParts Hud::Build() {
  HudParts hud;
  hud.canvas = Ui::Canvas("Canvas");
  hud.canvas->GetComponent<engine::Canvas>()->mouseLook = true;
  LookArea(hud);  // first: everything else is over it
  StatusBar(hud);
  Controls(hud);
  Notifications(hud);
  Checkout(hud);
  PricePanel(hud);
  // The computer screen's window; ComputerScreen fills it.
  hud.panelComputer = Ui::FullPanel(hud.canvas, "PanelComputer", Palette::Shade);
  hud.panelComputer.Active(false);
  // Receives the same struct: none of the steps above sets the settings, tutorial or colour
  // panels, or their sliders.
  ShellPanels::Build(hud);

  // Opaque and left active, so the shop stays covered from the first moment. Children added to the
  // canvas later would lie over it until BringLoadingToFront is called.
  hud.loadImage = Ui::FullPanel(hud.canvas, "LoadingImage", engine::Color(0.07f, 0.08f, 0.1f, 1));
  Ui::Label(hud.loadImage, "Title", "超市", UiRect::Center({0, 80}, {800, 160}), 120, TextAnchor::MiddleCenter, Palette::Gold);
  Ui::Label(hud.loadImage, "Text", "加载中…", UiRect::Center({0, -80}, {600, 80}), 44);
  return hud;
}

// Canvas units are scaled by 0.0012, so the 400 × 560 screen is 0.48 wide and about 0.67 high
// before any scale of the parent.
void Hud::BuildReceipt(HudParts& hud, const Node& parent) {
  // Large print: read across the counter from where the cashier stands.
  Node screen = Ui::WorldCanvas(parent, "ReceiptScreen", {400, 560}, 0.0012f);
  Ui::Fill(screen, Palette::CardLight);
  Ui::Label(screen, "Title", "收据", UiRect::Top({0, -8}, {380, 56}), 44, TextAnchor::MiddleCenter, Palette::TextDark);
  hud.receiptList = Ui::Element(screen, "ContainerItems", UiRect::Top({0, -70}, {380, 0}));
  auto* layout = hud.receiptList.Add<ListLayout>();
  // Between the title area and the total 390 units are free. Seven rows need 7 × 52 + 6 × 4 = 388,
  // so an eighth would run into the total.
  layout->cell = {380, 52};
  layout->spacing = {0, 4};
  layout->padding = 0;
  Node row = Ui::Element(hud.receiptList, "Row", UiRect::Top({0, 0}, {380, 52}));
  Ui::Label(row, "Name", "", UiRect::Left({8, 0}, {210, 52}), 40, TextAnchor::MiddleLeft, Palette::TextDark);
  Ui::Label(row, "Price", "", UiRect::Right({-8, 0}, {160, 52}), 40, TextAnchor::MiddleRight, Palette::TextDark);
  // Stays the list's first child as the row template, so code that counts or clears rows has to
  // leave it out.
  row.Active(false);
  hud.receiptTotal = Ui::Label(screen, "PriceTotal", "0$", UiRect::Bottom({0, 10}, {380, 90}), 72, TextAnchor::MiddleRight,
                               Palette::TextDark);
  // Null unless Build has run on this struct. The receipt is then still complete, but no total is
  // passed on to the card terminal.
  if (hud.terminalDue) {
    auto* mirror = Ui::Of(hud.terminalDue).Add<TextMirror>();
    // The terminal's label takes its text from the receipt's total, so there is a single place to
    // write it. A total of "0$" reads "应付：0$" there.
    mirror->source = hud.receiptTotal;
    mirror->prefix = "应付：";
  }
}

// Reorders the loading picture among the canvas's children only, so call it after the last element
// has been added there, and not before Build has created the picture.
void Hud::BringLoadingToFront(const HudParts& hud) { hud.loadImage.T()->SetAsLastSibling(); }

}  // namespace content
