#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/ShopScene.h"
#include "content/publisher/PublisherScenes.h"
#include "content/shop/Room.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/NumberText.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/SideCashier.h"
#include "game/customize/KeshCustomize.h"
#include "game/customers/NPC.h"
#include "game/frame/Balance.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ShopItem.h"
#include "game/stock/TriggerShelf.h"

namespace autoplay {

using engine::Vector3;

namespace {

constexpr float Floor = content::Room::Ground;
// The front wall with the door, the shop's only way in and out.
constexpr float DoorZ = -6.0f;
// Clear floor by the east wall, away from the shelf units and the customers' ways.
const Vector3 BoxSpots[] = {{4.7f, Floor, -0.6f}, {4.7f, Floor, 0.4f}, {5.5f, Floor, -0.1f}, {5.5f, Floor, 0.9f}};
// The shop the bot builds: wooden shelf units on clear floor, each with the
// goods of its four levels, bottom first; two levels of six take one box of
// twelve. Dearer goods earn more a sale, and customers judge prices the same
// whatever they are.
struct UnitPlan {
  float x, z;  // where the unit stands; the bot works it from 1.9 m in front
  const char* goods[4];
};
const UnitPlan Plans[] = {
    {2.5f, 2.5f, {"巧克力", "巧克力", "橙汁", "橙汁"}},
    {-0.2f, 2.5f, {"面包", "面包", "牛奶", "牛奶"}},
};
constexpr size_t PlanCount = sizeof Plans / sizeof Plans[0];
constexpr const char* UnitItem = "木货架";
constexpr int32_t BoxUnits = 12;
// Kept in the till for restocking when buying anything else.
constexpr float Reserve = 250.0f;
// Prices a little under the highest the shop allows (1.7 times the market price).
constexpr float Markup = 1.6f;

Vector3 FrontOf(size_t plan) { return {Plans[plan].x, 0, Plans[plan].z - 1.9f}; }
// The view glides to the card terminal in two seconds.
constexpr float CounterViewSeconds = 2.3f;

float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
float PitchOf(const Vector3& d) { return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg; }
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

}  // namespace

// Adds the simulated time of a stretch of the day to the report's tally.
struct AutoplayBot::Spending {
  AutoplayBot& bot;
  const char* what;
  float start;
  Spending(AutoplayBot& b, const char* w) : bot(b), what(w), start(b.time_) {}
  ~Spending() { bot.report_.timeSpent[what] += bot.time_ - start; }
};

AutoplayBot::AutoplayBot(engine::Engine& engine, float seconds, std::function<void(const DaySample&)> onSecond)
    : engine_(engine), seconds_(seconds), onSecond_(std::move(onSecond)) {}

// ---- time ----------------------------------------------------------------------
void AutoplayBot::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    if (time_ >= seconds_ || stopped_) throw DayOver{};
    engine_.Frame(FrameTime);
    time_ += FrameTime;
    if (time_ >= nextSample_) {
      Sample();
      nextSample_ += 1.0f;
    }
  }
}
void AutoplayBot::Run(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.5f)); }

float AutoplayBot::Balance() const { return static_cast<float>(::Balance::Dollars(engine::Prefs::Get())); }

void AutoplayBot::Sample() {
  DaySample s;
  s.time = time_;
  s.balance = Balance();
  s.level = static_cast<int32_t>(engine::Prefs::Get().GetFloat(KeshRef::StoreLevel));
  s.hookErrors = engine_.HookErrors();
  if (auto* flags = engine::FindObjectOfType<BooleanManager>()) s.storeOpen = !flags->IsClosed;
  if (s.level >= 2 && report_.levelTwoAt < 0 && report_.startLevel < 2) report_.levelTwoAt = time_;
  // The books open with the shop; its first second restores the shelves.
  if (shopSince_ >= 0 && time_ - shopSince_ >= 1.0f) audit_.Observe(s, report_, !booksOpen_);
  s.served = report_.served + report_.servedByCashiers;
  report_.samples.push_back(s);
  if (onSecond_) onSecond_(s);
  stopped_ = stopped_ || (stopWhen_ && stopWhen_(s));
}

// Repeated steps are counted, not listed again.
void AutoplayBot::Step(const std::string& what) {
  for (size_t i = 0; i < stepTexts_.size(); ++i)
    if (stepTexts_[i] == what) {
      report_.steps[i] = what + " (x" + std::to_string(++stepCounts_[i]) + ")";
      return;
    }
  stepTexts_.push_back(what);
  stepCounts_.push_back(1);
  report_.steps.push_back(what);
}

void AutoplayBot::Fail(const std::string& why) {
  // The first time each thing went wrong, with the simulated time.
  for (const std::string& known : report_.why)
    if (known.size() > why.size() && known.compare(known.size() - why.size(), why.size(), why) == 0) return;
  report_.why.push_back(Clock(time_) + " " + why);
}

// ---- the scene -----------------------------------------------------------------
KeshController& AutoplayBot::Controller() {
  auto* controller = engine::FindObjectOfType<KeshController>(true);
  if (!controller) throw std::runtime_error("the shop scene has no game manager");
  return *controller;
}
KeshCharacter& AutoplayBot::Character() {
  auto* character = engine::FindObjectOfType<KeshCharacter>();
  if (!character) throw std::runtime_error("the shop has no player");
  return *character;
}
engine::Transform& AutoplayBot::Camera() { return *Character().CameraTransform; }
Vector3 AutoplayBot::Feet() { return Character().GetTransform()->Position(); }

engine::GameObject* AutoplayBot::Named(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine_.ForEachObject([&](engine::GameObject* go) {
    if (!found && go->name == name) found = go;
  });
  return found;
}

bool AutoplayBot::Shown(const engine::Button* button) {
  return button && button->GetGameObject()->ActiveInHierarchy();
}

bool AutoplayBot::Press(engine::Button* button, const char* what) {
  if (!Shown(button)) {
    Fail(std::string(what) + " was not shown when needed");
    return false;
  }
  if (!button->Click()) {
    Fail(std::string(what) + " could not be pressed");
    return false;
  }
  Frames(1);
  return true;
}

// Aims and waits for the offer: a customer walking through the aim hides it for a moment.
bool AutoplayBot::AimAndPress(const std::function<Vector3()>& target, engine::Button* button, const char* what) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    AimAt(target());
    if (Shown(button)) return Press(button, what);
    Run(0.5f);
  }
  return Press(button, what);
}

engine::Button* AutoplayBot::ButtonBelow(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (auto* button : root->GetComponentsInChildren<engine::Button>(true))
    if (button->GetGameObject()->name == name) return button;
  return nullptr;
}

Vector3 AutoplayBot::Middle(const engine::GameObject* object) {
  if (auto* collider = object->GetComponent<engine::Collider>()) return collider->Bounds().center;
  return object->GetTransform()->Position();
}

KeshBox* AutoplayBot::BoxOf(const std::string& item) {
  KeshBox* found = nullptr;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
    if (IsStock(*box, item)) found = box;
  return found;
}

// ---- looking and walking ---------------------------------------------------------
void AutoplayBot::Look(float yawDegrees, float pitchDegrees) {
  KeshCharacter& c = Character();
  engine::Input::SetAxis("RotationX", yawDegrees / c.SenstiveCamX);
  engine::Input::SetAxis("RotationY", pitchDegrees / c.SenstiveCamY);
  Frames(1);
  engine::Input::SetAxis("RotationX", 0);
  engine::Input::SetAxis("RotationY", 0);
}

void AutoplayBot::AimAt(const Vector3& point) {
  for (int pass = 0; pass < 2; ++pass) {
    const Vector3 now = Camera().Forward();
    const Vector3 want = point - Camera().Position();
    const float yaw = Wrap(YawOf(want) - YawOf(now));
    const float pitch = PitchOf(want) - PitchOf(now);
    if (std::abs(yaw) < 0.01f && std::abs(pitch) < 0.01f) break;
    Look(yaw, pitch);
  }
  Frames(1);
}

// A glance at the ceiling clears whatever the interact button was last offered for:
// it keeps its old action while it stays shown.
void AutoplayBot::LookAway() {
  const Vector3 eye = Camera().Position();
  AimAt(eye + Vector3{0.01f, 10.0f, 0.01f});
  Frames(2);
}

void AutoplayBot::FaceLevel(const Vector3& d) {
  const Vector3 now = Camera().Forward();
  Look(Wrap(YawOf(d) - YawOf(now)), -PitchOf(now));
}

void AutoplayBot::Stop() {
  engine::Input::SetAxis("Horizontal", 0);
  engine::Input::SetAxis("Vertical", 0);
  Frames(1);
}

bool AutoplayBot::WalkStraight(float x, float z, float tolerance) {
  const Vector3 start = Feet();
  if (Vector3(x - start.x, 0, z - start.z).Magnitude() > tolerance) FaceLevel(Vector3(x - start.x, 0, z - start.z));
  const int limit = static_cast<int>(15.0f / FrameTime);
  Vector3 lastCheck = start;
  int sidestep = 0;
  for (int frames = 0; frames < limit; ++frames) {
    const Vector3 at = Feet();
    const Vector3 to(x - at.x, 0, z - at.z);
    if (to.Magnitude() <= tolerance) break;
    // Someone in the way: step aside for a moment, then go on.
    if (frames % 60 == 59) {
      if (Vector3(at.x - lastCheck.x, 0, at.z - lastCheck.z).Magnitude() < 0.2f) sidestep = 30;
      lastCheck = at;
    }
    Vector3 forward = Camera().Forward();
    forward.y = 0;
    forward = forward.Normalized();
    // The stick's deflection only picks the heading.
    float h = Vector3::Dot(to, Camera().Right()), v = Vector3::Dot(to, forward);
    if (sidestep > 0) {
      --sidestep;
      const float side = (frames / 240) % 2 == 0 ? 1.0f : -1.0f;
      h = side * to.Magnitude();
      v = -0.3f * to.Magnitude();
    }
    engine::Input::SetAxis("Horizontal", h);
    engine::Input::SetAxis("Vertical", v);
    Frames(1);
  }
  Stop();
  const Vector3 at = Feet();
  return Vector3(x - at.x, 0, z - at.z).Magnitude() <= tolerance + 0.1f;
}

// Follows the navigation mesh's path. Off the mesh (pushed into a corner, or
// against the dumpster) it first walks back onto the nearest part of it.
bool AutoplayBot::FollowPath(float x, float z, float tolerance) {
  const Vector3 from = Feet();
  const Vector3 to(x, from.y, z);
  std::vector<Vector3> corners;
  if (auto* nav = engine_.FindSubsystem<engine::NavigationWorld>()) {
    engine::NavPath path = nav->CalculatePath(from, to);
    if (path.status == engine::NavPathStatus::Invalid) {
      if (const auto onMesh = nav->SamplePosition(from, 3.0f); onMesh && WalkStraight(onMesh->x, onMesh->z, 0.2f))
        path = nav->CalculatePath(Feet(), to);
    }
    if (path.status != engine::NavPathStatus::Invalid) corners = path.corners;
  }
  if (corners.size() < 2) corners = {from, to};
  // The path starts where the mesh is nearest: a body hugging a wall or the
  // dumpster steps out onto it before cutting across to the next corner.
  if (Vector3(corners[0].x - from.x, 0, corners[0].z - from.z).Magnitude() > 0.2f &&
      !WalkStraight(corners[0].x, corners[0].z, 0.1f))
    return false;
  for (size_t i = 1; i < corners.size(); ++i) {
    const bool last = i + 1 == corners.size();
    const Vector3& c = last ? to : corners[i];
    if (!WalkStraight(c.x, c.z, last ? tolerance : 0.3f)) return false;
  }
  return true;
}

// A blocked walk backs off a step in a new direction each time and plans again.
// The way in and out is straight through the middle of the doorway: the open
// door leaves are not on the navigation mesh.
bool AutoplayBot::WalkTo(float x, float z, float tolerance) {
  const bool outside = Feet().z < DoorZ - 0.3f, toOutside = z < DoorZ - 0.3f;
  if (outside != toOutside) {
    const float in = DoorZ + 1.0f, out = DoorZ - 1.6f;
    if (!WalkToOnce(0.0f, outside ? out : in, 0.3f) || !WalkToOnce(0.0f, outside ? in : out, 0.3f)) return false;
  }
  return WalkToOnce(x, z, tolerance);
}

bool AutoplayBot::WalkToOnce(float x, float z, float tolerance) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Stepping into the counter's standing area locks the player there: near
    // the goal that is the walk's end, anywhere else a detour to leave.
    auto* flags = engine::FindObjectOfType<BooleanManager>();
    const Vector3 at = Feet();
    if (flags && flags->IsLocked && Vector3(x - at.x, 0, z - at.z).Magnitude() < 1.0f) return true;
    LeaveCounter();
    if (FollowPath(x, z, tolerance)) return true;
    const float turn = 90.0f * static_cast<float>(attempt + 1);
    Look(turn, 0);
    engine::Input::SetAxis("Vertical", 1);
    Run(0.6f);
    Stop();
  }
  char where[160];
  const Vector3 at = Feet();
  std::snprintf(where, sizeof where, "a walk to (%.1f, %.1f) got stuck at (%.1f, %.1f)", x, z, at.x, at.z);
  if (auto* f = engine::FindObjectOfType<BooleanManager>(); f && f->IsMoveCameraForPay)
    std::snprintf(where, sizeof where, "a walk to (%.1f, %.1f) could not start at (%.1f, %.1f): the view is held for a payment",
                  x, z, at.x, at.z);
  Fail(where);
  return false;
}

// ---- the day -------------------------------------------------------------------
bool AutoplayBot::FirstLaunch() {
  Run(1.7f);
  KeshUI& ui = *Controller().UIController;
  if (ui.PanelLoginName && ui.PanelLoginName->ActiveSelf()) {
    // The shop's name is given; typing goes into a name field where there is one.
    if (auto* field = ui.PanelLoginName->GetComponentInChildren<engine::InputField>(); field && field->Focus()) {
      field->Type("凯什小店");
      field->EndEdit();
    }
    if (!Press(ButtonBelow(ui.PanelLoginName.Get(), "Confirm"), "the shop-name confirm button")) return false;
    Step("named the shop");
    Run(2.2f);
  }
  if (ui.PanelTutorial1 && ui.PanelTutorial1->ActiveSelf())
    Press(ButtonBelow(ui.PanelTutorial1.Get(), "Close"), "the tutorial's close button");
  Frames(1);
  // A restored shop starts by itself; a new one once it is named.
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || !(flags->IsStoreStart || Controller().IsStartGame)) {
    Fail("the shop did not let the player start");
    return false;
  }
  return true;
}

bool AutoplayBot::OpenComputer() {
  if (!WalkTo(-2.0f, 0) || !WalkTo(-4.6f, 3.5f)) return false;
  engine::GameObject* computer = Named("InteractComputer");
  if (!computer) return false;
  LookAway();
  AimAt(Middle(computer));
  return Press(Controller().LinkerController->BtnInteract.Get(), "the interact button at the computer");
}

bool AutoplayBot::CloseComputer() { return Press(Controller().LinkerController->TurnOff.Get(), "the computer's off button"); }

// A shelf unit with a box of each of its levels' goods, when the money allows.
bool AutoplayBot::OrderUnit(size_t plan) {
  std::vector<OrderLine> lines{{UnitItem, 1}};
  float cost = MarketPrice(UnitItem);
  for (const char* item : Plans[plan].goods) {
    if (std::any_of(lines.begin(), lines.end(), [&](const OrderLine& l) { return l.item == item; })) continue;
    lines.push_back({item, BoxUnits});
    cost += MarketPrice(item) * BoxUnits;
  }
  // The first unit is the shop itself; later ones wait for the money.
  if (cost <= 0 || Balance() < cost + (plan == 0 ? 0.0f : Reserve * 0.5f)) return false;
  return Order(lines, "a shelf unit and its goods");
}

bool AutoplayBot::Order(const std::vector<OrderLine>& lines, const std::string& what) {
  if (!OpenComputer()) return false;
  ComputerController& computer = *Controller().ComputerController;
  engine::GameObject* screen = computer.GetGameObject();
  if (!Press(ButtonBelow(screen, "Shop"), "the catalog button")) return CloseComputer() && false;
  int32_t units = 0, furniture = 0;
  float cost = 0;
  for (const OrderLine& line : lines) {
    engine::GameObject* entry = nullptr;
    for (const auto& page : computer.COMP) {
      // Each page shows once its tab is pressed.
      if (auto* tab = page->GetGameObject()->GetComponent<engine::Button>(); tab && Shown(tab)) Press(tab, "a catalog page");
      engine::Transform* content = page->ContentContainer->GetTransform();
      for (int i = 1; i < content->ChildCount() && !entry; ++i) {
        engine::GameObject* candidate = content->GetChild(i)->GetGameObject();
        engine::Transform* label = candidate->GetTransform()->Find("ItemName");
        if (label && label->GetGameObject()->GetComponent<engine::Text>()->text == line.item) entry = candidate;
      }
      if (entry) break;
    }
    if (!entry) {
      Fail("the catalog has no " + line.item);
      continue;
    }
    // Furniture goes into the basket one at a time, without a count to raise.
    engine::Button* more = ButtonBelow(entry, "+");
    const ShopItem* catalogEntry = CatalogEntry(line.item);
    const bool goods = catalogEntry && !catalogEntry->IsBigBox && !catalogEntry->ShouldPlaceInside;
    int32_t count = 1;
    if (Shown(more))
      for (count = 0; count < line.units; ++count) Press(more, "an entry's + button");
    if (Press(ButtonBelow(entry, "Basket"), "an entry's basket button")) {
      (goods ? units : furniture) += count;
      if (catalogEntry) cost += catalogEntry->PriceItem * static_cast<float>(count);
    }
  }
  const float before = Balance();
  booksOpen_ = true;  // paid and delivered before this order is written down
  // The basket button opens and closes the basket's panel.
  const bool basketShown = computer.PanelBasket && computer.PanelBasket->ActiveInHierarchy();
  bool ordered = (basketShown || Press(ButtonBelow(screen, "OpenBasket"), "the basket button")) &&
                 Press(ButtonBelow(screen, "OrderBtn"), "the order button");
  const float spent = before - Balance();
  booksOpen_ = false;
  if (ordered && spent > 0) {
    ++report_.orders;
    // What the basket costs, not what the balance lost meanwhile: a hired
    // cashier may take a payment during the frames of the order.
    report_.orderSpent += cost;
    report_.goodsOrdered += units;
    report_.furnitureOrdered += furniture;
    Step("ordered " + what);
  } else {
    ordered = false;
    Fail("an order of " + what + " was not taken");
  }
  // Closing the catalog leaves the screen as the next visit expects it.
  if (engine::Button* close = ButtonBelow(screen, "CloseShop"); Shown(close)) Press(close, "the catalog's close button");
  CloseComputer();
  Run(1.0f);
  return ordered;
}

bool AutoplayBot::PlaceShelf(size_t plan) {
  KeshBox* box = BoxOf(UnitItem);
  if (!box) {
    Fail("the shelf unit's box did not arrive");
    return false;
  }
  engine::Ref<engine::GameObject> boxObject(box->GetGameObject());
  const Vector3 at = box->GetTransform()->Position();
  if (!WalkTo(at.x, at.z + 1.8f)) return false;
  if (!boxObject) return false;
  AimAt(Middle(boxObject.Get()));
  KeshLinker& links = *Controller().LinkerController;
  if (!Press(links.UnpackItem.Get(), "the unpack button")) return false;
  const Vector3 front = FrontOf(plan);
  if (!WalkTo(front.x, front.z)) return false;
  AimAt({Plans[plan].x, Floor, Plans[plan].z});
  Frames(3);
  if (!Press(links.PlaceBtn.Get(), "the place button")) return false;
  Run(0.5f);
  if (!UnitAt(plan)) {
    Fail("the shelf unit did not stand after placing");
    return false;
  }
  Step("placed a wooden shelf unit from its big box");
  return true;
}

// Carries one box to the unit and fills the given levels from it, in turn,
// while it holds goods; each fill asks for the price on the keypad.
bool AutoplayBot::StockLevels(KeshBox* box, std::vector<engine::Ref<TriggerShelf>> levels, size_t plan) {
  if (!box) return false;
  engine::Ref<engine::GameObject> boxObject(box->GetGameObject());
  KeshLinker& links = *Controller().LinkerController;
  const std::string item = box->ItemName;
  const Vector3 at = box->GetTransform()->Position();
  // Deliveries by the door are reached from the room side; others from the middle of the shop.
  const bool byTheDoor = at.z < -1.0f && at.x > 2.0f;
  const Vector3 stand = byTheDoor ? at + Vector3{0.9f, 0, 1.3f} : StandBy(at);
  if ((byTheDoor && !WalkTo(3.8f, -1.5f)) || !WalkTo(stand.x, stand.z) || !boxObject) return false;
  if (!AimAndPress([&] { return boxObject ? Middle(boxObject.Get()) : at; }, links.PickUp.Get(), "the pick-up button"))
    return false;
  Frames(2);
  // Among boxes lying close together (or on one another) the aim may have
  // picked up a neighbour of the one meant: its goods go where they are short.
  if (KeshBox* held = Character().BoxHolding.Get(); held && held->ItemName != item) {
    levels.clear();
    for (size_t other = 0; other < PlanCount && levels.empty(); ++other)
      for (const Shortage& s : Shortages(other))
        if (s.item == held->ItemName) {
          levels = s.levels;
          plan = other;
        }
  }
  const Vector3 front = FrontOf(plan);
  auto putDown = [&] { PutDownHeldBox(); };
  if ((byTheDoor && !WalkTo(3.8f, -1.5f)) || !WalkTo(front.x, front.z)) {
    putDown();
    return false;
  }
  // The price of what is in the hands.
  const std::string inHands = Character().BoxHolding ? Character().BoxHolding->ItemName : item;
  const std::string price =
      engine::NumberText::ShortestFloat(std::floor(MarketPrice(inHands) * Markup * 10.0f) / 10.0f);
  int32_t moved = 0;
  for (const auto& level : levels) {
    KeshBox* held = Character().BoxHolding.Get();
    if (!level || !held || Occupied(held->Slots) == 0) break;
    const Vector3 levelMiddle = level->GetTransform()->Position() + Vector3{0.3f, 0.15f, 0};
    const int32_t before = Occupied(level->SlotsMenu);
    if (!AimAndPress([&] { return levelMiddle; }, links.FillShelfBtn.Get(), "the fill button")) break;
    Run(2.5f);
    if (!level) break;
    const int32_t filled = std::max(0, Occupied(level->SlotsMenu) - before);
    moved += filled;
    report_.goodsShelved += filled;
    KeshUI& ui = *Controller().UIController;
    if (ui.PanelPrices && ui.PanelPrices->ActiveSelf()) {
      // The keypad, key by key, as a person types the price.
      engine::GameObject* panel = ui.PanelPrices.Get();
      Press(ButtonBelow(panel, "Key_Clear"), "the keypad's clear key");
      for (char c : price) Press(ButtonBelow(panel, std::string("Key_") + c), "a keypad key");
      Frames(1);
      Press(panel->GetComponentInChildren<engine::Button>(true), "the price confirm button");
      Run(0.5f);
    }
    Step("filled a level with " + item + " at " + price + "$");
  }
  // An emptied box goes to the dumpster once the door is open; the rest goes down out of the way.
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  KeshBox* held = Character().BoxHolding.Get();
  if (held && Occupied(held->Slots) == 0 && flags && !flags->IsClosed && TrashHeldBox()) return moved > 0;
  putDown();
  return moved > 0;
}

// Where to stand to reach something on the floor: a step from it towards the
// middle of the shop, so a box by a wall is reached from inside.
Vector3 AutoplayBot::StandBy(const Vector3& at) {
  Vector3 in(-at.x, 0, -at.z);
  if (in.Magnitude() < 0.01f) in = Vector3(0, 0, -1);
  return at + in.Normalized() * 1.3f;
}

// Inside the walls, where the bot can walk up to it.
bool AutoplayBot::InShop(const Vector3& p) { return std::abs(p.x) < 6.5f && std::abs(p.z) < 5.6f; }

bool AutoplayBot::IsStock(const KeshBox& box, const std::string& item) {
  return box.ItemName == item && !box.BoxInUse && InShop(box.GetTransform()->Position());
}

// The unit standing at a planned spot, if one does.
KeshShelf* AutoplayBot::UnitAt(size_t plan) {
  for (KeshShelf* unit : engine::FindObjectsOfType<KeshShelf>(false)) {
    const Vector3 p = unit->GetTransform()->Position();
    if (std::abs(p.x - Plans[plan].x) < 0.8f && std::abs(p.z - Plans[plan].z) < 0.8f) return unit;
  }
  return nullptr;
}

const ShopItem* AutoplayBot::CatalogEntry(const std::string& item) {
  if (ComputerController* computer = Controller().ComputerController.Get())
    for (const auto& page : computer->COMP)
      for (const ShopItem& entry : page->Items)
        if (entry.NameItem == item) return &entry;
  return nullptr;
}

float AutoplayBot::MarketPrice(const std::string& item) {
  const ShopItem* entry = CatalogEntry(item);
  return entry ? entry->PriceItem : 0.0f;
}

void AutoplayBot::LeaveCounter() {
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || !flags->IsLocked) return;
  if (Press(Controller().LinkerController->LeaveCash.Get(), "the leave-counter button")) Run(0.5f);
}

// Tops up every level that has run down to half, ordering the goods when no
// box of them is left and the money allows.
// The goods each low level of a planned unit wants, by kind of goods: a level
// is low at half or less.
std::vector<AutoplayBot::Shortage> AutoplayBot::Shortages(size_t plan) {
  std::vector<Shortage> out;
  KeshShelf* unit = UnitAt(plan);
  if (!unit) return out;
  for (size_t k = 0; k < unit->Shelfs.size() && k < 4; ++k) {
    TriggerShelf* level = unit->Shelfs[k].Get();
    if (!level) continue;
    const int32_t capacity = static_cast<int32_t>(level->SlotsMenu.size()), goods = Occupied(level->SlotsMenu);
    if (goods * 2 > capacity) continue;
    const std::string& kind = level->TypeShelf;
    const std::string item = kind.empty() || kind == "null" ? std::string(Plans[plan].goods[k]) : kind;
    auto same = std::find_if(out.begin(), out.end(), [&](const Shortage& s) { return s.item == item; });
    if (same == out.end()) same = out.insert(out.end(), Shortage{item, 0, {}});
    same->missing += capacity - goods;
    same->levels.emplace_back(level);
  }
  return out;
}

// One visit to the computer for every kind of goods whose boxes will not fill
// its low levels, as far as the money goes.
void AutoplayBot::OrderShortfall() {
  std::vector<OrderLine> lines;
  float cost = 0;
  for (size_t plan = 0; plan < PlanCount; ++plan)
    for (const Shortage& s : Shortages(plan)) {
      int32_t boxed = 0;
      for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
        if (IsStock(*box, s.item)) boxed += Occupied(box->Slots);
      const bool listed = std::any_of(lines.begin(), lines.end(), [&](const OrderLine& l) { return l.item == s.item; });
      if (boxed >= s.missing || listed || lines.size() >= 5) continue;
      const float price = MarketPrice(s.item) * BoxUnits;
      // A small reserve stays in the till for the next order.
      if (price <= 0 || Balance() < cost + price + 20.0f) {
        Fail("not enough money to order more " + s.item);
        continue;
      }
      lines.push_back({s.item, BoxUnits});
      cost += price;
    }
  if (lines.empty()) return;
  std::string what;
  for (const OrderLine& l : lines) what += (what.empty() ? "" : ", ") + l.item;
  Order(lines, "more " + what);
}

// Fills each kind of goods' low levels from its fullest box, one box a trip.
void AutoplayBot::Restock(size_t plan) {
  for (const Shortage& s : Shortages(plan)) {
    if (KeshBox* box = FullestBoxOf(s.item)) StockLevels(box, s.levels, plan);
  }
}

// Time to leave the counter for the shelves: two levels nearly bare.
bool AutoplayBot::ShelvesRunLow() {
  int32_t bare = 0;
  for (size_t plan = 0; plan < PlanCount; ++plan)
    if (KeshShelf* unit = UnitAt(plan))
      for (const auto& level : unit->Shelfs) bare += level && Occupied(level->SlotsMenu) <= 1 ? 1 : 0;
  return bare >= 2;
}

KeshBox* AutoplayBot::FullestBoxOf(const std::string& item) {
  KeshBox* best = nullptr;
  int32_t most = 0;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false)) {
    if (!IsStock(*box, item)) continue;
    const int32_t n = Occupied(box->Slots);
    if (n > most) {
      most = n;
      best = box;
    }
  }
  return best;
}

// Empty boxes lying in the shop go out to the dumpster, a couple a round.
void AutoplayBot::ClearEmptyBoxes() {
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || flags->IsClosed) return;
  for (int round = 0; round < 2; ++round) {
    KeshBox* empty = nullptr;
    for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
      if (!box->BoxInUse && !box->Slots.empty() && Occupied(box->Slots) == 0 && InShop(box->GetTransform()->Position()))
        empty = box;
    if (!empty) return;
    engine::Ref<engine::GameObject> boxObject(empty->GetGameObject());
    const Vector3 at = empty->GetTransform()->Position();
    const Vector3 stand = StandBy(at);
    if (!WalkTo(stand.x, stand.z) || !boxObject) return;
    if (!AimAndPress([&] { return boxObject ? Middle(boxObject.Get()) : at; }, Controller().LinkerController->PickUp.Get(),
                     "the pick-up button"))
      return;
    Frames(2);
    // The aim may have picked up a full box lying beside or on the empty one.
    if (!TrashHeldBox()) {
      PutDownHeldBox();
      return;
    }
  }
}

// Nothing stays in the hands between rounds: an empty box goes out, a full one down.
void AutoplayBot::PutDownHeldBox() {
  KeshBox* held = Character().BoxHolding.Get();
  if (!held) return;
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (Occupied(held->Slots) == 0 && flags && !flags->IsClosed && TrashHeldBox()) return;
  if (boxBeforeAUnit_ && PutDownBeforeAUnit()) return;
  // Boxes carve the floor customers walk on: a box by a shelf unit's front
  // would keep them from the goods. Spare boxes go by the east wall, on the
  // spot with the fewest boxes.
  Vector3 spot = BoxSpots[0];
  int32_t fewest = 1 << 30;
  for (const Vector3& candidate : BoxSpots) {
    int32_t near = 0;
    for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
      near += Vector3::Distance(box->GetTransform()->Position(), candidate) < 0.8f ? 1 : 0;
    if (near < fewest) {
      fewest = near;
      spot = candidate;
    }
  }
  WalkTo(spot.x - 1.2f, spot.z);
  KeshLinker& links = *Controller().LinkerController;
  // A little off the spot each time, so boxes do not land on one another.
  ++drops_;
  const Vector3 offset{0.07f * static_cast<float>(drops_ % 5) - 0.14f, 0, 0.05f * static_cast<float>(drops_ % 7) - 0.15f};
  for (int attempt = 0; attempt < 3 && Character().BoxHolding; ++attempt) {
    AimAt(spot + offset + Vector3{0, 0, 0.3f * static_cast<float>(attempt)});
    Frames(2);
    if (Shown(links.DropBtn.Get()) && links.DropBtn->interactable) Press(links.DropBtn.Get(), "the drop button");
    Run(1.0f);
  }
  if (Character().BoxHolding) Fail("a box could not be put down");
}

// Drops the box in hand on the spot where customers take a unit's goods,
// the units in turn.
bool AutoplayBot::PutDownBeforeAUnit() {
  for (size_t turn = 0; turn < PlanCount; ++turn) {
    const size_t plan = (static_cast<size_t>(drops_) + turn) % PlanCount;
    KeshShelf* unit = UnitAt(plan);
    if (!unit || !unit->PointTarget) continue;
    Vector3 spot = unit->PointTarget->GetTransform()->Position();
    spot.y = Floor;
    const Vector3 front = FrontOf(plan);
    if (!WalkTo(front.x, front.z)) return false;
    ++drops_;
    AimAt(spot);
    Frames(2);
    KeshLinker& links = *Controller().LinkerController;
    if (Shown(links.DropBtn.Get()) && links.DropBtn->interactable) Press(links.DropBtn.Get(), "the drop button");
    Run(1.0f);
    if (Character().BoxHolding) return false;
    Step("left a box where customers stand at a shelf unit");
    boxBeforeAUnit_ = false;
    return true;
  }
  return false;
}

// Carries the box in hand out to the dumpster and drops it in.
bool AutoplayBot::TrashHeldBox() {
  KeshLinker& links = *Controller().LinkerController;
  engine::Ref<KeshBox> held(Character().BoxHolding.Get());
  if (!held || Occupied(held->Slots) > 0) return false;
  if (!WalkTo(5.0f, -7.4f)) return false;
  // Once the lids have swung open for the player standing by, at the inside
  // of the far wall: a box let go over the near rim lands on it and falls
  // back into the street, where the next walk past shoves it about.
  Run(1.0f);
  AimAt({5.0f, 1.05f, -9.09f});
  if (!Press(links.DropBtn.Get(), "the drop button at the dumpster")) return false;
  Run(2.0f);
  if (held) {
    Fail("a box dropped at the dumpster stayed");
  } else {
    Step("threw an empty box into the dumpster");
  }
  return WalkTo(0.0f, -1.5f);
}

// A shop offer from the computer's customize page: bought, then applied.
bool AutoplayBot::BuyOffer(const std::string& name, int32_t minLevel) {
  KeshCustomize* offer = nullptr;
  for (KeshCustomize* o : engine::FindObjectsOfType<KeshCustomize>(true))
    if (o->GetGameObject()->name == name) offer = o;
  if (!offer || offer->IsLocked() || Level() < minLevel || !engine::Prefs::Get().GetString(offer->BoughtKey()).empty())
    return false;
  if (Balance() < static_cast<float>(offer->Price) + Reserve) return false;
  engine::Ref<KeshCustomize> ref(offer);
  if (!OpenComputer()) return false;
  ComputerController& computer = *Controller().ComputerController;
  const auto close = [&] {
    if (engine::Button* back = ButtonBelow(computer.PanelCustomize.Get(), "Back"); Shown(back)) Press(back, "the customize page's back button");
    CloseComputer();
    Run(1.0f);
  };
  if (!Press(ButtonBelow(computer.GetGameObject(), "Customization"), "the customize button") || !ref) return close(), false;
  const float before = Balance();
  booksOpen_ = true;
  const bool pressed = Press(ref->BtnShop ? ref->BtnShop->GetComponent<engine::Button>() : nullptr, "an offer's buy button");
  const float spent = before - Balance();
  booksOpen_ = false;
  if (!pressed) return close(), false;
  if (spent <= 0) {
    Fail("buying the offer " + name + " took no money");
    return close(), false;
  }
  report_.purchases += spent;
  Press(ref->BtnDone ? ref->BtnDone->GetComponent<engine::Button>() : nullptr, "an offer's apply button");
  if (ref->IsColorize) {
    // A warm tint, slider by slider, then back to the computer.
    engine::GameObject* panel = Controller().UIController->PanelColorize.Get();
    const float tint[] = {0.85f, 0.45f, 0.3f};
    int channel = 0;
    if (panel)
      for (engine::Slider* slider : panel->GetComponentsInChildren<engine::Slider>(false))
        if (channel < 3) slider->SetValue(tint[channel++]);
    Run(0.5f);
    Press(ButtonBelow(panel, "Back"), "the colour panel's back button");
  }
  Step("bought and applied the shop offer " + name);
  close();
  return true;
}

void AutoplayBot::BuyOffers() {
  // The shelf units come first.
  for (size_t plan = 0; plan < PlanCount; ++plan)
    if (!UnitAt(plan)) return;
  // The tint first; the east expansion once the level has risen and the money is there.
  BuyOffer("OfferColor", 1) || BuyOffer("OfferExpansionOne", 2) || BuyOffer("OfferExpansionTwo", 3);
}

// Once a hired cashier is in the catalog and affordable; it works where it is delivered.
void AutoplayBot::HireCashier() {
  constexpr const char* Cashier = "收银员";
  if (Level() < 2 || !engine::FindObjectsOfType<SideCashier>(false).empty()) return;
  const float price = MarketPrice(Cashier);
  if (price <= 0 || Balance() < price + Reserve) return;
  if (Order({{Cashier, 1}}, "a hired cashier")) Step("hired a cashier");
}

int32_t AutoplayBot::Level() const { return static_cast<int32_t>(engine::Prefs::Get().GetFloat(KeshRef::StoreLevel)); }

bool AutoplayBot::OpenDoor() {
  if (!WalkTo(0, -1.5f) || !WalkTo(0, -4.4f)) return false;
  engine::GameObject* door = Named("DoorMain");
  if (!door) return false;
  LookAway();
  AimAt(Middle(door));
  if (!Press(Controller().LinkerController->BtnInteract.Get(), "the door's interact button")) return false;
  Run(1.0f);
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || flags->IsClosed) {
    Fail("the door did not open the shop");
    return false;
  }
  Step("opened the door");
  return true;
}

// Stands at the counter for the rest of the day: scans what customers lay
// down, takes the card or the cash and types the receipt's total.
void AutoplayBot::Tend(float seconds) {
  CashRegister* reg = engine::FindObjectOfType<CashRegister>(true);
  if (!reg) {
    Fail("the shop has no checkout counter: nobody to serve");
    Run(seconds);
    return;
  }
  const float until = time_ + seconds;
  engine::Ref<CashRegister> counter(reg);
  WalkTo(-2.2f, -2.4f);
  WalkTo(-3.1f, -3.9f, 0.3f);
  Frames(2);
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || !flags->IsLocked) Fail("stepping behind the counter did not start serving");
  else Step("stood at the counter");
  KeshLinker& links = *Controller().LinkerController;
  bool noted = false;
  for (;;) {
    Run(0.25f);
    if (!counter) return;
    // Back to the shelves when the time is up and nobody waits to pay.
    const bool busy = counter->UsingCharacter || std::any_of(counter->Slots.begin(), counter->Slots.end(), [](const auto& slot) {
      return slot && slot->ChildCount() > 0;
    });
    // Nor while a card or cash is still held out: the interact button keeps that payment's action.
    const bool paying = flags && flags->IsCheckingMethode && time_ < until + 30.0f;
    const bool done = time_ >= until || (time_ >= until - seconds + 20.0f && ShelvesRunLow());
    if (done && !busy && !paying && !Shown(ButtonBelow(counter->BankInput.Get(), "Key_Clear"))) return;
    if (!noted && time_ > 180.0f && report_.served == 0) {
      Fail("no customer paid in the first three minutes");
      noted = true;
    }
    // Each good lying on the counter, one scan each.
    for (const auto& slot : counter->Slots) {
      if (!slot || slot->ChildCount() == 0) continue;
      engine::GameObject* good = slot->GetChild(0)->GetGameObject();
      AimAt(Middle(good));
      if (Shown(links.BtnInteract.Get())) Press(links.BtnInteract.Get(), "the scan button");
      if (!counter) return;
    }
    engine::GameObject* terminal = counter->BankInput.Get();
    engine::Button* clearKey = ButtonBelow(terminal, "Key_Clear");
    if (Shown(clearKey)) {
      Pay(*counter);
      continue;
    }
    if (!flags || !flags->IsCheckingMethode || !counter->UsingCharacter) continue;
    // The customer holds out a card or cash once everything is scanned.
    engine::GameObject* prop = nullptr;
    if (auto* customer = counter->UsingCharacter->GetComponent<NPC>())
      for (engine::GameObject* p : {customer->Bankcard.Get(), customer->CashHandy.Get()})
        if (p && p->ActiveInHierarchy()) prop = p;
    if (!prop) continue;
    AimAt(Middle(prop));
    // Typing starts once the view has come to the terminal, as a person waits for it.
    if (Shown(links.BtnInteract.Get()) && Press(links.BtnInteract.Get(), "the take-payment button"))
      Run(CounterViewSeconds);
  }
}

// The receipt's total, as shown, typed key by key on the terminal.
void AutoplayBot::Pay(CashRegister& counter) {
  if (!counter.PriceTotal) return;
  std::string total = counter.PriceTotal->text;
  if (!total.empty() && total.back() == '$') total.pop_back();
  engine::GameObject* terminal = counter.BankInput.Get();
  Press(ButtonBelow(terminal, "Key_Clear"), "the terminal's clear key");
  for (char c : total) Press(ButtonBelow(terminal, std::string("Key_") + c), "a terminal key");
  Frames(1);
  engine::Button* confirm = ButtonBelow(Controller().UIController->carPrice2.Get(), "Conferm");
  if (!Shown(confirm)) {
    Fail(counter.UsingCharacter ? "the confirm-payment button did not show after typing " + total + "$"
                                : "the payment terminal stayed open with no customer to pay");
    return;
  }
  const int32_t scanned = static_cast<int32_t>(counter.CashItems.size());
  // The sale is booked within the click; measured across it alone, since a
  // hired cashier's sales go on in the frames around it.
  const float before = Balance();
  if (!confirm->Click()) Fail("the confirm-payment button could not be pressed");
  const float paid = Balance() - before;
  Frames(1);
  // And the view goes back before the next customer.
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  for (int i = 0; i < 180 && flags && flags->IsMoveCameraForPay; ++i) Frames(1);
  if (paid > 0) {
    ++report_.served;
    const float typed = engine::NumberText::ParseFloat(total).value_or(-1.0f);
    if (scanned == 0 || std::abs(paid - typed) > 0.01f)
      Fail("a payment booked " + engine::NumberText::ShortestFloat(paid) + "$ for " + total + "$");
  } else {
    Fail("a payment of " + total + "$ was refused");
  }
  Run(0.5f);
}

// From whichever start screen the game began at to the shop, as a player
// goes: agree to the policy, close the sign-in calendar, press the start
// button, wait out the splash and the loading screen.
bool AutoplayBot::ReachShop() {
  namespace screens = content::PublisherScenes;
  bool passed = false;
  while (engine_.ActiveScene().Name() != content::ShopScene::Name) {
    passed = true;
    const std::string scene = engine_.ActiveScene().Name();
    if (scene == screens::PolicyName) {
      if (!Press(ButtonBelow(Named("PolicyWindow"), "同意"), "the policy's agree button")) return false;
    } else if (scene == screens::HomeName) {
      Run(0.2f);
      if (engine::Button* close = ButtonBelow(Named("签到"), "关闭"); Shown(close)) Press(close, "the calendar's close button");
      if (!Press(ButtonBelow(Named("Canvas"), "开始游戏"), "the start button")) return false;
      if (engine_.ActiveScene().Name() == screens::HomeName) {
        Fail("no stamina left to start a game from the home screen");
        return false;
      }
    } else {
      Run(0.5f);
    }
  }
  if (passed) {
    Frames(1);  // the shop wakes, and writes a new shop's money
    Step("passed the start screens");
  }
  return true;
}

DayReport AutoplayBot::Play() {
  engine::Input::Reset();
  try {
    // The first look comes after the first frame, once the shop has been restored.
    nextSample_ = 0.0f;
    const bool inShop = ReachShop();
    report_.startBalance = Balance();
    report_.startLevel = static_cast<int32_t>(engine::Prefs::Get().GetFloat(KeshRef::StoreLevel));
    if (inShop) shopSince_ = time_;
    if (inShop && FirstLaunch()) {
      for (;;) {
        LeaveCounter();
        PutDownHeldBox();
        {
          Spending spending(*this, "setting up shelf units");
          for (size_t plan = 0; plan < PlanCount; ++plan) {
            if (UnitAt(plan)) continue;
            if (BoxOf(UnitItem) || OrderUnit(plan))
              PlaceShelf(plan);
            else if (plan == 0)
              Fail("no shelf unit and no money for one");
            break;  // one new unit a round, stocked before the next
          }
        }
        {
          Spending spending(*this, "restocking shelves");
          OrderShortfall();
          for (size_t plan = 0; plan < PlanCount; ++plan) Restock(plan);
        }
        {
          Spending spending(*this, "clearing empty boxes");
          ClearEmptyBoxes();
        }
        {
          Spending spending(*this, "shop offers and staff");
          BuyOffers();
          HireCashier();
        }
        auto* flags = engine::FindObjectOfType<BooleanManager>();
        if (flags && flags->IsClosed) OpenDoor();
        Spending spending(*this, "at the counter");
        Tend(90.0f);
      }
    }
    for (;;) Run(1.0f);
  } catch (const DayOver&) {
  }
  engine::Input::Reset();
  report_.balance = Balance();
  report_.level = static_cast<int32_t>(engine::Prefs::Get().GetFloat(KeshRef::StoreLevel));
  return report_;
}

}  // namespace autoplay
