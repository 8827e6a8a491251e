/*
 * Start sets a one-off timer that calls ShowTip, which does nothing when the object has no
 * children.
 */
#include "game/publisher/TipInvoke.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void TipInvoke::Start() {
  const engine::Ref<TipInvoke> me(this);
  Invoke(
      [me] {
        if (me) me->ShowTip();
      },
      Delay, "ShowTip");
}

void TipInvoke::ShowTip() {
  if (GetTransform()->ChildCount() > 0) GetTransform()->GetChild(0)->GetGameObject()->SetActive(true);
}
