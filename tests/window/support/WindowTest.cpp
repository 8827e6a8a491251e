/*
 * Opens a hidden OpenGL window for a test, puts small scenes together, draws one frame and turns
 * the result into numbers a test can check. The fixture's window comes first, because drawing
 * needs its current context; then scene helpers fill the active scene, Render draws into an
 * offscreen target, and the pixels come back as a Picture to count or compare. Interface helpers
 * build on each other, from bare rectangle to image to button, and PixelRectOf tells where such an
 * object lands in the window.
 */
#include "window/support/WindowTest.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <stb_image.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace windowtest {

// The caller keeps x and y inside the picture; nothing is checked here. In a picture 640 wide,
// pixel (2, 1) starts at byte (640 + 2) * 4 = 2568.
Color Picture::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

int Picture::CountDifferent(const Rect& r, const Color& background, float tolerance) const {
  int count = 0;
  // The rectangle is cut to the picture, so a part outside counts nothing and At stays in range.
  // Fractions are dropped and the far edge is left out: x 10.6 with width 5 covers columns 10 to
  // 14.
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(width, static_cast<int>(r.x + r.width));
  const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(height, static_cast<int>(r.y + r.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color c = At(x, y);
      if (std::fabs(c.r - background.r) > tolerance || std::fabs(c.g - background.g) > tolerance ||
          std::fabs(c.b - background.b) > tolerance)
        ++count;
    }
  return count;
}

// Packs red, green and blue into one number for the set, so pixels that differ only in alpha count
// as one colour.
size_t Picture::DistinctColors() const {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    seen.insert(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  return seen.size();
}

Picture ReadPng(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The 4 asks for RGBA whatever the file holds, which is what At's four bytes a pixel rely on.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return {};
  Picture p{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return p;
}

// Copies row by row, since the rows of the result are longer than those of either picture. Where
// one picture is shorter, the zero fill leaves transparent black below it. With widths 200 and
// 320, row 1 of `b` starts at pixel 520 + 200 = 720.
Picture SideBySide(const Picture& a, const Picture& b) {
  Picture out{a.width + b.width, std::max(a.height, b.height), {}};
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    if (y < a.height)
      std::copy_n(a.rgba.begin() + static_cast<size_t>(y) * a.width * 4, a.width * 4,
                  out.rgba.begin() + static_cast<size_t>(y) * out.width * 4);
    if (y < b.height)
      std::copy_n(b.rgba.begin() + static_cast<size_t>(y) * b.width * 4, b.width * 4,
                  out.rgba.begin() + (static_cast<size_t>(y) * out.width + a.width) * 4);
  }
  return out;
}

void GlTest::SetUp() {
  platform::SdlWindow::Settings s;
  s.width = 640;
  s.height = 360;
  s.hidden = true;
  s.allowOffscreen = true;
  s.vsync = false;
  s.api = api;
  try {
    window = std::make_unique<platform::SdlWindow>(s);
  } catch (const std::exception& e) {
    if (api == gl::GlApi::Es) {
      // Skipped only where there is no GL at all.
      s.api.reset();
      // A second try with desktop GL tells a machine without GL, where the test is skipped, from
      // one where only ES is broken, where it fails. The trial window closes again at once.
      try {
        platform::SdlWindow desktop(s);
      } catch (const std::exception&) {
        GTEST_SKIP() << "no OpenGL here: " << e.what();
      }
      FAIL() << "desktop OpenGL works here but OpenGL ES 3.0 does not: " << e.what();
    }
    GTEST_SKIP() << "no OpenGL here: " << e.what();
  }
}

std::string ApiName(const ::testing::TestParamInfo<gl::GlApi>& info) {
  return info.param == gl::GlApi::Es ? "GLES" : "GL";
}

void GlApiTest::SetUp() {
  // Must come before the base SetUp, which reads `api` when it opens the window.
  api = GetParam();
  GlTest::SetUp();
}

// Runs after the test body has returned, so renderers local to the body are destroyed while the
// context still exists.
void GlTest::TearDown() { window.reset(); }

Picture GlTest::Render(Engine& engine, gl::FrameRenderer& renderer, int width, int height) {
  gl::RenderTarget target;
  target.Resize(width, height);
  renderer.Render(engine, target.Framebuffer(), width, height);
  return {width, height, target.ReadPixels()};
}

platform::WindowOptions ForTest(platform::WindowOptions o, int width, int height) {
  o.window.width = width;
  o.window.height = height;
  o.window.hidden = true;
  o.window.allowOffscreen = true;
  o.window.vsync = false;
  o.sound = false;
  o.pauseOnFocusLoss = false;
  o.maxFramesPerSecond = 0;
  return o;
}

GameObject* AddCamera(const Vector3& position, const Color& background) {
  GameObject* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->GetTransform()->SetPosition(position);
  go->AddComponent<Camera>()->backgroundColor = background;
  return go;
}

GameObject* AddSun() {
  GameObject* go = GameObject::Create("Sun");
  go->GetTransform()->SetRotation(Quaternion::Euler(50, -30, 0));
  go->AddComponent<Light>();
  return go;
}

MeshRenderer* AddMesh(MeshKind kind, const Vector3& position, const Color& color, const Vector3& scale) {
  GameObject* go = GameObject::Create("Mesh");
  go->GetTransform()->SetPosition(position);
  go->GetTransform()->SetLocalScale(scale);
  return go->AddComponent<MeshRenderer>(kind, Material("Surface", color));
}

GameObject* AddCanvas(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>();
  go->AddComponent<RectTransform>();
  return go;
}

GameObject* AddRect(GameObject* parent, const std::string& name, const Vector2& anchor, const Vector2& size,
                    const Vector2& position) {
  GameObject* go = GameObject::Create(name, parent->GetTransform());
  auto* rt = go->AddComponent<RectTransform>();
  // One point serves as both anchors and pivot, so `position` is the gap between matching points
  // of parent and child: with anchor (0, 0) and position (30, 30) the lower left corner sits 30
  // units in from the parent's.
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return go;
}

Image* AddImage(GameObject* parent, const std::string& name, const Vector2& anchor, const Vector2& size,
                const Vector2& position, const Color& color) {
  auto* image = AddRect(parent, name, anchor, size, position)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* AddLabel(GameObject* parent, const std::string& text, int fontSize, const Color& color, TextAnchor anchor) {
  GameObject* go = GameObject::Create("Label", parent->GetTransform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  // With anchors at opposite corners, a zero sizeDelta means exactly the parent's size.
  rt->sizeDelta = {0, 0};
  rt->SetAnchoredPosition({0, 0});
  auto* label = go->AddComponent<Text>(text);
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = anchor;
  return label;
}

Button* AddButton(GameObject* parent, const std::string& name, const Vector2& position, const std::string& label,
                  int* clicks) {
  Image* image = AddImage(parent, name, {0.5f, 0.5f}, {300, 120}, position, {0.2f, 0.6f, 0.3f, 1});
  auto* button = image->GetGameObject()->AddComponent<Button>();
  AddLabel(image->GetGameObject(), label, 48);
  // The listener keeps the bare pointer, so the counter must outlive the button's last click; null
  // means no counting.
  if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
  return button;
}

Rect PixelRectOf(Engine& engine, const GameObject& object, int width, int height) {
  gl::UiLayout layout;
  layout.Build(engine, static_cast<float>(width), static_cast<float>(height));
  const gl::UiNode* node = layout.NodeOf(object);
  if (!node) return {};
  const gl::CanvasView& view = layout.ViewOf(*node);
  // Interface rectangles have y up and window pixels y down, so the top left corner is at y +
  // height. At a scale of 0.5 a 300 × 120 button comes out as 150 × 60 pixels.
  const Vector2 topLeft = view.ToPixels({node->rect.x, node->rect.y + node->rect.height});
  return {topLeft.x, topLeft.y, node->rect.width * view.scale, node->rect.height * view.scale};
}

}  // namespace windowtest
