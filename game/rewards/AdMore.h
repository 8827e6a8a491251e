#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/rewards/LocalDateTime.h"
#include "game/rewards/SpinCurve.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The home screen's daily reward panel: a seven-day sign-in calendar, a
// lucky wheel and a stamina counter, paid in the panel's own "Coin" and
// "TiLi", apart from the shop's balance. One panel per process: the newest
// one survives scene loads.
//
// Layout under the panel's object (each name looked up anywhere below the
// one before it, nearest level first, so windows and frames may sit between):
// "主页" with "金币/金币激励" and "体力/体力激励", "金币不足" with
// "金币激励", "签到" (sign-in panel: "主签到" with the seven day cells, each
// with "guang" and "ylq"; "领取" holding "双倍领取" and "单倍领取";
// "签到成功"), "抽奖" (wheel panel: "主抽奖" with "关闭", "领取" and
// "wheelVideo"; "领取" holding its own claim buttons; "领取成功"; a text
// "Text金币") and "体力" (child 0 holding "视频体力", "金币体力" and, at
// 0/0/0, the back button; "获得体力").
class AdMore : public engine::Component {
  ENGINE_COMPONENT(AdMore)
 public:
  static const std::string CoinKey;         // "Coin"
  static const std::string TiLiKey;         // "TiLi"
  static const std::string TiLiFirstKey;    // "TiLiFirst"
  static const std::string DayKey;          // "DAY"
  static const std::string WeekKey;         // "WEEK"
  static const std::string BeforeTimeKey;   // "beforeTime"
  static constexpr float RefillSeconds = 120;
  static constexpr int64_t RefillMillis = 120000;
  static constexpr int32_t StaminaCap = 10;
  static constexpr float SpinSeconds = 8;
  // A wheel still turning this long after the spin is put on its segment:
  // a curve that ends at zero speed would otherwise never stop it.
  static constexpr float SpinGiveUpSeconds = 20;

  // ---- authored -----------------------------------------------------------
  std::vector<int32_t> 签到金币{5, 10, 15, 20, 25, 30, 35};
  std::vector<int32_t> 抽奖金币{35, 40, 20, 5, 10, 25, 30, 15};
  engine::Ref<engine::GameObject> 签到;
  engine::Ref<engine::GameObject> 抽奖;
  // Run once per frame while set: the wheel animation.
  std::function<void(AdMore&)> a;
  // The sign-in panel has not been shown yet in this process.
  static bool onceGame;
  int32_t defaultTiLi = 10;
  engine::Ref<engine::Text> 体力Txt;
  engine::Ref<engine::Text> 金币Txt;
  static int32_t 原生count;
  engine::Ref<engine::GameObject> 主签到;
  engine::Ref<engine::GameObject> 主抽奖;
  SpinCurve curve = SpinCurve::Default();
  int32_t ra = 0;
  engine::Ref<engine::GameObject> 体力;

  // Where the panel reads the date and time; empty: the machine's clock.
  std::function<LocalDateTime()> clock;

  // ---- run time: the wheel ------------------------------------------------
  bool moving = false;
  // The chosen segment, -1 before a spin and after its claim.
  int32_t segment = -1;
  float targetAngle = 0;
  float spinTime = 0;

  // ---- operations -----------------------------------------------------------
  void isShow(bool show);
  // Spends one stamina; false (and the stamina panel shown) when there is none.
  bool judgeHaveTiLi();
  void coinTxtUpdate(int32_t coin);

  void signSceneInit();
  void raffleInit();
  void tiliInit();
  void addTiLi();
  void JudgeSign();
  int32_t GetWeekDay();
  void setYiQianDao(engine::GameObject* cell);
  void OnClickSingInBtn(engine::GameObject* cell, bool isDouble);
  void ClockOutProcessed(engine::GameObject* cell);
  void InveteFun();

  // The wheel: a spin draws 0..100 and turns to its segment.
  void Spin();
  void SpinWith(int32_t number);
  void DoubleClaim();
  void SingleClaim();
  // The segment a drawn number lands on.
  static int32_t SegmentFor(int32_t number);

  // An advert offer: `reward` runs when the host reports the rewarded advert
  // watched to the end, not when the offer is pressed. Without a host the
  // offers are not shown (NeedsHost on their buttons).
  static void AfterAdvert(std::function<void()> reward);

  // Coins and stamina granted by the home screen's advert offers.
  void CoinGrant();
  void StaminaGrant();
  void StaminaPurchase();

  LocalDateTime Today() const;
  // A part found by a "/" path of names, each looked up anywhere below the
  // one before, nearest level first, inactive objects included.
  static engine::GameObject* Below(engine::GameObject* root, std::string_view path);
  static engine::GameObject* NearestNamed(engine::GameObject* root, std::string_view name);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Claim(int32_t times);
  void AnimateWheel();
  engine::GameObject* DayCell(int32_t index) const;
  static int32_t AddStored(const std::string& key, int64_t delta);
  static void Bind(engine::GameObject* buttonObject, std::function<void()> action);
  static void ShowObject(engine::GameObject* object, bool show);
};
