/*
 * Binds a page button so that its click hands the page's view, content, entry template and items
 * to the computer, which shows the page. Earlier listeners are cleared first, so repeated binding
 * still leaves one.
 */
#include "game/stock/ComputerButtons.h"

#include "engine/ui/Button.h"
#include "game/stock/ComputerController.h"

void ComputerButtons::TakeController() {
  engine::Button* button = GetComponent<engine::Button>();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([self = engine::Ref<ComputerButtons>(this)] {
    if (!self) return;
    ComputerController* computer = self->ControllerCOMP.Get();
    if (!computer) return;
    engine::GameObject* content = self->ContentContainer.Get();
    engine::GameObject* entryTemplate = content && content->ChildCount() > 0 ? content->ChildObject(0) : nullptr;
    computer->SpawnList(self->ScroolView.Get(), content, entryTemplate, self->Items, self.Get());
  });
}
