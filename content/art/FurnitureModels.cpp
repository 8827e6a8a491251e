#include "content/art/FurnitureModels.h"

#include <string>
#include <vector>

#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/shop/HiredCashier.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

namespace content {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

namespace {

// One row of slots: its board's top centre in metres above the floor, and
// how the level's price tags sit relative to that point.
struct LevelSpec {
  Vector3 boardTop;
  float width;
  float depth;
  float clearance;
  int32_t slots;
  Vector3 tagLeft;
  Vector3 tagRight;
  // Seen from above (a freezer basket): the level's box rises over the
  // unit's top instead of reaching out in front of it, and the tags keep
  // their given depth.
  bool fromAbove = false;
};

struct ShapeSpec {
  Vector3 size;  // width, height, depth in metres
  std::vector<LevelSpec> levels;
};

// Tags hang below the board's top at its front; their depth follows the unit's front.
LevelSpec Row(float y, float width, float depth, float clearance, int32_t slots) {
  return {{0, y, 0}, width, depth, clearance, slots, {-width * 0.5f + 0.2f, -0.045f, 0},
          {width * 0.5f - 0.2f, -0.045f, 0}};
}

ShapeSpec SpecOf(FurnitureShape shape) {
  switch (shape) {
    case FurnitureShape::Shelf: {
      ShapeSpec s{{2.0f, 1.9f, 0.6f}, {}};
      for (float y : {0.14f, 0.57f, 1.0f, 1.43f}) s.levels.push_back(Row(y, 1.9f, 0.56f, 0.4f, 6));
      return s;
    }
    case FurnitureShape::Rack: {
      ShapeSpec s{{1.6f, 2.1f, 0.5f}, {}};
      for (float y : {0.12f, 0.52f, 0.92f, 1.32f, 1.72f}) s.levels.push_back(Row(y, 1.5f, 0.46f, 0.36f, 5));
      return s;
    }
    case FurnitureShape::Fridge:
    case FurnitureShape::BigFridge: {
      const bool big = shape == FurnitureShape::BigFridge;
      ShapeSpec s{{big ? 1.8f : 0.9f, 2.0f, 0.7f}, {}};
      for (float y : {0.27f, 0.67f, 1.07f, 1.47f}) s.levels.push_back(Row(y, big ? 1.7f : 0.8f, 0.6f, 0.36f, big ? 8 : 4));
      for (auto& level : s.levels) {
        level.tagLeft.x = -level.width * 0.5f + 0.14f;
        level.tagRight.x = level.width * 0.5f - 0.14f;
      }
      return s;
    }
    case FurnitureShape::Freezer: {
      ShapeSpec s{{1.8f, 0.9f, 0.8f}, {}};
      // Two baskets, seen from above; their tags sit on the front face.
      for (float z : {-0.19f, 0.19f}) {
        LevelSpec level = Row(0.42f, 1.7f, 0.34f, 0.52f, 6);
        level.boardTop.z = z;
        level.fromAbove = true;
        const float frontFace = -0.4f - 0.03f - z;
        const float x = z < 0 ? -0.62f : 0.22f;
        level.tagLeft = {x, 0.36f, frontFace};
        level.tagRight = {x + 0.38f, 0.36f, frontFace};
        s.levels.push_back(level);
      }
      return s;
    }
    case FurnitureShape::Plant: return {{0.6f, 1.2f, 0.6f}, {}};
    // The desk at the front half, the clerk's standing room behind it.
    case FurnitureShape::Cashier: return {{1.4f, 1.9f, 1.2f}, {}};
  }
  return {{1, 1, 1}, {}};
}

Vector3 Divide(const Vector3& a, const Vector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

// Places children of the piece's root in metres, making up for the root's
// placing scale.
class Frame {
 public:
  Frame(Node root, Vector3 scale) : root_(root), scale_(scale) {}

  Vector3 ToRoot(const Vector3& metres) const { return Divide(metres, scale_); }
  // A child whose own space is in metres, its origin at `metres`.
  Node Child(std::string name, const Vector3& metres) const {
    Node child = root_.Child(std::move(name));
    child.At(ToRoot(metres)).Scale(Divide({1, 1, 1}, scale_));
    return child;
  }

 private:
  Node root_;
  Vector3 scale_;
};

constexpr MeshKind Cube = MeshKind::Cube;

// The visible body of a piece, in metres above the floor it stands on.
void DrawBody(const Node& model, const CatalogEntry& entry, const ShapeSpec& spec) {
  const Color c = entry.model.color, a = entry.model.accent;
  const float w = spec.size.x, h = spec.size.y, d = spec.size.z;
  switch (entry.model.furniture) {
    case FurnitureShape::Shelf:
    case FurnitureShape::Rack: {
      const bool rack = entry.model.furniture == FurnitureShape::Rack;
      const float post = rack ? 0.04f : 0.05f;
      // Wooden units show their boards' grain; racks are brushed metal.
      const auto surface = rack ? engine::Material::Surface::Metal : engine::Material::Surface::Wood;
      const float grain = rack ? 1.0f : 0.1f;
      model.Shape("Back", Cube, {0, h * 0.5f, d * 0.5f - 0.02f}, {w, h, 0.04f}, a).Surface(surface, grain * 2);
      model.Shape("Side_L", Cube, {-w * 0.5f + post * 0.5f, h * 0.5f, 0}, {post, h, d}, c).Surface(surface, grain);
      model.Shape("Side_R", Cube, {w * 0.5f - post * 0.5f, h * 0.5f, 0}, {post, h, d}, c).Surface(surface, grain);
      model.Shape("Top", Cube, {0, h - 0.02f, 0}, {w, 0.04f, d}, c).Surface(surface, grain);
      int i = 0;
      for (const auto& level : spec.levels)
        model.Shape("Board_" + std::to_string(++i), Cube, {0, level.boardTop.y - 0.015f, 0}, {w - 2 * post, 0.03f, d},
                    c).Surface(surface, grain);
      model.Shape("Kick", Cube, {0, 0.04f, -d * 0.5f + 0.02f}, {w, 0.08f, 0.04f}, a);
      break;
    }
    case FurnitureShape::Fridge:
    case FurnitureShape::BigFridge: {
      model.Shape("Back", Cube, {0, h * 0.5f, d * 0.5f - 0.03f}, {w, h, 0.06f}, c);
      model.Shape("Side_L", Cube, {-w * 0.5f + 0.03f, h * 0.5f, 0}, {0.06f, h, d}, c);
      model.Shape("Side_R", Cube, {w * 0.5f - 0.03f, h * 0.5f, 0}, {0.06f, h, d}, c);
      model.Shape("Top", Cube, {0, h - 0.1f, 0}, {w, 0.2f, d}, c);
      model.Shape("Sign", Cube, {0, h - 0.1f, -d * 0.5f - 0.005f}, {w * 0.8f, 0.12f, 0.01f}, a);
      model.Shape("Base", Cube, {0, 0.06f, 0}, {w, 0.12f, d}, c);
      int i = 0;
      for (const auto& level : spec.levels)
        model.Shape("Rack_" + std::to_string(++i), Cube, {0, level.boardTop.y - 0.01f, 0}, {w - 0.12f, 0.02f, d - 0.1f},
                    Palette::Metal);
      const int doors = entry.model.furniture == FurnitureShape::BigFridge ? 2 : 1;
      for (int k = 0; k < doors; ++k) {
        const float dw = w / static_cast<float>(doors);
        const float x = -w * 0.5f + dw * (static_cast<float>(k) + 0.5f);
        Node glass = model.Shape("Glass_" + std::to_string(k + 1), Cube, {x, h * 0.5f, -d * 0.5f + 0.01f},
                                 {dw - 0.06f, h - 0.36f, 0.02f}, Palette::Glass);
        glass->GetComponent<engine::MeshRenderer>()->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
        model.Shape("Handle_" + std::to_string(k + 1), Cube, {x + dw * 0.4f, h * 0.5f, -d * 0.5f - 0.02f},
                    {0.03f, 0.4f, 0.03f}, Palette::DarkMetal);
      }
      model.Shape("Light", Cube, {0, h - 0.22f, -0.05f}, {w - 0.2f, 0.02f, 0.05f}, Color(0.9f, 0.97f, 1, 1));
      break;
    }
    case FurnitureShape::Freezer: {
      model.Shape("Tub", Cube, {0, 0.22f, 0}, {w, 0.44f, d}, c);
      model.Shape("Front", Cube, {0, 0.66f, -d * 0.5f + 0.03f}, {w, 0.44f, 0.06f}, c);
      model.Shape("Rear", Cube, {0, 0.66f, d * 0.5f - 0.03f}, {w, 0.44f, 0.06f}, c);
      model.Shape("End_L", Cube, {-w * 0.5f + 0.03f, 0.66f, 0}, {0.06f, 0.44f, d}, c);
      model.Shape("End_R", Cube, {w * 0.5f - 0.03f, 0.66f, 0}, {0.06f, 0.44f, d}, c);
      model.Shape("Divider", Cube, {0, 0.66f, 0}, {w - 0.12f, 0.3f, 0.02f}, a);
      model.Shape("Stripe", Cube, {0, 0.3f, -d * 0.5f - 0.005f}, {w, 0.08f, 0.01f}, a);
      Node lid = model.Shape("Lid_Glass", Cube, {0, h - 0.01f, 0}, {w - 0.1f, 0.02f, d - 0.1f}, Palette::Glass);
      lid->GetComponent<engine::MeshRenderer>()->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
      break;
    }
    case FurnitureShape::Plant: {
      model.Shape("Pot", MeshKind::Cylinder, {0, 0.2f, 0}, {0.45f, 0.2f, 0.45f}, a);
      model.Shape("Soil", MeshKind::Cylinder, {0, 0.39f, 0}, {0.4f, 0.01f, 0.4f}, Palette::DarkWood);
      model.Shape("Stem", MeshKind::Cylinder, {0, 0.6f, 0}, {0.05f, 0.22f, 0.05f}, Palette::DarkWood);
      model.Shape("Leaves", MeshKind::Sphere, {0, 0.9f, 0}, {0.55f, 0.5f, 0.55f}, c);
      model.Shape("Leaves_L", MeshKind::Sphere, {-0.16f, 0.78f, 0.06f}, {0.32f, 0.3f, 0.32f},
                  Color::Lerp(c, Color::Black(), 0.2f));
      model.Shape("Leaves_R", MeshKind::Sphere, {0.15f, 0.8f, -0.08f}, {0.32f, 0.3f, 0.32f},
                  Color::Lerp(c, Color::White(), 0.15f));
      break;
    }
    case FurnitureShape::Cashier: HiredCashier::DrawDesk(model, c, a); break;
  }
}

// A price tag: a plate the aim can hit, with the level's price printed on it.
engine::Text* PriceTag(const Node& level, std::string name, const Vector3& position) {
  Node tag = level.Child(std::move(name));
  tag.At(position);
  // Large enough to read from where the player stands at the shelf.
  tag.Box({0.21f, 0.085f, 0.03f});
  tag.Shape("Plate", Cube, {0, 0, 0}, {0.2f, 0.08f, 0.01f}, Palette::PriceCard);
  Node canvas = Ui::WorldCanvas(tag, "Label", {200, 80}, 0.001f);
  canvas.At({0, 0, -0.016f});
  return Ui::Label(canvas, "Price", "", UiRect::Center({0, 0}, {196, 80}), 66, engine::TextAnchor::MiddleCenter,
                   Palette::TextDark);
}

// `unitFront`: the z of the unit's front face, in metres.
TriggerShelf* BuildLevel(const Frame& frame, int32_t index, const LevelSpec& spec, float unitFront) {
  const std::string n = std::to_string(index);
  Node level = frame.Child("Level_" + n, spec.boardTop);
  auto* shelf = level.Add<TriggerShelf>();
  // The level's box stands out a little beyond the unit's own box and the
  // tags beyond the level's, so the aim finds the tag, then the level, and
  // the unit only around them.
  if (spec.fromAbove) {
    level.Box({spec.width - 0.04f, spec.clearance, spec.depth}, {0, spec.clearance * 0.5f, 0});
  } else {
    const float zMin = unitFront - 0.025f - spec.boardTop.z, zMax = spec.depth * 0.5f - 0.02f;
    level.Box({spec.width - 0.04f, spec.clearance, zMax - zMin}, {0, spec.clearance * 0.5f, (zMin + zMax) * 0.5f});
  }
  Vector3 tagLeft = spec.tagLeft, tagRight = spec.tagRight;
  if (!spec.fromAbove) tagLeft.z = tagRight.z = unitFront - 0.045f - spec.boardTop.z;

  const float step = spec.width / static_cast<float>(spec.slots);
  for (int32_t j = 0; j < spec.slots; ++j) {
    const float x = -spec.width * 0.5f + step * (static_cast<float>(j) + 0.5f);
    Node slot = level.Anchor("Slot_" + n + "_" + std::to_string(j + 1), {x, 0, -0.02f});
    slot.Scale(FurnitureModels::SlotScale);
    shelf->SlotsMenu.emplace_back(slot.Get());
  }

  // A frame round the level's opening: it marks the level without a tint
  // over the goods standing in it.
  Node highlight = level.Child("Highlight");
  {
    const float w = spec.width - 0.06f, h = spec.clearance * 0.95f, bar = 0.025f;
    const float z = -0.02f - spec.depth * 0.5f;
    const Color green = Palette::HighlightFrame;
    highlight.Shape("Bottom", Cube, {0, bar * 0.5f, z}, {w, bar, bar}, green);
    highlight.Shape("Top", Cube, {0, h - bar * 0.5f, z}, {w, bar, bar}, green);
    highlight.Shape("Left", Cube, {(bar - w) * 0.5f, h * 0.5f, z}, {bar, h, bar}, green);
    highlight.Shape("Right", Cube, {(w - bar) * 0.5f, h * 0.5f, z}, {bar, h, bar}, green);
  }
  highlight.Active(false);
  shelf->ToggleShelf = highlight.Get();

  shelf->Prices.emplace_back(PriceTag(level, "PriceBG", tagLeft));
  shelf->Prices.emplace_back(PriceTag(level, "PriceTag", tagRight));
  return shelf;
}

void MakeGhostly(const Node& ghost) {
  for (auto* renderer : ghost->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (auto& material : renderer->Materials()) {
      material.renderMode = engine::Material::RenderMode::Transparent;
      material.SetMainColor(Palette::GhostFree);
    }
}

}  // namespace

int32_t FurnitureModels::SlotCount(FurnitureShape shape) {
  int32_t n = 0;
  for (const auto& level : SpecOf(shape).levels) n += level.slots;
  return n;
}

FurniturePiece FurnitureModels::Build(const Node& templates, const CatalogEntry& entry) {
  const ShapeSpec spec = SpecOf(entry.model.furniture);
  const Vector3 scale = entry.delivery == Delivery::BigBox ? BigBoxScale : Vector3::One();
  const Vector3& size = spec.size;

  // The ghost shows the piece as placed: true size, no scale to undo.
  Node ghost = templates.Child("Ghost_" + entry.model.name);
  Node ghostModel = ghost.Child("Model");
  DrawBody(ghostModel, entry, spec);
  MakeGhostly(ghost);
  ghost.Trigger(size, {0, size.y * 0.5f, 0});
  ghost.LayerAll(Layers::Ghost);

  Node piece = templates.Child(entry.model.name);
  Frame frame(piece, scale);
  Node model = piece.Child("Model");
  model.At(frame.ToRoot({0, 0, 0})).Scale(Divide({1, 1, 1}, scale));
  DrawBody(model, entry, spec);
  piece.Box(Divide(size, scale), frame.ToRoot({0, size.y * 0.5f, 0}));

  auto* reference = piece.Add<KeshReference>();
  reference->Interactable = ghost.Get();

  if (!spec.levels.empty()) {
    auto* unit = piece.Add<KeshShelf>();
    int32_t i = 0;
    for (const auto& level : spec.levels) unit->Shelfs.emplace_back(BuildLevel(frame, ++i, level, -size.z * 0.5f));
    // A shopping customer stands in front of the unit, facing it.
    Node point = frame.Child("PointTarget", {0, 0, -size.z * 0.5f - 0.75f});
    unit->PointTarget = point.Get();
  }
  if (entry.model.furniture == FurnitureShape::Cashier) HiredCashier::Equip(piece, scale);
  piece.Layer(Layers::Furniture);
  return {piece, ghost};
}

}  // namespace content
