#pragma once

#include <cstdint>
#include <vector>

#include <imgui.h>

#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {
class Transform;
}

namespace engine::gl {

// ImGui draw lists drawn with a program of our own, so the interface needs
// nothing of desktop GL that ES lacks: the panels that stand in the scene
// (price tags, box labels), placed by their canvas's object and drawn among
// the 3D view with its depth, so shelves hide the labels behind them; and
// the window's own interface over everything, each command cut to its clip
// rectangle. Needs a current OpenGL context for its whole life.
class UiListDrawer {
 public:
  UiListDrawer();
  ~UiListDrawer();
  UiListDrawer(const UiListDrawer&) = delete;
  UiListDrawer& operator=(const UiListDrawer&) = delete;

  void Clear();
  // `toWorld` takes a point of the list (x right, y down) into the scene.
  void Add(const ImDrawList& list, const Mat4& toWorld);
  // What was added, into the bound framebuffer, tested against (not
  // writing) its depth.
  void Draw(const Mat4& viewProj);
  // A frame of the window's interface in place of what was added: lists in
  // pixels of a width × height target (y down), over what is drawn.
  void DrawOverlay(const ImDrawData& data, int width, int height);
  int DrawCalls() const { return drawCalls_; }
  bool Empty() const { return indices_.empty(); }

  // The world placement of a transform, parents included.
  static Mat4 WorldOf(const Transform& transform);

 private:
  struct Vertex {
    float x, y, z, u, v;
    uint32_t color;
  };
  struct Run {
    GLuint texture;
    uint32_t first, count;
    ImVec4 clip;  // x0, y0, x1, y1 of the list
    bool plain = false;  // the font's white pixel only: drawn without the texture
  };
  // Indices just added as a run, or the last run grown when they continue it.
  void AddRun(const Run& run);
  // Uploads what was added and readies the programs with this projection.
  void Prepare(const Mat4& viewProj);
  void DrawRuns(bool clipped, int height);
  // The window's lists, their plain shapes drawn without sampling.
  void AddOverlay(const ImDrawData& data);

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Run> runs_;
  ShaderProgram program_, plain_;
  GLint uViewProj_ = -1, uTexture_ = -1, uPlainViewProj_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
