// Store level, balance display, banners and the price keypad.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ShopScene.h"

namespace frame_test {
namespace {

// Starts every test in a launched shop. Tests change the store or the controller, advance the game
// by frames or seconds, and then read what the screen objects show.
class StoreProgressionTest : public ShopScene {
 protected:
  void SetUp() override {
    // Has to be in the store before Launch, since the launched game reads its start state from
    // there.
    store.SetString("KeshLauncher", "done");
    Launch();
  }

  // When each banner text first showed, in seconds after `start`.
  std::map<std::string, double> Watch(double start, float seconds) {
    // Keyed by text, so two banners with the same words count as one entry here; the test for
    // repeated lines tracks objects instead.
    std::map<std::string, double> seen;
    const double end = game->Time() + seconds;
    while (game->Time() < end) {
      game->Frame(Dt);
      // Runs after the frame, so a time is that of the frame's end and can be up to one Dt late.
      // emplace leaves an existing entry alone, which keeps the first sighting while the banner
      // stays up for many frames.
      for (const auto& text : Banners()) seen.emplace(text, game->Time() - start);
    }
    return seen;
  }
};

TEST_F(StoreProgressionTest, LevelRisesWhenTheProgressReachesTwoHundred) {
  struct Case {
    float progress;
    float levelAfter;
    float progressAfter;
    float fill;
    int sounds;
  };
  // The fill is progress divided by 200, so 199 gives 0.995. At 200 or more the level goes up by
  // one and progress returns to 0; the surplus is not carried over, so 204 also leaves 0 and not
  // 4.
  const Case cases[] = {
      {0, 1, 0, 0, 0}, {199, 1, 199, 0.995f, 0}, {200, 2, 0, 1, 1}, {204, 2, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    store.SetFloat("LevelStore", 1);
    store.SetFloat("LevelPicker", c.progress);
    // Clears the count of earlier cases, so each row expects its own number of plays and not a
    // running total.
    levelUpSound->ClearPlays();
    controller->LevelInformations();
    EXPECT_EQ(store.GetFloat("LevelStore"), c.levelAfter);
    EXPECT_EQ(store.GetFloat("LevelPicker"), c.progressAfter);
    EXPECT_FLOAT_EQ(controller->LevelValueFill->FillAmount(), c.fill);
    EXPECT_EQ(controller->StoreLevel->text, "超市等级 " + std::to_string(static_cast<int>(c.levelAfter)));
    EXPECT_EQ(levelUpSound->PlayCount(), c.sounds);
  }
  // The full bar stays until the next refresh, which shows the reset progress.
  controller->LevelInformations();
  EXPECT_EQ(controller->LevelValueFill->FillAmount(), 0.0f);
  EXPECT_EQ(store.GetFloat("LevelStore"), 2.0f);
}

TEST_F(StoreProgressionTest, BalanceShowsTwoDecimalsAndTheDollarAfterEveryFrame) {
  // The label is rebuilt from the stored balance, so writing the store and running one frame is
  // enough. Two decimals are shown even for whole amounts, and a minus sign stays in front.
  const std::pair<float, const char*> cases[] = {{700, "700.00$"}, {12.5f, "12.50$"}, {-3.5f, "-3.50$"}, {0, "0.00$"}};
  for (const auto& [balance, shown] : cases) {
    store.SetFloat("CashValue", balance);
    Frames(1);
    EXPECT_EQ(controller->CashValue->text, shown);
  }
}

TEST_F(StoreProgressionTest, ShopIsEmptyWhileNoShelfHoldsAnItem) {
  EXPECT_TRUE(controller->IsEmptyShop);
  // IsEmptyShop follows TotalItems in the frame update, not at the assignment, hence the single
  // frame before each check.
  controller->TotalItems = 3;
  Frames(1);
  EXPECT_FALSE(controller->IsEmptyShop);
  controller->TotalItems = 0;
  Frames(1);
  EXPECT_TRUE(controller->IsEmptyShop);
}

TEST_F(StoreProgressionTest, OneMessageShowsOneBannerAfterAThirdOfASecond) {
  const double start = game->Time();
  controller->SpawnNotification({"首先设定价格"});
  // Stops just short of the 0.3 second delay, to show that the banner does not come early.
  game->RunFor(0.28f, Dt);
  EXPECT_TRUE(Banners().empty());
  // Passes the start taken before the 0.28 seconds were run, so the times in the map count from
  // the SpawnNotification call and not from this line.
  const auto seen = Watch(start, 0.1f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen.at("首先设定价格"), 0.3, Dt + 1e-6);

  // A copy of the template under its parent, at the template's scale, gone
  // within 1.7 seconds.
  auto* bannerObject = notificationParent->GetTransform()->GetChild(1)->GetGameObject();
  EXPECT_EQ(bannerObject->name, "Banner");
  EXPECT_EQ(bannerObject->GetTransform()->LocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(controller->NotificationPref->ActiveSelf());
  game->RunFor(1.75f, Dt);
  EXPECT_TRUE(Banners().empty());
  // The one child left is the inactive template; the finished copy was removed and not merely
  // hidden.
  EXPECT_EQ(notificationParent->GetTransform()->ChildCount(), 1);
}

TEST_F(StoreProgressionTest, AnArrivalListShowsItsHeadingAtOnceThenOneBannerPerLine) {
  const double start = game->Time();
  controller->SpawnNotification({"可乐", "货架", "薯片"});
  // Checked before any frame has run: with several messages the heading is made inside the
  // SpawnNotification call itself. A single message, as in the test above, gets no heading and is
  // shown without the arrival suffix.
  EXPECT_EQ(Banners(), std::vector<std::string>{"订购的项目"});
  const auto seen = Watch(start, 1.0f);
  EXPECT_EQ(seen.size(), 4u);
  // Each wait starts when the previous one ended, so a frame may add up.
  EXPECT_NEAR(seen.at("可乐 到了"), 0.3, Dt + 1e-6);
  // The allowance grows by one Dt per line, because each wait can end up to a frame late and the
  // next one starts from there.
  EXPECT_NEAR(seen.at("货架 到了"), 0.6, 2 * Dt + 1e-6);
  EXPECT_NEAR(seen.at("薯片 到了"), 0.9, 3 * Dt + 1e-6);
}

TEST_F(StoreProgressionTest, ARepeatedLineShowsTwice) {
  controller->SpawnNotification({"可乐", "可乐"});
  // Collects distinct banner objects in the order they appear, as the text cannot tell the two
  // equal lines apart.
  std::vector<GameObject*> created;  // both live at once, so no address repeats
  for (int frame = 0; frame < 45; ++frame) {
    game->Frame(Dt);
    for (engine::Transform* child : notificationParent->GetTransform()->Children()) {
      GameObject* go = child->GetGameObject();
      if (go == controller->NotificationPref.Get()) continue;
      if (std::find(created.begin(), created.end(), go) == created.end()) created.push_back(go);
    }
  }
  // The heading is created[0], followed by one banner for each of the two equal lines.
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[1]->GetComponentInChildren<engine::Text>(true)->text, "可乐 到了");
  EXPECT_EQ(created[2]->GetComponentInChildren<engine::Text>(true)->text, "可乐 到了");
}

TEST_F(StoreProgressionTest, AnEmptyListShowsNothing) {
  controller->SpawnNotification({});
  game->RunFor(1.0f, Dt);
  // The template is still the sole child, so an empty list does not even bring up the heading.
  EXPECT_EQ(notificationParent->GetTransform()->ChildCount(), 1);
}

// Each key press appends its text to the price field, the decimal point included, and
// ResetCardTotal empties the field again.
TEST_F(StoreProgressionTest, PriceKeypadTypesIntoThePriceField) {
  controller->AddNumber("1");
  controller->AddNumber("2");
  controller->AddNumber(".");
  controller->AddNumber("5");
  EXPECT_EQ(priceInput->GetText(), "12.5");
  controller->ResetCardTotal();
  EXPECT_EQ(priceInput->GetText(), "");
}

}  // namespace
}  // namespace frame_test
