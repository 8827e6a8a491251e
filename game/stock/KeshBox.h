#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/LegacyAnimation.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/frame/WorldRecord.h"

class KeshController;
namespace engine {
class Button;
class Collider;
class Transform;
}  // namespace engine

// A delivery box. A small box carries one goods unit per slot and is picked
// up, carried and dropped; a big box carries one piece of furniture that the
// player aims as a ghost and places. Either kind keeps its world record in
// step while it lies in the shop and removes itself when it touches the
// dumpster's "BoxDestroyer" volume.
class KeshBox : public engine::Component {
  ENGINE_COMPONENT(KeshBox)
 public:
  engine::Ref<KeshController> _Controller;
  // Small box: unit i sits under Slots[i].
  std::vector<engine::Ref<engine::GameObject>> Slots;
  // Drop marker of a small box, made from InterractiveBox on first aim.
  engine::Ref<engine::GameObject> InteractedOBJ;
  // Ghost of a big box's furniture.
  engine::Ref<engine::GameObject> GhostOBJ;
  engine::Ref<engine::GameObject> InterractiveBox;
  engine::Ref<engine::GameObject> RenderObject;
  engine::Ref<engine::GameObject> ExplosionEffect;
  // Small box: its goods. Big box: its furniture; only the first is placed.
  std::vector<engine::Ref<engine::GameObject>> Items;
  // Held (small box) or aimed at a valid point (big box): no pose saves.
  bool BoxInUse = false;
  bool BoxBigInislized = false;
  // The big box has become furniture.
  bool PlaceOBJECT = false;
  // The ghost's spot is free.
  bool IsTranscripted = true;
  // The world record has been registered.
  bool IsAdded = false;
  std::string ItemName;
  engine::Sprite IconItem;
  // The ghost's renderers, for tinting.
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;
  // Plays "Open" and "Close".
  engine::Ref<engine::LegacyAnimation> _Anim;
  engine::Vector3 OriginalScale;
  engine::Vector3 PosAfterMoveTo;
  engine::Vector3 VelocityInteract;
  // Euler angles of the ghost in degrees; the rotate buttons step y by 90.
  engine::Vector3 RotationAxis;
  engine::Vector3 PosToMoveInsideBig;
  engine::Vector3 PositionMe;
  engine::Vector3 RotationMe;
  // The box's world record line, rebuilt every late step.
  std::string IDInformation;
  // Small box: units inside. Big box: index among boxes of the same item.
  int32_t CountItems = 0;
  int32_t IsUsed = 0;
  // Seconds before the world record is registered.
  float TimeToCheck = 0.2f;
  // Market price of one unit.
  float PriceItem = 0;

  // Floor height of every furniture ghost.
  static constexpr float GhostHeight = 0.2420732f;

  // true: take the small box into `holder`; false: drop it at the marker.
  void IsOnUses(bool mode, engine::Transform* holder);
  void IsOnUses(bool mode, engine::GameObject* holder);
  // Moves the drop marker towards (location.x, fixedHeight, location.z).
  void SetPosLocated(const engine::Vector3& location, float fixedHeight);
  void SetHide();
  // Every frame while a big box is held: makes, moves and tests the ghost.
  void StartHoldBoxBig(const engine::Vector3& point, bool active);
  // Turns the big box into its furniture at the last aimed point.
  void SpawnBigObject();
  // Every descendant on the outline layer (21) or back on 0.
  void ActivateBigOutline(bool on);
  // Hides every active descendant, not the box itself.
  void DisactivateChild();
  // Removes the box and its record for good.
  void CleanObject();

  // The record line of the box as it stands now.
  std::string BuildRecordLine() const;
  // Adds the box's world record now rather than after TimeToCheck: a
  // delivery registers its boxes in the batch that pays for them.
  void Register();
  bool IsBigBox() const;

  void OnTriggerStay(engine::Collider& other) override;

 protected:
  void Wake() override;
  void LateUpdate() override;

 private:
  engine::Task DropBox();
  // Colours the ghost and switches the Place button for a new verdict.
  void ShowVerdict(bool free);
  void TintGhost(const engine::Color& color);
  engine::Button* PlaceButton() const;

  // The drop marker was aimed since the box was taken up.
  bool aimed_ = false;
  // Placed or thrown away: the box is going and must not write its record again.
  bool removed_ = false;
  // Layers the parts had before the outline took them over, given back when it goes off,
  // so goods keep the layer the player's body and carrying ray ignore.
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> layersBeforeOutline_;

  // The record line and pose as of the last change: a shop full of boxes at
  // rest would otherwise format every box's line every frame.
  struct RecordCache {
    const engine::Transform* transform = nullptr;
    uint64_t version = 0;
    std::string name, title, icon;
    int32_t used = 0, count = 0;
    std::string head, line;
    WorldRecord::PoseText pose;
  };
  void RefreshRecord();
  RecordCache record_;
};
