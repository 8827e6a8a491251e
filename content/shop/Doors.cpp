#include "content/shop/Doors.h"

#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {

using engine::MeshKind;
using engine::Vector3;

namespace {

// One leaf with its hinge at the object's origin; `side` is +1 when the
// leaf reaches towards +x from its hinge, -1 towards -x.
Node Leaf(const Node& building, const char* name, const Vector3& hinge, float side) {
  constexpr float width = ShopDoors::OpeningHalfWidth - 0.02f;
  constexpr float height = ShopDoors::OpeningHeight - 0.02f;
  Node leaf = building.Child(name);
  leaf.At(hinge).Layer(Layers::Interactable);
  const float mid = side * width * 0.5f;
  leaf.Shape("Panel", MeshKind::Cube, {mid, height * 0.5f, 0}, {width - 0.04f, height - 0.02f, 0.05f}, Palette::Glass)
      ->GetComponent<engine::MeshRenderer>()
      ->GetMaterial()
      ->renderMode = engine::Material::RenderMode::Transparent;
  leaf.Shape("Frame_Top", MeshKind::Cube, {mid, height - 0.04f, 0}, {width, 0.08f, 0.08f}, Palette::DarkMetal);
  leaf.Shape("Frame_Bottom", MeshKind::Cube, {mid, 0.05f, 0}, {width, 0.1f, 0.08f}, Palette::DarkMetal);
  leaf.Shape("Frame_Hinge", MeshKind::Cube, {side * 0.03f, height * 0.5f, 0}, {0.06f, height, 0.08f}, Palette::DarkMetal);
  leaf.Shape("Frame_Edge", MeshKind::Cube, {side * (width - 0.03f), height * 0.5f, 0}, {0.06f, height, 0.08f},
             Palette::DarkMetal);
  // Push bars on both faces, by the meeting edge.
  for (float face : {-0.06f, 0.06f})
    leaf.Shape("Handle", MeshKind::Cube, {side * (width - 0.15f), 1.05f, face}, {0.04f, 0.45f, 0.04f}, Palette::Metal);
  // The collider on the leaf's own object: the aim recognises it as a door.
  leaf.Box({width, height, 0.1f}, {mid, height * 0.5f, 0});
  return leaf;
}

}  // namespace

std::vector<Node> ShopDoors::Build(const Node& building, float wallZ) {
  return {Leaf(building, LeftName, {-OpeningHalfWidth, 0, wallZ}, +1),
          Leaf(building, RightName, {OpeningHalfWidth, 0, wallZ}, -1)};
}

}  // namespace content
