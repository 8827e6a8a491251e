// The stamina counter of the daily reward panel.
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdMore.h"

namespace {

// A whole number with optional surrounding spaces and sign; nothing else.
std::optional<int64_t> ParseInt64(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but not a plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12a" stops early and a number beyond 64 bits sets ec, so both
  // give nullopt.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void ShowNumber(const engine::Ref<engine::Text>& label, int32_t value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

void AdMore::tiliInit() {
  const engine::Ref<AdMore> me(this);
  auto grant = [me] {
    AfterAdvert([me] {
      if (me) me->StaminaGrant();
    });
  };
  Bind(Below(GetGameObject(), "主页/体力/体力激励"), grant);

  auto& store = engine::Prefs::Get();
  // A separate flag marks the first run, because a stored stamina of 0 is also what a player who
  // has spent it all has, and that must not be topped up here.
  if (store.GetInt(TiLiFirstKey) == 0) {
    store.SetInt(TiLiFirstKey, 1);
    store.SetInt(TiLiKey, defaultTiLi);
  }

  体力 = Below(GetGameObject(), "体力");
  if (!体力 || 体力->ChildCount() == 0) return;
  engine::Transform* options = 体力->GetTransform()->GetChild(0);
  engine::Transform* back = options;
  // Two more steps down from child 0 reach the back button at 0/0/0; a level without children
  // leaves it unbound.
  for (int i = 0; i < 2 && back; ++i) back = back->ChildCount() > 0 ? back->GetChild(0) : nullptr;
  if (back)
    Bind(back->GetGameObject(), [] {
      if (engine::Engine::HasCurrent()) engine::Engine::Current().LoadScene("Home");
    });
  Bind(Below(options->GetGameObject(), "视频体力"), grant);
  Bind(Below(options->GetGameObject(), "金币体力"), [me] {
    if (me) me->StaminaPurchase();
  });
}

// Not held to StaminaCap: 8 becomes 13, and addTiLi then adds nothing until stamina falls below
// 10.
void AdMore::StaminaGrant() { ShowNumber(体力Txt, AddStored(TiLiKey, 5)); }

void AdMore::StaminaPurchase() {
  // Checked before anything is taken, so a purchase cannot push the balance below zero.
  if (engine::Prefs::Get().GetInt(CoinKey) < 10) {
    ShowObject(Below(GetGameObject(), "金币不足"), true);
    return;
  }
  ShowNumber(金币Txt, AddStored(CoinKey, -10));
  ShowNumber(体力Txt, AddStored(TiLiKey, 1));
  ShowObject(Below(体力.Get(), "获得体力"), true);
}

void AdMore::addTiLi() {
  auto& store = engine::Prefs::Get();
  const int64_t now = Today().localMillis;
  const std::string stored = store.GetString(BeforeTimeKey, "0");
  int64_t before = 0;
  if (auto parsed = ParseInt64(stored)) {
    before = *parsed;
  } else {
    // Counted as never refilled, like a first start; the refill below
    // writes a good time back.
    engine::Log::Error("stamina refill: \"" + BeforeTimeKey + "\" holds '" + stored +
                       "', not a time; counting from 0");
  }

  int64_t elapsed = 0;
  // A difference too large for 64 bits is pinned to the end its true sign points to, so the tests
  // below still see a long wait or a clock set back.
  if (__builtin_sub_overflow(now, before, &elapsed))
    elapsed = before < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  // Division truncates toward zero: -60000 ms gives 0 steps, which is why the set-back test below
  // looks at elapsed and not at u.
  const int64_t u = elapsed / RefillMillis;
  engine::Log::Info("增加的体力" + std::to_string(u));

  const int32_t stamina = store.GetInt(TiLiKey);
  if (u >= 1 && stamina <= StaminaCap - 1) {
    // With 3 stored and 300000 ms elapsed, u is 2 and stamina becomes 5. The sum is made in 64
    // bits because u can be huge when counting from 0; the cap then brings it back into range.
    store.SetInt(TiLiKey, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(stamina) + u, StaminaCap)));
    store.SetString(BeforeTimeKey, std::to_string(now));
  } else if (elapsed < 0) {
    // A refill time ahead of the clock (the clock was set back) would hold
    // every refill until the clock catches up; count from now instead.
    store.SetString(BeforeTimeKey, std::to_string(now));
  }
  // Repainted on every path, so the label is also filled in when nothing was added.
  ShowNumber(体力Txt, store.GetInt(TiLiKey));
}

bool AdMore::judgeHaveTiLi() {
  auto& store = engine::Prefs::Get();
  const int32_t t = store.GetInt(TiLiKey);
  // The check and the spending are one step: a true result means the stamina is already gone.
  if (t >= 1) {
    store.SetInt(TiLiKey, t - 1);
    engine::Log::Info("当前体力" + std::to_string(t - 1));
    ShowNumber(体力Txt, t - 1);
    return true;
  }
  ShowObject(体力.Get(), true);
  return false;
}
