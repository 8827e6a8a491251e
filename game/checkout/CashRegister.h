#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace engine {
class Text;
}
class BooleanManager;
class CashPositionIndex;
class ItemInfo;
class KeshCharacter;
class NPC;

// The checkout counter the player serves: while the player stands locked
// at it, it brings the first arrived client forward, lays out its goods,
// and each scan flies one good to a drop point and adds a receipt row.
class CashRegister : public engine::Component {
  ENGINE_COMPONENT(CashRegister)
 public:
  engine::Ref<::BooleanManager> BOOL;
  // The player stands at the counter in checkout mode.
  bool IsLocked = false;
  engine::Ref<engine::Transform> FlyOut;
  engine::Ref<engine::Transform> UsingCharacter;
  engine::Ref<engine::Transform> FacePosition;
  // Receipt list; its first child is the hidden row template (name, price).
  engine::Ref<engine::GameObject> ContainerItems;
  // The card terminal's root.
  engine::Ref<engine::GameObject> BankInput;
  engine::Ref<engine::Transform> CameraReference;
  std::vector<engine::Ref<engine::Transform>> Slots;
  std::vector<engine::Ref<engine::Transform>> EndSlots;
  engine::Ref<KeshCharacter> CharacterManager;
  engine::Ref<engine::Text> PriceTotal;
  int32_t TotalClients = 0;
  bool IsBussy = false;
  std::vector<engine::Ref<engine::Transform>> Clients;
  std::vector<engine::Ref<engine::GameObject>> CashItems;
  engine::Vector3 Offset;

  void ManagerLogic();
  engine::Task StartManagementClient(engine::Ref<NPC> customer);
  engine::Task MoveItem(engine::Ref<ItemInfo> info);
  void MoveItemToScan(ItemInfo* info);
  void CLearMacina();

  // Lets a client with nothing to pay go, and frees the counter for the
  // next one; nothing is booked.
  void ReleaseEmptyClient(NPC& customer);
  // Takes a client off the counter's lists and its queue.
  void DropClient(engine::Transform* client);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Goods whose scan is under way, so a second press does not count them twice.
  std::vector<engine::Ref<engine::GameObject>> scanning_;
};
