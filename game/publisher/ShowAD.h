#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Requests adverts from the host for an authored panel or button: on every
// activation as its flags say, and through the operations bound to buttons.
class ShowAD : public engine::Component {
  ENGINE_COMPONENT(ShowAD)
 public:
  static const std::string TotalCashKey;  // "Total_Cash"
  static constexpr int32_t RewardCash = 500;

  bool isEnableShow = false;
  bool isAddTodesk = false;
  bool isJLShow = false;
  bool isDiffrentAD = false;
  // Alternation counter shared by every trigger, for the process.
  static int32_t ADtpeyNum;
  engine::Ref<engine::GameObject> playGo;

  // Custom advert and rewarded video in turn.
  void ShowDiffrentTypeAD();
  void ShowYS();
  void ShowCustomAd();
  // A rewarded advert paying 500 into "Total_Cash".
  void Show_JL();
  void 首页();
  void CleanPackageData();
  void StartGame();
  void AddToDesk();

 protected:
  void OnEnable() override;
};
