/*
 * Builds the small open carton and the big solid one that deliveries come in, plus a drop marker
 * and a dust puff. Build makes the marker and the puff first because both boxes point to the same
 * two objects. Each box then gets its rigidbody and collider, its drawing under a RenderObject
 * child, and a KeshBox wired to those parts, and is hidden last. The small box carries twelve slot
 * anchors, while the big one has a canvas for a picture instead.
 */
#include "content/shop/BoxTemplates.h"

#include <string>

#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "engine/animation/LegacyAnimation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/stock/KeshBox.h"

namespace content {

using engine::MeshKind;
using engine::Vector3;

namespace {

constexpr MeshKind Cube = MeshKind::Cube;
constexpr auto Board = engine::Material::Surface::Cardboard;

// Cardboard walls around an open top, `size` outside, centred on `body`'s origin.
void Carton(const Node& body, const Vector3& size) {
  // t is the wall thickness; each wall is shifted inwards by half of it, so the carton's outside
  // stays exactly `size`.
  const float w = size.x, h = size.y, d = size.z, t = 0.02f;
  body.Shape("Bottom", Cube, {0, -h * 0.5f + t * 0.5f, 0}, {w, t, d}, Palette::CardboardDark).Surface(Board);
  body.Shape("Side_Front", Cube, {0, 0, -d * 0.5f + t * 0.5f}, {w, h, t}, Palette::Cardboard).Surface(Board);
  body.Shape("Side_Back", Cube, {0, 0, d * 0.5f - t * 0.5f}, {w, h, t}, Palette::Cardboard).Surface(Board);
  // The side walls fit between the front and back ones, hence the 2 * t: a depth of 0.55 leaves
  // 0.51, and no walls overlap at the corners.
  body.Shape("Side_Left", Cube, {-w * 0.5f + t * 0.5f, 0, 0}, {t, h, d - 2 * t}, Palette::Cardboard).Surface(Board);
  body.Shape("Side_Right", Cube, {w * 0.5f - t * 0.5f, 0, 0}, {t, h, d - 2 * t}, Palette::Cardboard).Surface(Board);
  // Centred half its own thickness out from the front wall, so the tape lies on the surface
  // instead of sharing its plane.
  body.Shape("Tape", Cube, {0, 0, -d * 0.5f - 0.002f}, {0.08f, h, 0.004f}, Palette::Tape);
}

engine::LegacyAnimation* LidClips(const Node& box) {
  auto* anim = box.Add<engine::LegacyAnimation>();
  // Opening and closing are played on request; a clip must not start just because the box appears.
  anim->playAutomatically = false;
  anim->AddClip("Open", 0.4f);
  anim->AddClip("Close", 0.4f);
  return anim;
}

// Where a carried box will land: a see-through outline of its footprint.
Node DropMarker(const Node& templates) {
  Node marker = templates.Child("DropMarker");
  // The marker stands at the fixed drop height; its plate sits just above the raised floor.
  auto* plate = marker.Shape("Plate", Cube, {0, -0.125f, 0}, {0.72f, 0.02f, 0.57f}, Palette::GhostFree)
                    ->GetComponent<engine::MeshRenderer>();
  plate->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
  auto* frame = marker.Shape("Frame", Cube, {0, 0, 0}, {0.72f, 0.36f, 0.57f}, Palette::GhostFree.WithAlpha(0.15f))
                    ->GetComponent<engine::MeshRenderer>();
  // An alpha of 0.15 needs transparent mode to show; an opaque material would draw a solid block.
  frame->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
  marker.LayerAll(Layers::Ghost);
  return marker;
}

// The puff of dust a dropped box lands in.
Node DropPuff(const Node& templates) {
  Node puff = templates.Child("DropPuff");
  const Vector3 spots[] = {{0, 0, 0}, {0.25f, 0.05f, 0.1f}, {-0.22f, 0.04f, -0.12f}, {0.08f, 0.1f, -0.25f},
                           {-0.1f, 0.06f, 0.24f}};
  int i = 0;
  for (const auto& spot : spots) {
    // Counts up before use, so the spheres are named Dust_1 to Dust_5.
    auto* r = puff.Shape("Dust_" + std::to_string(++i), MeshKind::Sphere, spot, {0.22f, 0.16f, 0.22f},
                         engine::Color(0.85f, 0.82f, 0.76f, 0.6f))
                  ->GetComponent<engine::MeshRenderer>();
    r->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
  }
  puff.LayerAll(Layers::Ghost);
  return puff;
}

}  // namespace

BoxTemplateSet BoxTemplates::Build(const Node& templates) {
  Node marker = DropMarker(templates);
  Node puff = DropPuff(templates);

  // Small box: twelve slots in a 4 × 3 grid on its floor.
  Node small = templates.Child("Interactive Box");
  {
    const Vector3 size{0.7f, 0.36f, 0.55f};
    small.Add<engine::Rigidbody>()->SetMass(3);
    small.Box(size);
    Node body = small.Child("RenderObject");
    Carton(body, size);
    body.Shape("Flap_Left", Cube, {-0.26f, 0.2f, 0}, {0.02f, 0.22f, 0.5f}, Palette::Cardboard).Euler({0, 0, 35}).Surface(Board);
    body.Shape("Flap_Right", Cube, {0.26f, 0.2f, 0}, {0.02f, 0.22f, 0.5f}, Palette::Cardboard).Euler({0, 0, -35}).Surface(Board);
    small.Add<engine::BlobShadow>(0.45f);
    auto* box = small.Add<KeshBox>();
    Node slots = small.Child("Slots");
    for (int32_t i = 0; i < SmallSlots; ++i) {
      // Column i % 4 and row i / 4: slot 0 stands at (-0.24, -0.16), slot 5 at (-0.08, 0) and slot
      // 11 at (0.24, 0.16).
      const float x = -0.24f + 0.16f * static_cast<float>(i % 4);
      const float z = -0.16f + 0.16f * static_cast<float>(i / 4);
      // The height is the top face of the carton's floor: -0.18 + 0.02 = -0.16.
      box->Slots.emplace_back(slots.Anchor("Slot_" + std::to_string(i + 1), {x, -size.y * 0.5f + 0.02f, z}).Get());
    }
    box->RenderObject = body.Get();
    box->InterractiveBox = marker.Get();
    box->ExplosionEffect = puff.Get();
    box->_Anim = LidClips(small);
    small.LayerAll(Layers::SmallBox);
    small.Active(false);
  }

  // Big box: one piece of furniture, its picture printed on the front.
  Node big = templates.Child("BigBox");
  {
    const Vector3 size{1.2f, 1.0f, 1.0f};
    big.Add<engine::Rigidbody>()->SetMass(12);
    big.Box(size);
    Node body = big.Child("RenderObject");
    body.Shape("Carton", Cube, {0, 0, 0}, size, Palette::Cardboard).Surface(Board);
    big.Add<engine::BlobShadow>(0.8f);
    body.Shape("Tape_Top", Cube, {0, size.y * 0.5f + 0.002f, 0}, {0.12f, 0.004f, size.z}, Palette::Tape);
    body.Shape("Tape_Front", Cube, {0, 0, -size.z * 0.5f - 0.002f}, {0.12f, size.y, 0.004f}, Palette::Tape);
    // 400 units at 0.0015 make a picture 0.6 wide on the 1.2 wide front.
    Node canvas = Ui::WorldCanvas(big, "Canvas", {400, 400}, 0.0015f);
    // At z = -0.51 the canvas clears the front tape, whose outer face is at -0.504.
    canvas.At({0, 0.05f, -size.z * 0.5f - 0.01f});
    Ui::Picture(canvas, "Icon", {}, UiRect::Center({0, 0}, {400, 400}));
    auto* box = big.Add<KeshBox>();
    box->RenderObject = body.Get();
    box->InterractiveBox = marker.Get();
    box->ExplosionEffect = puff.Get();
    box->_Anim = LidClips(big);
    big.LayerAll(Layers::BigBox);
    big.Active(false);
  }
  return {small, big};
}

}  // namespace content
