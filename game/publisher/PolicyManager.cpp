/*
 * Asks the host whether to show the privacy-policy link and forwards a press to it.
 */
#include "game/publisher/PolicyManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void PolicyManager::SetPolicy(std::string objectName, std::string setMethod, std::string testValue) {
  ShowAD("SetPolicy", std::move(objectName), std::move(setMethod), std::move(testValue));
}

void PolicyManager::setPolicy(std::string_view value) { Answer(value); }

void PolicyManager::Policy() { ShowAD("Policy"); }

void PolicyManager::AfterAsking() {
  // OnEnable comes here on every activation, so this keeps the button to one listener and one
  // press to one Policy call.
  if (FirstEnable) return;
  FirstEnable = true;
  const engine::Ref<PolicyManager> me(this);
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener([me] {
      if (me) me->Policy();
    });
}
