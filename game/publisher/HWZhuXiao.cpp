/*
 * Asks the host whether to show the deregistration button and wires its press to ADSS.
 */
#include "game/publisher/HWZhuXiao.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/publisher/ADSS.h"

void HWZhuXiao::SetZhuXiao(std::string objectName, std::string setMethod, std::string testValue) {
  ShowAD("SetZhuXiao", std::move(objectName), std::move(setMethod), std::move(testValue));
}

void HWZhuXiao::setZhuXiao(std::string_view value) { Answer(value); }

void HWZhuXiao::AfterAsking() {
  // True once the action has been added; without this check every re-enable would add another, and
  // one press would call the host several times.
  if (FirstEnable) return;
  FirstEnable = true;
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([] { ADSS::Ins()->CleanPackageData(); });
}
