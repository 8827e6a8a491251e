/*
 * Sets up the reward panel and holds the helpers shared by its sign-in, stamina and wheel parts.
 * Start removes rival panels, finds the sub-panels, runs the three init methods and then begins
 * the stamina refill. Balances are kept in Prefs, and coin changes go through AddStored. Timers
 * and advert rewards hold a Ref and test it, since they can come due after a newer panel has
 * destroyed this one.
 */
#include "game/rewards/AdMore.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/ADSS.h"

const std::string AdMore::CoinKey = "Coin";
const std::string AdMore::TiLiKey = "TiLi";
const std::string AdMore::TiLiFirstKey = "TiLiFirst";
const std::string AdMore::DayKey = "DAY";
const std::string AdMore::WeekKey = "WEEK";
const std::string AdMore::BeforeTimeKey = "beforeTime";

bool AdMore::onceGame = true;
int32_t AdMore::原生count = 0;

void AdMore::Start() {
  // The newest panel wins: the scene that made it binds its buttons to it.
  for (AdMore* other : engine::FindObjectsOfType<AdMore>()) {
    if (other == this) continue;
    // On a shared object only the duplicate component goes; destroying the object would take this
    // panel with it.
    if (other->GetGameObject() == GetGameObject())
      engine::Destroy(other);
    else
      engine::Destroy(other->GetGameObject());
  }
  engine::DontDestroyOnLoad(GetGameObject());

  签到 = Below(GetGameObject(), "签到");
  抽奖 = Below(GetGameObject(), "抽奖");
  // The init methods search below 签到 and 抽奖, so those are found first. tiliInit also seeds the
  // stamina that addTiLi reads later.
  signSceneInit();
  raffleInit();
  tiliInit();

  const engine::Ref<AdMore> me(this);
  InvokeRepeating(
      [me] {
        if (me) me->addTiLi();
      },
      RefillSeconds, RefillSeconds, "addTiLi");
  // The timer first fires after 120 seconds; this call credits the time since the last stored
  // refill at once.
  addTiLi();

  if (金币Txt) 金币Txt->text = std::to_string(engine::Prefs::Get().GetInt(CoinKey));
  auto grant = [me] {
    AfterAdvert([me] {
      if (me) me->CoinGrant();
    });
  };
  Bind(Below(GetGameObject(), "主页/金币/金币激励"), grant);
  Bind(Below(GetGameObject(), "金币不足/金币激励"), grant);
}

void AdMore::Update() {
  if (!a) return;
  auto step = a;  // the step may clear itself
  step(*this);
}

void AdMore::isShow(bool show) {
  engine::Transform* t = GetTransform();
  if (t->ChildCount() > 0) t->GetChild(0)->GetGameObject()->SetActive(show);
}

void AdMore::coinTxtUpdate(int32_t coin) {
  if (!金币Txt) return;
  // Zero means "read the store". A real balance of zero comes out right too, because CoinGrant
  // passes a value AddStored has already saved.
  金币Txt->text = std::to_string(coin != 0 ? coin : engine::Prefs::Get().GetInt(CoinKey));
}

void AdMore::CoinGrant() { coinTxtUpdate(AddStored(CoinKey, 10)); }

void AdMore::AfterAdvert(std::function<void()> reward) {
  ADSS* bridge = ADSS::Ins();
  // Set before the advert is requested, so a report that comes straight back finds its reward.
  bridge->rewardCallback = std::move(reward);
  bridge->ShowAD_JL();
}

LocalDateTime AdMore::Today() const { return clock ? clock() : LocalDateTime::Now(); }

engine::GameObject* AdMore::Below(engine::GameObject* root, std::string_view path) {
  // With "主页/体力/体力激励", 主页 is found first and 体力 is then sought only beneath it. A missing name, a
  // null root or an empty path gives null.
  engine::GameObject* at = root;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    at = NearestNamed(at, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == root ? nullptr : at;
}

engine::GameObject* AdMore::NearestNamed(engine::GameObject* root, std::string_view name) {
  // Nearest level first, so a panel's own child wins over a namesake deeper
  // down (the stamina panel "体力" over the home view's "主页/体力").
  std::deque<engine::Transform*> queue;
  // The queue starts with the children, so the root never matches its own name. The root must not
  // be null.
  for (engine::Transform* child : root->GetTransform()->Children()) queue.push_back(child);
  while (!queue.empty()) {
    engine::Transform* t = queue.front();
    queue.pop_front();
    if (t->GetGameObject()->name == name) return t->GetGameObject();
    for (engine::Transform* child : t->Children()) queue.push_back(child);
  }
  return nullptr;
}

int32_t AdMore::AddStored(const std::string& key, int64_t delta) {
  auto& store = engine::Prefs::Get();
  // Added in 64 bits, so 2147483640 plus 10 is stored as 2147483647.
  const int64_t sum = static_cast<int64_t>(store.GetInt(key)) + delta;
  // A counter pinned at the edge of its range beats one that wraps negative.
  const auto value = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
  store.SetInt(key, value);
  return value;
}

void AdMore::Bind(engine::GameObject* buttonObject, std::function<void()> action) {
  if (!buttonObject) return;
  auto* button = buttonObject->GetComponent<engine::Button>();
  if (!button) return;
  // Binding replaces earlier listeners, so binding again does not make one press pay twice.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

void AdMore::ShowObject(engine::GameObject* object, bool show) {
  if (object) object->SetActive(show);
}
