#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

// Carried by every sellable goods unit, from delivery to sale.
class ItemInfo : public engine::Component {
  ENGINE_COMPONENT(ItemInfo)
 public:
  float Priceitem = 0;
  std::string ItemName;
  std::string IDInstance;
  engine::Sprite IconItem;

  void OnTriggerEnter(engine::Collider& other) override;

  bool WantsUpdates() const override { return false; }

 protected:
  void Start() override;
};
