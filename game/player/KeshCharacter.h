#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Button;
class CharacterBody;
class Collider;
class GameObject;
class InputField;
class Transform;
struct RaycastHit;
}  // namespace engine
class BooleanManager;
class CashRegister;
class ItemInfo;
class KeshBox;
class KeshController;
class KeshLinker;
class KeshReference;
class StringsManager;
class TriggerShelf;

// The first-person player. It owns the shop's shared status flags and
// status text (created on its own object when it wakes), walks and looks in
// the late step, and every frame decides which action buttons the aim
// offers and what each one acts on.
class KeshCharacter : public engine::Component {
  ENGINE_COMPONENT(KeshCharacter)
 public:
  engine::Ref<engine::CharacterBody> _Controller;
  engine::Ref<KeshController> _KeshController;
  engine::Ref<BooleanManager> BOOL;
  engine::Ref<StringsManager> STINGCONTROLLER;
  engine::Ref<CashRegister> CashData;
  float SpeedMovement = 8;
  float SenstiveCamX = 6;
  float SenstiveCamY = 6;
  float Distance = 6;
  engine::Ref<engine::Transform> CameraTransform;
  // The eraser tool model held in the player's hand.
  engine::Ref<engine::Transform> Eraser;
  // Anchor in front of the camera that a carried small box hangs from.
  engine::Ref<engine::Transform> HolderBox;
  // Layers the look ray ignores while something is carried.
  int32_t SkipMask = 0;
  engine::Ref<engine::Transform> DoorActive;
  engine::Ref<engine::Transform> OBJMoving;
  engine::Ref<engine::Transform> SelectedTarget;
  engine::Ref<engine::Transform> LastActiveItem;
  engine::Ref<engine::Transform> LastShelf;
  engine::Ref<KeshBox> BoxHolding;
  std::vector<engine::Ref<KeshBox>> InteractHistroy;
  std::vector<engine::Ref<TriggerShelf>> ShelfingTriggers;
  engine::Vector3 PositionCamera;
  engine::Vector3 RotationCamera;

  // The look ray's reach after a frame that carried something.
  static constexpr float CarryDistance = 8;
  // ... and after one with empty hands.
  static constexpr float FreeDistance = 6;
  // A small box set down on the floor rests at this height.
  static constexpr float FloorDropHeight = 0.3718468f;
  // A price may move by at most this factor either way per change.
  static constexpr float PriceFactor = 1.7f;
  // The price dialog's answer to text that does not read as a number.
  static constexpr const char* NotANumberMessage = "请输入有效的价格";

  // ---- movement and camera ----------------------------------------------------
  // Look sensitivities from the stored settings.
  void ManagerCamera();
  // true: glide the camera into the counter's terminal view; false: back
  // to the pose saved in PositionCamera / RotationCamera.
  engine::Task ResetCameraPosition(bool Moving);

  // ---- interaction dispatcher ---------------------------------------------------
  // Casts the look ray and shows, hides and binds the action buttons.
  void ManagerLogic();
  // Switches off the outline of every box this player lit, and the scene's
  // outline objects.
  void CloseOutline();

  // ---- actions bound to the buttons ---------------------------------------------
  // Switches eraser mode; refused while a box is carried or the player is
  // locked at the counter.
  void SetEraser(bool status);
  // FillShelfBtn: unpacks the carried box onto the level.
  void FillShelf(engine::Ref<TriggerShelf> level);
  // UnpackItem: takes the big box up for placing its furniture.
  void TakeBigBox(engine::Ref<KeshBox> box);
  // RotateLeft / RotateRight while carrying a big box (+90 / -90).
  void TurnBigBox(float degrees);
  // PlaceBtn while carrying a big box.
  void PlaceBigBox();
  // MoveBtn on a piece of furniture (OBJMoving).
  void MoveFurniture();
  // RotateLeft / RotateRight while moving furniture (+90 / -90).
  void TurnFurniture(float degrees);
  // PlaceBtn while moving furniture.
  void PlaceFurniture();
  // BtnInteract on the shop computer.
  void OpenComputer();

  // ---- price setting at a shelf ------------------------------------------------
  // ChangePriceBtn on a stocked level's price tag.
  void OpenPriceDialog(engine::Ref<TriggerShelf> level);
  // The price panel's confirm button, for the level the dialog was opened on.
  void ConfirmPrice(engine::Ref<TriggerShelf> level);
  // The catalog picture whose name is IcnName; an empty sprite when none.
  engine::Sprite IconItem(std::string_view IcnName) const;

  // ---- counter work and payment entry (KeshCharacterCounter.cpp) ----------------
  // The dispatcher binds BtnInteract to these while the player works the
  // counter, and the body's contact with "CashierTrigger" calls EnterCounter.
  void ScanItem(engine::Ref<ItemInfo> item);
  void TakePayment();
  void EnterCounter();
  // The LeaveCash action.
  void LeaveCounter();
  // The terminal's confirm button.
  void ConfirmPayment();
  // Value changes of the terminal's amount field.
  void WatchPaymentEntry(const std::string& newValue);
  // The terminal keypad: appends a key's text to the amount, or clears it.
  void AddNumber(std::string_view num);
  void ResetCardTotal();
  // The payment terminal's parts, found under CashData->BankInput when a
  // payment is taken and kept for the entry watch and the confirm button.
  engine::Ref<engine::GameObject> PlayGlow;
  engine::Ref<engine::GameObject> PanelContainer;
  engine::Ref<engine::GameObject> ArrowGlow;
  engine::Ref<engine::InputField> FieldInformation;
  engine::Ref<engine::Button> CheckValue;
  static constexpr const char* EmptyAmountMessage = "您不能在终端中保留空价格";
  static constexpr const char* WrongAmountMessage = "您输入的价格与客户选择的产品不相同!";

  // ---- trigger contacts of the player's body ------------------------------------
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  void Wake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // The boxes this player outlined: only they need the outline taken off,
  // not every box of the shop.
  std::vector<engine::Ref<KeshBox>> outlined_;
  void Outline(KeshBox& box);

  // Dispatcher steps.
  void CounterBranch(const engine::RaycastHit& hit);
  void FurnitureBranch(engine::RaycastHit& hit);
  void SmallBoxBranch(engine::RaycastHit& hit, int layer);
  void BigBoxBranch(engine::RaycastHit& hit, int layer);
  void FreeBranch(engine::RaycastHit& hit, int layer);
  void InteractablesTail(const engine::RaycastHit& hit, int layer);
  // Casts again past SkipMask at the carrying reach; returns the hit point.
  engine::Vector3 Recast(engine::RaycastHit& hit);
  KeshLinker* Links() const;
  KeshReference* MovingPiece() const;
  bool EraserShown() const;
  void PlayClick() const;
  void Notify(const char* text) const;

  // Price dialog.
  engine::InputField* PriceInput() const;
  engine::Button* PriceConfirm() const;
  engine::Task WatchPriceInput();
  void ClosePriceDialog();

  // Keeps the goods in the carried box from colliding with the player's own
  // body and the look ray; a unit that leaves the box collides again.
  void KeepCarriedGoodsClear();
  std::vector<engine::Ref<engine::Collider>> carriedGoods_;

  engine::TaskId priceWatch_ = 0;
};
