// The lucky wheel of the daily reward panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdMore.h"

namespace {

constexpr float SegmentDegrees = 45;
// Half a segment to either side of its centre, so any stop within the chosen 45 degrees counts.
constexpr float LandingTolerance = 22.5f;

engine::Transform* ChildOf(const engine::Ref<engine::GameObject>& parent, std::string_view path) {
  return parent ? parent->GetTransform()->Find(path) : nullptr;
}

void SetShown(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360;
  return wrapped;
}

// Distance on the dial, so segment 0 is reached from either side of 0.
float DialDistance(float a, float b) {
  // For 350 and 0 the plain difference is 350, and the shorter way round gives 10.
  const float d = std::fabs(Wrap360(a) - Wrap360(b));
  return std::min(d, 360 - d);
}

}  // namespace

void AdMore::raffleInit() {
  主抽奖 = Below(抽奖.Get(), "主抽奖");
  // Clears the state of any earlier spin, so Claim pays nothing until a new one is made.
  moving = false;
  segment = -1;
  a = nullptr;

  const engine::Ref<AdMore> me(this);
  auto bind = [](engine::Transform* t, std::function<void()> action) {
    if (t) Bind(t->GetGameObject(), std::move(action));
  };
  bind(ChildOf(主抽奖, "关闭"), [me] {
    if (me) me->moving = false;
  });
  // This 领取 inside 主抽奖 starts a spin. The one looked up from 抽奖 is the window with the claim
  // buttons.
  bind(ChildOf(主抽奖, "领取"), [me] {
    if (me) me->Spin();
  });
  // Doubled after an advert; the spin pays once either way.
  Bind(Below(抽奖.Get(), "领取/双倍领取"), [me] {
    AfterAdvert([me] {
      if (me) me->DoubleClaim();
    });
  });
  Bind(Below(抽奖.Get(), "领取/单倍领取"), [me] {
    if (me) me->SingleClaim();
  });
}

// Bands run from high to low, so the first match decides. With the default coins a higher draw
// never pays less: 98 gives segment 1 and 40 coins, 50 gives segment 7 and 15, and 2 gives segment
// 3 and 5. The 11 to 55 band is the widest.
int32_t AdMore::SegmentFor(int32_t number) {
  if (number >= 96) return 1;
  if (number >= 86) return 0;
  if (number >= 76) return 6;
  if (number >= 66) return 5;
  if (number >= 56) return 2;
  if (number >= 11) return 7;
  if (number >= 4) return 4;
  return 3;
}

void AdMore::Spin() {
  if (moving) return;
  SpinWith(engine::Random::Range(0, 101));
}

void AdMore::SpinWith(int32_t number) {
  if (moving) return;
  moving = true;
  // Keeps a number passed in directly within the range Spin draws from.
  number = std::clamp(number, 0, 100);
  engine::Log::Info("随机到 " + std::to_string(number));
  segment = SegmentFor(number);
  // The prize is fixed before the wheel moves, and the animation only has to stop there: segment 7
  // means 315 degrees.
  targetAngle = static_cast<float>(segment) * SegmentDegrees;
  const int32_t coins =
      segment < static_cast<int32_t>(抽奖金币.size()) ? 抽奖金币[static_cast<size_t>(segment)] : 0;
  engine::Log::Info(std::to_string(coins) + "抽奖金币，目标值" + engine::NumberText::ShortestFloat(targetAngle));
  if (engine::GameObject* label = Below(抽奖.Get(), "Text金币"))
    if (auto* text = label->GetComponent<engine::Text>()) text->text = std::to_string(coins) + "金币";
  spinTime = 0;
  a = [](AdMore& panel) { panel.AnimateWheel(); };
}

void AdMore::AnimateWheel() {
  const float dt = engine::Time::DeltaTime();
  // Multiplying by 0.125 maps the eight seconds onto the curve's 0 to 1; beyond that Evaluate
  // holds the last value.
  const float k = curve.Evaluate(spinTime * 0.125f);
  const float before = spinTime;
  spinTime += dt;

  engine::Transform* wheel = ChildOf(主抽奖, "wheelVideo");
  float angle = targetAngle;  // no wheel to turn: it lands at once after the spin time
  if (wheel) {
    // Speed is the curve value times the time share times 10000. With the default curve it is 0.04
    // * 1 * 10000 = 400 degrees a second at eight seconds, or about 6.7 degrees per frame at 60
    // frames a second, well within the 45-degree landing window.
    wheel->Rotate(engine::Vector3::Forward(), dt * k * before * 0.125f * 10000, engine::Space::Self);
    angle = wheel->LocalEulerAngles().z;
  }

  bool landed = spinTime > SpinSeconds && DialDistance(angle, targetAngle) <= LandingTolerance;
  if (!landed && spinTime > SpinGiveUpSeconds) {
    if (wheel) {
      engine::Vector3 euler = wheel->LocalEulerAngles();
      // Only z is replaced, so any tilt on the other axes stays.
      euler.z = targetAngle;
      wheel->SetLocalEulerAngles(euler);
    }
    landed = true;
  }
  if (!landed) return;
  moving = false;
  a = nullptr;
  const engine::Ref<AdMore> me(this);
  // The wheel rests for two seconds before the claim window opens.
  Invoke(
      [me] {
        if (me) me->InveteFun();
      },
      2, "InveteFun");
}

void AdMore::InveteFun() { SetShown(Below(抽奖.Get(), "领取"), true); }

void AdMore::DoubleClaim() { Claim(2); }
void AdMore::SingleClaim() { Claim(1); }

void AdMore::Claim(int32_t times) {
  // Nothing to pay before a spin; each spin pays once.
  if (segment < 0 || segment >= static_cast<int32_t>(抽奖金币.size())) return;
  AddStored(CoinKey, static_cast<int64_t>(抽奖金币[static_cast<size_t>(segment)]) * times);
  // Cleared once paid, so a doubled claim whose advert ends after a single claim returns at the
  // check above.
  segment = -1;
  coinTxtUpdate(0);
  SetShown(Below(抽奖.Get(), "领取"), false);
  SetShown(Below(抽奖.Get(), "领取成功"), true);
}
