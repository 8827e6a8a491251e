#pragma once

// A small shop for the customer and checkout tests: a walkable floor, the
// shared flags, a game manager whose banners are logged, the spawner the
// customers report to, customer models with the props the game expects,
// shelf units stocked with goods, the checkout counter and hired cashiers.
// Everything lives in the test's own engine; the store is in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkout/CashPositionIndex.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/KeshNPC.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

namespace customers_test {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// One frame is one physics step, so step counts and times line up.
constexpr float Step = 0.02f;

// Logs the text of every banner copy as it is shown.
class BannerSpy : public engine::Component {
  ENGINE_COMPONENT(BannerSpy)
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void OnEnable() override {
    if (auto* text = GetComponent<engine::Text>(); text && log) log->push_back(text->text);
  }
};

inline GameObject* AnchorAt(const std::string& name, const Vector3& at, const Vector3& euler = Vector3::Zero(),
                            engine::Transform* parent = nullptr) {
  GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  go->GetTransform()->SetPosition(at);
  go->GetTransform()->SetEulerAngles(euler);
  return go;
}

struct World {
  engine::MemoryStore store;
  engine::Prefs::Scope scope{store};
  engine::Engine engine;
  std::vector<std::string> banners;
  BooleanManager* flags = nullptr;
  KeshController* controller = nullptr;
  KeshNPC* spawner = nullptr;
  GameObject* model = nullptr;
  // Customers leave by this anchor unless told otherwise.
  GameObject* exit = nullptr;

  // Without `flags`, the scene's player brings the shared flags, as in the game.
  explicit World(uint32_t seed = 1, bool withFlags = true) {
    engine::Random::Seed(seed);
    // The first launch is over: the game manager writes no defaults.
    store.SetString("KeshLauncher", "done");
    GameObject* floor = GameObject::Create("Floor");
    floor->isStatic = true;
    floor->AddComponent<engine::BoxCollider>(Vector3(40, 0.2f, 40));
    floor->GetTransform()->SetPosition({0, -0.1f, 0});

    if (withFlags) {
      flags = GameObject::Create("Flags")->AddComponent<BooleanManager>();
      flags->IsClosed = false;
    }

    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* banner = GameObject::Create("Notification", canvas->GetTransform());
    banner->AddComponent<engine::Text>();
    banner->AddComponent<BannerSpy>()->log = &banners;
    banner->SetActive(false);
    GameObject* manager = GameObject::Create("GameManager");
    controller = manager->AddComponent<KeshController>();
    controller->NotificationPref = banner;

    spawner = GameObject::Create("Spawner")->AddComponent<KeshNPC>();
    // No models: the spawner stands still unless a test gives it some.
    spawner->LimitCharacter = 0;
    model = CustomerModel();
    exit = AnchorAt("Exit", {0, 0, -15});
  }

  // A customer model as the content builds one, inactive.
  static GameObject* CustomerModel(float idleClip = 4.0f) {
    GameObject* c = GameObject::Create("Customer");
    c->AddComponent<engine::CapsuleCollider>(0.3f, 1.7f, Vector3(0, 0.85f, 0));
    auto* agent = c->AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.3f;
    agent->stoppingDistance = 0.05f;
    agent->angularSpeed = 360;
    auto* animator = c->AddComponent<engine::Animator>();
    animator->AddParameter("Speed", engine::Animator::ParameterType::Float);
    animator->AddState("Idle", idleClip, true);
    for (const char* pick : {"HighPick", "MiddlePick", "LowPick"}) {
      animator->AddState(pick, 2.5f);
      animator->AddTransition({pick, "Idle", {}, true, 1.0f, 0});
    }
    animator->AddState("HoldCard", 2.0f, true);
    animator->AddState("HipWaitNoMirror", 2.0f);
    animator->AddLayer("Bag", 0);
    animator->AddState("CarryBag", 1.0f, true, 1);

    GameObject* basket = GameObject::Create("Shopping Basket", c->GetTransform());
    basket->GetTransform()->SetLocalPosition({0.3f, 0.7f, 0.2f});
    for (int i = 0; i < 3; ++i) GameObject::Create("BasketSlot_" + std::to_string(i + 1), basket->GetTransform());
    basket->SetActive(false);
    GameObject* bag = GameObject::Create("Paper bag", c->GetTransform());
    bag->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    bag->SetActive(false);
    for (const char* prop : {"Bankcard", "CashHandy"}) {
      GameObject* p = GameObject::Create(prop, c->GetTransform());
      p->GetTransform()->SetLocalPosition({0.2f, 1.05f, 0.4f});
      p->AddComponent<engine::BoxCollider>(Vector3(0.14f, 0.1f, 0.04f));
      p->SetActive(false);
    }
    c->SetActive(false);
    return c;
  }

  // A customer made as the spawner makes one, standing at `at` and heading
  // for a waypoint at `target`. Its own start-up runs in the next frame.
  NPC* Customer(const Vector3& at, const Vector3& target, GameObject* leaveBy = nullptr) {
    GameObject* start = AnchorAt("Start", at);
    GameObject* waypoint = AnchorAt("Waypoint", target);
    GameObject* copy = engine::Instantiate(model, at, engine::Quaternion::Identity());
    auto* customer = copy->AddComponent<NPC>();
    customer->Target = waypoint->GetTransform();
    customer->StartPosition = start->GetTransform();
    customer->EndPosition = (leaveBy ? leaveBy : exit)->GetTransform();
    customer->ManagerNPC = spawner;
    customer->LookAtWindow = AnchorAt("Window", at + Vector3(0, 1.4f, 3))->GetTransform();
    copy->SetActive(true);
    spawner->TotalItems += 1;
    return customer;
  }

  // A customer past its start-up, its random traits replaced by these.
  NPC* Settled(const Vector3& at, const Vector3& target, float timeFixed, ModePayement mode, GameObject* leaveBy = nullptr) {
    NPC* customer = Customer(at, target, leaveBy);
    Frames(1);
    customer->TimeFixed = timeFixed;
    customer->Mode = mode;
    customer->WaitingTime = mode == ModePayement::Cash ? 0.1f : timeFixed;
    customer->IsWaitingTooLong = 5 + customer->WaitingTime;
    return customer;
  }

  // A shelf unit with levels of slots; its shopping point stands 1 m in
  // front of it (at -z), facing it. Slot heights above the floor by level.
  KeshShelf* Unit(const std::string& name, const Vector3& at, const std::vector<float>& levelHeights, int slots) {
    GameObject* unit = GameObject::Create(name);
    unit->GetTransform()->SetPosition(at);
    auto* shelf = unit->AddComponent<KeshShelf>();
    int n = 0;
    for (float height : levelHeights) {
      GameObject* levelObject = GameObject::Create("Level_" + std::to_string(++n), unit->GetTransform());
      levelObject->GetTransform()->SetLocalPosition({0, height, 0});
      GameObject::Create("PriceBG", levelObject->GetTransform());
      auto* level = levelObject->AddComponent<TriggerShelf>();
      level->Prices.emplace_back(GameObject::Create("Label", levelObject->GetTransform())->AddComponent<engine::Text>());
      for (int s = 0; s < slots; ++s) {
        GameObject* slot = GameObject::Create("Slot_" + std::to_string(n) + "_" + std::to_string(s + 1), levelObject->GetTransform());
        slot->GetTransform()->SetLocalPosition({-0.8f + 0.3f * static_cast<float>(s), 0, 0});
        level->SlotsMenu.emplace_back(slot);
      }
      shelf->Shelfs.emplace_back(level);
    }
    GameObject* point = AnchorAt("PointTarget", at + Vector3(0, 0, -1), Vector3::Zero(), unit->GetTransform());
    shelf->PointTarget = point;
    return shelf;
  }

  // Puts `count` goods on the level's first free slots and counts them, as
  // unpacking and pricing do.
  std::vector<GameObject*> Stock(TriggerShelf* level, int count, float price, const std::string& name = "cola") {
    std::vector<GameObject*> goods;
    for (const auto& slot : level->SlotsMenu) {
      if (static_cast<int>(goods.size()) == count) break;
      if (slot->GetTransform()->ChildCount() > 0) continue;
      GameObject* good = GameObject::Create("Good", slot->GetTransform());
      auto* info = good->AddComponent<ItemInfo>();
      info->Priceitem = price;
      info->ItemName = name;
      goods.push_back(good);
    }
    const int n = static_cast<int>(goods.size());
    level->TypeShelf = name;
    level->TotalItems += n;
    if (level->ShelfData) level->ShelfData->TotalItems += n;
    controller->TotalItems += n;
    controller->IsEmptyShop = controller->TotalItems <= 0;
    return goods;
  }

  // A good in nobody's hands, for a customer's list.
  static ItemInfo* Good(float price, const std::string& name = "cola") {
    auto* info = GameObject::Create("Good")->AddComponent<ItemInfo>();
    info->Priceitem = price;
    info->ItemName = name;
    return info;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(Step);
  }
  // Runs frames until `done` holds or `seconds` of game time have passed;
  // returns whether it held.
  template <class Done>
  bool RunUntil(Done done, float seconds) {
    for (float t = 0; t < seconds; t += Step) {
      if (done()) return true;
      engine.Frame(Step);
    }
    return done();
  }
  int Count(const std::string& text) const { return static_cast<int>(std::count(banners.begin(), banners.end(), text)); }
};

// A checkout counter: serving position, six slots, two drop points, the
// receipt list with its hidden row template, and the total label.
struct Counter {
  CashRegister* counter = nullptr;
  GameObject* payingZone = nullptr;
  GameObject* receipt = nullptr;
  engine::Text* total = nullptr;

  static Counter Build(const Vector3& at = {0, 0, 0}) {
    Counter c;
    GameObject* root = GameObject::Create("CheckoutCounter");
    root->GetTransform()->SetPosition(at);
    c.counter = root->AddComponent<CashRegister>();
    c.counter->FacePosition = AnchorAt("FacePosition", at + Vector3(1.5f, 0, 0), {0, -90, 0})->GetTransform();
    c.counter->FlyOut = AnchorAt("FlyOut", at + Vector3(-1.5f, 0, 0))->GetTransform();
    for (int i = 0; i < 6; ++i)
      c.counter->Slots.emplace_back(
          AnchorAt("CounterSlot_" + std::to_string(i + 1), at + Vector3(0, 1, 0.3f * static_cast<float>(i)))->GetTransform());
    for (int i = 0; i < 2; ++i)
      c.counter->EndSlots.emplace_back(AnchorAt("BagSlot", at + Vector3(0, 1, -1.0f - 0.2f * static_cast<float>(i)))->GetTransform());
    c.receipt = GameObject::Create("ContainerItems");
    c.receipt->AddComponent<engine::RectTransform>();
    GameObject* row = GameObject::Create("Row", c.receipt->GetTransform());
    row->AddComponent<engine::RectTransform>()->sizeDelta = {380, 40};
    GameObject::Create("Name", row->GetTransform())->AddComponent<engine::Text>();
    GameObject::Create("Price", row->GetTransform())->AddComponent<engine::Text>();
    row->SetActive(false);
    c.counter->ContainerItems = c.receipt;
    c.total = GameObject::Create("PriceTotal")->AddComponent<engine::Text>();
    c.total->text = "0$";
    c.counter->PriceTotal = c.total;
    // The queue runs back from here along +x (the anchor faces -x).
    c.payingZone = AnchorAt("PayingZone", at + Vector3(3, 0, 0), {0, -90, 0});
    return c;
  }

  // Rows shown on the receipt: name and price texts.
  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    engine::Transform* list = receipt->GetTransform();
    for (int i = 1; i < list->ChildCount(); ++i) {
      engine::GameObject* row = list->GetChild(i)->GetGameObject();
      if (!row->ActiveSelf()) continue;
      rows.emplace_back(row->ChildObject(0)->GetComponent<engine::Text>()->text,
                        row->ChildObject(1)->GetComponent<engine::Text>()->text);
    }
    return rows;
  }
};

// A hired cashier: an animator with "Idle" and "Scan", six slots and its
// queue anchor (facing -x, the queue running back along +x).
inline SideCashier* Cashier(const Vector3& at) {
  GameObject* root = GameObject::Create("CashierDesk");
  root->GetTransform()->SetPosition(at);
  auto* cashier = root->AddComponent<SideCashier>();
  GameObject* clerk = GameObject::Create("Clerk", root->GetTransform());
  auto* animator = clerk->AddComponent<engine::Animator>();
  animator->AddState("Idle", 2.0f, true);
  animator->AddState("Scan", 0.8f);
  animator->AddTransition({"Scan", "Idle", {}, true, 1.0f, 0});
  cashier->_anim = animator;
  for (int i = 0; i < 6; ++i)
    cashier->Slots.emplace_back(
        AnchorAt("DeskSlot", at + Vector3(0, 1, 0.2f * static_cast<float>(i)), Vector3::Zero(), root->GetTransform())
            ->GetTransform());
  cashier->ArrivePoint = AnchorAt("ArrivePoint", at + Vector3(1.5f, 0, 0), {0, -90, 0}, root->GetTransform())->GetTransform();
  return cashier;
}

}  // namespace customers_test
