#include "content/shop/PlayerRig.h"

#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "content/shop/CarrySway.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterBody.h"
#include "engine/render/Camera.h"
#include "game/frame/KeshController.h"
#include "game/player/KeshCharacter.h"

namespace content {

KeshCharacter* PlayerRig::Build(const Node& player, const Node& start, KeshController* controller) {
  player.At(start.T()->Position());
  auto* body = player.Add<engine::CharacterBody>();
  body->SetRadius(0.35f);
  body->SetHeight(1.8f);
  body->SetCenter({0, 0.9f, 0});

  Node camera = player.Child("Main Camera");
  camera.At({0, EyeHeight, 0});
  camera->tag = "MainCamera";
  camera.Add<engine::Camera>()->nearClipPlane = 0.05f;
  camera.Add<engine::AudioListener>();
  Node holder = camera.Anchor("HolderBox", {0, -0.45f, 0.95f});
  holder.Add<CarrySway>();

  // A pink eraser block with a blue sleeve, low in the right of the view.
  Node eraser = camera.Child("Eraser");
  eraser.At({0.38f, -0.32f, 0.6f}).Euler({10, -20, 0});
  eraser.Shape("Block", engine::MeshKind::Cube, {0, 0, 0}, {0.08f, 0.05f, 0.18f}, Palette::Eraser);
  eraser.Shape("Sleeve", engine::MeshKind::Cube, {0, 0, 0.06f}, {0.085f, 0.055f, 0.07f}, Palette::Button);
  eraser.Active(false);

  auto* character = player.Add<KeshCharacter>();
  character->_Controller = body;
  character->_KeshController = controller;
  character->CameraTransform = camera.T();
  character->Eraser = eraser.T();
  character->HolderBox = holder.T();
  // While carrying, the aim looks past ghosts, drop markers and the goods
  // in the carried box.
  character->SkipMask = Layers::CarryingRaySkips;
  character->SpeedMovement = WalkSpeed;
  player.LayerAll(Layers::Player);
  return character;
}

}  // namespace content
