/*
 * Asks the host whether to show the more-games link and forwards a press to it.
 */
#include "game/publisher/MoreGameManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void MoreGameManager::SetMoreGame(std::string objectName, std::string setMethod, std::string testValue) {
  ShowAD("SetMoreGame", std::move(objectName), std::move(setMethod), std::move(testValue));
}

void MoreGameManager::setMoreGame(std::string_view value) { Answer(value); }

void MoreGameManager::MoreGame() { ShowAD("MoreGame"); }

void MoreGameManager::AfterAsking() {
  if (FirstEnable) return;
  FirstEnable = true;
  // The listener checks this Ref before calling, so a press after the component is destroyed does
  // nothing; a captured raw pointer would dangle.
  const engine::Ref<MoreGameManager> me(this);
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener([me] {
      if (me) me->MoreGame();
    });
}
