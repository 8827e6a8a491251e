#include "content/shop/Room.h"

#include <string>

#include "content/builder/Layers.h"
#include "content/builder/Palette.h"
#include "content/shop/Doors.h"
#include "content/shop/Street.h"
#include "engine/animation/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace content {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

namespace {

constexpr MeshKind Cube = MeshKind::Cube;
constexpr float H = Room::WallHeight;
constexpr float Thick = 0.2f;
// The shop windows in the front wall, above the painted band.
constexpr float WindowBottom = 1.1f, WindowTop = 2.3f;

// A static box spanning x0..x1, y0..y1, z0..z1.
Node Slab(const Node& parent, std::string name, float x0, float x1, float y0, float y1, float z0, float z1,
          const Color& color) {
  Node slab = parent.Block(std::move(name), {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f},
                           {x1 - x0, y1 - y0, z1 - z0}, color);
  slab.Static();
  return slab;
}

constexpr auto Paint = engine::Material::Surface::Paint;

Node WallAlongX(const Node& parent, std::string name, float z, float x0, float x1, float y0 = 0, float y1 = H) {
  Node wall = Slab(parent, std::move(name), x0, x1, y0, y1, z - Thick * 0.5f, z + Thick * 0.5f, Palette::Wall);
  wall.Surface(Paint);
  return wall;
}

Node WallAlongZ(const Node& parent, std::string name, float x, float z0, float z1) {
  Node wall = Slab(parent, std::move(name), x - Thick * 0.5f, x + Thick * 0.5f, 0, H, z0, z1, Palette::Wall);
  wall.Surface(Paint);
  return wall;
}

// A drawn piece of the fixed building: never moves, so its light is baked.
Node Fixed(const Node& parent, std::string name, const Vector3& position, const Vector3& size, const Color& color,
           MeshKind kind = Cube) {
  Node shape = parent.Shape(std::move(name), kind, position, size, color);
  shape.Static();
  return shape;
}

// A painted band on a wall's room side; the shop's tint colours these.
void Band(RoomParts& parts, const Node& wall, const Vector3& worldCenter, const Vector3& size) {
  const Vector3 local = wall.T()->InverseTransformPoint(worldCenter);
  const Vector3 scale = wall.T()->LossyScale();
  Node band = Fixed(wall, "Trim", local, {size.x / scale.x, size.y / scale.y, size.z / scale.z}, Palette::Trim);
  parts.tintable.push_back(band->GetComponent<engine::MeshRenderer>());
}

Node Floor(const Node& parent, std::string name, float x0, float x1, float z0, float z1, const Color& color,
           engine::Material::Surface surface, float scale) {
  Node floor = Slab(parent, std::move(name), x0, x1, -0.2f, 0, z0, z1, color);
  floor.Surface(surface, scale);
  return floor;
}

Node Lid(const Node& dumpster, std::string name, float x) {
  Node lid = dumpster.Child(std::move(name));
  lid.At({x, 1.22f, 0.55f});
  lid.Shape("Cover", Cube, {0, 0, -0.55f}, {0.88f, 0.04f, 1.1f}, Color::Lerp(Palette::Dumpster, Color::Black(), 0.25f));
  auto* animator = lid.Add<engine::Animator>();
  animator->AddState("CloseLid01", 0.5f);
  animator->AddState("OpenLid", 0.5f);
  return lid;
}

void Lamp(const Node& parent, std::string name, const Vector3& position) {
  Node lamp = parent.Shape(std::move(name), Cube, position, {1.2f, 0.05f, 0.3f}, Color(1, 1, 0.95f, 1));
  // The fitting glows and lets its own light pass.
  auto* panel = lamp->GetComponent<engine::MeshRenderer>();
  panel->castShadows = false;
  panel->GetMaterial()->SetColor(engine::Material::EmissionColorProperty, Color(0.9f, 0.9f, 0.85f, 1));
  panel->GetMaterial()->EnableKeyword(engine::Material::EmissionKeyword);
  auto* light = lamp.Add<engine::Light>();
  light->type = engine::Light::Type::Point;
  light->range = 8;
  light->intensity = 0.35f;
}

void Walls(const Node& building, RoomParts& parts) {
  // Front, with the door opening x −1..1 below 2.4 m and a shop window
  // on either side of it.
  Node frontL = WallAlongX(building, "Wall_Front_Left", -6.1f, -7.2f, -1.0f, 0, WindowBottom);
  Node frontR = WallAlongX(building, "Wall_Front_Right", -6.1f, 1.0f, 7.2f, 0, WindowBottom);
  WallAlongX(building, "Wall_Front_Top", -6.1f, -7.2f, 7.2f, WindowTop, H);
  WallAlongX(building, "Wall_Front_Top", -6.1f, -1.0f, 1.0f, 2.4f, WindowTop);
  const float piers[][2] = {{-7.2f, -6.0f}, {-2.0f, -1.0f}, {1.0f, 2.0f}, {6.0f, 7.2f}};
  for (const auto& pier : piers) WallAlongX(building, "Wall_Front_Pier", -6.1f, pier[0], pier[1], WindowBottom, WindowTop);
  WallAlongX(building, "Wall_ExpansionOne_Front", -6.1f, 7.2f, 12.2f);
  Node west = WallAlongZ(building, "Wall_West", -7.1f, -6.2f, 6.2f);

  // The expansions: closed by one wall piece each until bought.
  parts.boxOne = WallAlongZ(building, "WallExpansionOne", 7.1f, -6.0f, 6.0f);
  parts.boxOne->GetComponent<engine::MeshRenderer>()->GetMaterial()->SetMainColor(Palette::ExpansionWall);
  parts.boxTwo = WallAlongX(building, "WallExpansionTwo", 6.1f, -7.0f, 7.0f);
  parts.boxTwo->GetComponent<engine::MeshRenderer>()->GetMaterial()->SetMainColor(Palette::ExpansionWall);
  WallAlongZ(building, "Wall_ExpansionOne_East", 12.1f, -6.2f, 6.2f);
  WallAlongX(building, "Wall_ExpansionOne_Back", 6.1f, 7.2f, 12.2f);
  WallAlongX(building, "Wall_ExpansionTwo_Back", 11.1f, -7.2f, 7.2f);
  WallAlongZ(building, "Wall_ExpansionTwo_West", -7.1f, 6.2f, 11.2f);
  WallAlongZ(building, "Wall_ExpansionTwo_East", 7.1f, 6.2f, 11.2f);

  Band(parts, frontL, {-4.0f, 1.0f, -5.99f}, {6.0f, 0.12f, 0.02f});
  Band(parts, frontR, {4.0f, 1.0f, -5.99f}, {6.0f, 0.12f, 0.02f});
  Band(parts, west, {-6.99f, 1.0f, 0}, {0.02f, 0.12f, 12.0f});

  // The shop windows: glass in a frame, the street beyond.
  constexpr float windowHeight = WindowTop - WindowBottom, windowMiddle = (WindowTop + WindowBottom) * 0.5f;
  for (float x : {-4.0f, 4.0f}) {
    Node pane = Slab(building, "Window", x - 2, x + 2, WindowBottom, WindowTop, -6.11f, -6.09f, Palette::Glass);
    pane->GetComponent<engine::MeshRenderer>()->GetMaterial()->renderMode = engine::Material::RenderMode::Transparent;
    for (float y : {WindowBottom, WindowTop})
      Fixed(building, "WindowFrame", {x, y, -6.22f}, {4.1f, 0.06f, 0.05f}, Palette::DarkMetal);
    for (float side : {-2.0f, 2.0f})
      Fixed(building, "WindowFrame", {x + side, windowMiddle, -6.22f}, {0.06f, windowHeight, 0.05f}, Palette::DarkMetal);
    Fixed(building, "WindowSill", {x, WindowBottom - 0.02f, -5.94f}, {4.0f, 0.04f, 0.12f}, Palette::Wall);
  }
  // The sign over the door: a glossy coat over its board; the tint paints
  // the board (a renderer's second material when it has several).
  Node sign = building.Shape("ShopSign", Cube, {0, 2.8f, -6.3f}, {3.2f, 0.6f, 0.1f}, Palette::DarkWood);
  auto* signRenderer = sign->GetComponent<engine::MeshRenderer>();
  engine::Material gloss("ShopSignGloss", engine::Color(1, 1, 1, 0.12f));
  gloss.renderMode = engine::Material::RenderMode::Transparent;
  signRenderer->SetMaterials({gloss, engine::Material("ShopSignBoard", Palette::Trim)});
  parts.tintable.push_back(signRenderer);
  Fixed(building, "ShopSignFrame", {0, 2.8f, -6.28f}, {3.3f, 0.7f, 0.06f}, Palette::DarkWood);

  Node ceiling = Fixed(building, "Ceiling", {2.5f, H + 0.05f, 2.5f}, {19.4f, 0.1f, 17.4f}, Palette::Ceiling);
  ceiling.Surface(Paint);
  ceiling->GetComponent<engine::MeshRenderer>()->castShadows = false;
  for (int i = 0; i < 4; ++i)
    Lamp(building, "Lamp_" + std::to_string(i + 1), {i % 2 ? 3.0f : -3.0f, H - 0.05f, i < 2 ? -2.5f : 2.5f});
}

void Door(const Node& building, RoomParts& parts) {
  // A pair of leaves in the front opening, both swinging inwards.
  parts.door = ShopDoors::Build(building, -6.1f).front();
}

void Counter(const Node& building, RoomParts& parts) {
  // The counter runs along z; the cashier stands on its east side, facing
  // north-west across it (the view counter mode turns to), and the
  // customers come up on its west side and queue north along the west wall.
  parts.counter = Slab(building, "CheckoutCounter", -4.6f, -3.9f, 0, 1.0f, -4.6f, -1.8f, Palette::Wood);
  parts.counter.Surface(engine::Material::Surface::Wood, 0.14f);
  Fixed(building, "Belt", {-4.25f, 1.005f, -3.0f}, {0.4f, 0.01f, 2.2f}, Palette::DarkMetal);
  auto* front = Fixed(building, "CounterFront", {-4.61f, 0.5f, -3.2f}, {0.02f, 0.9f, 2.7f}, Palette::Trim)
                    ->GetComponent<engine::MeshRenderer>();
  parts.tintable.push_back(front);
  Fixed(building, "Register", {-4.1f, 1.15f, -2.05f}, {0.35f, 0.3f, 0.35f}, Palette::DarkMetal);
  Fixed(building, "RegisterScreen", {-3.96f, 1.4f, -2.05f}, {0.05f, 0.22f, 0.3f}, Palette::Screen);
  parts.receiptAnchor = building.Anchor("ReceiptDisplay", {-4.3f, 1.6f, -2.3f}, {0, -90, 0});
  Fixed(building, "CardTerminal", {-3.98f, 1.06f, -4.45f}, {0.16f, 0.1f, 0.22f}, Palette::DarkMetal);
  Fixed(building, "Scanner", {-4.25f, 1.05f, -4.15f}, {0.5f, 0.08f, 0.2f}, Color(0.2f, 0.2f, 0.22f, 1));

  // Where the cashier stands, and the way out of the counter.
  Node cashier = building.Child("CashierTrigger");
  cashier.At({-3.1f, 1.0f, -3.9f}).Trigger({1.3f, 2.0f, 1.6f});
  parts.flyOut = building.Anchor("FlyOut", {-3.1f, 0, -3.9f}, {0, -60.583f, 0});
  // Far enough out that a step or two back does not walk into the
  // counter area again (leaving turns the view away from the counter).
  parts.targetOutCash = building.Anchor("TargetOutCash", {-1.2f, 0, -2.0f});
  parts.facePosition = building.Anchor("FacePosition", {-5.15f, 0, -2.8f}, {0, 90, 0});
  // The queue runs back along the west wall from here.
  parts.payingZone = building.Anchor("PayingZone", {-5.8f, 0, -0.9f}, {0, 180, 0});
  parts.cameraReference = building.Anchor("CameraReference", {-3.45f, 1.5f, -4.0f});
  parts.cameraReference.T()->SetRotation(
      engine::Quaternion::LookRotation(Vector3{-3.98f, 1.06f, -4.45f} - Vector3{-3.45f, 1.5f, -4.0f}));

  // Goods lie on the belt at shelf size (a unit is about one unit tall).
  for (int i = 0; i < 6; ++i)
    parts.counterSlots.push_back(
        building.Anchor("CounterSlot_" + std::to_string(i + 1), {-4.25f, 1.02f, -2.2f - 0.32f * static_cast<float>(i)})
            .Scale(0.25f));
  for (int i = 0; i < 3; ++i)
    parts.endSlots.push_back(building.Anchor("BagSlot_" + std::to_string(i + 1),
                                             {-4.5f + 0.15f * static_cast<float>(i), 1.02f, -4.45f}));
  // Every good flies from its counter slot across the scanner to a bag slot.
  // A fixed volume sees nothing pass; a kinematic body lets it report goods.
  Node scan = building.Child("ScanTrigger");
  scan.At({-4.25f, 1.2f, -4.15f}).Trigger({0.9f, 0.5f, 0.12f});
  scan.Add<engine::Rigidbody>()->SetIsKinematic(true);
}

void ComputerDesk(const Node& building, RoomParts& parts) {
  Slab(building, "ComputerDesk", -7.0f, -5.9f, 0, 0.75f, 2.6f, 4.4f, Palette::Wood)
      .Surface(engine::Material::Surface::Wood, 0.12f);
  Fixed(building, "Keyboard", {-6.15f, 0.77f, 3.5f}, {0.18f, 0.02f, 0.45f}, Palette::DarkMetal);
  Fixed(building, "MonitorStand", {-6.6f, 0.86f, 3.5f}, {0.08f, 0.2f, 0.08f}, Palette::DarkMetal);
  parts.computer = building.Child("InteractComputer");
  parts.computer.At({-6.55f, 1.22f, 3.5f}).Layer(Layers::Interactable);
  parts.computer.Shape("Case", Cube, {0, 0, 0}, {0.06f, 0.5f, 0.8f}, Palette::DarkMetal);
  parts.computer.Shape("Screen", Cube, {0.031f, 0, 0}, {0.005f, 0.44f, 0.74f}, Palette::Screen);
  parts.computer.Box({0.1f, 0.55f, 0.85f});
  Slab(building, "Chair", -5.6f, -5.1f, 0, 0.48f, 3.25f, 3.75f, Palette::DarkMetal).Surface(engine::Material::Surface::Metal);
}

void Outside(const Node& world, RoomParts& parts) {
  using Surface = engine::Material::Surface;
  Floor(world, "Pavement", -16, 16, -11, -6, Palette::FloorOutside, Surface::Tiles, 0.6f);
  Floor(world, "Road", -16, 16, -17, -11, Palette::Road, Surface::Asphalt, 4);
  for (int i = 0; i < 8; ++i)
    Fixed(world, "RoadLine", {-14.0f + 4.0f * static_cast<float>(i), 0.005f, -14.0f}, {2.0f, 0.01f, 0.15f},
          Palette::RoadLine);
  Floor(world, "Lawn_West", -16, -7.2f, -6, 12, Palette::Grass, Surface::Grass, 3);
  Floor(world, "Lawn_East", 12.2f, 16, -6, 12, Palette::Grass, Surface::Grass, 3);
  Street::Build(world);

  // The dumpster, open at the top; a box that lands inside is taken away.
  parts.dumpster = world.Child("Dumpster");
  parts.dumpster.At({Room::DumpsterX, 0, Room::DumpsterZ});
  const Color green = Palette::Dumpster;
  Slab(parts.dumpster, "Bin_Bottom", -0.9f, 0.9f, 0, 0.08f, -0.55f, 0.55f, green);
  Slab(parts.dumpster, "Bin_Front", -0.9f, 0.9f, 0, 1.2f, -0.55f, -0.49f, green);
  Slab(parts.dumpster, "Bin_Back", -0.9f, 0.9f, 0, 1.2f, 0.49f, 0.55f, green);
  Slab(parts.dumpster, "Bin_Left", -0.9f, -0.84f, 0, 1.2f, -0.49f, 0.49f, green);
  Slab(parts.dumpster, "Bin_Right", 0.84f, 0.9f, 0, 1.2f, -0.49f, 0.49f, green);
  parts.dumpsterLids.push_back(Lid(parts.dumpster, "Lid_Left", -0.45f));
  parts.dumpsterLids.push_back(Lid(parts.dumpster, "Lid_Right", 0.45f));
  Node destroyer = parts.dumpster.Child("BoxDestroyer");
  destroyer.At({0, 0.6f, 0}).Trigger({1.6f, 0.9f, 0.9f});
  // Standing here opens the lids.
  Node trash = world.Child("TriggerTrash");
  trash.At({5.0f, 1.0f, -7.3f}).Trigger({2.6f, 2.0f, 1.8f});

  for (const Vector3& p : {Vector3{-14, 0, -8.6f}, Vector3{14, 0, -8.6f}, Vector3{-14, 0, -9.8f}})
    parts.spawnPoints.push_back(world.Anchor("SpawnPoint", p));
  for (const Vector3& p : {Vector3{-3.2f, 0, -7.4f}, Vector3{-1.6f, 0, -8.1f}, Vector3{2.6f, 0, -7.6f}})
    parts.waypoints.push_back(world.Anchor("WayPoint", p));
  parts.lookAtIdle = world.Anchor("LookAtIdle", {0, 1.4f, -6.0f});
  // Customers take a basket on their way in.
  Node basket = world.Child("Basket Pick");
  basket.At({0, 1.0f, -5.3f}).Trigger({2.0f, 2.0f, 0.8f});
  basket.Add<engine::Rigidbody>()->SetIsKinematic(true);
}

void Anchors(const Node& world, RoomParts& parts) {
  parts.playerStart = world.Anchor("PlayerStart", {0, 0, -3.6f});
  for (int i = 0; i < 5; ++i)
    parts.smallBoxDrops.push_back(world.Anchor("SmallBoxDrop_" + std::to_string(i + 1),
                                               {2.2f + 0.9f * static_cast<float>(i), 0.6f, -4.9f}));
  const Vector3 big[] = {{2.4f, 0.8f, -3.3f}, {3.9f, 0.8f, -3.3f}, {5.4f, 0.8f, -3.3f}, {2.4f, 0.8f, -1.8f},
                         {3.9f, 0.8f, -1.8f}};
  int i = 0;
  for (const auto& p : big) parts.bigBoxDrops.push_back(world.Anchor("BigBoxDrop_" + std::to_string(++i), p));
  const float y = 0;
  const Vector3 inside[] = {{-1.5f, y, 1.0f}, {1.5f, y, 1.0f}, {-1.5f, y, 3.8f}, {1.5f, y, 3.8f}, {4.6f, y, 2.2f},
                            {-4.0f, y, 2.0f}};
  i = 0;
  for (const auto& p : inside) parts.insideDrops.push_back(world.Anchor("InsideDrop_" + std::to_string(++i), p));
}

}  // namespace

RoomParts Room::Build() {
  RoomParts parts;
  engine::RenderSettings::SetAmbientLight(Color(0.32f, 0.33f, 0.36f, 1));
  Node sun = Node::Root("Sun");
  sun.Euler({50, 30, 0});
  auto* light = sun.Add<engine::Light>();
  light->intensity = 0.65f;
  light->castShadows = true;

  // Everything below is built from the ground up.
  Node building = Node::Root("Building");
  building.At({0, Ground, 0});
  constexpr auto tiles = engine::Material::Surface::Tiles;
  Floor(building, "Floor_Main", -7, 7, -6, 6, Palette::Floor, tiles, 0.5f);
  Floor(building, "Floor_ExpansionOne", 7, 12, -6, 6, Palette::Floor, tiles, 0.5f);
  Floor(building, "Floor_ExpansionTwo", -7, 7, 6, 11, Palette::Floor, tiles, 0.5f);
  Walls(building, parts);
  Door(building, parts);
  Counter(building, parts);
  ComputerDesk(building, parts);

  Node world = Node::Root("Surroundings");
  world.At({0, Ground, 0});
  Outside(world, parts);
  Node anchors = Node::Root("Anchors");
  anchors.At({0, Ground, 0});
  Anchors(anchors, parts);
  return parts;
}

}  // namespace content
