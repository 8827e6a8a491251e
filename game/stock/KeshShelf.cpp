#include "game/stock/KeshShelf.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/stock/SetPrice.h"
#include "game/stock/TriggerShelf.h"

namespace {

SetPrice* MarkerOn(engine::GameObject* go) {
  if (auto* marker = go->GetComponent<SetPrice>()) return marker;
  return go->AddComponent<SetPrice>();
}

// Shown as far as the unit is concerned. While the unit is being activated,
// its descendants' active-in-hierarchy flags are refreshed only after the
// unit's own components have woken, so their own flags are what counts.
bool ShownWithin(const engine::GameObject* go, const engine::GameObject* unit) {
  for (; go && go != unit; go = go->ParentObject())
    if (!go->ActiveSelf()) return false;
  return go == unit;
}

}  // namespace

void KeshShelf::Wake() {
  for (auto& level : Shelfs)
    if (level) level->ShelfData = this;
  // Price tags the player can aim at to change a level's price.
  for (auto& levelRef : Shelfs) {
    TriggerShelf* level = levelRef.Get();
    if (!level) continue;
    engine::Transform* background = level->GetTransform()->Find("PriceBG");
    SetPrice* backgroundMarker = background ? MarkerOn(background->GetGameObject()) : nullptr;
    if (!background)
      engine::Log::Error("shelf level \"" + level->Name() + "\" of \"" + Name() + "\" has no \"PriceBG\" child");
    level->GetGameObject()->ForEachInHierarchy([&](engine::GameObject* go) {
      if (go->name == "PriceTag" && ShownWithin(go, GetGameObject())) MarkerOn(go)->Shelf = level;
    });
    if (backgroundMarker) backgroundMarker->Shelf = level;
  }
}

void KeshShelf::ActivateTrigger(TriggerShelf* level) {
  for (auto& other : Shelfs) {
    if (!other || other.Get() == level) continue;
    if (engine::GameObject* toggle = other->ToggleShelf.Get(); toggle && toggle->ActiveSelf()) toggle->SetActive(false);
  }
  if (level && level->ToggleShelf) level->ToggleShelf->SetActive(true);
}

bool KeshShelf::Blocked() const { return engine::Time::Now() < BlockedUntil; }
