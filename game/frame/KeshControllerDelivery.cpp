// Deliveries of an order, the box prompt, and unpacking onto a shelf level
// with its first-price dialog.

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/checkout/ItemInfo.h"
#include "game/customize/KeshMods.h"
#include "game/frame/Books.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/KeshBox.h"
#include "game/stock/ManagerSpawning.h"
#include "game/stock/TriggerShelf.h"

using engine::Ref;
using engine::Vector3;

namespace {

constexpr int FurnitureLayer = 11;
// Local scale over a unit's way: 0.2 while packed, towards 0.5 during the glide, towards 0.8 once
// it settles on the shelf.
constexpr float PackedScale = 0.2f;
constexpr float GlideScale = 0.5f;
constexpr float SettledScale = 0.8f;
constexpr float GlideSpeed = 5.0f;
constexpr float SettleSpeed = 8.0f;
// Bounds a first price on both sides. At a market price of 10 it may run from about 5.88 to 17.
constexpr float PriceFactor = 1.7f;

constexpr const char* MsgPlacingDone = "放置物品完成";
constexpr const char* MsgSetPriceFirst = "首先设定价格";
constexpr const char* MsgTooHigh = "价格太高,没办法";
constexpr const char* MsgTooLow = "价格太低,没办法";
constexpr const char* MsgPriceDone = "价格设置完成";

// The drop point at `index`. A list too short for the order is a content
// fault; the goods are paid for, so they still arrive, at the last anchor.
Vector3 AnchorAt(const std::vector<Ref<engine::Transform>>& anchors, size_t index, const char* list) {
  if (index < anchors.size() && anchors[index]) return anchors[index]->Position();
  engine::Log::Error(std::string(list) + " has no drop anchor " + std::to_string(index));
  // Searches from the back for an anchor that still exists; only a list without one yields the
  // origin.
  for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
    if (*it) return (*it)->Position();
  return Vector3::Zero();
}

// Relies on the box having a "Canvas" whose first child carries the image. Without it the result
// is null and the box goes unlabelled.
engine::Image* BoxLabelImage(engine::GameObject* box) {
  engine::Transform* canvas = box->GetTransform()->Find("Canvas");
  if (!canvas || canvas->ChildCount() == 0) return nullptr;
  return canvas->GetChild(0)->GetGameObject()->GetComponent<engine::Image>();
}

// Sets the local pose, so the result depends on the parent: a unit in a small box ends up centred
// on its slot.
void PackUnit(engine::GameObject* unit) {
  engine::Transform* t = unit->GetTransform();
  t->SetLocalPosition(Vector3::Zero());
  t->SetLocalRotation(engine::Quaternion::Identity());
  t->SetLocalScale(Vector3(PackedScale, PackedScale, PackedScale));
}

void PlaySoundObject(std::string_view name) {
  engine::GameObject* object = engine::FindObject(name);
  engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  if (source)
    source->Play();
  else
    engine::Log::Warning("no sound object named " + std::string(name));
}

void SetShown(engine::GameObject* object, bool shown) {
  // Acts only on a change, so callers can use it every frame without switching the object again.
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}
void SetShown(const Ref<engine::GameObject>& object, bool shown) { SetShown(object.Get(), shown); }
// Switches the button's whole object, not just whether it can be pressed.
void SetShown(const Ref<engine::Button>& button, bool shown) {
  if (button) SetShown(button->GetGameObject(), shown);
}

// Depth first below `root`, root included.
engine::GameObject* FindBelow(engine::Transform* root, std::string_view name) {
  // A null root is accepted, so LoadingPosition can pass on a label branch it did not find.
  if (!root) return nullptr;
  if (root->GetGameObject()->name == name) return root->GetGameObject();
  for (engine::Transform* child : root->Children())
    if (engine::GameObject* found = FindBelow(child, name)) return found;
  return nullptr;
}

// An empty result means the level has no price yet; LoadingPosition and ConfirmFirstPrice both
// decide by it.
std::string FirstPrice(const TriggerShelf& shelf) {
  return !shelf.Prices.empty() && shelf.Prices.front() ? shelf.Prices.front()->text : std::string();
}

void SetAllPrices(TriggerShelf& shelf, const std::string& text) {
  for (const auto& label : shelf.Prices)
    if (label) label->text = text;
}

}  // namespace

// ---- deliveries -------------------------------------------------------------

void KeshController::DeliverInsideRoom(const ManagerSpawning& line, Books& arrived) {
  // Leaving here keeps the line out of the books as well, since nothing has been counted yet.
  if (!line.ModelKesh) {
    engine::Log::Error("order line " + line.NameItem + " has no model");
    return;
  }
  // Stands in when there is no TransformController; AnchorAt then logs the lack and returns the
  // origin.
  const std::vector<Ref<engine::Transform>> empty;
  const auto& anchors = TransformController ? TransformController->ListInsideRoom : empty;
  for (int32_t unit = 0; unit < line.ItemsToSpawn; ++unit) {
    engine::GameObject* piece = engine::Instantiate(line.ModelKesh.Get());
    // Counts the active pieces with the same icon, leaving out the new one. With two in the room,
    // the next unit gets CountItems 2 and the one after it 3.
    int32_t sameIcon = 0;
    for (KeshReference* other : engine::FindObjectsOfType<KeshReference>(false))
      if (other->GetGameObject() != piece && other->IconItem.name == line.IconItem.name) ++sameIcon;
    // Drawn anew for each unit, so two units may land on the same anchor. An empty list gives
    // index 0, which AnchorAt handles.
    const size_t pick =
        anchors.empty() ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(anchors.size())));
    piece->GetTransform()->SetPositionAndRotation(AnchorAt(anchors, pick, "ListInsideRoom"),
                                                  engine::Quaternion::Identity());
    piece->SetLayer(FurnitureLayer);
    if (KeshReference* reference = piece->GetComponent<KeshReference>()) {
      reference->_Controller = this;
      reference->IconItem = line.IconItem;
      reference->CountItems = sameIcon;
      reference->ItemName = line.NameItem;
    } else {
      engine::Log::Error("furniture " + piece->name + " has no KeshReference");
    }
    // Templates are kept inactive; a delivered piece must stand in the room
    // (and be counted by the next unit of the same line).
    piece->SetActive(true);
    // Comes last, when the pose, the fields and the active state are all set.
    if (KeshReference* reference = piece->GetComponent<KeshReference>()) reference->Register();
    arrived.piecesBought += 1;
  }
}

void KeshController::DeliverBigBox(const ManagerSpawning& line, size_t index, Books& arrived) {
  KeshMods* mods = ModsController.Get();
  // Checked before anything is created, so an undeliverable line adds nothing to the books.
  if (!mods || !mods->BoxLarg) {
    engine::Log::Error("no big box template; order line " + line.NameItem + " not delivered");
    return;
  }
  // Counted before the new box exists, so it needs no exclusion of itself: the first box of an
  // item gets 0, the second 1.
  int32_t sameItem = 0;
  for (KeshBox* other : engine::FindObjectsOfType<KeshBox>(false))
    if (other->ItemName == line.NameItem) ++sameItem;

  const std::vector<Ref<engine::Transform>> empty;
  const Vector3 at = AnchorAt(TransformController ? TransformController->ListBigBox : empty, index, "ListBigBox");
  engine::GameObject* box =
      engine::Instantiate(mods->BoxLarg.Get(), at, mods->BoxLarg->GetTransform()->Rotation());
  KeshBox* kesh = box->GetComponent<KeshBox>();
  if (!kesh) {
    engine::Log::Error("the big box template has no KeshBox");
    // Removes the copy just made, which would otherwise stay in the scene without any goods or
    // record.
    engine::Destroy(box);
    return;
  }
  kesh->_Controller = this;  // spares every new box a search of the scene
  kesh->ItemName = line.NameItem;
  kesh->IconItem = line.IconItem;
  kesh->PriceItem = line.PriceValue;
  kesh->CountItems = sameItem;
  if (engine::Image* label = BoxLabelImage(box)) label->sprite = line.IconItem;
  // The units are listed in Items but neither parented nor activated here, unlike those of a small
  // box.
  for (int32_t unit = 0; unit < line.ItemsToSpawn && line.ModelKesh; ++unit) {
    engine::GameObject* furniture = engine::Instantiate(line.ModelKesh.Get());
    kesh->Items.emplace_back(furniture);
    PackUnit(furniture);
  }
  box->SetActive(true);
  kesh->Register();
  // A big box counts as one piece whatever it holds, while furniture placed inside counts one
  // piece per unit.
  arrived.piecesBought += 1;
}

void KeshController::DeliverSmallBox(const ManagerSpawning& line, size_t index, Books& arrived) {
  KeshMods* mods = ModsController.Get();
  if (!mods || !mods->BoxSmall) {
    engine::Log::Error("no small box template; order line " + line.NameItem + " not delivered");
    return;
  }
  const std::vector<Ref<engine::Transform>> empty;
  const Vector3 at =
      AnchorAt(TransformController ? TransformController->ListSmallBox : empty, index, "ListSmallBox");
  engine::GameObject* box =
      engine::Instantiate(mods->BoxSmall.Get(), at, mods->BoxSmall->GetTransform()->Rotation());
  KeshBox* kesh = box->GetComponent<KeshBox>();
  if (!kesh) {
    engine::Log::Error("the small box template has no KeshBox");
    engine::Destroy(box);
    return;
  }
  // Set before Register, as are the goods and count below, so the box registers with its full
  // contents.
  kesh->_Controller = this;
  // One unit per slot: a line larger than the box is a content fault, and
  // the box then records what it really holds.
  int32_t units = std::max(line.ItemsToSpawn, 0);
  if (units > static_cast<int32_t>(kesh->Slots.size())) {
    engine::Log::Error("order line " + line.NameItem + " of " + std::to_string(line.ItemsToSpawn) +
                       " does not fit a box of " + std::to_string(kesh->Slots.size()) + " slots");
    // A line of 12 for a box with 8 slots is delivered, counted and booked as 8.
    units = static_cast<int32_t>(kesh->Slots.size());
  }
  kesh->ItemName = line.NameItem;
  kesh->IconItem = line.IconItem;
  kesh->PriceItem = line.PriceValue;
  // Here CountItems is the number of units inside, whereas in DeliverBigBox it is the number of
  // like boxes already present.
  kesh->CountItems = units;
  for (int32_t i = 0; i < units && line.ModelKesh; ++i) {
    engine::GameObject* unit = engine::Instantiate(line.ModelKesh.Get());
    kesh->Items.emplace_back(unit);
    ItemInfo* info = unit->GetComponent<ItemInfo>();
    // The model need not carry an ItemInfo; one is added so that each unit knows its price, icon
    // and name outside the box.
    if (!info) info = unit->AddComponent<ItemInfo>();
    info->Priceitem = line.PriceValue;
    info->IconItem = line.IconItem;
    info->ItemName = line.NameItem;
    // Slots and units share an index. Parenting keeps the local values, and PackUnit then centres
    // the unit on the slot.
    if (engine::GameObject* slot = kesh->Slots[static_cast<size_t>(i)].Get())
      unit->GetTransform()->SetParent(slot->GetTransform(), false);
    unit->SetActive(true);
    PackUnit(unit);
  }
  box->SetActive(true);
  kesh->Register();
  // Small boxes are booked by unit under goods, not under pieces, and a line without a model books
  // none.
  arrived.goodsBought += line.ModelKesh ? units : 0;
}

// ---- box prompt ---------------------------------------------------------------

void KeshController::ActivateInventory(KeshBox* target, bool status) {
  KeshLinker* linker = LinkerController.Get();
  if (!linker) return;
  // A null box counts as a request to hide, whatever the status says.
  if (!status || !target) {
    SetShown(linker->PickUp, false);
    SetShown(linker->DataPrompt, false);
    return;
  }
  const Ref<KeshController> me(this);
  const Ref<KeshBox> box(target);
  // The box is bound only while the button is hidden, so repeated calls cost little. To offer a
  // different box, hide the prompt first with status false; otherwise the button stays tied to the
  // earlier one.
  if (engine::Button* pickUp = linker->PickUp.Get(); pickUp && !pickUp->GetGameObject()->ActiveSelf()) {
    // Drops the binding to the previous box, or one press would pick up both.
    pickUp->onClick.RemoveAllListeners();
    pickUp->onClick.AddListener([me, box] {
      if (me) me->PickUpBox(box);
    });
    pickUp->GetGameObject()->SetActive(true);
  }
  if (engine::Button* prompt = linker->DataPrompt.Get(); prompt && !prompt->GetGameObject()->ActiveSelf()) {
    engine::Transform* t = prompt->GetTransform();
    // Expected layout of the prompt: the first child holds the name text, and the second child's
    // own first child holds the icon. Missing parts are skipped.
    if (t->ChildCount() > 0)
      if (auto* name = t->GetChild(0)->GetGameObject()->GetComponent<engine::Text>()) name->text = target->ItemName;
    if (t->ChildCount() > 1 && t->GetChild(1)->ChildCount() > 0)
      if (auto* icon = t->GetChild(1)->GetChild(0)->GetGameObject()->GetComponent<engine::Image>())
        icon->sprite = target->IconItem;
    prompt->onClick.RemoveAllListeners();
    prompt->onClick.AddListener([] {});
    prompt->GetGameObject()->SetActive(true);
  }
  // Checked last so that it overrides the showing above: while the eraser is out, no box is
  // offered. Since both buttons end up hidden, the next call binds them afresh.
  KeshCharacter* player = CharacterController.Get();
  if (player && player->Eraser && player->Eraser->GetGameObject()->ActiveSelf()) {
    SetShown(linker->PickUp, false);
    SetShown(linker->DataPrompt, false);
  }
}

void KeshController::PickUpBox(Ref<KeshBox> box) {
  KeshLinker* linker = LinkerController.Get();
  // The box may have gone between showing the prompt and the press.
  if (!box || !linker) return;
  PlaySoundObject("BoxOpenSound");
  engine::Transform* holder = CharacterController ? CharacterController->HolderBox.Get() : nullptr;
  box->IsOnUses(true, holder);
  if (engine::Button* drop = linker->DropBtn.Get()) {
    drop->GetGameObject()->SetActive(true);
    // The drop button is shared by all boxes, so the listener of the last carried box must go
    // before this one is added.
    drop->onClick.RemoveAllListeners();
    const Ref<KeshController> me(this);
    drop->onClick.AddListener([me, box] {
      if (!me) return;
      KeshLinker* links = me->LinkerController.Get();
      // The holder is looked up again at the drop, since the character may have changed while the
      // box was carried.
      if (box) box->IsOnUses(false, me->CharacterController ? me->CharacterController->HolderBox.Get() : nullptr);
      // Hidden even if the box no longer exists, so the button cannot stay behind without a
      // purpose.
      if (links) SetShown(links->DropBtn, false);
    });
  }
  // Hiding both also lets ActivateInventory bind the next box.
  SetShown(linker->PickUp, false);
  SetShown(linker->DataPrompt, false);
}

void KeshController::SetOutline(bool status) {
  for (const auto& object : OutlineCOMPO) SetShown(object, status);
}

// ---- unpacking -----------------------------------------------------------------

void KeshController::SetSmoothTransform(std::vector<Ref<engine::GameObject>> items,
                                        std::vector<Ref<engine::GameObject>> solts, KeshBox* box,
                                        TriggerShelf* shelf) {
  if (!box || !shelf) return;
  // Only full pairs move: 6 goods and 4 free slots give 4, and the other 2 stay with the box.
  const int32_t removed = static_cast<int32_t>(std::min(items.size(), solts.size()));
  // Set before SaveFilled below, so the level already knows its goods when its records are
  // written.
  shelf->TypeShelf = box->ItemName;
  shelf->IconNameItem = box->IconItem.name;
  // The goods belong to their slots from now on; the glide below only shows
  // them going there. The box's count and the level's records are saved as
  // one, so a stop during the glide or the price dialog loses nothing.
  std::vector<engine::GameObject*> filled;
  for (int32_t i = 0; i < removed; ++i) {
    engine::GameObject* unit = items[static_cast<size_t>(i)].Get();
    engine::GameObject* slot = solts[static_cast<size_t>(i)].Get();
    // A pair with either side gone is skipped and its slot is not reported as filled.
    if (!unit || !slot) continue;
    unit->SetActive(true);
    // Keeps the world pose, so the unit does not jump and the glide starts from where it was in
    // the box.
    unit->GetTransform()->SetParent(slot->GetTransform(), true);
    filled.push_back(slot);
  }
  {
    // The inner block closes the batch before the task starts, so the two saves are finished by
    // the time the glide begins.
    engine::StoreBatch batch(engine::Prefs::Get());
    if (removed > 0) UpdateDataObject(box->IDInformation, removed, box);
    shelf->SaveFilled(filled, engine::NumberText::ShortestFloat(box->PriceItem));
  }
  // Both lists are moved away and must not be used after this. Box and shelf travel as Refs
  // because the task runs over many frames.
  StartTask(LoadingPosition(std::move(items), std::move(solts), removed, Ref<KeshBox>(box), Ref<TriggerShelf>(shelf)));
}

engine::Task KeshController::LoadingPosition(std::vector<Ref<engine::GameObject>> items,
                                             std::vector<Ref<engine::GameObject>> solts, int32_t elementsToProcess,
                                             Ref<KeshBox> box, Ref<TriggerShelf> shelfRef) {
  // The dialog needs the box's item after the box may have been thrown away.
  if (!box) co_return;
  // Copied now, because the box is not read again after the first wait.
  const float marketPrice = box->PriceItem;
  const engine::Sprite icon = box->IconItem;

  co_await engine::EndOfFrame{};

  if (elementsToProcess > 0) {
    // Units move one after another, each taking about a third of a second, so a long row delays
    // the dialog accordingly.
    for (size_t i = 0; i < items.size() && i < solts.size(); ++i) {
      const Ref<engine::GameObject> unitRef = items[i];
      const Ref<engine::GameObject> slotRef = solts[i];
      // Still there, on its slot: a customer may have taken it meanwhile.
      const auto onSlot = [&] { return unitRef && slotRef && unitRef->GetTransform()->Parent() == slotRef->GetTransform(); };
      // Checked before the first use and after every wait; the raw transform pointer below is
      // valid only as long as this holds.
      if (!onSlot()) continue;
      engine::Transform* t = unitRef->GetTransform();
      t->SetLocalRotation(engine::Quaternion::Identity());

      float glide = 0;
      // Each frame covers a growing share of the remaining distance, which gives a soft start. At
      // 0.02 s per frame the shares run 0, 0.1, 0.2 up to 0.9, about ten frames, leaving under a
      // thousandth of the way.
      while (glide < 1) {
        const float step = std::min(glide, 1.0f);
        t->SetLocalPosition(Vector3::Lerp(t->LocalPosition(), Vector3::Zero(), step));
        t->SetLocalScale(Vector3::Lerp(t->LocalScale(), Vector3(GlideScale, GlideScale, GlideScale), step));
        glide += GlideSpeed * engine::Time::DeltaTime();
        co_await engine::NextFrame{};
        if (!onSlot()) break;
      }
      // A unit taken during the glide gets neither the sound nor the settling; the next pair
      // follows.
      if (!onSlot()) continue;
      if (auto* audio = engine::FindObjectOfType<KeshAudioManager>(true)) audio->StartItemPut();

      float settle = 0;
      // Only the scale changes here, from about 0.5 towards 0.8; the position stays as the glide
      // left it.
      while (settle < 1) {
        const float step = std::min(settle, 1.0f);
        t->SetLocalScale(Vector3::Lerp(t->LocalScale(), Vector3(SettledScale, SettledScale, SettledScale), step));
        settle += SettleSpeed * engine::Time::DeltaTime();
        co_await engine::NextFrame{};
        if (!onSlot()) break;
      }
    }
  }

  // Resolved only now, after the waits, since the shelf or the panel may have gone meanwhile. With
  // no units to move, the task comes straight here.
  TriggerShelf* shelf = shelfRef.Get();
  KeshUI* ui = UIController.Get();
  if (!shelf || !ui || !ui->PanelPrices) co_return;
  engine::GameObject* panel = ui->PanelPrices.Get();
  SetShown(panel, true);
  SetShown(ui->carPrice, true);
  engine::Button* confirm = PriceConfirm();
  engine::InputField* input = PriceInput();
  // The confirm button is shared by all fills. Clearing it ends the claim of an earlier dialog,
  // whose price would otherwise be set by the same press.
  if (confirm) confirm->onClick.RemoveAllListeners();

  const std::string priceText = engine::NumberText::ShortestFloat(marketPrice);
  engine::Transform* labels = panel->GetTransform();
  // The labels sit under the second child of the panel's first child. If that branch is missing
  // they are left alone and the dialog still works.
  labels = labels->ChildCount() > 0 ? labels->GetChild(0) : nullptr;
  labels = labels && labels->ChildCount() > 1 ? labels->GetChild(1) : nullptr;
  if (engine::GameObject* image = FindBelow(labels, "Item Image"))
    if (auto* picture = image->GetComponent<engine::Image>()) picture->sprite = icon;
  if (engine::GameObject* market = FindBelow(labels, "Market Price"))
    if (auto* text = market->GetComponent<engine::Text>()) text->text = "市场价格:   " + priceText + "$";
  if (engine::GameObject* current = FindBelow(labels, "Current Price"))
    if (auto* text = current->GetComponent<engine::Text>()) text->text = "当前价格: " + priceText + "$";
  // Filled with the same text that ConfirmFirstPrice compares against, so confirming without
  // typing accepts the market price.
  if (input) input->SetText(priceText);

  // A level that already has a price keeps it. There is no wait between opening the panel and
  // closing it here, so the dialog does not stay up for a frame.
  if (!FirstPrice(*shelf).empty()) {
    SpawnNotification({MsgPlacingDone});
    shelf->UpdateShelfData();
    ClosePriceDialog();
    co_return;
  }

  if (confirm) {
    const Ref<KeshController> me(this);
    // The price is captured by value and the shelf as a Ref, since the press can come long after
    // this step.
    confirm->onClick.AddListener([me, marketPrice, shelfRef] {
      if (me) me->ConfirmFirstPrice(marketPrice, shelfRef);
    });
  }
  // The confirm button shows exactly while the input holds text.
  const Ref<engine::GameObject> panelRef(panel);
  // Held as Refs because the loop below spans frames in which the panel may be destroyed.
  const Ref<engine::Button> confirmRef(confirm);
  const Ref<engine::InputField> inputRef(input);
  // Ends once ClosePriceDialog or anything else hides the panel, or when the panel itself is gone.
  while (panelRef && panelRef->ActiveSelf()) {
    if (confirmRef) SetShown(confirmRef->GetGameObject(), inputRef && !inputRef->GetText().empty());
    co_await engine::NextFrame{};
  }
  // The dialog may have closed without this level's price: another fill's
  // dialog took the button over, or it was dismissed. The goods are on the
  // level all the same, so they are counted and saved with it (after a
  // confirmed price this recount changes and writes nothing).
  if (TriggerShelf* filled = shelfRef.Get()) filled->UpdateShelfData();
}

// Checks run from the cheapest to the narrowest. Each refusal shows one notice and returns with
// the dialog still open, so the player can correct the input.
void KeshController::ConfirmFirstPrice(float marketPrice, Ref<TriggerShelf> shelfRef) {
  TriggerShelf* shelf = shelfRef.Get();
  engine::InputField* input = PriceInput();
  if (!shelf || !input) return;
  const std::string text = input->GetText();
  const std::string marketText = engine::NumberText::ShortestFloat(marketPrice);

  // Compared as text, so the untouched market price is accepted without parsing or the range
  // check.
  if (text == marketText) {
    SetAllPrices(*shelf, marketText);
  } else {
    if (text.empty()) {
      SpawnNotification({MsgSetPriceFirst});
      return;
    }
    const auto price = engine::NumberText::ParseFloat(text);
    if (!price) {
      SpawnNotification({NotANumberMessage});
      return;
    }
    // At a market price of 10, an input of 18 is refused here and one of 5 by the next check,
    // while 6 passes both.
    if (*price > marketPrice * PriceFactor) {
      SpawnNotification({MsgTooHigh});
      return;
    }
    if (*price < marketPrice / PriceFactor) {
      SpawnNotification({MsgTooLow});
      return;
    }
    // Read at the press and not when the dialog opened, because another dialog may have priced the
    // level in between.
    const std::string current = FirstPrice(*shelf);
    const auto currentPrice = engine::NumberText::ParseFloat(current);
    if (current.empty() || (currentPrice && *currentPrice == *price)) {
      // The labels get the parsed number formatted anew, not the raw typed text.
      SetAllPrices(*shelf, engine::NumberText::ShortestFloat(*price));
    } else if (currentPrice) {
      // The level was priced meanwhile (another dialog): that price stands.
      const std::string kept = engine::NumberText::ShortestFloat(*currentPrice);
      for (size_t i = 0; i < shelf->Prices.size() && i < 2; ++i)
        if (shelf->Prices[i]) shelf->Prices[i]->text = kept;
    }
  }
  SpawnNotification({MsgPriceDone});
  // Runs after the labels are set, so the level is recounted with its price in place.
  shelf->UpdateShelfData();
  ClosePriceDialog();
}

// Hiding the panel is also what ends the waiting loop in LoadingPosition, which then does its
// final recount.
void KeshController::ClosePriceDialog() {
  if (KeshUI* ui = UIController.Get()) {
    SetShown(ui->PanelPrices, false);
    SetShown(ui->carPrice, false);
  }
  // Found even inside the hidden panel, since PriceConfirm includes inactive objects. The next
  // dialog's loop shows it again once the input holds text.
  if (engine::Button* confirm = PriceConfirm()) SetShown(confirm->GetGameObject(), false);
}
