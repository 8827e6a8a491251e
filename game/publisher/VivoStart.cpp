/*
 * Reaches its two scenes by different means: the policy by name after a timer, the menu by build
 * index. A nonzero index schedules no timer.
 */
#include "game/publisher/VivoStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void VivoStart::Start() {
  if (m_index != 0) return;
  const engine::Ref<VivoStart> me(this);
  Invoke(
      [me] {
        if (me) me->OpenPolicy();
      },
      PolicyDelay, "OpenPolicy");
}

void VivoStart::OpenPolicy() { engine::Engine::Current().LoadScene("Policy"); }

void VivoStart::Agree() {
  engine::Log::Info(" SceneManager.LoadScene(Menu)");
  engine::Log::SetEnabled(false);
  engine::Engine::Current().LoadScene(MenuBuildIndex);
}

void VivoStart::Refuse() {}
