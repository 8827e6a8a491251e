/*
 * Draws one frame: the 3D view, the canvases that stand in the scene, the flat interface and the
 * overlay on top. Render first prepares everything (poses, layouts, glyphs, labels, draw lists),
 * then shows the previous frame if it is still pending, and only then draws the new one.
 * PrepareWorldCanvases fills worldUi_, which the scene draws through a callback while it submits
 * its meshes. With a presenter set, a drawn frame stays pending until the next Render,
 * SetPresenter or PresentPending shows it.
 */
#include "engine/render/gl/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include <imgui.h>

#include "engine/animation/PoseDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::gl {

namespace {

// Texts of our own overlay, baked from the start.
constexpr const char* PausedTitle = "已暂停";
constexpr const char* PausedHint = "回到窗口继续游戏";
constexpr const char* QuitQuestion = "退出游戏？";
constexpr const char* QuitYes = "退出";
constexpr const char* QuitNo = "继续游戏";
constexpr const char* QuitHint = "Enter 退出 · Esc 继续";
constexpr const char* PointerHint = "鼠标正在转动视角：按 Tab 显示鼠标指针，再点击按钮";

// Frames between scans of every text in the scenes, hidden ones included,
// so glyphs are baked before a panel first opens.
constexpr uint64_t PrewarmInterval = 30;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

ImU32 Rgba(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Whether a framebuffer (0: the window's), bound, has a depth buffer.
bool HasDepth(GLuint framebuffer) {
  GLint value = 0;
  // The window's framebuffer knows its depth buffer as GL_DEPTH, a framebuffer object as
  // GL_DEPTH_ATTACHMENT. The wrong name is a GL error that would leave `value` at 0 and so read as
  // no depth.
  if (framebuffer == 0) {
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &value);
    return value > 0;
  }
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &value);
  return value != GL_NONE;
}

}  // namespace

// Looks for the names of known software rasterisers in the driver's renderer string. A null string
// counts as hardware. The answer picks the quality in Render when none was asked for.
bool IsSoftwareRenderer() {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = text ? text : "";
  for (const char* name : {"llvmpipe", "softpipe", "Software", "SWR", "lavapipe"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

// Sizes are pixels of a 1920 × 1080 screen, scaled by the tighter side. At exactly that size the
// panel is 620 × 300 at (650, 390), and the buttons are 220 × 76 at y 574, quit from x 720 and
// stay from x 980, which leaves the gap of 40 centred.
QuitDialogLayout QuitDialogLayout::In(float width, float height) {
  const float s = std::min(width / 1920.0f, height / 1080.0f);
  const float w = 620 * s, h = 300 * s;
  QuitDialogLayout d;
  d.panel = {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
  const float bw = 220 * s, bh = 76 * s, gap = 40 * s;
  const float by = d.panel.y + h - bh - 40 * s;
  d.quit = {width * 0.5f - gap * 0.5f - bw, by, bw, bh};
  d.stay = {width * 0.5f + gap * 0.5f, by, bw, bh};
  return d;
}

FrameRenderer::FrameRenderer(std::optional<CjkFont> font, bool searchFont) {
  // glGetString returns null without a current context, so construction stops here before any of
  // the drawing helpers is made.
  if (!glGetString(GL_VERSION)) throw std::runtime_error("drawing needs a current OpenGL context");
  if (!font && searchFont) {
    font = CjkFont::Find();
    // A missing font is logged but not fatal: UiFonts is then given an empty optional.
    if (!font) Log::Error(CjkFont::MissingMessage());
  }
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // UiListDrawer draws the lists, with any vertex offset: no ImGui backend,
  // whose build is for desktop GL only.
  io.BackendRendererName = "kesh-shop";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  fonts_ = std::make_unique<UiFonts>(std::move(font));
  for (const char* text : {PausedTitle, PausedHint, QuitQuestion, QuitYes, QuitNo, QuitHint, PointerHint}) fonts_->Require(text);
  scene_ = std::make_unique<SceneDrawer>();
  software_ = IsSoftwareRenderer();
  atlas_ = std::make_unique<SpriteAtlas>();
  painter_ = std::make_unique<UiPainter>(*fonts_, atlas_.get());
  worldUi_ = std::make_unique<UiListDrawer>();
  overlayUi_ = std::make_unique<UiListDrawer>();
  labels_ = std::make_unique<LabelAtlas>();
  scene_->SetLabels(labels_.get());
  started_ = last_ = std::chrono::steady_clock::now();
}

FrameRenderer::~FrameRenderer() {
  // Another ImGui context may be current, so this one is selected before its contents go. The
  // world lists point to the context's shared data and the painter to the fonts and the atlas, so
  // users are released before what they use, and the context last.
  ImGui::SetCurrentContext(imgui_);
  worldLists_.clear();
  labels_.reset();
  worldUi_.reset();
  overlayUi_.reset();
  painter_.reset();
  atlas_.reset();
  scene_.reset();
  fonts_.reset();
  ImGui::DestroyContext(imgui_);
}

void FrameRenderer::PrewarmGlyphs(Engine& engine) {
  engine.ForEachObject([&](GameObject* go) {
    for (const auto& owned : go->Components()) {
      const Component* c = owned.get();
      // typeid matches the exact class, so an object of a class derived from one of these would be
      // passed over.
      if (typeid(*c) == typeid(Text)) {
        fonts_->Require(static_cast<const Text*>(c)->text);
      } else if (typeid(*c) == typeid(InputField)) {
        fonts_->Require(static_cast<const InputField*>(c)->GetText());
      } else if (typeid(*c) == typeid(MeshRenderer)) {
        // Labels of goods are asked for early too, so they print the
        // first time they are drawn.
        for (const Material& m : static_cast<const MeshRenderer*>(c)->Materials())
          if (m.surface == Material::Surface::Label) labels_->Layer(m.label, m.labelIcon, m.MainColor());
      }
    }
  });
}

void FrameRenderer::Render(Engine& engine, GLuint framebuffer, int width, int height, const UiPointer& pointer,
                           const FrameOverlay& overlay) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  ImGui::SetCurrentContext(imgui_);
  width = std::max(width, 1);
  height = std::max(height, 1);

  // Limbs and loads take their pose for this drawing.
  PoseDriver::PoseAll(engine);
  // The count is tested before it is raised, so frames 0, 30, 60 and so on scan, the very first
  // included.
  if (frames_++ % PrewarmInterval == 0) PrewarmGlyphs(engine);
  layout_.Build(engine, static_cast<float>(width), static_cast<float>(height));
  worldLayout_.BuildWorld(engine);
  // Every text of the frame asks for its glyphs before the one rebuild. Rebuilding after anything
  // was painted would leave the lists with texture coordinates of the old atlas, so this must stay
  // ahead of NewFrame and all painting.
  painter_->RequireGlyphs(layout_);
  painter_->RequireGlyphs(worldLayout_);
  labels_->RequireGlyphs(*fonts_);
  if (fonts_->NeedsRebuild()) fonts_->Rebuild();

  // ImGui's frame starts before the 3D view: the labels in the scene are
  // painted with it and drawn among the meshes.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  const auto now = Clock::now();
  // ImGui asserts that the time step is above zero, which two frames within one clock tick would
  // break.
  io.DeltaTime = std::max(1e-4f, std::chrono::duration<float>(now - last_).count());
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  ImGui::NewFrame();
  // Labels asked for in the last frame, their characters baked just now.
  labels_->Paint(*painter_, *atlas_);
  Camera* camera = Camera::Main();
  PrepareWorldCanvases(seconds, camera, height);

  // The 3D view at the render scale, stretched onto the target; at the
  // target's own size straight into it when it has a depth buffer (the
  // copy cost a software renderer a full-screen pass and a wait a frame).
  const float scale = RenderSettings::RenderScale();
  // A 1280 × 720 window at scale 0.5 gives 640 × 360. The lower bound matters for tiny windows: a
  // width of 4 at scale 0.1 would round to 0.
  const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  scene_->SetQuality(RenderSettings::Quality().value_or(software_ ? RenderQuality::Low : RenderQuality::High));
  // Taken from the window rather than the rounded scene size, so the view keeps its proportions
  // once stretched. It is set before Prepare receives the camera.
  if (camera) camera->aspect = static_cast<float>(width) / static_cast<float>(height);
  const auto t1 = Clock::now();
  scene_->Prepare(engine, camera, sceneW, sceneH);
  const auto t2 = Clock::now();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  painter_->Paint(list, layout_, pointer, seconds);
  DrawOverlay(list, width, height, overlay);
  // Closes ImGui's frame, so the interface and overlay must be in the list by now. The draw data
  // stays valid until the next NewFrame.
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  const auto t3 = Clock::now();

  // Everything above only works out the frame; the last one is shown now,
  // while its pixels may still be coming, and this one is drawn.
  PresentPending();
  const auto t4 = Clock::now();
  // Bound before the test below, because HasDepth asks about whichever framebuffer is bound.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const bool direct = sceneW == width && sceneH == height && HasDepth(framebuffer);
  if (!direct) {
    sceneTarget_.Resize(sceneW, sceneH);
    sceneTarget_.Bind();
  }
  scene_->Submit([&](const Mat4& viewProj) { worldUi_->Draw(viewProj); });
  if (!direct) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Only colour is copied: GL allows GL_LINEAR for the colour bit alone, and a mask with depth
    // in it would make the blit an error.
    glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }
  // The scene may have been drawn at another size, so the viewport is set to the window's before
  // the interface.
  glViewport(0, 0, width, height);
  const auto t5 = Clock::now();
  overlayUi_->DrawOverlay(*data, width, height);
  if (presenter_) {
    // The renderer's threads start on the frame while the game goes on.
    glFlush();
    // Set only when there is a presenter; without one, showing the frame is left to the caller.
    pending_ = true;
  }
  const auto t6 = Clock::now();

  stats_.scene = scene_->Stats();
  stats_.sceneWidth = sceneW;
  stats_.sceneHeight = sceneH;
  stats_.uiDrawCalls = overlayUi_->DrawCalls();
  stats_.uiVertices = data->TotalVtxCount;
  stats_.worldUiDrawCalls = worldUi_->DrawCalls();
  stats_.worldCanvases = static_cast<int>(worldLayout_.Canvases().size());
  stats_.drawCalls = stats_.scene.drawCalls + stats_.worldUiDrawCalls + 1 + stats_.uiDrawCalls;
  stats_.layoutMs = Ms(t1 - t0);
  // Scene and interface each have a preparing and a drawing part, on either side of the
  // presenter's wait. With t0 to t6 at 0, 2, 5, 6, 14, 17 and 18 ms, layout is 2, scene 3 + 3,
  // interface 1 + 1 and present 8, and the total without the wait is 10.
  stats_.sceneMs = Ms(t2 - t1) + Ms(t5 - t4);
  stats_.uiMs = Ms(t3 - t2) + Ms(t6 - t5);
  stats_.presentMs = Ms(t4 - t3);
  stats_.totalMs = Ms(t6 - t0) - stats_.presentMs;
  stats_.glyphRebuilds = fonts_->RebuildCount();
}

void FrameRenderer::SetPresenter(std::function<void()> present) {
  // A waiting frame is shown by the presenter it was drawn for. This also keeps PresentPending
  // from calling an empty function after the presenter is taken away.
  PresentPending();
  presenter_ = std::move(present);
}

void FrameRenderer::PresentPending() {
  if (!pending_) return;
  // Cleared before the call, so a presenter that throws or comes back here does not show the same
  // frame twice.
  pending_ = false;
  presenter_();
}

void FrameRenderer::PrepareWorldCanvases(double seconds, const Camera* camera, int height) {
  // Cleared ahead of the camera test, so no canvases of the last frame remain when there is no
  // camera.
  worldUi_->Clear();
  if (!camera) return;
  const Transform& eye = *camera->GetTransform();
  const Vector3 eyePosition = eye.Position(), eyeForward = eye.Forward();
  // How many pixels one scene unit covers at a distance of one: half the height over the tangent
  // of half the vertical angle. A height of 1080 and 60 degrees give 540 / 0.577, about 935.
  const float pixelsAtOne =
      static_cast<float>(height) * 0.5f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const ImTextureID fontTexture = ImGui::GetIO().Fonts->TexID;
  const auto& canvases = worldLayout_.Canvases();
  // The pool only grows; lists beyond the present number of canvases are kept for later frames.
  while (worldLists_.size() < canvases.size())
    worldLists_.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
  for (size_t i = 0; i < canvases.size(); ++i) {
    ImDrawList& list = *worldLists_[i];
    // The reset also empties the texture and clip stacks, so both are pushed again before anything
    // is painted. The clip rectangle is wide enough to cut nothing off in practice.
    list._ResetForNewFrame();
    list.PushTextureID(fontTexture);
    list.PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f));
    // List points are canvas units with y down; the canvas's object places
    // its rectangle (pivot at the object's origin) in the scene.
    const GameObject& object = *canvases[i].canvas->GetGameObject();
    const Mat4 world = UiListDrawer::WorldOf(*object.GetTransform());
    // Depth is measured along the view direction, not as the straight distance. `unit` is the
    // length of one canvas unit in the scene, read from the x axis of the matrix.
    const float depth = Vector3::Dot(world.Translation() - eyePosition, eyeForward);
    const float unit = world.Column(0).Magnitude();
    const RectTransform::Placement root = RectTransform::PlacementOf(object);
    // Labels wholly behind the camera or too small to read are not painted.
    const float reach = unit * std::max(root.size.x, root.size.y);
    if (depth + reach < camera->nearClipPlane) continue;
    // With 935 pixels at distance one, a canvas 0.1 across at depth 50 covers 0.1 × 935 / 50 =
    // 1.87 pixels and is skipped. Testing the depth first avoids dividing by zero or a negative
    // when the canvas's origin is level with the eye or behind it.
    if (depth > 0 && reach * pixelsAtOne / depth < 2) continue;
    // The last argument comes to pixels per canvas unit, with the near plane standing in for any
    // smaller depth.
    painter_->Paint(list, worldLayout_, {}, seconds, i, unit * pixelsAtOne / std::max(depth, camera->nearClipPlane));
    // Turns y upwards and moves the pivot to the origin. For a 200 × 100 canvas with its pivot at
    // (0.5, 0.5), the list's (0, 0) lands on (-100, 50) and (100, 50) on the origin. It stands to
    // the right of `world` so that it applies first.
    Mat4 flip;
    flip.At(1, 1) = -1;
    flip.At(0, 3) = -root.pivot.x * root.size.x;
    flip.At(1, 3) = root.size.y - root.pivot.y * root.size.y;
    worldUi_->Add(list, world * flip);
  }
}

void FrameRenderer::DrawOverlay(ImDrawList& list, int width, int height, const FrameOverlay& overlay) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float s = std::min(w / 1920.0f, h / 1080.0f);
  const ImVec2 c(w * 0.5f, h * 0.5f);
  // A panel over the middle of the screen hides the crosshair (a mark the
  // size of the crosshair itself does not).
  const UiNode* middle = layout_.HitTest({w * 0.5f, h * 0.5f});
  // A node covers the crosshair when its image is at least half opaque and it is wider than 40
  // pixels at full size. The limit shrinks with the window, but not below 20.
  const bool covered = middle && middle->image && middle->image->color.a >= 0.5f &&
                       middle->rect.width * layout_.ViewOf(*middle).scale > 40 * std::max(s, 0.5f);
  if (overlay.crosshair && !overlay.paused && !overlay.confirmQuit && !covered) {
    const float arm = std::max(5.0f, 12 * s), gap = std::max(2.0f, 4 * s), thick = std::max(1.5f, 2.5f * s);
    // The dark pass is 2 pixels thicker and goes first, leaving a rim around the light one that
    // shows against bright scenery.
    for (int pass = 0; pass < 2; ++pass) {
      const ImU32 col = pass == 0 ? Rgba(0, 0, 0, 0.55f) : Rgba(1, 1, 1, 0.9f);
      const float t = pass == 0 ? thick + 2 : thick;
      list.AddLine(ImVec2(c.x - arm - gap, c.y), ImVec2(c.x - gap, c.y), col, t);
      list.AddLine(ImVec2(c.x + gap, c.y), ImVec2(c.x + arm + gap, c.y), col, t);
      list.AddLine(ImVec2(c.x, c.y - arm - gap), ImVec2(c.x, c.y - gap), col, t);
      list.AddLine(ImVec2(c.x, c.y + gap), ImVec2(c.x, c.y + arm + gap), col, t);
    }
  }
  if (overlay.pointerHint && !overlay.paused && !overlay.confirmQuit) {
    const float fontSize = std::max(16.0f, 34 * s);
    // Only measured here, in a box four windows wide to keep it on one line, so that the first
    // line's width is the whole text's.
    const UiPainter::TextLines one = painter_->LayOutText(PointerHint, fontSize, {0, 0, w * 4, h}, TextAnchor::UpperLeft);
    const Vector2 size{one.lines.empty() ? 0 : one.lines[0].width, fontSize * 1.25f};
    const float pad = 18 * s;
    // The box is centred 170 scaled pixels above the middle of the screen. At 1920 × 1080 it
    // starts at y 339.75 and is 60.5 high, so its centre is at 370.
    const Rect r{(w - size.x) * 0.5f - pad, h * 0.5f - 170 * s - size.y * 0.5f - pad * 0.5f, size.x + 2 * pad,
                 size.y + pad};
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), Rgba(0.05f, 0.06f, 0.08f, 0.85f), 10 * s);
    painter_->DrawText(list, PointerHint, fontSize, r, TextAnchor::MiddleCenter, Color::White());
  }
  // Later entries in a list cover earlier ones, so this dims the interface but not the dialog or
  // title that follows. It is added once even when both states hold.
  if (overlay.paused || overlay.confirmQuit) list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), Rgba(0, 0, 0, 0.5f));
  // Tested before the pause, so the question replaces the pause title when both are set.
  if (overlay.confirmQuit) {
    const QuitDialogLayout d = QuitDialogLayout::In(w, h);
    auto box = [&](const Rect& r, ImU32 fill) {
      list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), fill, 14 * s);
    };
    box(d.panel, Rgba(0.13f, 0.14f, 0.17f, 0.97f));
    painter_->DrawText(list, QuitQuestion, 56 * s, {d.panel.x, d.panel.y + 36 * s, d.panel.width, 70 * s},
                       TextAnchor::MiddleCenter, Color::White());
    painter_->DrawText(list, QuitHint, 26 * s, {d.panel.x, d.panel.y + 112 * s, d.panel.width, 34 * s},
                       TextAnchor::MiddleCenter, {0.75f, 0.75f, 0.78f, 1});
    box(d.quit, Rgba(0.78f, 0.25f, 0.22f, 1));
    box(d.stay, Rgba(0.25f, 0.55f, 0.85f, 1));
    painter_->DrawText(list, QuitYes, 36 * s, d.quit, TextAnchor::MiddleCenter, Color::White());
    painter_->DrawText(list, QuitNo, 36 * s, d.stay, TextAnchor::MiddleCenter, Color::White());
  } else if (overlay.paused) {
    painter_->DrawText(list, PausedTitle, 80 * s, {0, h * 0.5f - 100 * s, w, 100 * s}, TextAnchor::MiddleCenter,
                       Color::White());
    painter_->DrawText(list, PausedHint, 34 * s, {0, h * 0.5f + 10 * s, w, 50 * s}, TextAnchor::MiddleCenter,
                       {0.85f, 0.85f, 0.85f, 1});
  }
}

}  // namespace engine::gl
