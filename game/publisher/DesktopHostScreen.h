#pragma once

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// What the desktop host shows and sends: an overlay (surviving scene loads)
// with the advert stand-in and the policy page, and the queue of answers it
// delivers on the next frame.
class DesktopHostScreen : public engine::Component {
  ENGINE_COMPONENT(DesktopHostScreen)
 public:
  static constexpr const char* ObjectName = "DesktopHost";
  static constexpr const char* AdvertTitle = "广告（桌面演示）";
  static constexpr const char* PolicyText =
      "隐私政策\n本游戏的存档只保存在这台电脑上，不收集、不上传任何个人信息。";

  engine::Ref<engine::GameObject> advertPanel;
  engine::Ref<engine::Text> countdownText;
  engine::Ref<engine::GameObject> policyPanel;

  // The screen of the running engine, made on first use; null without an engine.
  static DesktopHostScreen* Get();

  void QueueAnswer(std::string objectName, std::string method, std::string value);
  // Adverts play one after another, each for `seconds` of game time.
  void QueueAdvert(bool rewarded, float seconds);
  void ShowPolicy();

  bool ShowingAdvert() const { return showing_; }
  float AdvertSecondsLeft() const { return remaining_; }
  // The countdown as shown: whole seconds left, rounded up.
  static std::string CountdownText(float secondsLeft);

 protected:
  void Update() override;

 private:
  struct Answer {
    std::string objectName;
    std::string method;
    std::string value;
  };
  struct Advert {
    bool rewarded = false;
    float seconds = 0;
  };

  void Build();
  void StartNextAdvert();
  void RefreshCountdown();

  std::deque<Answer> answers_;
  std::deque<Advert> adverts_;
  bool showing_ = false;
  bool showingRewarded_ = false;
  float remaining_ = 0;
};
