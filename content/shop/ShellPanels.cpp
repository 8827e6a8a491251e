/*
 * Builds the shop's dialogs as hidden windows, each under a full-screen shade, and leaves the
 * roots, sliders and buttons other code needs in the shared HudParts. Build needs hud.canvas to be
 * set and runs first; Wire comes later, when the controller and the audio manager exist, and finds
 * the music button by the path Build gave it. Sliders get no handler here, only a Mode beside them
 * in hud.sliders.
 */
#include "content/shop/ShellPanels.h"

#include <string>
#include <utility>

#include "content/art/Icons.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/shop/ActionKeys.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshController.h"
#include "game/shell/KeshAudio.h"
#include "game/shell/KeshAudioManager.h"
#include "game/shell/KeshVolumeData.h"
#include "game/shell/Scrolling.h"

namespace content {

using engine::TextAnchor;
using engine::Vector2;
using Mode = Morvane::Enum::Mode;

namespace {

// A hidden dialog: a shade over the screen with a window in the middle.
struct Dialog {
  Node root;    // the shade; show and hide this
  Node window;  // the framed window with its title
};

// The root is switched off once the window and title exist, and callers go on adding children
// under the inactive root, so nothing shows until someone activates it. The title is 40 narrower
// than the window: a width of 1100 gives 1060.
Dialog MakeDialog(const Node& canvas, std::string name, Vector2 size, std::string title) {
  Dialog d;
  d.root = Ui::FullPanel(canvas, std::move(name), Palette::Shade);
  // Solid, so nothing of a panel beneath shows through.
  d.window = Ui::Panel(d.root, "Window", UiRect::Center({0, 0}, size), Palette::WindowSolid);
  Ui::Label(d.window, "Title", std::move(title), UiRect::Top({0, -20}, {size.x - 40, 70}), 48, TextAnchor::MiddleCenter,
            Palette::Gold);
  d.root.Active(false);
  return d;
}

// The button hides `panel` by its own authored action.
engine::Button* Closes(engine::Button* button, const Node& panel) {
  button->onClick.AddAuthoredListener(engine::Ref<engine::GameObject>(panel.Get()),
                                      [](engine::GameObject& p) { p.SetActive(false); });
  return button;
}

// The settings sliders: the render scale and the three look sensitivities.
// A sensitivity of 0 would freeze the view, so those start a little above.
void SettingsPanel(HudParts& hud) {
  Dialog settings = MakeDialog(hud.canvas, "PanelSettings", {1100, 940}, "设置");
  const struct {
    const char* caption;
    Mode mode;
    float min;
  } rows[] = {{"画面清晰度", Mode::Resolution, 0},
              {"左右视角灵敏度", Mode::LookSensX, 0.05f},
              {"上下视角灵敏度", Mode::LookSensY, 0.05f},
              {"收银台视角灵敏度", Mode::CashierLook, 0.05f}};
  // Rows step down by 120: 250, 130, 10, -110. A fifth row would land at -230, on top of the
  // switch and the music button at -240, so adding one means moving those.
  float y = 250;
  for (const auto& row : rows) {
    auto* slider = Ui::Slider(settings.window, std::string("Slider_") + row.caption, row.caption,
                              UiRect::Center({0, y}, {800, 40}), row.min, 1);
    // Each slider is stored with the setting it drives, since the same list also takes the colour
    // sliders that ColourPanel appends.
    hud.sliders.emplace_back(slider, row.mode);
    y -= 120;
  }

  // The click-sound switch: its icon is its first child.
  Node sound = Ui::Panel(settings.window, "SoundSwitch", UiRect::Center({-220, -240}, {360, 110}), Palette::ButtonQuiet);
  sound.Add<engine::Button>();
  // Must be created before the caption, or the caption would take the first child's place.
  Ui::Picture(sound, "Icon", {}, UiRect::Left({16, 0}, {80, 80}));
  Ui::Label(sound, "Caption", "按键音效", UiRect::Left({110, 0}, {240, 80}), 36, TextAnchor::MiddleLeft);
  auto* volume = sound.Add<KeshVolumeData>();
  volume->Mode = VolumeMode::sound;
  volume->ActiveIcon = Icons::Make("ui_sound_on", {IconGlyph::Note, {0, 0, 0, 0}, Palette::Gold, Palette::DarkWood});
  volume->InactiveIcon = Icons::Make("ui_sound_off", {IconGlyph::Note, {0, 0, 0, 0}, Palette::Track, Palette::DarkMetal});

  // Gets no action here because the controller does not exist yet. Wire looks it up as
  // Window/MusicBtn, so renaming this button or its window would leave it dead without an error.
  Ui::Button(settings.window, "MusicBtn", "背景音乐 开/关", UiRect::Center({220, -240}, {360, 110}), Palette::Button, 36);

  auto* close = Closes(
      WithKey(Ui::Button(settings.window, "Close", "关闭", UiRect::Bottom({0, 40}, {320, 96}), Palette::ButtonStop, 40),
              CloseKeyLabel),
      settings.root);
  Ui::Keys(settings.root, close, close);
  hud.panelSettings = settings.root;
}

// Unlike the settings panel's close button, Back is given no closing action here: it is only
// published as hud.colorBack for other code to use.
void ColourPanel(HudParts& hud) {
  Dialog colorize = MakeDialog(hud.canvas, "PanelColorize", {1000, 760}, "店铺颜色");
  Ui::Label(colorize.window, "Hint", "拖动滑块，店里的墙边、柜台和招牌会马上换色", UiRect::Top({0, -100}, {900, 50}), 30,
            TextAnchor::MiddleCenter, Palette::TextSoft);
  const std::pair<const char*, Mode> channels[] = {{"红", Mode::ColorR}, {"绿", Mode::ColorG}, {"蓝", Mode::ColorB}};
  float y = 130;
  // Filled in the order of channels, so index 0 is red, 1 green and 2 blue. Reordering the
  // channels would swap the HUD fields below, and a fourth would overrun this array.
  engine::Slider* made[3] = {};
  int i = 0;
  for (const auto& [caption, mode] : channels) {
    made[i] = Ui::Slider(colorize.window, std::string("Slider_") + caption, caption, UiRect::Center({0, y}, {760, 40}), 0, 1);
    hud.sliders.emplace_back(made[i], mode);
    ++i;
    y -= 130;
  }
  hud.colorR = made[0];
  hud.colorG = made[1];
  hud.colorB = made[2];
  hud.colorBack =
      WithKey(Ui::Button(colorize.window, "Back", "返回", UiRect::Bottom({0, 40}, {320, 96}), Palette::Button, 40),
              CloseKeyLabel);
  Ui::Keys(colorize.root, hud.colorBack, hud.colorBack);
  hud.panelColorize = colorize.root;
}

// Only the confirm button is wired to close this dialog: it fills the first key slot and the
// second is null. Closes hands back the same button, so its result can be dropped.
void NamePanel(HudParts& hud) {
  // The first button inside confirms: the shop name is fixed, nothing to type.
  Dialog login = MakeDialog(hud.canvas, "PanelLoginName", {1000, 560}, "欢迎来到你的超市！");
  Ui::Label(login.window, "Text", "从今天起，这家小店就交给你了。\n你的店名是：超市", UiRect::Center({0, 30}, {900, 220}), 38);
  auto* start = WithKey(
      Ui::Button(login.window, "Confirm", "开始营业", UiRect::Bottom({0, 50}, {400, 100}), Palette::ButtonGo, 42),
      ConfirmKeyLabel);
  Closes(start, login.root);
  Ui::Keys(login.root, start, nullptr);
  hud.panelLoginName = login.root;
}

struct Card {
  const char* title;
  const char* text;
};

// What the keys and buttons of the desktop build do, one card per topic.
const Card ControlCards[ShellPanels::TutorialCards] = {
    {"走动与视角",
     "W / A / S / D：前后左右走动\n"
     "鼠标：转动视角（开店后自动开启）\n"
     "Tab：显示鼠标指针，点击屏幕上的按钮；\n"
     "     再按一次 Tab 继续转动视角\n"
     "打开的窗口：鼠标点击，Enter 确定，\n"
     "     Esc 关闭，数字键直接输入"},
    {"搬货与上架",
     "每个按钮上都写着它的按键：\n"
     "E：互动、拿起箱子、拆箱、改价\n"
     "F：把箱子里的商品放上对准的货架\n"
     "G：对准地面放下箱子\n"
     "M：移动货架　Q / R：旋转　空格：放置"},
    {"开店赚钱",
     "1. 对准墙角的电脑按 E，订购货架和商品\n"
     "2. 送货箱在店门口，拆箱放好货架\n"
     "3. 拿起商品箱按 F 上架，输入价格按 Enter\n"
     "4. 对准店门按 E 开门，顾客就会进来\n"
     "5. 走进收银台，E 扫描商品，输入总额收款"},
    {"整理店铺",
     "空箱子：按 E 拿起，走出店门，\n"
     "     放进门外的绿色垃圾箱就清走了\n"
     "2：拿起橡皮擦，拿着它时不会误拿箱子、\n"
     "     误拆或误移货架，整理时更安全\n"
     "1：空手，收起橡皮擦\n"
     "X：离开收银台"},
};

// The first page has no button and passes null for both keys, so nothing inside it hides it; that
// is left to whoever uses hud.panelTutorial0. The second page closes itself through its button.
void TutorialPages(HudParts& hud) {
  Dialog page0 = MakeDialog(hud.canvas, "PanelTutorial0", {1100, 520}, "欢迎来到你的超市！");
  Ui::Label(page0.window, "Text", "这是你的第一家小店。\n先来看看怎么操作吧……", UiRect::Center({0, -20}, {1000, 260}), 42);
  Ui::Keys(page0.root, nullptr, nullptr);
  hud.panelTutorial0 = page0.root;

  Dialog page1 = MakeDialog(hud.canvas, "PanelTutorial1", {1560, 860}, "操作说明");
  // The carousel's slots sit `Offset` right of its own span; shift it back
  // so the middle card is centred.
  constexpr float offset = 79.8f;
  constexpr Vector2 cardSize{600, 520};
  Node cards = Ui::Element(page1.window, "Cards", UiRect::Center({-offset, 50}, {1040, 540}));
  for (int i = 0; i < ShellPanels::TutorialCards; ++i) {
    const Card& content = ControlCards[i];
    Node card = Ui::Panel(cards, "Card" + std::to_string(i + 1), UiRect::Left({0, 0}, cardSize), Palette::Card);
    // With the pivot in the middle, a card grows and shrinks about its own centre rather than
    // about an edge.
    card->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    card.Scale(0);  // the carousel lays the cards out
    Ui::Label(card, "Title", content.title, UiRect::Top({0, -24}, {560, 64}), 44, TextAnchor::MiddleCenter, Palette::Gold);
    Ui::Label(card, "Text", content.text, UiRect::Center({0, -20}, {560, 380}), 30, TextAnchor::MiddleLeft);
    Ui::Label(card, "Page", std::to_string(i + 1) + " / " + std::to_string(ShellPanels::TutorialCards),
              UiRect::Bottom({0, 14}, {200, 40}), 26, TextAnchor::MiddleCenter, Palette::TextSoft);
  }
  auto* carousel = cards.Add<Morvane::Helper::Scrolling>();
  carousel->Mode = Morvane::Enum::TypeScroll::gesture;
  carousel->Offset = offset;
  // Swiping works; the arrows call the same moves by their own actions.
  carousel->Left = WithActionKey(
      Ui::Button(page1.window, "Previous", "上一页", UiRect::Bottom({-400, 40}, {280, 96}), Palette::ButtonQuiet, 38));
  carousel->Right = WithActionKey(
      Ui::Button(page1.window, "Next", "下一页", UiRect::Bottom({400, 40}, {280, 96}), Palette::Button, 38));
  // Both arrows share this target. The buttons have to exist by now, as their listeners are
  // attached through the carousel's Left and Right fields.
  const engine::Ref<Morvane::Helper::Scrolling> target(carousel);
  carousel->Left->onClick.AddAuthoredListener(target, [](Morvane::Helper::Scrolling& s) { s.ClickLeft(); });
  carousel->Right->onClick.AddAuthoredListener(target, [](Morvane::Helper::Scrolling& s) { s.ClickRight(); });
  Ui::Label(page1.window, "SwipeHint", "按住卡片左右拖动也可以翻页", UiRect::Bottom({0, 158}, {800, 36}), 26,
            TextAnchor::MiddleCenter, Palette::TextSoft);
  auto* gotIt = Closes(
      WithKey(Ui::Button(page1.window, "Close", "知道了", UiRect::Bottom({0, 40}, {360, 96}), Palette::ButtonGo, 40),
              ConfirmKeyLabel),
      page1.root);
  Ui::Keys(page1.root, gotIt, gotIt);
  hud.panelTutorial1 = page1.root;
}

}  // namespace

// The order fixes the layout of hud.sliders: the four settings sliders come first, then red, green
// and blue. A second call would append them all again.
void ShellPanels::Build(HudParts& hud) {
  SettingsPanel(hud);
  ColourPanel(hud);
  NamePanel(hud);
  TutorialPages(hud);
}

// Call it once, after Build: panelSettings must already hold the dialog, and a second call would
// add another music listener and another KeshAudio.
void ShellPanels::Wire(const HudParts& hud, KeshController* controller) {
  if (engine::Transform* music = hud.panelSettings.T()->Find("Window/MusicBtn"))
    if (auto* button = music->GetGameObject()->GetComponent<engine::Button>())
      button->onClick.AddAuthoredListener(engine::Ref<KeshController>(controller),
                                          [](KeshController& c) { c.SetMusicMode(); });

  // The click-sound switch takes effect through the sound manager's click.
  if (auto* sounds = engine::FindObjectOfType<KeshAudioManager>(true)) {
    // The follower goes on the manager's own object and is given its ClickSound, so the manager
    // must be set up before Wire runs; without a manager this step is skipped.
    auto* follower = sounds->GetGameObject()->AddComponent<KeshAudio>();
    follower->SoundClick = sounds->ClickSound;
  }
}

}  // namespace content
