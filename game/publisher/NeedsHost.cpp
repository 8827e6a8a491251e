/*
 * Switches its object off on enabling when no host is installed.
 */
#include "game/publisher/NeedsHost.h"

#include "engine/core/GameObject.h"
#include "engine/host/HostBridge.h"

bool NeedsHost::HostPresent() { return engine::HostBridge::GetHost() != nullptr; }

void NeedsHost::OnEnable() {
  if (!HostPresent()) GetGameObject()->SetActive(false);
}
