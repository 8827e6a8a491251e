/*
 * On waking, finds the confirm button, binds it to NextTutorial and shows it. The click saves the
 * shop name first, then updates the flags and the controller where the scene has them.
 */
#include "game/shell/LoginPanel.h"

#include "engine/core/Find.h"
#include "engine/ui/Button.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"

namespace {
constexpr const char* ShopName = "超市";
}

void LoginPanel::Wake() {
  BtnVerifie = GetComponentInChildren<engine::Button>(true);
  if (!BtnVerifie) return;
  const engine::Ref<LoginPanel> me(this);
  BtnVerifie->onClick.AddListener([me] {
    if (me) me->NextTutorial();
  });
  BtnVerifie->GetGameObject()->SetActive(true);
}

void LoginPanel::NextTutorial() {
  KeshBackend::SaveData(KeshRef::NameStore, ShopName, DataType::stringV);
  if (auto* flags = engine::FindObjectOfType<BooleanManager>(true)) flags->IsStoreStart = true;
  KeshController* controller = engine::FindObjectOfType<KeshController>(true);
  // The name is already saved here, so a missing controller costs just the label and the tutorial.
  if (!controller) return;
  if (controller->NameStore) controller->NameStore->text = ShopName;
  if (!controller->BlockTutorial && controller->UIController) controller->UIController->SetTutorialFirstTime(true);
}
