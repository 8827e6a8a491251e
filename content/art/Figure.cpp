/*
 * Derives a body's proportions from its height and hangs the shapes on five joint nodes. Legs
 * attach to the body and arms to the torso, so bending the torso carries the arms along and leaves
 * the legs standing.
 */
#include "content/art/Figure.h"

#include "engine/render/Mesh.h"

namespace content {

using engine::MeshKind;
using engine::Vector3;

Figure::Joints Figure::Build(const Node& body, const Look& look) {
  const float h = look.height;
  const float hip = h * 0.5f, shoulder = h * 0.27f;  // the shoulder above the waist
  Joints j;
  for (float side : {-1.0f, 1.0f}) {
    Node leg = body.Child(side < 0 ? "Leg_L" : "Leg_R");
    leg.At({side * 0.09f, hip, 0});
    leg.Shape("Leg", MeshKind::Capsule, {0, -hip * 0.5f, 0}, {0.17f, hip * 0.5f, 0.22f}, look.trousers);
    // Taking the hip height back off puts the centre 0.04 above the floor, half the shoe's 0.08,
    // so the sole rests at zero.
    leg.Shape("Shoe", MeshKind::Cube, {0, -hip + 0.04f, 0.04f}, {0.13f, 0.08f, 0.26f},
              engine::Color::Lerp(look.trousers, engine::Color::Black(), 0.5f));
    (side < 0 ? j.legLeft : j.legRight) = leg;
  }
  j.torso = body.Child("Torso");
  j.torso.At({0, hip, 0});
  j.torso.Shape("Body", MeshKind::Capsule, {0, h * 0.12f, 0}, {0.46f, h * 0.2f, 0.3f}, look.shirt);
  j.torso.Shape("Head", MeshKind::Sphere, {0, h * 0.4f, 0}, {0.24f, 0.26f, 0.24f}, look.skin);
  // Sits 0.02 behind the head at equal depth, which leaves the face uncovered.
  j.torso.Shape("Hair", MeshKind::Sphere, {0, h * 0.415f, -0.02f}, {0.25f, 0.2f, 0.24f},
                engine::Color::Lerp(look.trousers, engine::Color::Black(), 0.6f));
  for (float side : {-1.0f, 1.0f}) {
    Node arm = j.torso.Child(side < 0 ? "Arm_L" : "Arm_R");
    // Measured from the waist: at height 1.7 that is 0.459 up, or 1.309 above the floor.
    arm.At({side * 0.28f, shoulder, 0});
    arm.Shape("Sleeve", MeshKind::Capsule, {0, -h * 0.15f, 0}, {0.1f, h * 0.16f, 0.1f}, look.shirt);
    arm.Shape("Hand", MeshKind::Sphere, {0, -h * 0.31f, 0}, {0.09f, 0.1f, 0.09f}, look.skin);
    (side < 0 ? j.armLeft : j.armRight) = arm;
  }
  return j;
}

}  // namespace content
