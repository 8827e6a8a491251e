/*
 * Builds the visible model of one goods unit from primitive shapes under a given parent node. The
 * catalog entry's goods shape picks a recipe in a single switch; each recipe adds its coloured
 * parts and sets the size of the collider, and all but fruit and bread also print a label on the
 * front. The collider and the layer are put on once after the switch, so a recipe only has to draw
 * its parts and set its bounds.
 */
#include "content/art/GoodsModels.h"

#include "content/builder/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Mesh.h"

namespace content {

using engine::MeshKind;
using engine::Vector3;

namespace {

// A flat label standing proud of the front at `centre`, `size` across.
void Label(const Node& unit, const CatalogEntry& entry, const Vector3& centre, const Vector3& size) {
  // The label is a thin cube whose material is then switched to the label surface. In the box
  // recipe the body's front lies at z -0.21, so a label 0.01 thick centred at -0.215 spans -0.21
  // to -0.22: its back touches the body and its face stays clear of it. Callers pass sizes twice
  // as wide as high.
  Node label = unit.Shape("Label", MeshKind::Cube, centre, size, entry.model.color);
  auto* material = label->GetComponent<engine::MeshRenderer>()->GetMaterial();
  material->surface = engine::Material::Surface::Label;
  material->label = entry.name;
  material->labelIcon = entry.icon;
}

}  // namespace

Node GoodsModels::Build(const Node& parent, const CatalogEntry& entry) {
  const CatalogModel& model = entry.model;
  Node unit = parent.Child(model.name);
  const engine::Color c = model.color, a = model.accent;
  const engine::Color dark = engine::Color::Lerp(c, engine::Color::Black(), 0.35f);
  // Each recipe below replaces these bounds; a shape value without a recipe would keep them and
  // get a collider but no visible parts.
  Vector3 bounds{0.7f, Height, 0.7f};

  switch (model.goods) {
    case GoodsShape::Bag:
      unit.Shape("Body", MeshKind::Cube, {0, 0.45f, 0}, {0.72f, 0.9f, 0.36f}, c);
      unit.Shape("Crimp", MeshKind::Cube, {0, 0.94f, 0}, {0.74f, 0.1f, 0.2f}, a);
      Label(unit, entry, {0, 0.45f, -0.185f}, {0.56f, 0.28f, 0.01f});
      bounds = {0.74f, Height, 0.38f};
      break;
    case GoodsShape::Box:
      unit.Shape("Body", MeshKind::Cube, {0, 0.42f, 0}, {0.7f, 0.84f, 0.42f}, c);
      unit.Shape("Band", MeshKind::Cube, {0, 0.74f, -0.215f}, {0.7f, 0.1f, 0.01f}, a);
      Label(unit, entry, {0, 0.42f, -0.215f}, {0.62f, 0.31f, 0.01f});
      bounds = {0.7f, 0.84f, 0.44f};
      break;
    case GoodsShape::Can:
      // A cylinder's y size is half its height: this body is centred at 0.45 with 0.45 each way,
      // so it stands from 0 to 0.9. The top then covers 0.9 to 0.94, which is the height of the
      // bounds.
      unit.Shape("Body", MeshKind::Cylinder, {0, 0.45f, 0}, {0.55f, 0.45f, 0.55f}, c);
      unit.Shape("Top", MeshKind::Cylinder, {0, 0.92f, 0}, {0.5f, 0.02f, 0.5f}, engine::Color(0.8f, 0.8f, 0.82f, 1));
      unit.Shape("Stripe", MeshKind::Cylinder, {0, 0.5f, 0}, {0.56f, 0.08f, 0.56f}, a);
      Label(unit, entry, {0, 0.45f, -0.28f}, {0.32f, 0.16f, 0.01f});
      bounds = {0.56f, 0.94f, 0.56f};
      break;
    case GoodsShape::Bottle:
      unit.Shape("Body", MeshKind::Cylinder, {0, 0.33f, 0}, {0.42f, 0.33f, 0.42f}, c);
      unit.Shape("Neck", MeshKind::Cylinder, {0, 0.78f, 0}, {0.2f, 0.12f, 0.2f}, c);
      unit.Shape("Cap", MeshKind::Cylinder, {0, 0.94f, 0}, {0.22f, 0.05f, 0.22f}, a);
      unit.Shape("Band", MeshKind::Cylinder, {0, 0.36f, 0}, {0.43f, 0.1f, 0.43f}, a);
      Label(unit, entry, {0, 0.36f, -0.216f}, {0.26f, 0.13f, 0.01f});
      bounds = {0.43f, Height, 0.43f};
      break;
    case GoodsShape::Carton:
      unit.Shape("Body", MeshKind::Cube, {0, 0.38f, 0}, {0.5f, 0.76f, 0.5f}, c);
      // Turned by 45 degrees, the square block shows its diagonal, 0.36 × 1.414 = 0.51, about the
      // body's width of 0.5. Its lower half sinks into the body and the upper half forms the
      // ridge.
      unit.Shape("Gable", MeshKind::Cube, {0, 0.82f, 0}, {0.36f, 0.36f, 0.5f}, c).Euler({0, 0, 45});
      Label(unit, entry, {0, 0.4f, -0.255f}, {0.46f, 0.23f, 0.01f});
      bounds = {0.52f, Height, 0.52f};
      break;
    case GoodsShape::Jar:
      unit.Shape("Body", MeshKind::Cylinder, {0, 0.36f, 0}, {0.6f, 0.36f, 0.6f}, c);
      unit.Shape("Lid", MeshKind::Cylinder, {0, 0.78f, 0}, {0.62f, 0.06f, 0.62f}, a);
      Label(unit, entry, {0, 0.36f, -0.305f}, {0.34f, 0.17f, 0.01f});
      bounds = {0.62f, 0.84f, 0.62f};
      break;
    case GoodsShape::Fruit:
      unit.Shape("Body", MeshKind::Sphere, {0, 0.36f, 0}, {0.72f, 0.7f, 0.72f}, c);
      unit.Shape("Stem", MeshKind::Cylinder, {0, 0.76f, 0}, {0.05f, 0.07f, 0.05f}, dark);
      unit.Shape("Leaf", MeshKind::Sphere, {0.1f, 0.78f, 0}, {0.2f, 0.05f, 0.1f}, a);
      bounds = {0.72f, 0.84f, 0.72f};
      break;
    case GoodsShape::Bread:
      unit.Shape("Loaf", MeshKind::Cube, {0, 0.3f, 0}, {0.9f, 0.6f, 0.5f}, c);
      unit.Shape("Crust", MeshKind::Capsule, {0, 0.6f, 0}, {0.5f, 0.45f, 0.5f}, dark).Euler({0, 0, 90});
      unit.Shape("Slice", MeshKind::Cube, {0, 0.32f, -0.255f}, {0.8f, 0.5f, 0.01f}, a);
      bounds = {0.92f, 0.86f, 0.52f};
      break;
    case GoodsShape::Cup:
      unit.Shape("Body", MeshKind::Cylinder, {0, 0.3f, 0}, {0.6f, 0.3f, 0.6f}, c);
      unit.Shape("Rim", MeshKind::Cylinder, {0, 0.62f, 0}, {0.66f, 0.03f, 0.66f}, a);
      unit.Shape("Scoop", MeshKind::Sphere, {0, 0.72f, 0}, {0.5f, 0.35f, 0.5f}, a);
      Label(unit, entry, {0, 0.3f, -0.305f}, {0.32f, 0.16f, 0.01f});
      bounds = {0.66f, 0.9f, 0.66f};
      break;
    case GoodsShape::Tube:
      unit.Shape("Carton", MeshKind::Cube, {0, 0.2f, 0}, {0.9f, 0.4f, 0.32f}, c);
      unit.Shape("Band", MeshKind::Cube, {0.36f, 0.2f, -0.165f}, {0.12f, 0.4f, 0.01f}, a);
      // The label is moved left so that it ends at x 0.22, short of the band, which starts at
      // 0.30.
      Label(unit, entry, {-0.08f, 0.2f, -0.165f}, {0.6f, 0.3f, 0.01f});
      bounds = {0.9f, 0.4f, 0.34f};
      break;
  }
  // Centring the box at half its height puts its bottom at 0, the level the unit stands on.
  unit.Box(bounds, {0, bounds.y * 0.5f, 0});
  // Set last, when the parts exist as children, so that they can take the layer too.
  unit.LayerAll(Layers::Goods);
  return unit;
}

}  // namespace content
