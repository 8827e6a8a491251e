#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/gl/CjkFont.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/LabelAtlas.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/SceneDrawer.h"
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/render/gl/UiListDrawer.h"

struct ImGuiContext;
struct ImDrawList;

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace engine::gl {

// What the window draws over the game.
struct FrameOverlay {
  bool crosshair = true;
  bool paused = false;
  bool confirmQuit = false;
  // A click came in look mode: say how to get the pointer.
  bool pointerHint = false;
};

// The quit question's panel and its two buttons, in window pixels (y down).
struct QuitDialogLayout {
  Rect panel, quit, stay;
  static QuitDialogLayout In(float windowWidth, float windowHeight);
};

struct FrameStats {
  SceneDrawStats scene;
  int uiDrawCalls = 0;
  int worldUiDrawCalls = 0;  // labels in the scene
  int worldCanvases = 0;
  int uiVertices = 0;
  int drawCalls = 0;  // scene + labels + stretch to the window + interface
  int sceneWidth = 0, sceneHeight = 0;  // pixels of the 3D view before stretching
  // CPU time spent issuing the frame, milliseconds.
  double layoutMs = 0, sceneMs = 0, uiMs = 0, totalMs = 0;
  double presentMs = 0;  // showing the frame before (with a presenter), not in totalMs
  int glyphRebuilds = 0;  // atlas rebuilds so far
};

// Whether the current OpenGL context draws on the processor (Mesa's
// llvmpipe and the like), where the 3D view starts at low quality.
bool IsSoftwareRenderer();

// Draws one frame of the running scenes: the 3D view at the render scale
// (through an offscreen buffer stretched onto the target unless that is 1
// and the target has a depth buffer), then every shown canvas and the
// overlay through ImGui's draw lists. Needs a current
// OpenGL 3.3 context for its whole life; owns an ImGui context.
class FrameRenderer {
 public:
  // An empty font: search for one (CjkFont::Find); a missing one is
  // reported once on the log and the built-in font is used.
  explicit FrameRenderer(std::optional<CjkFont> font = std::nullopt, bool searchFont = true);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Draws into `framebuffer` (0: the window) of the given size in pixels.
  void Render(Engine& engine, GLuint framebuffer, int width, int height, const UiPointer& pointer = {},
              const FrameOverlay& overlay = {});

  const FrameStats& Stats() const { return stats_; }
  // With a presenter, a frame is shown only when the next one has been
  // worked out and is about to be drawn (or on PresentPending): a software
  // renderer's threads then finish the pixels of one while the game and the
  // processor's part of the next run. Empty: the caller shows each frame.
  void SetPresenter(std::function<void()> present);
  bool PresentsLate() const { return static_cast<bool>(presenter_); }
  // Shows the frame drawn last, if it is not shown yet.
  void PresentPending();
  bool SoftwareRenderer() const { return software_; }
  // The interface as last drawn.
  const UiLayout& Layout() const { return layout_; }
  UiFonts& Fonts() { return *fonts_; }
  SceneDrawer& Scene() { return *scene_; }
  // Strings to bake before they are first shown (banners built in code).
  void RequireText(const std::string& text) { fonts_->Require(text); }
  // Where sprite pictures come from; sprites it does not know are drawn as
  // generated icons.
  void SetSpriteSource(SpriteSource source) { atlas_->SetSource(std::move(source)); }
  SpriteAtlas& Sprites() { return *atlas_; }
  // The labels in the scene as last drawn.
  const UiLayout& WorldLayout() const { return worldLayout_; }

 private:
  void PrewarmGlyphs(Engine& engine);
  void DrawOverlay(ImDrawList& list, int width, int height, const FrameOverlay& overlay);
  void PrepareWorldCanvases(double seconds, const Camera* camera, int height);

  ImGuiContext* imgui_ = nullptr;
  std::unique_ptr<UiFonts> fonts_;
  std::unique_ptr<SceneDrawer> scene_;
  std::unique_ptr<SpriteAtlas> atlas_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<UiListDrawer> worldUi_, overlayUi_;
  std::unique_ptr<LabelAtlas> labels_;
  std::vector<std::unique_ptr<ImDrawList>> worldLists_;
  RenderTarget sceneTarget_;
  UiLayout layout_;
  UiLayout worldLayout_;
  FrameStats stats_;
  uint64_t frames_ = 0;
  bool software_ = false;
  std::function<void()> presenter_;
  bool pending_ = false;  // drawn, not shown yet
  std::chrono::steady_clock::time_point started_, last_;
};

}  // namespace engine::gl
