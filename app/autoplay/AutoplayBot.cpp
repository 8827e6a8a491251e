#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
#include "engine/ui/Text.h"
#include "game/checkout/CashRegister.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/frame/WorldRecord.h"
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
// A clear stretch of floor for the first shelf unit, and where the bot works it.
constexpr float ShelfX = 2.5f, ShelfZ = 2.5f;
constexpr float FrontX = ShelfX, FrontZ = ShelfZ - 1.9f;
// The view glides to the card terminal in two seconds.
constexpr float CounterViewSeconds = 2.3f;

struct StartLine {
  const char* item;
  int32_t units;
};
// A shelf unit and three kinds of goods: 246 of the 700 to start with.
const StartLine StartOrder[] = {{"木货架", 1}, {"薯片", 12}, {"可乐", 12}, {"巧克力", 12}};

float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
float PitchOf(const Vector3& d) { return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg; }
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

int32_t CountLines(const std::string& text) { return static_cast<int32_t>(WorldRecord::SplitLines(text).size()); }

int32_t Goods(const std::vector<engine::Ref<engine::GameObject>>& slots) {
  int32_t n = 0;
  for (const auto& slot : slots) n += slot && slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
  return n;
}

}  // namespace

std::string DayReport::Text() const {
  char line[256];
  std::string out = "---- day report ----\n";
  auto add = [&](const char* fmt, auto... values) {
    std::snprintf(line, sizeof line, fmt, values...);
    out += line;
  };
  const float minutes = samples.empty() ? 0 : samples.back().time / 60.0f;
  add("simulated time     %.1f min\n", minutes);
  add("orders             %d (%.2f$, %d units of goods and furniture)\n", orders, orderSpent, goodsOrdered);
  add("goods shelved      %d\n", goodsShelved);
  add("goods sold         %d (%d taken from the shelves; the rest in baskets)\n", goodsSold, goodsTaken);
  add("sales              %.2f$\n", sales);
  add("balance            %.2f$ (started with %.2f$)\n", balance, startBalance);
  add("store level        %d\n", level);
  add("customers served   %d\n", served);
  // Customers who leave unserved are not told to the player yet, so the bot cannot count them.
  out += "customers lost     not counted yet\n";
  out += "turned away        not counted yet\n";
  out += "what the bot did:\n";
  for (const std::string& s : steps) out += "  - " + s + "\n";
  out += why.empty() ? "nothing went wrong\n" : "why (what went wrong or was not done):\n";
  for (const std::string& s : why) out += "  - " + s + "\n";
  return out;
}

AutoplayBot::AutoplayBot(engine::Engine& engine, float seconds, std::function<void(const DaySample&)> onSecond)
    : engine_(engine), seconds_(seconds), onSecond_(std::move(onSecond)) {}

// ---- time ----------------------------------------------------------------------
void AutoplayBot::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    if (time_ >= seconds_) throw DayOver{};
    engine_.Frame(FrameTime);
    time_ += FrameTime;
    if (time_ >= nextSample_) {
      Sample();
      nextSample_ += 1.0f;
    }
  }
}
void AutoplayBot::Run(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.5f)); }

float AutoplayBot::Balance() const { return engine::Prefs::Get().GetFloat(KeshRef::CashValue); }

void AutoplayBot::Sample() {
  DaySample s;
  s.time = time_;
  s.balance = Balance();
  s.level = static_cast<int32_t>(engine::Prefs::Get().GetFloat(KeshRef::StoreLevel));
  s.hookErrors = engine_.HookErrors();
  if (auto* flags = engine::FindObjectOfType<BooleanManager>()) s.storeOpen = !flags->IsClosed;
  s.served = report_.served;
  int32_t onShelves = 0;
  for (TriggerShelf* level : engine::FindObjectsOfType<TriggerShelf>(false)) onShelves += Goods(level->SlotsMenu);
  s.onShelves = onShelves;
  if (report_.samples.empty()) shelvedAtStart_ = onShelves;
  report_.goodsTaken = std::max(0, shelvedAtStart_ + report_.goodsShelved - onShelves);
  // Boxes and furniture standing in the shop against the saved records.
  const auto boxes = engine::FindObjectsOfType<KeshBox>(false);
  const auto pieces = engine::FindObjectsOfType<KeshReference>(false);
  s.placedObjects = static_cast<int32_t>(boxes.size() + pieces.size());
  const int32_t records = CountLines(engine::Prefs::Get().GetString(KeshRef::ContainerGamePlay));
  s.unrecordedObjects = std::max(0, s.placedObjects - records);
  report_.samples.push_back(s);
  if (onSecond_) onSecond_(s);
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
  char when[32];
  const int second = static_cast<int>(time_);
  std::snprintf(when, sizeof when, "%d:%02d ", second / 60, second % 60);
  report_.why.push_back(when + why);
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
    if (box->ItemName == item && !box->BoxInUse) found = box;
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

// Follows the navigation mesh's path; straight on where the mesh has none.
bool AutoplayBot::WalkTo(float x, float z, float tolerance) {
  const Vector3 from = Feet();
  const Vector3 to(x, from.y, z);
  std::vector<Vector3> corners;
  if (auto* nav = engine_.FindSubsystem<engine::NavigationWorld>()) {
    engine::NavPath path = nav->CalculatePath(from, to);
    if (path.status != engine::NavPathStatus::Invalid) corners = path.corners;
  }
  if (corners.size() < 2) corners = {from, to};
  for (size_t i = 1; i < corners.size(); ++i) {
    const bool last = i + 1 == corners.size();
    const Vector3& c = last ? to : corners[i];
    if (!WalkStraight(c.x, c.z, last ? tolerance : 0.3f) && !WalkStraight(c.x, c.z, last ? tolerance : 0.3f)) {
      char where[128];
      const Vector3 at = Feet();
      std::snprintf(where, sizeof where, "a walk to (%.1f, %.1f) got stuck at (%.1f, %.1f)", x, z, at.x, at.z);
      if (auto* f = engine::FindObjectOfType<BooleanManager>(); f && f->IsMoveCameraForPay)
        std::snprintf(where, sizeof where, "a walk to (%.1f, %.1f) could not start at (%.1f, %.1f): the view is held for a payment", x, z, at.x, at.z);
      Fail(where);
      return false;
    }
  }
  return true;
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

bool AutoplayBot::OrderStart() {
  std::vector<OrderLine> lines;
  for (const StartLine& line : StartOrder) lines.push_back({line.item, line.units});
  return Order(lines, "a shelf unit and three kinds of goods");
}

bool AutoplayBot::Order(const std::vector<OrderLine>& lines, const std::string& what) {
  if (!OpenComputer()) return false;
  ComputerController& computer = *Controller().ComputerController;
  engine::GameObject* screen = computer.GetGameObject();
  if (!Press(ButtonBelow(screen, "Shop"), "the catalog button")) return CloseComputer() && false;
  int32_t units = 0;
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
    int32_t count = 1;
    if (Shown(more))
      for (count = 0; count < line.units; ++count) Press(more, "an entry's + button");
    if (Press(ButtonBelow(entry, "Basket"), "an entry's basket button")) units += count;
  }
  const float before = Balance();
  // The basket button opens and closes the basket's panel.
  const bool basketShown = computer.PanelBasket && computer.PanelBasket->ActiveInHierarchy();
  bool ordered = (basketShown || Press(ButtonBelow(screen, "OpenBasket"), "the basket button")) &&
                 Press(ButtonBelow(screen, "OrderBtn"), "the order button");
  const float spent = before - Balance();
  if (ordered && spent > 0) {
    ++report_.orders;
    report_.orderSpent += spent;
    report_.goodsOrdered += units;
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

bool AutoplayBot::PlaceShelf() {
  KeshBox* box = BoxOf("木货架");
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
  if (!WalkTo(FrontX, FrontZ)) return false;
  AimAt({ShelfX, Floor, ShelfZ});
  Frames(3);
  if (!Press(links.PlaceBtn.Get(), "the place button")) return false;
  Run(0.5f);
  for (KeshShelf* unit : engine::FindObjectsOfType<KeshShelf>(false)) shelfUnit_ = unit->GetGameObject();
  if (!shelfUnit_) {
    Fail("the shelf unit did not stand after placing");
    return false;
  }
  Step("placed the wooden shelf unit from its big box");
  return true;
}

bool AutoplayBot::StockLevel(KeshBox* box, TriggerShelf& level, const std::string& price) {
  if (!box) return false;
  engine::Ref<engine::GameObject> boxObject(box->GetGameObject());
  engine::Ref<engine::GameObject> levelObject(level.GetGameObject());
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
  auto putDown = [&] {
    AimAt({FrontX - 1.2f, Floor, FrontZ - 0.8f});
    if (Shown(links.DropBtn.Get())) Press(links.DropBtn.Get(), "the drop button");
    Run(1.5f);
    return false;
  };
  if (!WalkTo(3.8f, -1.5f) || !WalkTo(FrontX, FrontZ) || !levelObject) return putDown();
  const Vector3 levelMiddle = level.GetTransform()->Position() + Vector3{0.3f, 0.15f, 0};
  const int32_t before = Goods(level.SlotsMenu);
  if (!AimAndPress([&] { return levelMiddle; }, links.FillShelfBtn.Get(), "the fill button")) return putDown();
  Run(2.5f);
  if (!levelObject) return false;
  const int32_t moved = Goods(level.SlotsMenu) - before;
  report_.goodsShelved += std::max(0, moved);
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
  // An emptied box goes to the dumpster once the door is open; the rest goes down out of the way.
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  KeshBox* held = Character().BoxHolding.Get();
  if (held && Goods(held->Slots) == 0 && flags && !flags->IsClosed && TrashHeldBox()) return moved > 0;
  AimAt({FrontX - 1.2f, Floor, FrontZ - 0.8f});
  if (Shown(links.DropBtn.Get())) Press(links.DropBtn.Get(), "the drop button");
  Run(1.5f);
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
bool AutoplayBot::InShop(const Vector3& p) { return std::abs(p.x) < 5.6f && std::abs(p.z) < 5.6f; }

KeshShelf* AutoplayBot::Unit() {
  for (KeshShelf* unit : engine::FindObjectsOfType<KeshShelf>(false)) return unit;
  return nullptr;
}

float AutoplayBot::MarketPrice(const std::string& item) {
  if (ComputerController* computer = Controller().ComputerController.Get())
    for (const auto& page : computer->COMP)
      for (const ShopItem& entry : page->Items)
        if (entry.NameItem == item) return entry.PriceItem;
  return 0;
}

void AutoplayBot::LeaveCounter() {
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (!flags || !flags->IsLocked) return;
  if (Press(Controller().LinkerController->LeaveCash.Get(), "the leave-counter button")) Run(0.5f);
}

// Tops up every level that has run down to half, ordering the goods when no
// box of them is left and the money allows.
void AutoplayBot::Restock(KeshShelf& shelf) {
  engine::Ref<KeshShelf> unit(&shelf);
  const char* kinds[] = {"薯片", "可乐", "巧克力"};
  for (size_t i = 0; i < 3; ++i) {
    if (!unit || i >= unit->Shelfs.size() || !unit->Shelfs[i]) return;
    engine::Ref<TriggerShelf> level = unit->Shelfs[i];
    const int32_t capacity = static_cast<int32_t>(level->SlotsMenu.size());
    if (Goods(level->SlotsMenu) * 2 > capacity) continue;
    const std::string item = level->TypeShelf.empty() || level->TypeShelf == "null" ? kinds[i] : level->TypeShelf;
    KeshBox* box = FullestBoxOf(item);
    if (!box) {
      const float price = MarketPrice(item);
      const int32_t units = 12;
      // A reserve stays in the till for the next order.
      if (price <= 0 || Balance() < price * units + 20.0f) {
        Fail("not enough money to order more " + item);
        continue;
      }
      if (!Order({{item, units}}, std::to_string(units) + " more " + item)) continue;
      box = FullestBoxOf(item);
    }
    if (!box || !level) continue;
    // A little above the market price, well inside what the shop allows.
    const float price = std::round(MarketPrice(item) * 1.2f * 10.0f) / 10.0f;
    StockLevel(box, *level, engine::NumberText::ShortestFloat(price));
  }
  ClearEmptyBoxes();
}

KeshBox* AutoplayBot::FullestBoxOf(const std::string& item) {
  KeshBox* best = nullptr;
  int32_t most = 0;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false)) {
    if (box->ItemName != item || box->BoxInUse) continue;
    const int32_t n = Goods(box->Slots);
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
      if (!box->BoxInUse && !box->Slots.empty() && Goods(box->Slots) == 0 && InShop(box->GetTransform()->Position()))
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
    if (!TrashHeldBox()) return;
  }
}

// Nothing stays in the hands between rounds: an empty box goes out, a full one down.
void AutoplayBot::PutDownHeldBox() {
  KeshBox* held = Character().BoxHolding.Get();
  if (!held) return;
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  if (Goods(held->Slots) == 0 && flags && !flags->IsClosed && TrashHeldBox()) return;
  KeshLinker& links = *Controller().LinkerController;
  const Vector3 feet = Feet();
  for (int attempt = 0; attempt < 4 && Character().BoxHolding; ++attempt) {
    const float angle = static_cast<float>(attempt) * 1.57f;
    AimAt({feet.x + 1.2f * std::sin(angle), Floor, feet.z + 1.2f * std::cos(angle)});
    Frames(2);
    if (Shown(links.DropBtn.Get()) && links.DropBtn->interactable) Press(links.DropBtn.Get(), "the drop button");
    Run(1.0f);
  }
  if (Character().BoxHolding) Fail("a box could not be put down");
}

// Carries the box in hand out to the dumpster and drops it in.
bool AutoplayBot::TrashHeldBox() {
  KeshLinker& links = *Controller().LinkerController;
  engine::Ref<KeshBox> held(Character().BoxHolding.Get());
  if (!held) return false;
  for (const auto& [x, z] : {std::pair{0.0f, -1.5f}, {0.0f, -4.4f}, {-0.5f, -5.0f}, {-0.5f, -7.2f}, {3.0f, -7.3f}, {5.0f, -7.6f}})
    if (!WalkTo(x, z)) return false;
  // Over the near rim and down inside, where the box is taken away.
  AimAt({5.0f, 0.6f, -9.0f});
  if (!Press(links.DropBtn.Get(), "the drop button at the dumpster")) return false;
  Run(2.0f);
  if (held) {
    Fail("a box dropped at the dumpster stayed");
  } else {
    Step("threw an empty box into the dumpster");
  }
  for (const auto& [x, z] : {std::pair{3.0f, -7.3f}, {-0.5f, -7.2f}, {-0.5f, -5.0f}, {0.0f, -4.4f}, {0.0f, -1.5f}})
    if (!WalkTo(x, z)) return false;
  return true;
}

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
    if (time_ >= until && !busy && !paying && !Shown(ButtonBelow(counter->BankInput.Get(), "Key_Clear"))) {
      return;
    }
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
  const float before = Balance();
  const int32_t scanned = static_cast<int32_t>(counter.CashItems.size());
  Press(confirm, "the confirm-payment button");
  // And the view goes back before the next customer.
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  for (int i = 0; i < 180 && flags && flags->IsMoveCameraForPay; ++i) Frames(1);
  const float paid = Balance() - before;
  if (paid > 0) {
    ++report_.served;
    report_.sales += paid;
    report_.goodsSold += scanned;
  } else {
    Fail("a payment of " + total + "$ was refused");
  }
  Run(0.5f);
}

DayReport AutoplayBot::Play() {
  engine::Input::Reset();
  report_.startBalance = Balance();
  try {
    Sample();
    nextSample_ = 1.0f;
    if (FirstLaunch()) {
      for (;;) {
        LeaveCounter();
        PutDownHeldBox();
        KeshShelf* unit = Unit();
        if (!unit && !BoxOf("木货架") && !OrderStart()) {
          Fail("no shelf unit and no money for one");
        } else if (!unit) {
          PlaceShelf();
          unit = Unit();
        }
        if (unit) Restock(*unit);
        auto* flags = engine::FindObjectOfType<BooleanManager>();
        if (flags && flags->IsClosed) OpenDoor();
        Tend(60.0f);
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
