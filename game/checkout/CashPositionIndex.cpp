/*
 * Erasing a destroyed customer closes the gap, so everyone behind moves up one index.
 */
#include "game/checkout/CashPositionIndex.h"

#include <algorithm>

void CashPositionIndex::LateUpdate() {
  std::erase_if(ListNPC, [](const engine::Ref<engine::GameObject>& customer) { return !customer; });
}
