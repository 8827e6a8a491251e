/*
 * Uses a process-wide flag to tell the first start from later ones. The first start sets it and
 * schedules policyShow; a later one deactivates the object and returns before scheduling anything.
 */
#include "game/publisher/Splansh2024.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

bool Splansh2024::isNoFirst = false;

void Splansh2024::Start() {
  engine::Log::SetEnabled(false);
  if (isNoFirst) {
    GetGameObject()->SetActive(false);
    return;
  }
  isNoFirst = true;
  engine::Log::Info("!isNoFirst");
  const engine::Ref<Splansh2024> me(this);
  Invoke(
      [me] {
        if (me) me->policyShow();
      },
      PolicyDelay, "policyShow");
}

void Splansh2024::policyShow() {
  engine::Log::Info("policyShow");
  if (engine::Transform* policy = GetTransform()->Find("policy")) policy->GetGameObject()->SetActive(true);
}
