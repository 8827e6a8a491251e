/*
 * Switches the tutorial panels, skipping any that is not set; the timed sequence runs as a task,
 * without blocking the caller.
 */
#include "game/frame/KeshUI.h"

void KeshUI::SetTutorialFirstTime(bool mode) {
  if (!mode) {
    if (PanelTutorial1) PanelTutorial1->SetActive(true);
    return;
  }
  StartTask(TutorialPages());
}

engine::Task KeshUI::TutorialPages() {
  if (PanelTutorial0) PanelTutorial0->SetActive(true);
  co_await engine::Seconds{2.0f};
  if (PanelTutorial0) PanelTutorial0->SetActive(false);
  if (PanelTutorial1) PanelTutorial1->SetActive(true);
}
