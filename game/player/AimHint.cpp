/*
 * Writes two lines of help for the player: what the aimed-at object is with the keys on offer, and
 * the next step towards a first sale. LateUpdate drives both: it blanks them while a panel is
 * open, builds the aim line anew each frame, and asks for the goal only every GoalInterval, since
 * that searches the scene. AimText casts a ray and picks its words by what the player is doing;
 * GoalText picks the step from the shop's state. Empty text hides a line's panel, so both
 * functions return empty text when there is nothing to say.
 */
#include "game/player/AimHint.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/checkout/CardID.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/Books.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/stock/Dumpset.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/SetPrice.h"
#include "game/stock/TriggerShelf.h"

using engine::Button;
using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* Separator = "  ·  ";

bool Shown(const Ref<Button>& button) { return button && button->GetGameObject()->ActiveInHierarchy(); }

// A button's caption as the player sees it: with its key ("E 拆箱") where
// there are keys.
std::string Caption(const Ref<Button>& button) {
  // A missing button or label gives an empty caption, which Join then leaves out of the line.
  if (!button) return {};
  const auto* text = button->GetGameObject()->GetComponentInChildren<engine::Text>(true);
  return text ? std::string(text->Shown()) : std::string();
}

// "「E 拆箱」", to name a key in a sentence.
std::string Quoted(const Ref<Button>& button) { return "「" + Caption(button) + "」"; }

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// A slot is filled when something is parented to it. Null slots count neither here nor in
// FreeSlots, so the two may add up to less than the list's length.
int Units(const TriggerShelf& level) {
  int n = 0;
  for (const auto& slot : level.SlotsMenu)
    if (slot && slot->GetTransform()->ChildCount() > 0) ++n;
  return n;
}

int FreeSlots(const TriggerShelf& level) {
  int n = 0;
  for (const auto& slot : level.SlotsMenu)
    if (slot && slot->GetTransform()->ChildCount() == 0) ++n;
  return n;
}

std::string LevelText(const TriggerShelf& level) {
  const int units = Units(level), free = FreeSlots(level);
  // An empty level names no type and no price, only its free slots.
  if (units == 0) return "空货架，" + std::to_string(free) + " 个空位";
  // Type, units, then price and free slots where there are any: three filled slots of five at a
  // price of 5 read as type ×3, 5$, 2 free. The price comes from the first label alone and is
  // skipped while that is blank.
  std::string text = level.TypeShelf + " ×" + std::to_string(units);
  if (!level.Prices.empty() && level.Prices[0] && !level.Prices[0]->text.empty())
    text += "，售价 " + level.Prices[0]->text + "$";
  if (free > 0) text += "，" + std::to_string(free) + " 个空位";
  return text;
}

std::string BoxText(const KeshBox& box) {
  if (box.CountItems <= 0) return "空箱子";
  return box.ItemName + "：箱内 " + std::to_string(box.CountItems) + " 件";
}

void Join(std::string& line, const std::string& part) {
  // Empty parts leave no stray separator, so callers can pass a missing caption or an unset note
  // without testing it.
  if (part.empty()) return;
  if (!line.empty()) line += Separator;
  line += part;
}

void ShowLine(const Ref<engine::Text>& label, const std::string& text) {
  engine::Text* t = label.Get();
  if (!t) return;
  // Called every frame, so the text is written only when it differs.
  if (t->text != text) t->text = text;
  // The label's parent is switched so that its background goes with it; a label without a parent
  // is switched itself.
  GameObject* panel = t->GetGameObject()->ParentObject();
  if (!panel) panel = t->GetGameObject();
  if (panel->ActiveSelf() != !text.empty()) panel->SetActive(!text.empty());
}

}  // namespace

std::string AimHint::AimText() const {
  const KeshCharacter* player = Player.Get();
  if (!player || !player->BOOL || !player->CameraTransform) return {};
  const BooleanManager& f = *player->BOOL;
  KeshController* manager = player->_KeshController.Get();
  // Either flag is enough to count the game as started; before that there is no hint.
  if (!manager || !(f.IsStoreStart || manager->IsStartGame)) return {};
  const KeshLinker* links = manager->LinkerController.Get();
  if (!links) return {};

  const bool carrying = f.IsHoldingBox || f.IsHoldingBigBox || f.IsMovingObject;
  // Carrying changes both the reach and the mask of the ray, so the same view can give another
  // target than with empty hands.
  const engine::RaycastHit hit = KeshBackend::IsArrivedTarget(
      player->CameraTransform.Get(), KeshBackend::MoveDirectoin::Forward,
      carrying ? KeshCharacter::CarryDistance : player->Distance, engine::Vector3::Zero(), carrying ? player->SkipMask : 0);
  GameObject* target = hit.collider ? hit.collider->GetGameObject() : nullptr;
  TriggerShelf* level = target ? target->GetComponent<TriggerShelf>() : nullptr;
  // A price tag stands for the shelf level it belongs to, so aiming at either gives the same text.
  if (target && !level)
    if (SetPrice* tag = target->GetComponent<SetPrice>()) level = tag->Shelf.Get();
  const bool atDumpster = target && target->GetComponentInParent<Dumpset>() != nullptr;

  std::string line, note;
  // The order decides when several flags are set: the till first, then placing an object, then a
  // held box, then free hands.
  if (f.IsLocked) {
    if (target && target->GetComponent<ItemInfo>()) {
      const ItemInfo& item = *target->GetComponent<ItemInfo>();
      Join(line, item.ItemName + " " + engine::NumberText::ShortestFloat(item.Priceitem) + "$：扫描");
    } else if (target && target->GetComponent<CardID>()) {
      const NPC* customer = target->GetComponentInParent<NPC>();
      // Without a customer or a cash object this is false, and the words for a card are used.
      const bool cash = customer && customer->CashHandy && customer->CashHandy->ActiveSelf();
      Join(line, cash ? "顾客的现金：收款" : "顾客的银行卡：收款");
    } else if (!f.IsBusyWithItems) {
      Join(line, "收银台：顾客排队结账时会把商品放上来");
    }
  } else if (f.IsMovingObject || f.IsHoldingBigBox) {
    Join(line, "对准地面选好位置");
  } else if (f.IsHoldingBox) {
    const KeshBox* box = player->BoxHolding.Get();
    // A missing box counts as empty, which also keeps the shelf's contents out of the line.
    const bool empty = !box || box->CountItems <= 0;
    if (box) Join(line, empty ? "手里：空箱子（扔进门外的垃圾箱）" : "手里：" + box->ItemName + " ×" + std::to_string(box->CountItems));
    if (level) {
      if (!empty) Join(line, LevelText(*level));
      // The drop is offered on the floor only.
      note = "看向地面才能" + Quoted(links->DropBtn);
    } else if (atDumpster) {
      Join(line, "垃圾箱：箱子放进去就会被清走");
    }
  } else {
    const bool eraser = player->Eraser && player->Eraser->GetGameObject()->ActiveSelf();
    if (eraser) Join(line, "拿着橡皮擦：不会误拿箱子、误拆或误移货架");
    if (level) {
      Join(line, LevelText(*level));
      if (Units(*level) == 0) note = "拿着商品箱对准它按" + Quoted(links->FillShelfBtn);
    } else if (target) {
      // Only the "door" test uses the lowered name; the other names are compared with their case.
      // The cast to unsigned char matters because tolower is undefined for negative values, which
      // bytes of non-English names can have.
      const std::string lower = [&] {
        std::string s = target->name;
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
      }();
      if (const KeshBox* box = target->GetComponent<KeshBox>()) {
        // Large boxes carry the same component as goods boxes, so the object's name tells them
        // apart.
        if (StartsWith(target->name, "BigBox")) {
          Join(line, "大箱子：" + box->ItemName);
        } else {
          Join(line, BoxText(*box));
          if (box->CountItems <= 0) note = "拿起来扔进店门外的绿色垃圾箱";
        }
      } else if (const KeshReference* piece = target->GetComponent<KeshReference>()) {
        Join(line, piece->ItemName);
      } else if (StartsWith(lower, "door")) {
        Join(line, f.IsClosed ? "店门（关着，顾客进不来）" : "店门（开着）");
      } else if (StartsWith(target->name, "InteractComputer")) {
        Join(line, "电脑：订购商品和货架");
      } else if (atDumpster) {
        Join(line, "垃圾箱：把空箱子放进去");
      }
    }
    // Set last on purpose of order: with the eraser out, this replaces any note about the shelf or
    // box.
    if (eraser) note = Quoted(links->EmptyHand) + "收起橡皮擦";
  }

  // The keys of the buttons offered now.
  for (const Ref<Button>* b : {&links->BtnInteract, &links->PickUp, &links->UnpackItem, &links->ChangePriceBtn,
                               &links->FillShelfBtn, &links->DropBtn, &links->MoveBtn, &links->PlaceBtn,
                               &links->RotateLeft, &links->RotateRight, &links->LeaveCash})
    if (Shown(*b) && (*b)->interactable) Join(line, Caption(*b));
  // The note follows the key captions, so the line reads object, keys, advice.
  Join(line, note);
  return line;
}

// Tests the furthest progress first and works back, so the player is given the latest step that
// applies and not one already done.
std::string AimHint::GoalText() {
  const KeshCharacter* player = Player.Get();
  if (served_ || !player || !player->BOOL) return {};
  const BooleanManager& f = *player->BOOL;
  KeshController* manager = player->_KeshController.Get();
  if (!manager || !(f.IsStoreStart || manager->IsStartGame)) return {};
  const KeshLinker* links = manager->LinkerController.Get();
  if (!links) return {};

  // Every sale is booked with its money: after the first, in this start or an
  // earlier one, the player knows the round and needs no lead.
  if (Books::Read(engine::Prefs::Get()).goodsSold > 0) {
    // Once set, later calls return at the top without reading the books again.
    served_ = true;
    return {};
  }
  // With the shop open and nothing sold yet, the checkout is the only step left to explain.
  if (!f.IsClosed) return "顾客来结账时走进收银台：对准商品按" + Quoted(links->BtnInteract) + "扫描，再输入总额收款";

  // One active shelf unit is enough for the first flag, one filled slot on any of its levels for
  // the second.
  bool shelfPlaced = false, stocked = false;
  for (const KeshShelf* unit : engine::FindObjectsOfType<KeshShelf>(false)) {
    shelfPlaced = true;
    for (const auto& level : unit->Shelfs)
      if (level && Units(*level) > 0) stocked = true;
  }
  if (stocked) return "下一步：对准店门按" + Quoted(links->BtnInteract) + "开门营业";
  // Only then the boxes: a returning shop may hold thousands.
  bool bigBox = false, goodsBox = false;
  // Each box sets at most one flag: a large box never counts as goods, and an empty goods box
  // counts as neither.
  for (const KeshBox* box : engine::FindObjectsOfType<KeshBox>(false)) {
    if (StartsWith(box->GetGameObject()->name, "BigBox"))
      bigBox = true;
    else if (box->CountItems > 0)
      goodsBox = true;
  }
  // A large box is unpacked before goods are mentioned: with no shelf yet, a waiting goods box has
  // nowhere to go. With neither shelf nor large box, the player is sent to the computer.
  if (!shelfPlaced && bigBox) return "下一步：对准门口的大箱子按" + Quoted(links->UnpackItem) + "，对准地面按" + Quoted(links->PlaceBtn);
  if (shelfPlaced && goodsBox)
    return "下一步：对准商品箱按" + Quoted(links->PickUp) + "，再对准货架按" + Quoted(links->FillShelfBtn);
  if (!shelfPlaced && !bigBox) return "第一步：走到左边墙角的电脑前按" + Quoted(links->BtnInteract) + "，订购一个货架和商品";
  if (!goodsBox) return "下一步：在电脑上订购要卖的商品";
  return {};
}

bool AimHint::PanelOpen() const {
  const KeshCharacter* player = Player.Get();
  const KeshController* manager = player ? player->_KeshController.Get() : nullptr;
  const KeshUI* ui = manager ? manager->UIController.Get() : nullptr;
  // A missing player or manager also ends here, so `player` can be used below without another
  // test.
  if (!ui) return false;
  if (player->BOOL && player->BOOL->IsMoveCameraForPay) return true;  // the terminal
  for (const auto* panel : {&ui->PanelLoginName, &ui->PanelComputer, &ui->PanelSettings, &ui->PanelTutorial0,
                            &ui->PanelTutorial1, &ui->PanelColorize, &ui->PanelPrices})
    if (*panel && (*panel)->ActiveSelf()) return true;
  return false;
}

void AimHint::LateUpdate() {
  // Nothing of the aim to say while a panel has the player's attention.
  if (PanelOpen()) {
    ShowLine(AimLine, {});
    ShowLine(GoalLine, {});
    // Makes the goal due again: in the first frame after the panel closes the countdown drops
    // below zero and the line returns at once.
    untilGoal_ = 0;
    return;
  }
  ShowLine(AimLine, AimText());
  untilGoal_ -= engine::Time::DeltaTime();
  // Until the time is up the goal label keeps its last text.
  if (untilGoal_ > 0) return;
  untilGoal_ = GoalInterval;
  ShowLine(GoalLine, GoalText());
}
