#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ManagerSpawning.h"
#include "game/stock/ShopItem.h"

// The shop computer: the catalog pages (COMP, each page's Items, which
// restoring and the shelves also look up through Catalog), the basket of up
// to five lines, paying for it and handing it to the game manager, and the
// advert reward. Its buttons are authored bindings to the operations below.
class ComputerController : public engine::Component {
  ENGINE_COMPONENT(ComputerController)
 public:
  engine::Ref<engine::GameObject> PanelShop;
  engine::Ref<engine::GameObject> PanelCustomize;
  engine::Ref<engine::GameObject> PanelBasket;
  engine::Ref<engine::GameObject> ClearBasket;
  engine::Ref<engine::GameObject> OrderBtn;
  // Basket line template; its parent holds it first and the shown lines
  // after. A line's child 0 is its name, child 2 its cost.
  engine::Ref<engine::GameObject> BasketSall;
  // The level-lock overlay every built entry gets a hidden copy of.
  engine::Ref<engine::GameObject> LockPanel;
  engine::Ref<engine::GameObject> RewardHelper;
  // Background of a locked entry.
  engine::Sprite LockLevel;
  // The catalog pages, in order; page 0 opens by default.
  std::vector<engine::Ref<ComputerButtons>> COMP;
  // The basket, in the order added (at most five lines).
  std::vector<ManagerSpawning> ModesData;
  // Page holder names as first recorded, index-aligned with COMP.
  std::vector<std::string> OriginalNames;
  engine::Ref<engine::Text> PriceCash;
  // Number of basket lines (not units).
  engine::Ref<engine::Text> TotalItems;
  engine::Ref<engine::Text> TotalPrice;
  // The basket total; kept exactly in basketCents_, which the order pays.
  float TotalPricePaid = 0;

  static constexpr int32_t MaxLines = 5;
  static constexpr int32_t MaxQuantity = 12;
  static constexpr float RewardAmount = 200;
  static constexpr const char* BasketFullMessage = "最多订购 5 件商品";
  static constexpr const char* NotEnoughMoneyMessage = "没有足够的金币";
  // The green dollar sign after the basket total.
  static constexpr const char* TotalSuffix = "<color=#14EE00>$</color>";
  // The holder-name mark of a built page.
  static constexpr const char* BuiltMark = "+";

  // Shows one page (hiding the others), building its entries the first time.
  void SpawnList(engine::GameObject* listView, engine::GameObject* content, engine::GameObject* entryTemplate,
                 const std::vector<ShopItem>& items, ComputerButtons* page);
  // Adds a copy of the line, or refuses when the basket holds five.
  void AddItemToBasket(const ManagerSpawning& line);
  void ClearAllBasket();
  // Pays for the basket and hands it to the game manager, or refuses.
  void OrderBasket();
  // true shows the catalog; false closes it, drops the basket and unbuilds
  // every page so the next showing rebuilds it (and its level locks).
  void OpenShop(bool open);
  // Toggles the basket panel.
  void OpenBasket();
  void OpenCustomize(bool open);
  // Asks for a rewarded advert; the reward adds 200 to the balance.
  void GetRewardValue();

  // The key that records the computer was opened before: its own name.
  std::string OpenedKey() const;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void BuildEntry(engine::GameObject* content, engine::GameObject* entryTemplate, const ShopItem& item);
  void StepQuantity(engine::GameObject* entry, const ShopItem& item, bool up);
  static engine::GameObject* PageHolder(const ComputerButtons* page);

  int64_t basketCents_ = 0;
};
