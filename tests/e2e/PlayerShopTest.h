#pragma once

// A started shop (first launch, named, tutorial closed) with a player bot,
// and the steps of the player's work that several tests share: stock
// delivered as an order delivers it, a shelf unit taken from its big box
// and placed, a box picked up, a level filled.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/shop/Room.h"
#include "e2e/PlayerBot.h"
#include "e2e/ShopPlay.h"
#include "e2e/ShopSession.h"
#include "support/TempDir.h"

namespace e2e {

using engine::Vector3;

constexpr float Floor = content::Room::Ground;
// A clear stretch of floor for the shelf unit, its front towards the door.
constexpr float ShelfX = 2.5f, ShelfZ = 2.5f;
// Where the player stands to work the shelf.
constexpr float FrontX = ShelfX, FrontZ = ShelfZ - 1.9f;

class PlayerShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    shop_ = std::make_unique<ShopSession>(dir_ / "shop.db");
    bot_ = std::make_unique<PlayerBot>(*shop_);
    bot_->StartFirstLaunch();
  }
  void TearDown() override { engine::Input::Reset(); }

  KeshLinker& Links() { return bot_->Links(); }
  bool Shown(const engine::Ref<engine::Button>& b) { return PlayerBot::Shown(b); }

  // The action buttons shown now, in a fixed order; "(off)" marks one
  // that cannot be pressed.
  std::string Offers() {
    std::string out;
    auto add = [&](const engine::Ref<engine::Button>& b, const char* name) {
      if (!Shown(b)) return;
      out += out.empty() ? "" : " ";
      out += name;
      if (!b->interactable) out += "(off)";
    };
    add(Links().BtnInteract, "Interact");
    add(Links().PickUp, "PickUp");
    add(Links().DataPrompt, "DataPrompt");
    add(Links().DropBtn, "Drop");
    add(Links().UnpackItem, "Unpack");
    add(Links().MoveBtn, "Move");
    add(Links().ChangePriceBtn, "ChangePrice");
    add(Links().FillShelfBtn, "Fill");
    add(Links().PlaceBtn, "Place");
    add(Links().RotateLeft, "RotateLeft");
    add(Links().RotateRight, "RotateRight");
    return out;
  }

  void Deliver(const std::vector<std::pair<std::string, int32_t>>& lines) {
    std::vector<ManagerSpawning> order;
    for (const auto& [name, units] : lines) order.push_back(Line(Entry(*shop_, name), units));
    Order(*shop_, order);
    shop_->Run(1.0f);
  }

  // The newest box of the item that stands in the shop.
  KeshBox* Box(const std::string& item) {
    KeshBox* found = nullptr;
    for (KeshBox* box : shop_->Live<KeshBox>())
      if (box->ItemName == item) found = box;
    return found;
  }

  // Takes the big box up, aims its ghost at the shelf spot and places it.
  KeshShelf* SetUpShelf(KeshBox* box) {
    EXPECT_NE(box, nullptr);
    if (!box) return nullptr;
    const Vector3 at = box->GetTransform()->Position();
    bot_->GoAndAim(at.x, at.z + 1.8f, PlayerBot::Middle(box->GetGameObject()));
    bot_->Press(Links().UnpackItem, "UnpackItem");
    bot_->WalkPath({{FrontX, FrontZ}});
    bot_->AimAt({ShelfX, Floor, ShelfZ});
    shop_->Frames(3);
    bot_->Press(Links().PlaceBtn, "PlaceBtn");
    shop_->Run(0.5f);
    return LivePiece<KeshShelf>(*shop_, "ShelfWood");
  }

  // Walks up to the box lying on the floor and picks it up.
  void PickUp(KeshBox* box) {
    ASSERT_NE(box, nullptr);
    const Vector3 at = box->GetTransform()->Position();
    bot_->GoAndAim(at.x + 0.9f, at.z + 1.3f, PlayerBot::Middle(box->GetGameObject()));
    ASSERT_FALSE(HasFatalFailure());
    bot_->Press(Links().PickUp, "PickUp");
    shop_->Frames(2);
    ASSERT_TRUE(bot_->Flags().IsHoldingBox);
  }

  Vector3 LevelMiddle(const TriggerShelf& level) { return level.GetTransform()->Position() + Vector3{0.3f, 0.15f, 0}; }
  Vector3 TagOf(const TriggerShelf& level) { return level.GetTransform()->Find("PriceBG")->Position(); }

  static int32_t Goods(const TriggerShelf& level) {
    int32_t n = 0;
    for (const auto& slot : level.SlotsMenu) n += slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
    return n;
  }
  static int32_t Goods(const KeshBox& box) {
    int32_t n = 0;
    for (const auto& slot : box.Slots) n += slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
    return n;
  }

  // Fills the aimed level and returns the banners that follow.
  std::vector<std::string> Fill(const TriggerShelf& level) {
    bot_->AimAt(LevelMiddle(level));
    EXPECT_TRUE(Shown(Links().FillShelfBtn)) << "no fill offer at the level";
    EXPECT_FALSE(Shown(Links().DropBtn)) << "no drop while aiming at a shelf";
    bot_->Press(Links().FillShelfBtn, "FillShelfBtn");
    return PlayerMessages(2.5f);
  }

  // The banners of the player's own work that show within `seconds`;
  // customers turned away by a closed shop speak up meanwhile too.
  std::vector<std::string> PlayerMessages(float seconds = 0.5f) {
    static const std::vector<std::string> mine = {
        "空箱子",           "摆满货架以确定价格", "货架已满",         "需要相同的项目",
        "放置物品完成",     "价格设置完成",       "首先设定价格",     "先定价",
        "价格太高,没办法", "价格太低,没办法",   KeshCharacter::NotANumberMessage};
    std::vector<std::string> out;
    for (const std::string& text : bot_->Banners(seconds))
      if (std::find(mine.begin(), mine.end(), text) != mine.end()) out.push_back(text);
    return out;
  }

  // Brings the box from where it lies to the shelf, fills the level and,
  // for a fresh level, confirms the first price on the keypad.
  void Stock(KeshBox* box, const TriggerShelf& level, const std::string& firstPrice) {
    ASSERT_NE(box, nullptr);
    bot_->WalkPath({{3.8f, -1.5f}});
    PickUp(box);
    ASSERT_FALSE(HasFatalFailure());
    bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
    Fill(level);
    ASSERT_TRUE(bot_->Panels().PanelPrices->ActiveSelf()) << "no first-price dialog";
    TypePrice(*shop_, firstPrice);
    bot_->Banners(0.5f);
    ASSERT_EQ(level.Prices[0]->text, firstPrice);
    // Put the empty box down out of the way.
    bot_->AimAt({FrontX - 1.2f, Floor, FrontZ - 0.8f});
    bot_->Press(Links().DropBtn, "DropBtn");
    shop_->Run(1.5f);
  }

  testing_support::TempDir dir_;
  std::unique_ptr<ShopSession> shop_;
  std::unique_ptr<PlayerBot> bot_;
};

}  // namespace e2e
