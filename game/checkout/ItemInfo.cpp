#include "game/checkout/ItemInfo.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void ItemInfo::Start() {
  // The look ray and the scan trigger need something to see.
  if (!GetComponent<engine::Collider>()) GetGameObject()->AddComponent<engine::BoxCollider>();
}

void ItemInfo::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject()->name != "ScanTrigger") return;
  if (engine::GameObject* sound = engine::FindObject("etfx_explosion_scan"))
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
  // Scanned goods roll on to the drop point under physics.
  if (!GetComponent<engine::Rigidbody>()) GetGameObject()->AddComponent<engine::Rigidbody>();
}
