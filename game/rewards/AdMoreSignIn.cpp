// The seven-day sign-in calendar of the daily reward panel.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/rewards/AdMore.h"

namespace {

engine::GameObject* ChildNamed(engine::GameObject* parent, std::string_view path) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->GetTransform()->Find(path);
  return t ? t->GetGameObject() : nullptr;
}

void SetShown(engine::GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

}  // namespace

void AdMore::signSceneInit() {
  // Open for the first panel of the process and hidden for later ones, since the flag is cleared
  // right after.
  SetShown(签到.Get(), onceGame);
  onceGame = false;
  // JudgeSign and GetWeekDay reach the day cells through 主签到, so it must be found first.
  主签到 = Below(签到.Get(), "主签到");
  JudgeSign();
  GetWeekDay();
}

engine::GameObject* AdMore::DayCell(int32_t index) const {
  // Null is a normal result here: ChildNamed and SetShown pass it through, and GetWeekDay stops at
  // it.
  if (!主签到 || index < 0 || index >= 主签到->ChildCount()) return nullptr;
  return 主签到->ChildObject(index);
}

void AdMore::JudgeSign() {
  auto& store = engine::Prefs::Get();
  const int32_t today = Today().dayOfMonth;
  // Already signed today: the marks are repainted and no claim button is bound.
  if (store.GetInt(DayKey) == today) {
    engine::Log::Info("oldDay");
    GetWeekDay();
    return;
  }
  engine::Log::Info("isNewDay");
  int32_t w = store.GetInt(WeekKey);
  // A count outside the cycle (a finished week, or a damaged value) starts over.
  if (w >= 7 || w < 0) {
    store.SetInt(WeekKey, 0);
    w = 0;
  }
  // The count of signed days is also the index of the next cell: with 3 stored, cells 0 to 2 are
  // marked and cell 3 glows.
  for (int32_t i = 0; i < w; ++i) setYiQianDao(DayCell(i));

  const engine::Ref<AdMore> me(this);
  const engine::Ref<engine::GameObject> cell(DayCell(w));
  if (engine::GameObject* glow = ChildNamed(cell.Get(), "guang")) {
    glow->SetActive(true);
    auto* button = glow->GetComponent<engine::Button>();
    if (!button) button = glow->AddComponent<engine::Button>();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([me] {
      if (!me) return;
      SetShown(Below(me->签到.Get(), "领取"), true);
      engine::Log::Info("一次");
    });
  }
  // Doubled after an advert; a single claim made while it plays wins.
  Bind(Below(签到.Get(), "领取/双倍领取"), [me, cell] {
    AfterAdvert([me, cell] {
      // Looked up after the advert, not before: a successful claim hides this window, so finding
      // it closed drops the doubled claim.
      engine::GameObject* claim = me ? Below(me->签到.Get(), "领取") : nullptr;
      if (claim && claim->ActiveSelf()) me->OnClickSingInBtn(cell.Get(), true);
    });
  });
  Bind(Below(签到.Get(), "领取/单倍领取"), [me, cell] {
    if (me) me->OnClickSingInBtn(cell.Get(), false);
  });
}

int32_t AdMore::GetWeekDay() {
  const int32_t w = engine::Prefs::Get().GetInt(WeekKey);
  engine::Log::Info("之前累计签到的天数 " + std::to_string(w));
  for (int32_t i = 0; i < w; ++i) {
    engine::GameObject* cell = DayCell(i);
    // An oversized stored count ends at the last cell instead of running on.
    if (!cell) break;
    SetShown(ChildNamed(cell, "ylq"), true);
  }
  return w;
}

void AdMore::setYiQianDao(engine::GameObject* cell) {
  SetShown(ChildNamed(cell, "guang"), false);
  SetShown(ChildNamed(cell, "ylq"), true);
}

void AdMore::ClockOutProcessed(engine::GameObject* cell) {
  // The day's glow goes; its cell stays to carry the signed mark.
  SetShown(ChildNamed(cell, "guang"), false);
  GetWeekDay();
}

void AdMore::OnClickSingInBtn(engine::GameObject* cell, bool isDouble) {
  auto& store = engine::Prefs::Get();
  const int32_t today = Today().dayOfMonth;
  // Once per day, however often the claim is pressed.
  if (store.GetInt(DayKey) == today) return;
  // Runs before the count rises, so its GetWeekDay call marks earlier days only; the call further
  // down marks today's cell.
  ClockOutProcessed(cell);
  // From here on another press returns at the check above, so the reward below is paid once.
  store.SetInt(DayKey, today);
  AddStored(WeekKey, 1);

  // The new count starts at 1: a third sign-in gives 3, which reads index 2 and pays 15 of the
  // default coins, or 30 doubled. A count beyond the list pays nothing.
  const int32_t w = GetWeekDay();
  engine::Log::Info("签到成功，奖励处理");
  SetShown(Below(签到.Get(), "签到成功"), true);
  if (w >= 1 && w <= static_cast<int32_t>(签到金币.size()))
    AddStored(CoinKey, static_cast<int64_t>(签到金币[static_cast<size_t>(w - 1)]) * (isDouble ? 2 : 1));
  SetShown(Below(签到.Get(), "领取"), false);
  coinTxtUpdate(0);
}
