#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

class TriggerShelf;

// Carried by every sellable goods unit, from delivery to sale.
class ItemInfo : public engine::Component {
  ENGINE_COMPONENT(ItemInfo)
 public:
  float Priceitem = 0;
  std::string ItemName;
  std::string IDInstance;
  engine::Sprite IconItem;
  // While a customer carries the good unpaid: the level and slot it came
  // from, which keep it in the saved shop until the sale (TriggerShelf).
  engine::Ref<TriggerShelf> TakenFrom;
  engine::Ref<engine::GameObject> TakenSlot;

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Start() override;
};
