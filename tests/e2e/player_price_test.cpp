// Changing a stocked level's price in the real shop: the price tag's offer,
// the panel's keypad and confirm button, and the factor-1.7 rule measured
// from the level's current price.

#include <gtest/gtest.h>

#include "e2e/PlayerShopTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/KeshBackend.h"
#include "game/player/KeshCharacter.h"

namespace {

using namespace e2e;
using engine::Vector3;

class PlayerPriceTest : public PlayerShopTest {
 protected:
  engine::GameObject& Panel() { return *bot_->Panels().PanelPrices; }
  engine::Text* Named(const char* name) {
    for (auto* text : Panel().GetComponentsInChildren<engine::Text>(true))
      if (text->GetGameObject()->name == name) return text;
    return nullptr;
  }
  engine::Image* Picture() {
    for (auto* image : Panel().GetComponentsInChildren<engine::Image>(true))
      if (image->GetGameObject()->name == "Item Image") return image;
    return nullptr;
  }
  engine::Button* Key(const std::string& name) { return PlayerBot::ButtonBelow(&Panel(), name); }
  engine::Button* Confirm() { return Panel().GetComponentInChildren<engine::Button>(true); }

  // Aims at the level's tag and presses the change-price offer.
  void OpenAt(const TriggerShelf& level) {
    bot_->AimAt(TagOf(level));
    ASSERT_TRUE(Shown(Links().ChangePriceBtn)) << "no price offer at the tag";
    bot_->Press(Links().ChangePriceBtn, "ChangePriceBtn");
    shop_->Frames(1);
    ASSERT_TRUE(Panel().ActiveSelf());
  }
  // Types on the keypad, confirms, and tells what the player was told.
  std::vector<std::string> Enter(const std::string& price) {
    EXPECT_TRUE(Key("Key_Clear")->Click());
    for (char c : price) EXPECT_TRUE(Key(std::string("Key_") + c)->Click()) << c;
    shop_->Frames(1);
    EXPECT_TRUE(PlayerBot::Shown(Confirm())) << "the confirm button shows while the field holds text";
    EXPECT_TRUE(Confirm()->Click());
    return PlayerMessages();
  }
  static std::vector<std::string> Told(const char* text) { return {text}; }
  std::string Shows(const TriggerShelf& level) { return level.Prices[0]->text + "|" + level.Prices[1]->text; }
};

TEST_F(PlayerPriceTest, AChangeMayMoveThePriceUpToAFactorOfOnePointSevenFromTheCurrentOne) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"巧克力", 3}});
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  TriggerShelf& level = *unit->Shelfs[1];
  Stock(Box("巧克力"), level, "5.9");
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkTo(FrontX, FrontZ);

  OpenAt(level);
  EXPECT_EQ(Named("Market Price")->text, "市场价格:   5.9$");
  EXPECT_EQ(Named("Current Price")->text, "当前价格: 5.9$");
  EXPECT_EQ(Panel().GetComponentInChildren<engine::InputField>(true)->GetText(), "5.9");
  EXPECT_EQ(Picture()->sprite.name, "icon_chocolate");
  EXPECT_EQ(Enter("10"), Told("价格设置完成"));
  EXPECT_FALSE(Panel().ActiveSelf()) << "an accepted price closes the panel";
  EXPECT_FALSE(bot_->Panels().carPrice->ActiveSelf());
  EXPECT_EQ(Shows(level), "10|10");

  // From 10: the bounds are 17 and 10 / 1.7, both included.
  OpenAt(level);
  EXPECT_EQ(Enter("17.01"), Told("价格太高,没办法"));
  EXPECT_TRUE(Panel().ActiveSelf()) << "a refused price keeps the panel open";
  EXPECT_EQ(Enter("5.88"), Told("价格太低,没办法"));
  EXPECT_EQ(Shows(level), "10|10") << "refusals change nothing";
  // A lone decimal point is what the keypad can type that is no number.
  EXPECT_EQ(Enter("."), Told(KeshCharacter::NotANumberMessage));
  // Cleared and confirmed at once, before the button goes.
  ASSERT_TRUE(Key("Key_Clear")->Click());
  ASSERT_TRUE(Confirm()->Click());
  EXPECT_EQ(PlayerMessages(), Told("先定价"));
  EXPECT_FALSE(PlayerBot::Shown(Confirm())) << "with an empty field there is nothing to confirm";
  EXPECT_TRUE(Panel().ActiveSelf());

  EXPECT_EQ(Enter("17"), Told("价格设置完成"));
  EXPECT_EQ(Shows(level), "17|17");
  OpenAt(level);
  EXPECT_EQ(Enter("10"), Told("价格设置完成")) << "17 / 1.7 is exactly the lowest";
  OpenAt(level);
  EXPECT_EQ(Enter("5.89"), Told("价格设置完成"));
  EXPECT_EQ(Shows(level), "5.89|5.89");
  // The same price again is accepted and saved again.
  OpenAt(level);
  EXPECT_EQ(Enter("5.89"), Told("价格设置完成"));

  // The goods carry the price, and the level's records hold it.
  for (const auto& slot : level.SlotsMenu) {
    if (slot->GetTransform()->ChildCount() == 0) continue;
    EXPECT_EQ(slot->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem, 5.89f);
    EXPECT_EQ(KeshBackend::GetValueFromString(level.SlotKey(*slot)),
              slot->name + "/icon_chocolate/巧克力/active/5.89");
  }
}

TEST_F(PlayerPriceTest, TheOfferKeepsTheLevelItWasShownForAndEachPanelActsOnItsOwnLevel) {
  ASSERT_FALSE(HasFatalFailure());
  Deliver({{"木货架", 1}, {"巧克力", 3}, {"可乐", 2}});
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  TriggerShelf& first = *unit->Shelfs[1];
  TriggerShelf& second = *unit->Shelfs[2];
  Stock(Box("巧克力"), first, "5.9");
  ASSERT_FALSE(HasFatalFailure());
  Stock(Box("可乐"), second, "2");
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkTo(FrontX, FrontZ);

  // Straight from the first level's tag to the second's: the offer stays
  // bound to the first.
  bot_->AimAt(TagOf(first));
  ASSERT_TRUE(Shown(Links().ChangePriceBtn));
  bot_->AimAt(TagOf(second));
  bot_->Press(Links().ChangePriceBtn, "ChangePriceBtn");
  shop_->Frames(1);
  EXPECT_EQ(Named("Current Price")->text, "当前价格: 5.9$");
  EXPECT_EQ(Picture()->sprite.name, "icon_chocolate");
  EXPECT_EQ(Enter("5.9"), Told("价格设置完成"));

  // Looking away lets it go; at the second tag it is the second level's.
  bot_->AimAt({FrontX, Floor, FrontZ + 0.8f});
  EXPECT_FALSE(Shown(Links().ChangePriceBtn));
  OpenAt(second);
  EXPECT_EQ(Named("Current Price")->text, "当前价格: 2$");
  EXPECT_EQ(Picture()->sprite.name, "icon_cola");
  EXPECT_EQ(Enter("3.4"), Told("价格设置完成"));
  EXPECT_EQ(Shows(second), "3.4|3.4");
  EXPECT_EQ(Shows(first), "5.9|5.9") << "the first level keeps its price";

  // An empty level's tag offers nothing (and, straight from a stocked
  // level's tag, would leave that offer as it is).
  bot_->AimAt({FrontX, Floor, FrontZ + 0.8f});
  bot_->AimAt(TagOf(*unit->Shelfs[3]));
  EXPECT_FALSE(Shown(Links().ChangePriceBtn));
}

}  // namespace
