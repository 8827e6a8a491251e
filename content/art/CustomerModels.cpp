#include "content/art/CustomerModels.h"

#include <string>

#include "content/art/Figure.h"
#include "content/art/FigurePose.h"
#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"

namespace content {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

namespace {

struct Look {
  const char* name;
  Color shirt;
  Color trousers;
  Color skin;
  float height;
};

void Animate(const Node& customer) {
  auto* animator = customer.Add<engine::Animator>();
  animator->AddParameter("Speed", engine::Animator::ParameterType::Float);
  animator->AddState("Locomotion", 1.0f, true);
  animator->AddState("HighPick", 4.6f);
  animator->AddState("MiddlePick", 4.4f);
  animator->AddState("LowPick", 4.8f);
  animator->AddState("HoldCard", 2.0f, true);
  animator->AddState("HipWaitNoMirror", 2.0f);
  for (const char* state : {"HighPick", "MiddlePick", "LowPick", "HipWaitNoMirror"})
    animator->AddTransition({state, "Locomotion", {}, true, 1.0f, 0});
  // Carrying the paper bag out is a pose on a layer of its own.
  const int32_t carry = animator->AddLayer("Carry", 0);
  animator->AddState("CarryBag", 1.0f, true, carry);
}

Node Customer(const Node& templates, const Look& look) {
  Node c = templates.Child(look.name);
  const float h = look.height;
  c.Add<engine::CapsuleCollider>(CustomerModels::Radius, h, Vector3{0, h * 0.5f, 0});
  c.Layer(Layers::Customers);
  auto* agent = c.Add<engine::NavMeshAgent>();
  agent->radius = CustomerModels::Radius;
  agent->height = h;
  agent->speed = 2.2f;
  agent->angularSpeed = 360;
  agent->stoppingDistance = 0.05f;
  Animate(c);
  c.Add<engine::BlobShadow>(0.38f);

  const Figure::Joints joints = Figure::Build(c, {look.shirt, look.trousers, look.skin, h});
  auto* pose = FigurePose::AddTo(c, joints, c->GetComponent<engine::Animator>());

  // Props, all hidden until their moment.
  // The crate is drawn by the basket itself: its children are the slots only.
  Node basket = c.Child("Shopping Basket");
  const Vector3 crate{0.36f, 0.18f, 0.26f};
  basket.At({0.32f, h * 0.42f, 0.22f}).Scale(crate);
  basket.Mesh(MeshKind::Cube, Palette::ButtonStop);
  for (int32_t i = 0; i < CustomerModels::BasketSlots; ++i) {
    const Vector3 at{-0.11f + 0.11f * static_cast<float>(i % 3), -0.05f, -0.06f + 0.12f * static_cast<float>(i / 3)};
    Node slot = basket.Anchor("BasketSlot_" + std::to_string(i + 1), {at.x / crate.x, at.y / crate.y, at.z / crate.z});
    slot.Scale({0.16f / crate.x, 0.16f / crate.y, 0.16f / crate.z});
  }
  basket.Active(false);

  Node bag = c.Child("Paper bag");
  bag.At({-0.32f, h * 0.4f, 0.1f});
  bag.Mesh(MeshKind::Cube, Palette::Cardboard)->SetEnabled(false);
  bag.Scale({0.28f, 0.34f, 0.18f});
  bag.Active(false);

  // The card and the cash the player aims at to take the payment: held out
  // in the left hand over the counter, larger than life so they read at a
  // glance. A customer waits at the counter side-on (it queued along the
  // counter), so they face sideways, and the aim finds them from any side.
  const auto holdOut = [&](const std::string& name) {
    Node held = c.Child(name);
    held.At({-0.2f, h * 0.7f, 0.42f});
    held.Shape("Forearm", MeshKind::Capsule, {0, -0.09f, -0.18f}, {0.08f, 0.13f, 0.08f}, look.shirt).Euler({90, 0, 0});
    held.Shape("Hand", MeshKind::Sphere, {0, -0.09f, -0.03f}, {0.1f, 0.09f, 0.11f}, look.skin);
    held.Box({0.3f, 0.24f, 0.3f});
    return held;
  };
  Node card = holdOut("Bankcard");
  card.Shape("Card", MeshKind::Cube, {0, 0, 0}, {0.012f, 0.16f, 0.25f}, Color(0.95f, 0.8f, 0.25f, 1));
  card.Shape("Stripe", MeshKind::Cube, {0, 0.04f, 0}, {0.016f, 0.03f, 0.25f}, Palette::TextDark);
  card.Active(false);
  Node cash = holdOut("CashHandy");
  cash.Shape("Notes", MeshKind::Cube, {0, 0, 0}, {0.04f, 0.14f, 0.27f}, Color(0.45f, 0.75f, 0.45f, 1));
  cash.Shape("Band", MeshKind::Cube, {0, 0, 0}, {0.045f, 0.145f, 0.06f}, Palette::CardLight);
  cash.Active(false);
  pose->basket = basket.Get();
  pose->bag = bag.Get();
  pose->card = card.Get();
  pose->cash = cash.Get();
  return c;
}

}  // namespace

std::vector<Node> CustomerModels::Build(const Node& templates) {
  const Look looks[] = {
      {"Customer_A", Color(0.85f, 0.3f, 0.3f, 1), Color(0.2f, 0.25f, 0.4f, 1), Color(0.96f, 0.8f, 0.66f, 1), 1.72f},
      {"Customer_B", Color(0.25f, 0.55f, 0.8f, 1), Color(0.3f, 0.3f, 0.32f, 1), Color(0.87f, 0.67f, 0.5f, 1), 1.64f},
      {"Customer_C", Color(0.95f, 0.75f, 0.25f, 1), Color(0.35f, 0.25f, 0.2f, 1), Color(0.7f, 0.5f, 0.36f, 1), 1.8f},
  };
  std::vector<Node> models;
  Node folder = templates.Child("Customers");
  for (const Look& look : looks) models.push_back(Customer(folder, look));
  return models;
}

}  // namespace content
