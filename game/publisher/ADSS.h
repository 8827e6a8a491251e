#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Component.h"

// The bridge to the host application that shows adverts and store screens.
// One for the whole run, on an object named "ADSS" that survives scene loads
// and receives the host's answers by name. Every call is fire-and-forget:
// without a host it does nothing, silently.
class ADSS : public engine::Component {
  ENGINE_COMPONENT(ADSS)
 public:
  // Run once when the host reports a rewarded advert as earned, then
  // cleared. Set by whoever asks for a rewarded advert.
  std::function<void()> rewardCallback;

  // The first active bridge in the loaded scenes, or a new one.
  static ADSS* Ins();

  void ShowCustomAd();
  void ShowAD_JL();
  void ShowRewardVideoAd();
  void GameExit();
  void CleanPackageData();
  void ShowAD_Panel();
  void ShowJLVideo();
  void StartGame();
  void DebugName(std::string_view text);
  void EditorCallBack(std::function<void()> action);

  // Calls the host's method of that name with no arguments.
  void ShowAD(std::string_view adName);
  // The host's answer: a rewarded advert was watched to the end. Pays the
  // stored reward, if any, and forgets it.
  void RVCallBack();

  bool OnMessage(std::string_view method, std::string_view argument) override;
};
