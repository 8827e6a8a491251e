#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

// One ordered line: a catalog entry with a quantity.
struct ManagerSpawning {
  engine::Ref<engine::GameObject> ModelKesh;
  int32_t ItemsToSpawn = 0;
  std::string NameItem;
  // Unit price.
  float PriceValue = 0;
  bool IsBigBox = false;
  bool ShouldPlaceInside = false;
  engine::Sprite IconItem;
};
