#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class MeshRenderer;
namespace gl {
class FrameRenderer;
}
}  // namespace engine

namespace windowtest {

// A picture read back from the GPU, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  engine::Color At(int x, int y) const;
  // Pixels of the rectangle (window pixels, y down) that differ from
  // `background` by more than `tolerance` in some channel (0..1).
  int CountDifferent(const engine::Rect& pixelRect, const engine::Color& background, float tolerance) const;
  // Distinct colours, to tell a real picture from a flat one.
  size_t DistinctColors() const;
};

// A PNG file as a picture; empty (0 × 0) when it cannot be read.
Picture ReadPng(const std::string& path);
// Two pictures of one height next to each other, `a` on the left.
Picture SideBySide(const Picture& a, const Picture& b);

// Opens a hidden window with a current OpenGL context (desktop 3.3 unless
// `api` says ES), or skips the test when there is neither a display nor
// SDL's offscreen driver.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Draws one frame of the engine (without running it) at the given size.
  Picture Render(engine::Engine& engine, engine::gl::FrameRenderer& renderer, int width, int height);

  std::unique_ptr<engine::platform::SdlWindow> window;
  std::optional<engine::gl::GlApi> api;
};

// The APIs the window build draws with: a test with this parameter runs on
// a desktop OpenGL 3.3 context and on an OpenGL ES 3.0 one. Where desktop
// GL works, ES must work too (Mesa offers both, under Xvfb as well).
inline auto BothApis() { return ::testing::Values(engine::gl::GlApi::Desktop, engine::gl::GlApi::Es); }
std::string ApiName(const ::testing::TestParamInfo<engine::gl::GlApi>& info);  // "GL", "GLES"

// GlTest on the API of the test's parameter.
class GlApiTest : public GlTest, public ::testing::WithParamInterface<engine::gl::GlApi> {
 protected:
  void SetUp() override;
};

// A playing window for a test: hidden (or offscreen), silent, unpaced, and
// not paused when it loses the focus; the rest of `o` as given.
engine::platform::WindowOptions ForTest(engine::platform::WindowOptions o, int width, int height);

// Scene pieces. Everything goes into the running engine's active scene.
engine::GameObject* AddCamera(const engine::Vector3& position, const engine::Color& background = {0.2f, 0.3f, 0.5f, 1});
engine::GameObject* AddSun();
engine::MeshRenderer* AddMesh(engine::MeshKind kind, const engine::Vector3& position, const engine::Color& color,
                              const engine::Vector3& scale = {1, 1, 1});

engine::GameObject* AddCanvas(const std::string& name = "Canvas");
// A rectangle with anchors, pivot, size and position (reference units).
engine::GameObject* AddRect(engine::GameObject* parent, const std::string& name, const engine::Vector2& anchor,
                            const engine::Vector2& size, const engine::Vector2& position);
engine::Image* AddImage(engine::GameObject* parent, const std::string& name, const engine::Vector2& anchor,
                        const engine::Vector2& size, const engine::Vector2& position, const engine::Color& color);
// A text filling its parent.
engine::Text* AddLabel(engine::GameObject* parent, const std::string& text, int fontSize,
                       const engine::Color& color = engine::Color::White(),
                       engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
// An image with a button and a label; counts its clicks into `clicks`.
engine::Button* AddButton(engine::GameObject* parent, const std::string& name, const engine::Vector2& position,
                          const std::string& label, int* clicks);

// Window pixel rectangle (y down) of an object's interface rectangle, laid
// out for a window of the given size.
engine::Rect PixelRectOf(engine::Engine& engine, const engine::GameObject& object, int width, int height);

}  // namespace windowtest
