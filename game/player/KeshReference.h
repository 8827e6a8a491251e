#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine
class KeshController;

// On every placeable piece of furniture: shows the see-through ghost while
// the player moves the piece, and keeps the piece's world record in step
// with where it stands.
class KeshReference : public engine::Component {
  ENGINE_COMPONENT(KeshReference)
 public:
  // The ghost always stands at this floor height, whatever the ray hit.
  static constexpr float GhostHeight = 0.2420732f;

  engine::Ref<KeshController> _Controller;
  // Template of the ghost: the piece's see-through copy with a collider.
  engine::Ref<engine::GameObject> Interactable;
  // The live ghost; empty while the piece is not being moved.
  engine::Ref<engine::Transform> MovingGhost;
  // Euler angles (degrees) given to the ghost; the turn buttons add 90 to y.
  engine::Vector3 RotationTo;
  engine::Vector3 Velocity;
  // The ghost's spot is valid (last verdict of the overlap test).
  bool IsTranscripted = true;
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;
  // Pose last saved to the world record.
  engine::Vector3 PositionMe;
  engine::Vector3 RotationMe;
  // The piece's world record line.
  std::string IDIInformation;
  std::string ItemName;
  // A piece whose icon has no name is never saved.
  engine::Sprite IconItem;
  float TimeToCheck = 0.2f;
  bool IsAdded = false;
  int32_t CountItems = 0;
  int32_t IsUsed = 0;

  // Called every frame by the dispatcher while the piece is being moved,
  // with the look ray's hit point. `action` has no effect.
  void SetPositionGhost(const engine::Vector3& pos, bool action);
  // Puts the piece where the ghost stands and ends the move.
  void DropIt();

  // The ghost's spot overlaps a door, wall, road or the trash areas.
  bool IsGhostBlocked() const;
  // The world record line of the piece as it stands now.
  std::string BuildRecordLine() const;
  // Adds the piece's world record (and loads its shelf levels) now rather
  // than after TimeToCheck, for whoever makes it in a batch of saves.
  void Register();

 protected:
  void Wake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void SaveRecord();
  void ReloadShelfLevels();
  void PaintGhost(bool valid);
};
