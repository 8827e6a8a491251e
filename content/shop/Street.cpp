#include "content/shop/Street.h"

#include <string>

#include "content/builder/Palette.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;
using Surface = engine::Material::Surface;

namespace {

constexpr MeshKind Cube = MeshKind::Cube;
constexpr float RoadNear = -11, RoadFar = -17;  // the road's edges along z
constexpr float FacadeZ = -21;                  // the houses' fronts

// A piece of the street: drawn, never moved, its light baked coarsely
// (seen from the shop, across the road); its shadows in the sun's map
// would cost high quality more than they show.
Node Piece(const Node& parent, std::string name, MeshKind kind, const Vector3& position, const Vector3& size,
           const Color& color) {
  Node piece = parent.Shape(std::move(name), kind, position, size, color);
  piece.Static();
  piece->GetComponent<engine::MeshRenderer>()->scaleInLightmap = 0.25f;
  piece->GetComponent<engine::MeshRenderer>()->castShadows = false;
  return piece;
}

// Ground spanning x0..x1, z0..z1, its top `top` above the world's ground.
void Ground(const Node& parent, std::string name, float x0, float x1, float z0, float z1, float top, const Color& color,
            Surface surface, float scale) {
  Piece(parent, std::move(name), Cube, {(x0 + x1) * 0.5f, top - 0.1f, (z0 + z1) * 0.5f}, {x1 - x0, 0.2f, z1 - z0}, color)
      .Surface(surface, scale);
}

void Tree(const Node& parent, const Vector3& at, float height) {
  Node tree = parent.Child("Tree");
  tree.At(at);
  Piece(tree, "Trunk", MeshKind::Cylinder, {0, height * 0.3f, 0}, {0.22f, height * 0.3f, 0.22f},
        Color(0.38f, 0.27f, 0.18f, 1));
  const float crown = height * 0.55f;
  Piece(tree, "Crown", MeshKind::Sphere, {0, height * 0.7f, 0}, {crown, crown * 1.1f, crown}, Color(0.36f, 0.62f, 0.30f, 1))
      .Surface(Surface::Grass, 1);
}

void StreetLamp(const Node& parent, const Vector3& at, float facing) {
  Node lamp = parent.Child("StreetLamp");
  lamp.At(at);
  const Color pole = Color(0.22f, 0.24f, 0.26f, 1);
  Piece(lamp, "Pole", MeshKind::Cylinder, {0, 2.5f, 0}, {0.12f, 2.5f, 0.12f}, pole).Surface(Surface::Metal, 1);
  Piece(lamp, "Arm", Cube, {0, 4.95f, facing * 0.6f}, {0.08f, 0.08f, 1.2f}, pole);
  Piece(lamp, "Head", Cube, {0, 4.88f, facing * 1.15f}, {0.3f, 0.12f, 0.5f}, Color(0.92f, 0.92f, 0.85f, 1));
}

void Car(const Node& parent, const Vector3& at, const Color& paint) {
  Node car = parent.Child("ParkedCar");
  car.At(at);
  const Color glass(0.18f, 0.24f, 0.30f, 1), tyre(0.08f, 0.08f, 0.09f, 1);
  Piece(car, "Body", Cube, {0, 0.55f, 0}, {4.2f, 0.7f, 1.8f}, paint).Surface(Surface::Metal, 2);
  Piece(car, "Cabin", Cube, {-0.2f, 1.15f, 0}, {2.3f, 0.55f, 1.65f}, glass);
  Piece(car, "Roof", Cube, {-0.2f, 1.44f, 0}, {2.2f, 0.05f, 1.6f}, paint);
  for (float x : {-1.35f, 1.35f})
    for (float z : {-0.8f, 0.8f})
      Piece(car, "Wheel", MeshKind::Cylinder, {x, 0.34f, z}, {0.64f, 0.12f, 0.64f}, tyre).Euler({90, 0, 0});
}

struct House {
  float x0, x1, height;
  Color wall, awning;
};

// A house across the road, its front at FacadeZ facing the shop: rows of
// windows above a shop front with an awning.
void HouseFront(const Node& parent, const House& h) {
  Node house = parent.Child("House");
  const float width = h.x1 - h.x0, cx = (h.x0 + h.x1) * 0.5f;
  house.At({cx, 0, FacadeZ});
  Piece(house, "Walls", Cube, {0, h.height * 0.5f, -5}, {width, h.height, 10}, h.wall).Surface(Surface::Paint, 1);
  Piece(house, "Cornice", Cube, {0, h.height - 0.15f, 0.1f}, {width, 0.3f, 0.2f},
        Color::Lerp(h.wall, Color::White(), 0.4f));
  // The shop front: a dark window, a door, the awning over them.
  const Color glass(0.20f, 0.27f, 0.33f, 1);
  Piece(house, "ShopWindow", Cube, {-0.6f, 1.5f, 0.02f}, {width - 3.6f, 1.8f, 0.04f}, glass);
  Piece(house, "ShopDoor", Cube, {width * 0.5f - 1.2f, 1.1f, 0.02f}, {1.1f, 2.2f, 0.04f},
        Color::Lerp(glass, Color::Black(), 0.3f));
  Piece(house, "Awning", Cube, {0, 2.85f, 0.7f}, {width - 0.6f, 0.08f, 1.5f}, h.awning).Euler({-15, 0, 0});
  // Windows on each floor above.
  const Color pane(0.55f, 0.68f, 0.80f, 1), frame = Color::Lerp(h.wall, Color::White(), 0.55f);
  const int across = static_cast<int>(width / 2.6f);
  for (float y = 4.6f; y + 1.4f < h.height; y += 3)
    for (int i = 0; i < across; ++i) {
      const float x = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(across);
      Piece(house, "Frame", Cube, {x, y, 0.02f}, {1.3f, 1.6f, 0.04f}, frame);
      Piece(house, "Pane", Cube, {x, y, 0.05f}, {1.1f, 1.4f, 0.04f}, pane);
    }
}

}  // namespace

void Street::Build(const Node& world) {
  const Color kerb(0.70f, 0.70f, 0.68f, 1), paving(0.60f, 0.59f, 0.56f, 1);
  // The kerbs on both sides of the road, and a crossing in front of the door.
  Piece(world, "Kerb", Cube, {0, 0.06f, RoadNear - 0.1f}, {32, 0.12f, 0.2f}, kerb);
  Piece(world, "Kerb", Cube, {0, 0.06f, RoadFar + 0.1f}, {80, 0.12f, 0.2f}, kerb);
  for (int i = 0; i < 7; ++i)
    Piece(world, "Crossing", Cube, {-2.7f + 0.9f * static_cast<float>(i), 0.006f, (RoadNear + RoadFar) * 0.5f},
          {0.5f, 0.012f, 5.2f}, Palette::RoadLine);
  // The road runs on past the shop's plot, and the far pavement along it.
  Ground(world, "Road_West", -40, -16, RoadFar, RoadNear, 0, Palette::Road, Surface::Asphalt, 4);
  Ground(world, "Road_East", 16, 40, RoadFar, RoadNear, 0, Palette::Road, Surface::Asphalt, 4);
  Ground(world, "Pavement_Far", -40, 40, FacadeZ, RoadFar, 0.12f, paving, Surface::Tiles, 0.6f);
  // Grass to the horizon on the shop's side, just under the plot's own ground.
  Ground(world, "Field", -40, 40, RoadNear, 30, -0.01f, Palette::Grass, Surface::Grass, 3);

  const House houses[] = {
      {-34, -23, 9, Color(0.72f, 0.42f, 0.34f, 1), Color(0.20f, 0.45f, 0.30f, 1)},
      {-23, -13, 12, Color(0.86f, 0.80f, 0.66f, 1), Color(0.80f, 0.25f, 0.20f, 1)},
      {-13, -4, 7.5f, Color(0.62f, 0.70f, 0.76f, 1), Color(0.95f, 0.70f, 0.20f, 1)},
      {-4, 7, 10.5f, Color(0.80f, 0.62f, 0.48f, 1), Color(0.22f, 0.40f, 0.70f, 1)},
      {7, 17, 8.5f, Color(0.90f, 0.88f, 0.82f, 1), Color(0.70f, 0.20f, 0.35f, 1)},
      {17, 28, 11.5f, Color(0.58f, 0.55f, 0.50f, 1), Color(0.25f, 0.55f, 0.55f, 1)},
      {28, 38, 8, Color(0.76f, 0.50f, 0.40f, 1), Color(0.85f, 0.55f, 0.15f, 1)},
  };
  for (const House& h : houses) HouseFront(world, h);

  for (float x : {-24.0f, -15.0f, -6.0f, 6.0f, 15.0f, 24.0f}) Tree(world, {x, 0.12f, FacadeZ + 1.6f}, 5);
  for (float x : {-12.0f, 9.0f}) Tree(world, {x, 0, RoadNear + 0.7f}, 4.2f);
  for (float x : {-10.0f, 10.0f, 30.0f}) StreetLamp(world, {x, 0.12f, RoadFar - 0.5f}, 1);
  for (float x : {-6.0f, 14.0f}) StreetLamp(world, {x, 0, RoadNear + 0.4f}, -1);

  Car(world, {-9.5f, 0, RoadFar + 1.3f}, Color(0.70f, 0.14f, 0.12f, 1));
  Car(world, {7.5f, 0, RoadFar + 1.3f}, Color(0.85f, 0.86f, 0.88f, 1));
  Car(world, {22, 0, RoadNear - 1.3f}, Color(0.16f, 0.30f, 0.55f, 1));

  // The neighbours on either side, set back behind their own lawns.
  Piece(world, "Neighbour_West", Cube, {-28, 4, 4}, {12, 8, 14}, Color(0.78f, 0.74f, 0.66f, 1)).Surface(Surface::Paint, 1);
  Piece(world, "Neighbour_East", Cube, {27, 3.5f, 4}, {10, 7, 14}, Color(0.66f, 0.72f, 0.70f, 1)).Surface(Surface::Paint, 1);
  Piece(world, "Hedge", Cube, {2.5f, 0.6f, 14}, {40, 1.2f, 1}, Color(0.20f, 0.40f, 0.18f, 1)).Surface(Surface::Grass, 1);
}

}  // namespace content
