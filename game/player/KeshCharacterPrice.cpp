// Changing the price of a stocked shelf level on the price panel: a new
// price may lie at most a factor of 1.7 from the level's current price.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/stock/Catalog.h"
#include "game/stock/ComputerController.h"
#include "game/stock/ShopItem.h"
#include "game/stock/TriggerShelf.h"
#include "game/player/Visibility.h"

using engine::GameObject;
using engine::Ref;

namespace {

using Visibility::Show;

constexpr const char* MsgSetPriceFirst = "先定价";
constexpr const char* MsgTooHigh = "价格太高,没办法";
constexpr const char* MsgTooLow = "价格太低,没办法";
constexpr const char* MsgPriceDone = "价格设置完成";
// What "Current Price" says for a level that shows no price yet.
constexpr const char* Unpriced = "未定价";


// Depth first below `root`, root included.
GameObject* FindBelow(engine::Transform* root, std::string_view name) {
  // A null root yields null, so callers can pass on a label path that was not found.
  if (!root) return nullptr;
  if (root->GetGameObject()->name == name) return root->GetGameObject();
  for (engine::Transform* child : root->Children())
    if (GameObject* found = FindBelow(child, name)) return found;
  return nullptr;
}

// Returns null both when the name is missing and when the object lacks a T. The first object with
// the name decides, even if a later one of the same name has the component.
template <class T>
T* NamedBelow(engine::Transform* root, std::string_view name) {
  GameObject* object = FindBelow(root, name);
  return object ? object->GetComponent<T>() : nullptr;
}

// One label speaks for the level because ConfirmPrice writes the same text to all of them. No
// labels, or a null first one, gives empty text.
std::string FirstPriceText(const TriggerShelf& level) {
  return !level.Prices.empty() && level.Prices.front() ? level.Prices.front()->text : std::string();
}

}  // namespace

// An icon name with no catalog entry gives an empty sprite, not an error.
engine::Sprite KeshCharacter::IconItem(std::string_view IcnName) const {
  const KeshController* manager = _KeshController.Get();
  const ShopItem* entry = Catalog::FirstByIcon(manager ? manager->ComputerController.Get() : nullptr, IcnName);
  return entry ? entry->ImageIcon : engine::Sprite{};
}

engine::InputField* KeshCharacter::PriceInput() const {
  const KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr;
  return ui && ui->PanelPrices ? ui->PanelPrices->GetComponentInChildren<engine::InputField>(true) : nullptr;
}

// Takes the first Button under the panel, hidden ones included, which lets WatchPriceInput show it
// again after hiding it. A button placed ahead of it in the panel would be taken instead.
engine::Button* KeshCharacter::PriceConfirm() const {
  const KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr;
  return ui && ui->PanelPrices ? ui->PanelPrices->GetComponentInChildren<engine::Button>(true) : nullptr;
}

namespace {

// The price a change is measured against: the level's own, or, when its
// label shows none that reads as a number, the item's catalog price.
std::optional<float> ReferencePrice(const TriggerShelf& level, const ComputerController* computer) {
  if (auto shown = engine::NumberText::ParseFloat(FirstPriceText(level))) return shown;
  if (const ShopItem* entry = Catalog::FirstByIcon(computer, level.IconNameItem)) return entry->PriceItem;
  // With no reference ConfirmPrice drops the range test and accepts any price above zero.
  return std::nullopt;
}

}  // namespace

void KeshCharacter::OpenPriceDialog(Ref<TriggerShelf> levelRef) {
  PlayClick();
  KeshController* manager = _KeshController.Get();
  KeshUI* ui = manager ? manager->UIController.Get() : nullptr;
  TriggerShelf* level = levelRef.Get();
  if (!ui || !ui->PanelPrices || !level) return;
  GameObject* panel = ui->PanelPrices.Get();
  Show(panel, true);
  Show(ui->carPrice.Get(), true);

  engine::InputField* input = PriceInput();
  engine::Button* confirm = PriceConfirm();
  // The same button serves every level, so the listener for the level opened before must go, or
  // one press would price both.
  if (confirm) confirm->onClick.RemoveAllListeners();

  engine::Transform* labels = panel->GetTransform();
  // The labels sit under the second child of the panel's first child. If that layout does not
  // hold, labels becomes null and the texts are simply left unset.
  labels = labels->ChildCount() > 0 ? labels->GetChild(0) : nullptr;
  labels = labels && labels->ChildCount() > 1 ? labels->GetChild(1) : nullptr;
  if (auto* image = NamedBelow<engine::Image>(labels, "Item Image")) image->sprite = IconItem(level->IconNameItem);

  const std::optional<float> shown = engine::NumberText::ParseFloat(FirstPriceText(*level));
  const std::optional<float> reference = ReferencePrice(*level, manager->ComputerController.Get());
  // Without a reference this is empty, so the field starts empty and the confirm button stays
  // hidden until something is typed.
  const std::string referenceText = reference ? engine::NumberText::ShortestFloat(*reference) : std::string();
  if (auto* market = NamedBelow<engine::Text>(labels, "Market Price")) market->text = "市场价格:   " + referenceText + "$";
  // When the label holds a number, reference is that same number, so referenceText fits here.
  // Otherwise the line says Unpriced, although the field below is filled with the catalog price.
  if (auto* current = NamedBelow<engine::Text>(labels, "Current Price"))
    current->text = std::string("当前价格: ") + (shown ? referenceText + "$" : Unpriced);
  if (input) input->SetText(referenceText);

  if (confirm)
    confirm->onClick.AddListener([me = Ref<KeshCharacter>(this), levelRef] {
      if (me) me->ConfirmPrice(levelRef);
    });
  // Stops the watcher of an earlier opening, so that only one runs at a time. A handle of 0 means
  // none is running.
  if (priceWatch_) StopTask(priceWatch_);
  priceWatch_ = StartTask(WatchPriceInput());
}

engine::Task KeshCharacter::WatchPriceInput() {
  // While the panel is open the confirm button shows exactly while the
  // field holds text.
  const Ref<KeshCharacter> self(this);
  // The character may be gone after any wait, so self is tested on each round, and the panel and
  // its parts are looked up anew.
  while (self) {
    const KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr;
    if (!ui || !ui->PanelPrices || !ui->PanelPrices->ActiveSelf()) break;
    engine::InputField* input = PriceInput();
    if (engine::Button* confirm = PriceConfirm()) Show(confirm->GetGameObject(), input && !input->GetText().empty());
    co_await engine::NextFrame{};
  }
  // Clears the handle so that the next opening does not stop a task that has already ended. The
  // member may be touched only if the character still exists.
  if (self) priceWatch_ = 0;
}

void KeshCharacter::ConfirmPrice(Ref<TriggerShelf> levelRef) {
  PlayClick();
  TriggerShelf* level = levelRef.Get();
  engine::InputField* input = PriceInput();
  KeshController* manager = _KeshController.Get();
  if (!level || !input || !manager) return;

  // Read again at confirmation, so the limits follow the level's price now and not the one at
  // opening.
  const std::optional<float> current = ReferencePrice(*level, manager->ComputerController.Get());
  const std::string& text = input->GetText();
  if (text.empty()) {
    Notify(MsgSetPriceFirst);
    return;
  }
  // The keypad can type what is no number ("1.2.3"): say so, keep the panel.
  const std::optional<float> typed = engine::NumberText::ParseFloat(text);
  if (!typed) {
    Notify(NotANumberMessage);
    return;
  }
  const float b = *typed;
  // Single precision, both bounds included.
  if (current) {
    // With a reference of 10 the range runs from about 5.88 to 17: 5.9 and 16.9 pass, 5.8 is too
    // low and 17.5 too high. An accepted price becomes the next reference, so two changes can take
    // 10 to 17 and then to 28.9.
    const float a = *current;
    const float highest = a * PriceFactor;
    const float lowest = a / PriceFactor;
    if (b > highest) {
      Notify(MsgTooHigh);
      return;
    }
    if (b < lowest) {
      Notify(MsgTooLow);
      return;
    }
  } else if (b <= 0) {
    // Nothing to measure against: any price above zero will do.
    Notify(MsgTooLow);
    return;
  }

  // The labels are where the new price is stored here, and ReferencePrice parses it back from
  // them. They are therefore written before UpdateShelfData is called.
  const std::string priceText = engine::NumberText::ShortestFloat(b);
  for (const auto& label : level->Prices)
    if (label) label->text = priceText;
  Notify(MsgPriceDone);
  level->UpdateShelfData();
  ClosePriceDialog();
}

// Hiding the panel is also what ends WatchPriceInput, which leaves its loop the next time it
// looks.
void KeshCharacter::ClosePriceDialog() {
  if (KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr) {
    Show(ui->PanelPrices.Get(), false);
    Show(ui->carPrice.Get(), false);
  }
  if (engine::Button* confirm = PriceConfirm()) Show(confirm->GetGameObject(), false);
}
