/*
 * Runs the shop computer, from catalog pages to a paid order. A page click reaches SpawnList,
 * which builds the entries once until the shop closes; stepping an entry's quantity refills its
 * PendingLine, and its basket button copies that line into AddItemToBasket. ModesData,
 * basketCents_ and the basket labels change together there and are reset together by
 * ClearAllBasket. OrderBasket passes the lines to the game manager, then clears them and books the
 * cost. Closing through OpenShop drops the basket and the built entries, so the next opening
 * builds them again for the store level of that moment.
 */
#include "game/stock/ComputerController.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/frame/Balance.h"
#include "game/frame/Books.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/publisher/ADSS.h"
#include "game/stock/PendingLine.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr float ImageScale = 0.4f;
constexpr float SingleUnitBasketY = -260;
const engine::Vector3 LockScale{1.03f, 1.02f, 1};

void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

GameObject* ChildNamed(GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  engine::Transform* child = parent->GetTransform()->Find(name);
  return child ? child->GetGameObject() : nullptr;
}

// An index out of range gives null, which the helpers here accept, so a template with fewer
// children is filled as far as it goes.
GameObject* ChildAt(GameObject* parent, int index) {
  if (!parent || index < 0 || index >= parent->ChildCount()) return nullptr;
  return parent->ChildObject(index);
}

// The text of an element: on itself, else the first one below it.
engine::Text* TextOf(GameObject* object) {
  if (!object) return nullptr;
  if (auto* text = object->GetComponent<engine::Text>()) return text;
  return object->GetComponentInChildren<engine::Text>(true);
}

void SetText(GameObject* object, std::string text) {
  if (engine::Text* label = TextOf(object)) label->text = std::move(text);
}

engine::Button* ButtonOf(GameObject* object) { return object ? object->GetComponent<engine::Button>() : nullptr; }

engine::InputField* QuantityField(GameObject* adding) {
  return adding ? adding->GetComponentInChildren<engine::InputField>(true) : nullptr;
}

// The list view back at its top, and hidden.
void ResetView(GameObject* view) {
  if (!view) return;
  if (auto* scroll = view->GetComponent<engine::ScrollRect>()) scroll->SetVerticalNormalizedPosition(1);
  view->SetActive(false);
}

// Every child but the first (the template) and the template itself.
void DestroyCopies(GameObject* parent, const GameObject* keep) {
  if (!parent) return;
  // Starts at 1 to spare a template in first place; `keep` spares one that sits elsewhere among
  // its copies.
  for (int i = 1; i < parent->ChildCount(); ++i) {
    GameObject* child = parent->ChildObject(i);
    if (child != keep) engine::Destroy(child);
  }
}

void Notify(const char* text) {
  if (KeshController* manager = engine::FindObjectOfType<KeshController>(true)) manager->SpawnNotification({text});
}

ManagerSpawning LineOf(const ShopItem& item, int32_t units) {
  ManagerSpawning line;
  line.ModelKesh = item.OBJ;
  line.ItemsToSpawn = units;
  line.NameItem = item.NameItem;
  line.PriceValue = item.PriceItem;
  line.IsBigBox = item.IsBigBox;
  line.ShouldPlaceInside = item.ShouldPlaceInside;
  line.IconItem = item.ImageIcon;
  return line;
}

// Whole cents of the unit price times the units: a float product shows
// 4.8 x 3 as 14.400001.
int64_t LineCents(const ManagerSpawning& line) {
  // At 4.8 the unit is 480 cents, and 3 units make exactly 1440. The units are widened first to
  // keep the product in 64 bits.
  return engine::NumberText::Cents(line.PriceValue) * static_cast<int64_t>(line.ItemsToSpawn);
}

std::string MoneyText(int64_t cents) {
  // Divides in double and narrows to float once at the end, so 1440 cents become the float nearest
  // 14.4.
  return engine::NumberText::ShortestFloat(static_cast<float>(static_cast<double>(cents) / 100.0));
}

}  // namespace

// The key is the object's own name, so renaming the object makes the computer count as never
// opened.
std::string ComputerController::OpenedKey() const { return GetGameObject()->name; }

GameObject* ComputerController::PageHolder(const ComputerButtons* page) {
  return page ? page->GetGameObject()->ParentObject() : nullptr;
}

void ComputerController::OnEnable() {
  // The names as they were at the first opening; later openings may find
  // built marks on them.
  for (size_t i = OriginalNames.size(); i < COMP.size(); ++i) {
    // A missing holder still takes an empty entry, which keeps index i on the same page in
    // OriginalNames and in COMP.
    GameObject* holder = PageHolder(COMP[i].Get());
    OriginalNames.push_back(holder ? holder->name : std::string());
  }
  for (const auto& page : COMP)
    if (page) page->TakeController();
  // The first page opens through its own click listener, so the binding above has to come first.
  if (!COMP.empty() && COMP[0])
    if (engine::Button* first = COMP[0]->GetComponent<engine::Button>()) first->Invoke();

  // The reward is offered from the second opening on.
  auto& store = engine::Prefs::Get();
  if (store.GetFloat(OpenedKey()) != 0.0f)
    SetShown(RewardHelper.Get(), true);
  else
    store.SetFloat(OpenedKey(), 1);
}

void ComputerController::LateUpdate() {
  // Read from the store every frame, so orders and rewards show up without telling this label.
  if (PriceCash)
    PriceCash->text = "店铺余额: $" + engine::NumberText::CentsText(Balance::Cents(engine::Prefs::Get()));
}

void ComputerController::SpawnList(GameObject* listView, GameObject* content, GameObject* entryTemplate,
                                   const std::vector<ShopItem>& items, ComputerButtons* page) {
  // Every view is hidden before one is shown, which keeps two pages from showing at once and
  // returns each list to its top.
  for (const auto& each : COMP)
    if (each) ResetView(each->ScroolView.Get());

  GameObject* holder = PageHolder(page);
  // Without a holder to carry the mark, a content holding more than its
  // template counts as built.
  const bool built = holder ? holder->name.find(BuiltMark) != std::string::npos
                            : (content && content->ChildCount() > 1);
  // The mark goes on the holder's name after the build, and the search above finds it on the next
  // click. Without it each click would append the whole list again.
  if (!built && content && entryTemplate) {
    for (const ShopItem& item : items) BuildEntry(content, entryTemplate, item);
    if (holder) holder->name += BuiltMark;
  }
  SetShown(listView, true);
}

// Clones the page's template and fills the clone's children by name; a child that is missing or
// renamed is skipped. The order matters: the single-unit setup shows the basket button, and the
// level lock after it must be able to hide it again.
void ComputerController::BuildEntry(GameObject* content, GameObject* entryTemplate, const ShopItem& item) {
  GameObject* entry = engine::Instantiate(entryTemplate, content->GetTransform(), false);
  entry->GetTransform()->SetLocalScale(entryTemplate->GetTransform()->LocalScale());
  entry->AddComponent<PendingLine>()->Line.ModelKesh = item.OBJ;

  SetText(ChildNamed(entry, "ItemName"), item.NameItem);
  SetText(ChildNamed(entry, "ItemDescription"), item.DescriptionItem);
  SetText(ChildNamed(entry, "Price"), engine::NumberText::ShortestFloat(item.PriceItem) + "$");
  if (GameObject* picture = ChildNamed(entry, "ItemImage")) {
    if (auto* image = picture->GetComponent<engine::Image>()) {
      image->sprite = item.ImageIcon;
      image->SetNativeSize();
    }
    picture->GetTransform()->SetLocalScale({ImageScale, ImageScale, ImageScale});
  }

  if (GameObject* lockTemplate = LockPanel.Get()) {
    GameObject* lock = engine::Instantiate(lockTemplate, entry->GetTransform(), false);
    // The lock is looked up below by the name "LevelLock", so the copy has to carry its template's
    // exact name.
    lock->name = lockTemplate->name;
    lock->SetActive(false);
  }

  GameObject* adding = ChildNamed(entry, "Adding");
  GameObject* minus = ChildNamed(adding, "-");
  GameObject* plus = ChildNamed(adding, "+");
  // The basket button is found by position, not by name: it must stay the third child of "Adding",
  // here and in StepQuantity.
  GameObject* basket = ChildAt(adding, 2);
  engine::InputField* quantity = QuantityField(adding);

  const Ref<ComputerController> me(this);
  const Ref<GameObject> entryRef(entry);
  if (engine::Button* button = ButtonOf(minus)) {
    button->onClick.RemoveAllListeners();
    // The item is captured by value, so the click does not depend on the page's Items staying in
    // place.
    button->onClick.AddListener([me, entryRef, item] {
      if (me && entryRef) me->StepQuantity(entryRef.Get(), item, false);
    });
  }
  if (engine::Button* button = ButtonOf(plus)) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([me, entryRef, item] {
      if (me && entryRef) me->StepQuantity(entryRef.Get(), item, true);
    });
  }
  if (engine::Button* button = ButtonOf(basket)) {
    button->onClick.RemoveAllListeners();
    // Bound to one unit at first. For entries with a quantity, StepQuantity replaces this
    // listener; single-unit entries keep it.
    button->onClick.AddListener([me, line = LineOf(item, 1)] {
      if (me) me->AddItemToBasket(line);
    });
  }

  // Such an entry sells one unit per click, so the quantity controls go and the basket button
  // moves to its own height.
  if (item.AddToBasket) {
    SetShown(adding, true);
    SetShown(minus, false);
    SetShown(plus, false);
    if (quantity) quantity->GetGameObject()->SetActive(false);
    if (basket) {
      basket->SetActive(true);
      engine::Transform* t = basket->GetTransform();
      t->SetLocalPosition({t->LocalPosition().x, SingleUnitBasketY, 0});
    }
  }

  if (GameObject* lock = ChildNamed(entry, "LevelLock")) {
    const float storeLevel = KeshBackend::GetValueFromFloat(KeshRef::StoreLevel);
    // The stored level counts one below the level it opens: with 2 stored, an entry of level 3 is
    // open, and one of level 4 is locked because 3 < 4.
    if (storeLevel + 1 < static_cast<float>(item.Level)) {
      lock->SetActive(true);
      SetShown(minus, false);
      SetShown(plus, false);
      SetShown(basket, false);
      if (quantity) quantity->GetGameObject()->SetActive(false);
      if (auto* text = lock->GetComponentInChildren<engine::Text>(true)) text->text = "等级 " + std::to_string(item.Level);
      lock->GetTransform()->SetLocalScale(LockScale);
      lock->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
      if (auto* background = entry->GetComponent<engine::Image>()) background->sprite = LockLevel;
    }
  }

  entry->SetActive(true);
}

void ComputerController::StepQuantity(GameObject* entry, const ShopItem& item, bool up) {
  GameObject* adding = ChildNamed(entry, "Adding");
  engine::InputField* field = QuantityField(adding);
  if (!field) return;
  // The field's text is the only record of the quantity, so a number typed by the player is where
  // the next step starts from.
  int32_t value = KeshBackend::ExtractNumberFromString(field->GetText());
  if (up) {
    if (value < MaxQuantity) ++value;
  } else if (value > 0) {
    --value;
  }
  field->SetText(std::to_string(value));

  GameObject* basket = ChildAt(adding, 2);
  if (value == 0) {
    // The pending line keeps what it had; only the button goes.
    SetShown(basket, false);
    return;
  }

  PendingLine* pending = entry->GetComponent<PendingLine>();
  if (!pending) pending = entry->AddComponent<PendingLine>();
  // Rebuilt whole from the item at each step, so the line holds the new unit count beside the
  // unchanged unit price.
  pending->Line = LineOf(item, value);

  if (item.AddToBasket) return;
  engine::Button* button = ButtonOf(basket);
  if (!button) return;
  basket->SetActive(true);
  // Each step replaces the listener. Otherwise three steps up would leave several, and one click
  // would add several lines.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([me = Ref<ComputerController>(this), pendingRef = Ref<PendingLine>(pending),
                               name = item.NameItem] {
    if (!me || !pendingRef) return;
    pendingRef->Line.NameItem = name;
    // A copy: stepping the entry later does not reach the basket.
    const ManagerSpawning line = pendingRef->Line;
    me->AddItemToBasket(line);
  });
}

void ComputerController::AddItemToBasket(const ManagerSpawning& line) {
  // Tested before anything changes, so a refused line leaves the total, the labels and ModesData
  // as they were. The limit is on lines, not on units.
  if (static_cast<int32_t>(ModesData.size()) >= MaxLines) {
    Notify(BasketFullMessage);
    return;
  }
  // The sum grows in whole cents and the float is derived from it each time, so rounding errors do
  // not build up over many lines.
  basketCents_ += LineCents(line);
  TotalPricePaid = static_cast<float>(static_cast<double>(basketCents_) / 100.0);

  GameObject* shown = nullptr;
  if (GameObject* lineTemplate = BasketSall.Get()) {
    lineTemplate->SetActive(false);
    // The copy becomes a sibling of the template, which is where ClearAllBasket looks for the
    // lines to destroy.
    shown = engine::Instantiate(lineTemplate, lineTemplate->GetTransform()->Parent(), false);
    shown->GetTransform()->SetLocalScale(lineTemplate->GetTransform()->LocalScale());
    SetText(ChildAt(shown, 0), line.NameItem + " x" + std::to_string(line.ItemsToSpawn));
    SetText(ChildAt(shown, 2), MoneyText(LineCents(line)) + "$");
  }
  // Counts lines, not units: a line of 3 units adds 1. The label itself holds the count, so its
  // text has to remain a readable number.
  if (TotalItems) TotalItems->text = std::to_string(KeshBackend::ExtractNumberFromString(TotalItems->text) + 1);
  SetShown(ClearBasket.Get(), true);
  SetShown(OrderBtn.Get(), true);
  if (TotalPrice) TotalPrice->text = MoneyText(basketCents_) + TotalSuffix;
  if (shown) shown->SetActive(true);
  ModesData.push_back(line);
}

void ComputerController::ClearAllBasket() {
  ModesData.clear();
  SetShown(ClearBasket.Get(), false);
  SetShown(OrderBtn.Get(), false);
  if (GameObject* lineTemplate = BasketSall.Get()) DestroyCopies(lineTemplate->ParentObject(), lineTemplate);
  TotalPricePaid = 0;
  // Has to be zeroed along with the lines, since OrderBasket charges this sum and not the lines
  // themselves.
  basketCents_ = 0;
  if (TotalPrice) TotalPrice->text = std::string("0") + TotalSuffix;
  if (TotalItems) TotalItems->text = "0";
}

void ComputerController::OrderBasket() {
  auto& store = engine::Prefs::Get();
  // Kept aside because ClearAllBasket zeroes basketCents_ before the cost is booked.
  const int64_t total = basketCents_;
  // A balance equal to the total is enough: 500 cents pay for an order of 500, while 499 are
  // refused with the basket intact.
  if (Balance::Cents(store) < total) {
    Notify(NotEnoughMoneyMessage);
    return;
  }
  KeshController* manager = engine::FindObjectOfType<KeshController>(true);
  if (!manager) {
    // Nobody could deliver the goods: keep the money and the basket.
    engine::Log::Warning("the computer found no game manager to deliver the order");
    return;
  }
  std::vector<std::string> information;
  information.reserve(ModesData.size());
  for (const ManagerSpawning& line : ModesData) information.push_back(line.NameItem);
  // The money and every box of the order are saved together.
  engine::StoreBatch batch(store);
  // The manager gets ModesData by address, so this call must come before ClearAllBasket empties
  // the list.
  manager->SpawnNotification(std::move(information), &ModesData);
  ClearAllBasket();
  Books paid;
  paid.centsOut = total;
  // Still within the life of `batch`, which lasts to the end of the function; an earlier end would
  // save the payment apart from the goods.
  Books::Record(store, paid);
}

void ComputerController::OpenShop(bool open) {
  if (open) {
    SetShown(PanelShop.Get(), true);
    return;
  }
  SetShown(PanelShop.Get(), false);
  ClearAllBasket();
  ModesData.clear();
  // Restoring the names removes the built marks, and the loop below destroys the entries. The two
  // belong together: a mark without entries would leave the page empty, and entries without a mark
  // would be built twice.
  for (size_t i = 0; i < COMP.size() && i < OriginalNames.size(); ++i)
    if (GameObject* holder = PageHolder(COMP[i].Get())) holder->name = OriginalNames[i];
  for (const auto& page : COMP) {
    if (!page) continue;
    if (GameObject* content = page->ContentContainer.Get()) DestroyCopies(content, nullptr);
    ResetView(page->ScroolView.Get());
  }
  SetShown(PanelBasket.Get(), false);
}

void ComputerController::OpenBasket() {
  if (GameObject* basket = PanelBasket.Get()) basket->SetActive(!basket->ActiveSelf());
}

void ComputerController::OpenCustomize(bool open) { SetShown(PanelCustomize.Get(), open); }

void ComputerController::GetRewardValue() {
  ADSS* bridge = ADSS::Ins();
  // Set before the video is shown, so it is in place when the reward comes. It captures nothing
  // and books straight into the store, so it works even if the computer is gone by then.
  bridge->rewardCallback = [] {
    Books reward;
    reward.centsIn = engine::NumberText::Cents(RewardAmount);
    Books::Record(engine::Prefs::Get(), reward);
  };
  bridge->ShowRewardVideoAd();
}
