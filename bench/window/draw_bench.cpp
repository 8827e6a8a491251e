// Drawing one frame of a full shop: 20 shelf units stocked with goods and
// priced with labels, 50 customers, boxes, the room and the HUD, on desktop
// OpenGL (last argument 0) and OpenGL ES (1). Reports draw calls and the CPU
// time of issuing the frame; the wall time includes waiting for the GPU
// (glFinish), which under Mesa's software renderer is CPU work too.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// With a null parent the part becomes a root object, so the local position and scale are then its
// place in the world. The object is returned so that a caller can still turn or move it, as the
// walls do.
GameObject* Part(GameObject* parent, MeshKind kind, const Vector3& position, const Vector3& scale, const Color& color) {
  GameObject* go = GameObject::Create("part", parent ? parent->GetTransform() : nullptr);
  go->GetTransform()->SetLocalPosition(position);
  go->GetTransform()->SetLocalScale(scale);
  go->AddComponent<MeshRenderer>(kind, Material("m", color));
  return go;
}

// Both anchors and the pivot share one point, so the size is the widget's real size and the
// position is the offset from that point of the parent. Anchor {0, 1} with {30, -30} sets the top
// left corner 30 in and 30 down from the parent's. The parent must not be null.
GameObject* Widget(GameObject* parent, const Vector2& anchor, const Vector2& size, const Vector2& position) {
  GameObject* go = GameObject::Create("widget", parent->GetTransform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return go;
}

void Label(GameObject* parent, const std::string& text, int size) {
  GameObject* go = Widget(parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* rt = go->GetComponent<RectTransform>();
  // Replaces the point anchor from Widget with the parent's opposite corners. With a size delta of
  // zero the text area then equals the parent's, so the centred text sits in the middle of a plate
  // or button of whatever size.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->SetAnchoredPosition({0, 0});
  auto* t = go->AddComponent<Text>(text);
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
}

void BuildShop(int shelves, int customers) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->GetTransform()->SetPosition({0, 1.7f, -9});
  cam->GetTransform()->SetRotation(Quaternion::Euler(12, 0, 0));
  cam->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>()->GetTransform()->SetRotation(Quaternion::Euler(50, -30, 0));

  GameObject* room = GameObject::Create("Room");
  Part(room, MeshKind::Plane, {0, 0, 0}, {2, 1, 2}, {0.6f, 0.58f, 0.55f, 1});
  // One slab serves for all four walls, turned by 0, 90, 180 and 270 degrees. The position passed
  // here is overwritten below.
  for (int side = 0; side < 4; ++side) {
    GameObject* wall = Part(room, MeshKind::Cube, {0, 1.5f, 0}, {20, 3, 0.2f}, {0.9f, 0.9f, 0.85f, 1});
    wall->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90.0f * side, 0));
    // Turning the offset by the wall's own rotation carries it to its side: at 180 degrees {0,
    // 1.5, 10} becomes {0, 1.5, -10}. The rotation has to be set first, because it is read back
    // here.
    wall->GetTransform()->SetLocalPosition(wall->GetTransform()->LocalRotation() * Vector3{0, 1.5f, 10});
  }
  Part(room, MeshKind::Cube, {-6, 0.5f, -6}, {3, 1, 1}, {0.4f, 0.3f, 0.25f, 1});  // counter

  // A shelf unit: frame of five boards, four levels of twelve goods of two
  // parts each.
  for (int s = 0; s < shelves; ++s) {
    GameObject* unit = GameObject::Create("ShelfUnit");
    // Five units to a row, the row coming from integer division: unit 7 is column 2 of row 1, at x
    // = 0 and z = 1.
    unit->GetTransform()->SetPosition({-8.0f + 4.0f * static_cast<float>(s % 5), 0, -2.0f + 3.0f * (s / 5)});
    Part(unit, MeshKind::Cube, {0, 1, 0}, {2, 2, 0.05f}, {0.4f, 0.3f, 0.2f, 1});
    for (int level = 0; level < 4; ++level) {
      Part(unit, MeshKind::Cube, {0, 0.1f + 0.5f * level, 0.25f}, {2, 0.04f, 0.5f}, {0.5f, 0.4f, 0.3f, 1});
      // The level's price tag: a label standing in the scene.
      GameObject* tag = GameObject::Create("Label", unit->GetTransform());
      tag->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
      tag->AddComponent<RectTransform>()->sizeDelta = {160, 70};
      tag->GetTransform()->SetLocalPosition({0, 0.06f + 0.5f * level, -0.01f});
      // Shrinks canvas units to scene size: 160 x 70 becomes 0.16 x 0.07.
      tag->GetTransform()->SetLocalScale({0.001f, 0.001f, 0.001f});
      GameObject* plate = Widget(tag, {0.5f, 0.5f}, {160, 70}, {0, 0});
      plate->AddComponent<Image>()->color = {1, 0.95f, 0.6f, 1};
      Label(plate, std::to_string(2 + level) + ".5$", 44);
      for (int g = 0; g < 12; ++g) {
        GameObject* good = GameObject::Create("Goods", unit->GetTransform());
        good->GetTransform()->SetLocalPosition({-0.9f + 0.16f * g, 0.25f + 0.5f * level, 0.3f});
        // Red rises with g from 0.2 to 0.75, so the twelve goods of a level all differ in colour.
        Part(good, MeshKind::Cylinder, {0, 0, 0}, {0.12f, 0.1f, 0.12f}, {0.2f + 0.05f * g, 0.6f, 0.3f, 1});
        Part(good, MeshKind::Cube, {0, 0.12f, 0}, {0.08f, 0.04f, 0.08f}, {0.9f, 0.9f, 0.9f, 1});
      }
    }
  }
  // A customer: body, head, two arms, two legs, a basket.
  for (int c = 0; c < customers; ++c) {
    GameObject* npc = GameObject::Create("NPC");
    // Rows of 45, 0.35 apart: customer 49 is column 4 of row 1, at x = -6.6 and z = -3.5.
    npc->GetTransform()->SetPosition({-8.0f + 0.35f * static_cast<float>(c % 45), 0, -5.0f + 1.5f * (c / 45)});
    Part(npc, MeshKind::Capsule, {0, 1, 0}, {0.5f, 0.5f, 0.3f}, {0.3f, 0.4f, 0.8f, 1});
    Part(npc, MeshKind::Sphere, {0, 1.7f, 0}, {0.3f, 0.3f, 0.3f}, {0.9f, 0.75f, 0.6f, 1});
    // One pass a side, each adding an arm at x and a leg at half that distance from the middle.
    for (float x : {-0.3f, 0.3f}) {
      Part(npc, MeshKind::Capsule, {x, 1.1f, 0}, {0.12f, 0.3f, 0.12f}, {0.3f, 0.4f, 0.8f, 1});
      Part(npc, MeshKind::Capsule, {x * 0.5f, 0.35f, 0}, {0.15f, 0.35f, 0.15f}, {0.2f, 0.2f, 0.25f, 1});
    }
    Part(npc, MeshKind::Cube, {0.35f, 0.8f, 0.2f}, {0.3f, 0.2f, 0.2f}, {0.8f, 0.2f, 0.2f, 1});
  }
  for (int b = 0; b < 20; ++b)
    Part(nullptr, MeshKind::Cube, {-5.0f + 0.7f * b, 0.25f, -7}, {0.6f, 0.5f, 0.5f}, {0.75f, 0.6f, 0.4f, 1});

  // The HUD: balance, level bar, eight action buttons, a notification.
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  GameObject* cash = Widget(canvas, {0, 1}, {360, 90}, {30, -30});
  cash->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  Label(cash, "700.00$", 48);
  GameObject* level = Widget(canvas, {0, 1}, {360, 30}, {30, -130});
  auto* bar = level->AddComponent<Image>();
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->SetFillAmount(0.4f);
  const char* labels[] = {"拿起", "放下", "左转", "右转", "放置", "移动", "补货", "改价"};
  for (int i = 0; i < 8; ++i) {
    // Anchored bottom right and filled leftwards, then upwards, in two rows of four. Steps of 220
    // and 120 leave gaps of 20 between buttons of 200 x 100; button 5 lands at {-250, 150}.
    GameObject* b = Widget(canvas, {1, 0}, {200, 100}, {-30.0f - 220 * (i % 4), 30.0f + 120 * (i / 4)});
    b->AddComponent<Image>()->color = {0.2f, 0.6f, 0.3f, 1};
    b->AddComponent<Button>();
    Label(b, labels[i], 44);
  }
  GameObject* note = Widget(canvas, {0.5f, 1}, {900, 120}, {0, -30});
  note->AddComponent<Image>()->color = {0.1f, 0.1f, 0.12f, 0.85f};
  Label(note, "订单已送达：可乐 × 12，薯片 × 8", 44);
}

// Members are destroyed in reverse order, so the target and the renderer go before the window they
// draw with. The target is constructed while the window is still null, and gets its size only once
// the window and renderer exist.
struct Context {
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<gl::FrameRenderer> renderer;
  gl::RenderTarget target;
};

void DrawFullShop(benchmark::State& state) {
  const int shelves = static_cast<int>(state.range(0));
  const int customers = static_cast<int>(state.range(1));
  const gl::GlApi api = state.range(2) ? gl::GlApi::Es : gl::GlApi::Desktop;
  state.SetLabel(gl::ApiName(api));
  Context c;
  platform::SdlWindow::Settings settings;
  settings.hidden = true;
  settings.allowOffscreen = true;
  settings.vsync = false;
  settings.api = api;
  // A window that cannot be created skips this one run with the reason, and the other argument
  // sets still get their turn.
  try {
    c.window = std::make_unique<platform::SdlWindow>(settings);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  c.renderer = std::make_unique<gl::FrameRenderer>();
  c.target.Resize(1280, 720);
  // Declared after the context, so the engine and its scene are torn down before the renderer and
  // window.
  Engine engine;
  BuildShop(shelves, customers);
  c.renderer->Render(engine, c.target.Framebuffer(), 1280, 720);  // bake glyphs, warm up
  // Waits out the warm-up frame, so that its GPU work does not run into the first timed one.
  glFinish();

  double cpu = 0, scene = 0, ui = 0, collect = 0, submit = 0, layout = 0;
  for (auto _ : state) {
    c.renderer->Render(engine, c.target.Framebuffer(), 1280, 720);
    glFinish();
    const gl::FrameStats& s = c.renderer->Stats();
    cpu += s.totalMs;
    // Layout is counted in here and also summed by itself below, so cpu_3d_ms already contains
    // layout_ms and the two must not be added.
    scene += s.layoutMs + s.sceneMs;
    ui += s.uiMs;
    collect += s.scene.collectMs;
    layout += s.layoutMs;
    submit += s.scene.submitMs;
  }
  // The counts below come from the last frame alone, while the times are averages over all
  // iterations. Nothing steps the engine between frames, so the same scene is drawn each time.
  const gl::FrameStats& s = c.renderer->Stats();
  const double n = static_cast<double>(state.iterations());
  // For comparison, BuildShop makes 101 mesh parts a shelf unit, 7 a customer and 26 for the room,
  // counter and boxes: 2396 with 20 units and 50 customers.
  state.counters["renderers"] = s.scene.renderers;
  state.counters["drawn"] = s.scene.instances;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["draw_calls_3d"] = s.scene.drawCalls;
  state.counters["labels"] = s.worldCanvases;
  state.counters["cpu_ms"] = cpu / n;
  state.counters["cpu_3d_ms"] = scene / n;
  state.counters["cpu_ui_ms"] = ui / n;
  state.counters["collect_ms"] = collect / n;
  state.counters["layout_ms"] = layout / n;
  state.counters["submit_ms"] = submit / n;
  state.counters["triangles"] = s.scene.triangles;
}

}  // namespace

// The arguments are shelf units, customers and API. The rows with no units or customers give the
// base cost of room, boxes and HUD. Real time is used because CPU time would leave out waiting for
// a GPU in glFinish.
BENCHMARK(DrawFullShop)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({20, 50, 0})
    ->Args({20, 50, 1})
    ->Args({40, 100, 0})
    ->Args({40, 100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
