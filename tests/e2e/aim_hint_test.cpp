// The two help lines of the playing screen: what the aim is on and which
// keys act on it, and what to do next while the shop is new.

#include <gtest/gtest.h>

#include <string>

#include "e2e/PlayerShopTest.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/Books.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

namespace {

using namespace e2e;

// Plays a shop through a bot and, after each step, reads the aim line and the goal line back as
// text. Aim reads at once, while Goal first lets the shop run on, so asking for the goal also
// moves the game forward. Each test is one sequence: the place, aim, hand and open panels left by
// one step are what the next expectation looks at, so steps cannot be reordered.
class AimHintTest : public PlayerShopTest {
 protected:
  // A line as the screen shows it: empty while its panel is hidden.
  std::string Line(const char* panel) {
    // Named finds hidden objects too, so the check on the whole hierarchy is what turns a panel
    // under a hidden parent into an empty line.
    engine::GameObject* p = shop_->Named(panel);
    if (!p || !p->ActiveInHierarchy()) return {};
    return p->GetComponentInChildren<engine::Text>()->text;
  }
  std::string Aim() { return Line("AimHint"); }
  std::string Goal() {
    // At 60 frames a second 0.6 s is 36 frames, a little more than the half second between two
    // looks, so at least one look falls inside.
    shop_->Run(0.6f);  // the goal line looks at the shop twice a second
    return Line("GoalHint");
  }
  static bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }
  static std::string Shown(const engine::Ref<engine::Button>& button) {
    return std::string(button->GetGameObject()->GetComponentInChildren<engine::Text>(true)->Shown());
  }
};

TEST_F(AimHintTest, TheLinesNameTheTargetItsContentsAndTheKeysAndLeadThroughTheFirstSteps) {
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Has(Goal(), "电脑")) << "the first thing to do: " << Goal();
  bot_->AimAt({0, 20, -3.6f});
  EXPECT_EQ(Aim(), "") << "nothing aimed, nothing said";

  bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
  EXPECT_TRUE(Has(Aim(), "电脑") && Has(Aim(), "E 互动")) << Aim();
  bot_->Press(Links().BtnInteract, "the interact button");
  shop_->Frames(2);
  EXPECT_EQ(Aim(), "") << "a panel open: the lines keep out of its way";
  EXPECT_EQ(Goal(), "");
  bot_->Press(Links().TurnOff, "TurnOff");
  shop_->Frames(2);

  Deliver({{"木货架", 1}, {"薯片", 6}});
  EXPECT_TRUE(Has(Goal(), "E 拆箱")) << Goal();
  KeshBox* big = Box("木货架");
  ASSERT_NE(big, nullptr);
  const Vector3 at = big->GetTransform()->Position();
  bot_->GoAndAim(at.x, at.z + 1.8f, PlayerBot::Middle(big->GetGameObject()));
  EXPECT_TRUE(Has(Aim(), "大箱子：木货架") && Has(Aim(), "E 拆箱")) << Aim();

  KeshShelf* unit = SetUpShelf(big);
  ASSERT_NE(unit, nullptr);
  TriggerShelf& level = *unit->Shelfs[2];
  EXPECT_TRUE(Has(Goal(), "E 拿起") && Has(Goal(), "F 上架")) << Goal();
  KeshBox* chips = Box("薯片");
  ASSERT_NE(chips, nullptr);
  bot_->WalkPath({{3.8f, -1.5f}});
  const Vector3 boxAt = chips->GetTransform()->Position();
  bot_->GoAndAim(boxAt.x + 0.9f, boxAt.z + 1.3f, PlayerBot::Middle(chips->GetGameObject()));
  EXPECT_TRUE(Has(Aim(), "薯片：箱内 6 件") && Has(Aim(), "E 拿起")) << Aim();
  bot_->Press(Links().PickUp, "PickUp");
  shop_->Frames(2);

  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  bot_->AimAt(LevelMiddle(level));
  EXPECT_TRUE(Has(Aim(), "手里：薯片 ×6") && Has(Aim(), "空货架") && Has(Aim(), "F 上架")) << Aim();
  EXPECT_TRUE(Has(Aim(), "看向地面才能「G 放下」")) << "the drop is on the floor only: " << Aim();
  Fill(level);
  // Presses Key_Clear, Key_3, Key_. and Key_2, then confirm; the dialog must already be open,
  // which TypePrice asserts.
  TypePrice(*shop_, "3.2");
  bot_->Banners(0.5f);
  bot_->AimAt(LevelMiddle(level));
  EXPECT_TRUE(Has(Aim(), "手里：空箱子") && Has(Aim(), "垃圾箱")) << "an empty box is for the dumpster: " << Aim();
  EXPECT_TRUE(Has(Goal(), "店门")) << Goal();

  // The drop works only while looking at the floor, so the aim goes to a point at floor height
  // before the button is pressed.
  bot_->AimAt({FrontX - 1.2f, Floor, FrontZ - 0.8f});
  bot_->Press(Links().DropBtn, "DropBtn");
  shop_->Run(1.5f);
  bot_->AimAt(TagOf(level));
  EXPECT_TRUE(Has(Aim(), "薯片 ×6，售价 3.2$") && Has(Aim(), "E 改价")) << Aim();

  bot_->WalkTo(0, -4.4f);
  // The pointer is kept for the second aim below, when a search for this name would no longer find
  // the door.
  engine::GameObject* door = shop_->Named("DoorMain");  // renamed as it opens
  ASSERT_NE(door, nullptr);
  bot_->AimAt(PlayerBot::Middle(door));
  EXPECT_TRUE(Has(Aim(), "店门（关着")) << Aim();
  bot_->Press(Links().BtnInteract, "the door");
  shop_->Run(1.0f);
  bot_->AimAt(PlayerBot::Middle(door));  // the leaf swung away
  EXPECT_TRUE(Has(Aim(), "店门（开着）")) << Aim();
  EXPECT_TRUE(Has(Goal(), "收银台")) << Goal();
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

TEST_F(AimHintTest, AShopThatHasSoldBeforeIsNotLedAgain) {
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Has(Goal(), "电脑")) << Goal();
  // As a restarted shop finds its books: goods sold in an earlier start.
  Books sale;
  // One good for 320 cents, or 3.20$, is written to the store of the running session; the goal
  // line seen just before shows that this sale is what silences it.
  sale.goodsSold = 1;
  sale.centsIn = 320;
  Books::Record(shop_->Store(), sale);
  EXPECT_EQ(Goal(), "");
}

TEST_F(AimHintTest, OnATouchScreenTheButtonsAndLinesNameNoKeys) {
  ASSERT_FALSE(HasFatalFailure());
  engine::Input::SetTouchControls(true);
  EXPECT_TRUE(Has(Goal(), "电脑前按「互动」")) << Goal();
  bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
  EXPECT_TRUE(Has(Aim(), "电脑") && Has(Aim(), "互动")) << Aim();
  // The trailing space makes this match a key prefix, as in "E 互动", and not any letter E.
  EXPECT_FALSE(Has(Aim(), "E ")) << Aim();

  // The table holds references to the buttons, so the same rows are checked again after the switch
  // back; 进货 reads the same both times because that button's label carries no key.
  struct Case {
    const engine::Ref<engine::Button>& button;
    const char* onTouch;
    const char* withKeys;
  } cases[] = {
      {Links().BtnInteract, "互动", "E 互动"}, {Links().UnpackItem, "拆箱", "E 拆箱"},
      {Links().PlaceBtn, "放置", "空格 放置"}, {Links().EmptyHand, "空手", "1 空手"},
      {Links().TurnOff, "关闭", "Esc 关闭"},   {Links().Shop, "进货", "进货"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.button), c.onTouch);

  // A keyboard player again: the keys come back, on the buttons and in the lines.
  engine::Input::SetTouchControls(false);
  shop_->Frames(2);
  for (const Case& c : cases) EXPECT_EQ(Shown(c.button), c.withKeys);
  EXPECT_TRUE(Has(Aim(), "E 互动")) << Aim();
  EXPECT_TRUE(Has(Goal(), "电脑前按「E 互动」")) << Goal();
}

}  // namespace
