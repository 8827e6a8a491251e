/*
 * Start launches a task that waits WaitSeconds, then loads the target scene if the component still
 * exists.
 */
#include "game/shell/KeshLoading.h"

#include "game/frame/KeshBackend.h"
#include "game/shell/SceneLoadMode.h"

void KeshLoading::Start() { StartTask(LoadAfterWait()); }

engine::Task KeshLoading::LoadAfterWait() {
  const engine::Ref<KeshLoading> me(this);
  co_await engine::Seconds{WaitSeconds};
  if (!me) co_return;
  KeshBackend::LoadSceneMode(SceneLoadMode::target, me->TargetIndex);
}
