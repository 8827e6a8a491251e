/*
 * Composes the line shown for a shelf unit whose spot cannot be reached. Boxes and named furniture
 * compete for one shared nearest distance, and the winner is named as the obstacle. Without a spot
 * or a near object, a general line is returned.
 */
#include "game/customers/BlockedUnitNotice.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"

namespace {

// A box or a piece of furniture this close to the spot is in the way.
constexpr float InTheWay = 1.5f;

// Squared floor distance, height ignored; callers must compare it with squared limits.
float Apart(const engine::Vector3& a, const engine::Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

std::string BlockedUnitNotice(const KeshShelf& unit) {
  const KeshReference* self = unit.GetComponent<KeshReference>();
  const std::string name = self && !self->ItemName.empty() ? self->ItemName : "货架";
  if (!unit.PointTarget) return name + "前的路被挡住了，顾客过不去";
  const engine::Vector3 spot = unit.PointTarget->GetTransform()->Position();

  std::string nearest;
  // The limit is squared to match Apart: 1.5 becomes 2.25, so a box 1.2 away (1.44) counts.
  float best = InTheWay * InTheWay;
  for (const KeshBox* box : engine::FindObjectsOfType<KeshBox>())
    if (const float d = Apart(box->GetTransform()->Position(), spot); d < best) {
      best = d;
      nearest = box->ItemName.empty() ? "一个箱子" : box->ItemName + "的箱子";
    }
  // Furniture must beat the nearest box found above; the unit itself is skipped.
  for (const KeshReference* piece : engine::FindObjectsOfType<KeshReference>())
    if (piece != self && !piece->ItemName.empty())
      if (const float d = Apart(piece->GetTransform()->Position(), spot); d < best) {
        best = d;
        nearest = piece->ItemName;
      }
  if (nearest.empty()) return name + "前的路被挡住了，顾客过不去";
  return name + "前有" + nearest + "挡路，顾客过不去";
}
