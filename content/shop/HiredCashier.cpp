/*
 * Builds a furniture piece that works as a staffed checkout. DrawDesk only adds boxes to a model,
 * while Equip turns the template piece into a working one by adding the clerk, the SideCashier
 * component, the goods slots and the arrival point. Equip's children go through one helper that
 * divides by the piece's scale, so their positions can be written in metres. The clerk has to be
 * built before Equip fetches its animator for the component.
 */
#include "content/shop/HiredCashier.h"

#include <string>

#include "content/art/Figure.h"
#include "content/art/FigurePose.h"
#include "content/builder/Palette.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/checkout/SideCashier.h"

namespace content {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

namespace {

constexpr MeshKind Cube = MeshKind::Cube;

// A child of the piece placed in metres above the floor, undoing the
// piece's own scale.
Node Placed(const Node& piece, std::string name, const Vector3& metres, const Vector3& scale) {
  Node child = piece.Child(std::move(name));
  // With a piece scale of 2 along x, 1 metre becomes local 0.5 and the child's own x scale 0.5, so
  // the two cancel out. No part of the scale may be zero.
  child.At({metres.x / scale.x, metres.y / scale.y, metres.z / scale.z})
      .Scale({1 / scale.x, 1 / scale.y, 1 / scale.z});
  return child;
}

void Clerk(const Node& clerk) {
  const Color shirt(0.2f, 0.55f, 0.45f, 1), trousers(0.18f, 0.2f, 0.25f, 1), skin(0.93f, 0.76f, 0.62f, 1);
  const float h = 1.68f;
  const Figure::Joints joints = Figure::Build(clerk, {shirt, trousers, skin, h});
  joints.torso.Shape("Apron", Cube, {0, h * 0.05f, 0.15f}, {0.36f, 0.45f, 0.02f}, Palette::Trim);
  auto* animator = clerk.Add<engine::Animator>();
  animator->AddState("Idle", 2.0f, true);
  animator->AddState("Scan", 0.8f);
  animator->AddTransition({"Scan", "Idle", {}, true, 1.0f, 0});
  FigurePose::AddTo(clerk, joints, animator);
}

}  // namespace

void HiredCashier::DrawDesk(const Node& model, const Color& color, const Color& accent) {
  model.Shape("Desk", Cube, {0, 0.5f, -0.3f}, {1.4f, 1.0f, 0.6f}, color);
  model.Shape("Top", Cube, {0, 1.0f, -0.3f}, {1.44f, 0.04f, 0.64f}, accent);
  model.Shape("Till", Cube, {0.5f, 1.15f, -0.15f}, {0.3f, 0.25f, 0.3f}, Palette::DarkMetal);
  model.Shape("TillScreen", Cube, {0.5f, 1.33f, -0.3f}, {0.26f, 0.16f, 0.03f}, Palette::Screen);
  model.Shape("Sign", Cube, {0, 0.6f, -0.605f}, {0.9f, 0.2f, 0.01f}, accent);
}

void HiredCashier::Equip(const Node& piece, const Vector3& scale) {
  Node clerk = Placed(piece, "Clerk", {0, 0, 0.3f}, scale);
  clerk.Euler({0, 180, 0});  // facing the desk and its queue
  Clerk(clerk);
  auto* cashier = piece.Add<SideCashier>();
  cashier->_anim = clerk->GetComponent<engine::Animator>();
  // Goods come to rest on the desk top at shelf size.
  for (int32_t i = 0; i < DeskSlots; ++i) {
    // The six slots run from x = -0.55 to 0.35; y = 1.02 is the upper face of the desk top, 0.04
    // thick and centred at 1.0.
    Node slot = Placed(piece, "DeskSlot_" + std::to_string(i + 1),
                       {-0.55f + 0.18f * static_cast<float>(i), 1.02f, -0.35f}, scale);
    // Replaces the scale that Placed has just set, so the slot measures 0.25 in each direction
    // whatever the piece's scale.
    slot.Scale({0.25f / scale.x, 0.25f / scale.y, 0.25f / scale.z});
    cashier->Slots.emplace_back(slot.T());
  }
  // Customers face the desk; the queue runs back from it.
  Node arrive = Placed(piece, "ArrivePoint", {0, 0, -QueueDistance}, scale);
  cashier->ArrivePoint = arrive.T();
}

}  // namespace content
