/*
 * Builds the reward overlay as one tree of nodes, with AdMore on its root. Build creates the root
 * and the component first, then the panels, and the home bar's contents last, because its buttons
 * need the finished panels as targets. The sign-in, wheel and stamina builders hand their outer
 * node back through a reference parameter. AdMore finds parts of this tree by how it is laid out,
 * so node names and child order matter as much as the visible layout.
 */
#include "content/publisher/RewardPanel.h"

#include <cmath>
#include <string>

#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/publisher/ScreenBasics.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/NeedsHost.h"
#include "game/publisher/ShowAD.h"
#include "game/rewards/AdMore.h"

namespace content {

namespace {

using engine::Vector2;

// A modal: a shade over the screen and a window on it. Returns the window;
// `panel` receives the shade, which is what shows and hides.
Node Modal(const Node& parent, const std::string& name, Vector2 size, const std::string& title, Node& panel) {
  // The window becomes a child of the shade, so switching the shade off takes the window with it.
  panel = Ui::FullPanel(parent, name, Palette::Shade);
  Node window = Ui::Panel(panel, "Window", UiRect::Center({0, 0}, size), Palette::Window);
  // 20 units stay free on either side of the title: a 1500 wide window gets a 1460 wide title.
  Ui::Label(window, "Title", title, UiRect::Top({0, -50}, {size.x - 40, 70}), 46, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  return window;
}

// A button that offers a reward for watching an advert: shown only where a
// host application plays adverts.
engine::Button* AdvertOffer(engine::Button* button) {
  Ui::Of(button).Add<NeedsHost>();
  // The same button comes back, so a call can wrap Ui::Button directly.
  return button;
}

// `hides` must already be built, so callers run Modal first. The button is anchored to the top
// right corner and therefore fits the 1500 wide sign-in window and the 800 wide no-coins window
// alike.
void CloseButton(const Node& window, const Node& hides, Vector2 windowSize) {
  engine::Button* close = Ui::Button(window, "关闭", "关闭", UiRect::TopRight({-20, -20}, {120, 60}),
                                     Palette::ButtonQuiet, 28);
  ScreenBasics::HidesOnClick(close, hides);
  (void)windowSize;
}

// Fills the bar and opens the other panels. `signIn` and `wheel` must be the shades their builders
// filled in, since the click listeners take their objects during this call.
void HomeBar(const Node& root, AdMore* panel, const Node& signIn, const Node& wheel, const Node& stamina) {
  Node home = Ui::Element(root, "主页", UiRect::Top({0, -70}, {1840, 120}));

  Node coins = Ui::Panel(home, "金币", UiRect::Left({160, 0}, {300, 90}), Palette::Card);
  Ui::Label(coins, "Icon", "金币", UiRect::Left({50, 0}, {90, 80}), 30, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  // AdMore gets this label through its field, as it does the stamina value below; "0" is only the
  // text before the first update.
  panel->金币Txt = Ui::Label(coins, "Value", "0", UiRect::Center({10, 0}, {120, 80}), 36);
  AdvertOffer(Ui::Button(coins, "金币激励", "+", UiRect::Right({-40, 0}, {64, 64}), Palette::ButtonGo, 40));

  // Placed 340 to the right of the coin box: its width of 300 plus a gap of 40.
  Node staminaBar = Ui::Panel(home, "体力", UiRect::Left({500, 0}, {300, 90}), Palette::Card);
  Ui::Label(staminaBar, "Icon", "体力", UiRect::Left({50, 0}, {90, 80}), 30, engine::TextAnchor::MiddleCenter,
            Palette::ButtonGo);
  panel->体力Txt = Ui::Label(staminaBar, "Value", "0", UiRect::Center({10, 0}, {120, 80}), 36);
  AdvertOffer(Ui::Button(staminaBar, "体力激励", "+", UiRect::Right({-40, 0}, {64, 64}), Palette::ButtonGo, 40));

  ScreenBasics::ShowsOnClick(
      Ui::Button(home, "签到入口", "每日签到", UiRect::Right({-420, 0}, {240, 90}), Palette::Button, 34), signIn);
  ScreenBasics::ShowsOnClick(
      Ui::Button(home, "抽奖入口", "幸运转盘", UiRect::Right({-160, 0}, {240, 90}), Palette::Button, 34), wheel);
  (void)stamina;
}

void SignInPanel(const Node& root, Node& panel) {
  constexpr Vector2 size{1500, 760};
  Node window = Modal(root, "签到", size, "七日签到", panel);
  CloseButton(window, panel, size);

  Node calendar = Ui::Element(window, "主签到", UiRect::Center({0, 60}, {1400, 300}));
  // Written on the cells only; nothing in this builder pays them out. The wheel, by contrast,
  // takes its amounts from AdMore.
  const int32_t coins[7] = {5, 10, 15, 20, 25, 30, 35};
  for (int i = 0; i < 7; ++i) {
    const std::string day = "第" + std::to_string(i + 1) + "天";
    // Cell 3 is the middle one. The cells run from -585 to 585 in steps of 195, which leaves 15
    // between cells 180 wide and keeps the row inside the 1400 wide calendar.
    Node cell = Ui::Panel(calendar, "Day" + std::to_string(i + 1),
                          UiRect::Center({(static_cast<float>(i) - 3) * 195, 0}, {180, 260}), Palette::Card);
    Ui::Label(cell, "Day", day, UiRect::Top({0, -40}, {170, 60}), 32);
    Ui::Label(cell, "Coins", std::to_string(coins[i]) + "金币", UiRect::Center({0, -10}, {170, 60}), 30,
              engine::TextAnchor::MiddleCenter, Palette::Gold);
    Node glow = Ui::Panel(cell, "guang", UiRect::Bottom({0, 40}, {160, 60}), Palette::ButtonGo);
    Ui::Label(glow, "Text", "点击签到", UiRect::Center({0, 0}, {160, 60}), 28);
    glow.Active(false);
    // Shares its rect with `guang`, so the two marks are meant as alternatives; with both on, this
    // later one would cover the other.
    Node signedMark = Ui::Panel(cell, "ylq", UiRect::Bottom({0, 40}, {160, 60}), Palette::ButtonQuiet);
    Ui::Label(signedMark, "Text", "已领取", UiRect::Center({0, 0}, {160, 60}), 28);
    signedMark.Active(false);
  }

  Node claim = Ui::Element(window, "领取", UiRect::Bottom({0, 120}, {900, 110}));
  // Where no host plays adverts this offer is not shown, and the plain claim beside it remains.
  AdvertOffer(Ui::Button(claim, "双倍领取", "看广告双倍领取", UiRect::Center({-220, 0}, {380, 100}), Palette::ButtonGo, 34));
  Ui::Button(claim, "单倍领取", "领取", UiRect::Center({220, 0}, {380, 100}), Palette::Button, 36);
  claim.Active(false);

  Node done = Ui::Element(window, "签到成功", UiRect::Bottom({0, 50}, {900, 60}));
  Ui::Label(done, "Text", "签到成功！", UiRect::Center({0, 0}, {900, 60}), 38, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  done.Add<ShowAD>()->isDiffrentAD = true;
  done.Active(false);
}

// Reads the prize list from `panel`, which must not be null. The labels are made once, so a later
// change to the list does not reach the dial.
void WheelPanel(const Node& root, const AdMore* panel, Node& wheelPanel) {
  constexpr Vector2 size{1100, 900};
  Node window = Modal(root, "抽奖", size, "幸运转盘", wheelPanel);

  Node main = Ui::Element(window, "主抽奖", UiRect::Center({0, 30}, {1000, 700}));
  // Belongs to `main` rather than to the window, so it is hidden whenever `main` is.
  engine::Button* close = Ui::Button(main, "关闭", "关闭", UiRect::TopRight({30, 80}, {120, 60}),
                                     Palette::ButtonQuiet, 28);
  ScreenBasics::HidesOnClick(close, wheelPanel);
  Ui::Button(main, "领取", "抽奖", UiRect::Bottom({0, 20}, {300, 90}), Palette::ButtonGo, 38);

  // Segment r sits where a turn of r × 45 degrees brings it under the pointer.
  Node dial = Ui::Panel(main, "wheelVideo", UiRect::Center({0, 60}, {520, 520}), Palette::Card);
  for (size_t r = 0; r < panel->抽奖金币.size(); ++r) {
    // Starts at the top and goes clockwise: r = 0 gives 90 degrees and (0, 190), r = 1 gives 45
    // degrees and about (134, 134), r = 2 gives 0 degrees and (190, 0). Eight entries fill the
    // circle; a ninth would land on the first.
    const float degrees = 90 - static_cast<float>(r) * 45;
    const float radians = degrees * engine::Mathf::Deg2Rad;
    Ui::Label(dial, "Segment" + std::to_string(r), std::to_string(panel->抽奖金币[r]),
              UiRect::Center({std::cos(radians) * 190, std::sin(radians) * 190}, {110, 60}), 34,
              engine::TextAnchor::MiddleCenter, Palette::Gold);
  }
  // A child of `main`, not of the dial, so turning the dial leaves it in place. Its lower edge,
  // 350 - 30 = 320, meets the dial's top edge, 60 + 260.
  Ui::Label(main, "Pointer", "▼", UiRect::Center({0, 350}, {80, 60}), 48, engine::TextAnchor::MiddleCenter,
            Palette::ButtonStop);

  Ui::Label(window, "Text金币", "", UiRect::Bottom({0, 200}, {600, 60}), 38, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  // Created after `main`, so it draws over the dial when shown.
  Node claim = Ui::Panel(window, "领取", UiRect::Center({0, 0}, {800, 260}), Palette::Window);
  Ui::Label(claim, "Text", "恭喜获得奖励", UiRect::Top({0, -40}, {760, 60}), 38);
  AdvertOffer(Ui::Button(claim, "双倍领取", "看广告双倍领取", UiRect::Bottom({-190, 40}, {340, 100}), Palette::ButtonGo, 32));
  Ui::Button(claim, "单倍领取", "领取", UiRect::Bottom({190, 40}, {340, 100}), Palette::Button, 36);
  claim.Active(false);
  Node done = Ui::Element(window, "领取成功", UiRect::Bottom({0, 140}, {600, 50}));
  Ui::Label(done, "Text", "领取成功！", UiRect::Center({0, 0}, {600, 50}), 34, engine::TextAnchor::MiddleCenter,
            Palette::ButtonGo);
  done.Add<ShowAD>()->isDiffrentAD = true;
  done.Active(false);
  // The children keep their own states, so opening the panel shows the dial without the claim box
  // or the success line.
  wheelPanel.Active(false);
}

// Built without Modal, which would make the title the window's first child and break the child
// order noted below.
void StaminaPanel(const Node& root, Node& panel) {
  panel = Ui::FullPanel(root, "体力", Palette::Shade);
  // Child 0: the window, whose first child's first child is the way back.
  Node window = Ui::Panel(panel, "Window", UiRect::Center({0, 0}, {1000, 620}), Palette::Window);
  Node header = Ui::Element(window, "Header", UiRect::Top({0, -50}, {960, 80}));
  // Must be created before the title to stay the header's first child.
  Ui::Button(header, "返回首页", "返回首页", UiRect::Right({-10, 0}, {200, 64}), Palette::ButtonQuiet, 28);
  Ui::Label(header, "Title", "体力不足", UiRect::Center({0, 0}, {500, 80}), 46, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  // The amounts here and on the two buttons are plain text, so they have to be kept in step with
  // the stamina rules by hand.
  Ui::Label(window, "Text", "每 2 分钟恢复 1 点体力，最多 10 点", UiRect::Center({0, 120}, {900, 60}), 32);
  AdvertOffer(Ui::Button(window, "视频体力", "看视频 +5 体力", UiRect::Center({-220, -40}, {380, 100}), Palette::ButtonGo, 34));
  Ui::Button(window, "金币体力", "10 金币 +1 体力", UiRect::Center({220, -40}, {380, 100}), Palette::Button, 34);
  // Added to the shade after the window, so the window remains child 0.
  Node got = Ui::Element(panel, "获得体力", UiRect::Center({0, -200}, {600, 60}));
  Ui::Label(got, "Text", "体力 +1", UiRect::Center({0, 0}, {600, 60}), 36, engine::TextAnchor::MiddleCenter,
            Palette::ButtonGo);
  got.Active(false);
  panel.Active(false);
}

// The shade is not handed back, as no button on the home bar opens this view; code that shows it
// has to find it in the tree.
void NoCoinsPanel(const Node& root) {
  constexpr Vector2 size{800, 460};
  Node panel;
  Node window = Modal(root, "金币不足", size, "金币不足", panel);
  CloseButton(window, panel, size);
  Ui::Label(window, "Text", "金币不够了：每日签到和幸运转盘都能领金币", UiRect::Center({0, 20}, {740, 60}), 32);
  AdvertOffer(Ui::Button(window, "金币激励", "看视频 +10 金币", UiRect::Bottom({0, 50}, {400, 100}), Palette::ButtonGo, 34));
  panel.Active(false);
}

}  // namespace

AdMore* RewardPanel::Build() {
  // Order 10 puts the overlay above the home canvas, which uses the default 0.
  Node root = Ui::Canvas("AdMore", SortingOrder);
  // Added before the panels because WheelPanel reads its prize list. The tree holds the component;
  // BuildHomeScene keeps the returned pointer in a Ref.
  auto* panel = root.Add<AdMore>();
  // Everything under one first child, so isShow(false) puts the whole panel away.
  Node content = Ui::Stretch(root, "Panel");
  // Empty handles until the builders below fill them, which is why HomeBar is called last.
  Node signIn;
  Node wheel;
  Node stamina;
  // The home bar first: the panels drawn after it cover it.
  Node homeSlot = Ui::Stretch(content, "HomeSlot");
  SignInPanel(content, signIn);
  WheelPanel(content, panel, wheel);
  StaminaPanel(content, stamina);
  NoCoinsPanel(content);
  HomeBar(homeSlot, panel, signIn, wheel, stamina);
  return panel;
}

}  // namespace content
