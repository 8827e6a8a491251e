#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TriggerShelf;

// A shelf unit: a piece of furniture (with a KeshReference on the same
// object) holding its levels.
class KeshShelf : public engine::Component {
  ENGINE_COMPONENT(KeshShelf)
 public:
  std::vector<engine::Ref<TriggerShelf>> Shelfs;
  // Where a shopping customer stands and which way it faces.
  engine::Ref<engine::GameObject> PointTarget;
  // Goods units on all levels.
  int32_t TotalItems = 0;
  // A customer is shopping here.
  bool IsOnUse = false;
  // Game time until which customers leave the unit alone: the last one to
  // try found no way to it (a box dropped on its spot).
  double BlockedUntil = -1;
  static constexpr double BlockedSeconds = 60;
  bool Blocked() const;

  // Shows `level`'s highlight and hides the other levels'.
  void ActivateTrigger(TriggerShelf* level);

 protected:
  void Wake() override;
};
