/*
 * Copies ImGui draw lists into its own vertices and indices, cuts them into runs that share
 * program, texture and clip, and draws each run with one call. For labels in the scene, Clear() is
 * followed by Add() for each list and then Draw(), which tests against the scene's depth.
 * DrawOverlay() does the whole job for a window: it clears, regroups the triangles in AddOverlay()
 * and draws without depth. Both ways use the same arrays, so an overlay discards the labels
 * collected before it.
 */
#include "engine/render/gl/UiListDrawer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Transform.h"

namespace engine::gl {

namespace {

// Both programs use this shader, and its fixed locations 0, 1 and 2 match the constructor's
// pointers, so one vertex array serves both.
constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* FragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Panels, frames and lines: what the textured program gives them (their
// colour times the font's white pixel) without a texture fetch a pixel,
// which is most of what a software renderer pays for the interface.
constexpr const char* PlainFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The margin makes near neighbours count as touching: a box ending at 10 overlaps one starting at
// 10.5, but not one starting at 11.
bool Overlap(const ImVec4& a, const ImVec4& b) {
  constexpr float edge = 1;  // anti-aliased fringes reach a pixel out
  return a.x < b.z + edge && b.x < a.z + edge && a.y < b.w + edge && b.y < a.w + edge;
}

bool SameRect(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The smallest rectangle holding both.
ImVec4 Union(const ImVec4& a, const ImVec4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// A box outside its clip comes out with its minimum past its maximum. Overlap() may still say yes
// to such a box, which costs no more than an extra layer.
ImVec4 Clipped(const ImVec4& box, const ImVec4& clip) {
  return {std::max(box.x, clip.x), std::max(box.y, clip.y), std::min(box.z, clip.z), std::min(box.w, clip.w)};
}

}  // namespace

UiListDrawer::UiListDrawer() : program_(VertexShader, FragmentShader), plain_(VertexShader, PlainFragmentShader) {
  uViewProj_ = program_.Uniform("uViewProj");
  uTexture_ = program_.Uniform("uTexture");
  uPlainViewProj_ = plain_.Uniform("uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this binding, so Prepare() gets the index buffer back by binding
  // vao_. The GL_ARRAY_BUFFER binding is not remembered and has to be made again there.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised: the colour's bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

UiListDrawer::~UiListDrawer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
}

// Climbs to the root through the parents; the local matrix stands on the right, so it is applied
// first.
Mat4 UiListDrawer::WorldOf(const Transform& t) {
  const Mat4 local = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  return t.Parent() ? WorldOf(*t.Parent()) * local : local;
}

void UiListDrawer::Clear() {
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

// The list is taken as lying in the plane z = 0 of toWorld's space. Its indices count from its own
// first vertex, so they are shifted by what is already stored: with 100 vertices present, index 5
// at offset 0 becomes 105.
void UiListDrawer::Add(const ImDrawList& list, const Mat4& toWorld) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + static_cast<size_t>(list.VtxBuffer.Size));
  for (const ImDrawVert& v : list.VtxBuffer) {
    const Vector3 p = toWorld.TransformPoint({v.pos.x, v.pos.y, 0});
    vertices_.push_back({p.x, p.y, p.z, v.uv.x, v.uv.y, v.col});
  }
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback || cmd.ElemCount == 0) continue;
    const GLuint texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId));
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    for (unsigned i = 0; i < cmd.ElemCount; ++i)
      indices_.push_back(base + cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
    AddRun({texture, first, cmd.ElemCount, cmd.ClipRect});
  }
}

// Extends the last run when the new one continues its indices with the same state: 6 indices from
// 0 and 12 from 6 become 18 from 0. Plain runs may differ in texture, as their program samples
// none.
void UiListDrawer::AddRun(const Run& run) {
  Run* last = runs_.empty() ? nullptr : &runs_.back();
  if (last && last->plain == run.plain && (run.plain || last->texture == run.texture) &&
      last->first + last->count == run.first && SameRect(last->clip, run.clip))
    last->count += run.count;
  else
    runs_.push_back(run);
}

// Leaves the textured program in use, which is the state DrawRuns() assumes when it starts.
void UiListDrawer::Prepare(const Mat4& viewProj) {
  plain_.Use();
  glUniformMatrix4fv(uPlainViewProj_, 1, GL_FALSE, viewProj.Data());
  program_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.Data());
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);  // labels read from the front; from behind they still hide what is beyond
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target gathers coverage: 0.5 over 0.5 gives 0.75, where
  // the colour's factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Without `clipped` the runs' clip rectangles are ignored and so is the height.
void UiListDrawer::DrawRuns(bool clipped, int height) {
  bool plain = false;
  for (const Run& run : runs_) {
    if (clipped) {
      const int x0 = static_cast<int>(run.clip.x), y0 = static_cast<int>(run.clip.y);
      const int x1 = static_cast<int>(run.clip.z), y1 = static_cast<int>(run.clip.w);
      // An empty clip shows nothing, and a negative width or height would be an error to
      // glScissor.
      if (x1 <= x0 || y1 <= y0) continue;
      // With a height of 1080, rows 100 to 300 from the top become 200 rows starting at 780.
      glScissor(x0, height - y1, x1 - x0, y1 - y0);  // GL counts rows from the bottom
    }
    if (run.plain != plain) {
      plain = run.plain;
      (plain ? plain_ : program_).Use();
    }
    if (!run.plain) glBindTexture(GL_TEXTURE_2D, run.texture);
    // The last argument is a byte offset into the bound index buffer: a run starting at index 6
    // begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(run.first) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UiListDrawer::Draw(const Mat4& viewProj) {
  // Reset before the early return, so an empty draw counts no calls.
  drawCalls_ = 0;
  if (indices_.empty()) return;
  Prepare(viewProj);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The scene can hide labels, but labels leave no depth, so their see-through parts do not block
  // what is drawn later.
  glDepthMask(GL_FALSE);
  // Pulled a little towards the camera: labels lie on the surfaces they print on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  DrawRuns(false, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

// Sorts single triangles rather than whole commands, since one ImGui command often mixes panels
// and text. Vertices stay in list order; only the indices are regrouped, first into pieces and
// then into layers.
void UiListDrawer::AddOverlay(const ImDrawData& data) {
  // Stretches of triangles of one kind, texture and clip, in drawing order.
  struct Piece {
    bool plain;
    GLuint texture;
    ImVec4 clip, box;
    std::vector<uint32_t> indices;
  };
  std::vector<Piece> pieces;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const GLuint font = static_cast<GLuint>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID));
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (const ImDrawVert& v : list.VtxBuffer) vertices_.push_back({v.pos.x, v.pos.y, 0, v.uv.x, v.uv.y, v.col});
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const GLuint texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId));
      const ImVec4& clip = cmd.ClipRect;
      for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
        uint32_t corner[3];
        bool plain = texture == font;
        // Starts inside out, so the first Union() takes over the corner's own coordinates.
        ImVec4 box{1e30f, 1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
          corner[k] = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + t + static_cast<unsigned>(k))];
          const ImDrawVert& v = list.VtxBuffer[static_cast<int>(corner[k])];
          // Comparing exactly works because ImGui writes this very coordinate into the vertices of
          // solid shapes. One corner elsewhere makes the triangle textured.
          plain = plain && v.uv.x == white.x && v.uv.y == white.y;
          box = Union(box, {v.pos.x, v.pos.y, v.pos.x, v.pos.y});
        }
        Piece* last = pieces.empty() ? nullptr : &pieces.back();
        // A change of texture does not end a plain piece, but a change of clip ends either kind.
        if (!last || last->plain != plain || (!plain && last->texture != texture) || !SameRect(last->clip, clip)) {
          pieces.push_back({plain, texture, clip, {1e30f, 1e30f, -1e30f, -1e30f}, {}});
          last = &pieces.back();
        }
        last->box = Union(last->box, box);
        for (uint32_t c : corner) last->indices.push_back(base + c);
      }
    }
  }
  // Layers: a plain piece moves down into the current layer, ahead of its
  // textured pieces, unless it would cover one of them; each layer is then
  // its plain shapes and its textured ones in order, a few draws for the
  // whole interface instead of one for each change of kind.
  std::vector<std::pair<std::vector<size_t>, std::vector<size_t>>> layers;
  // Panel, text, panel beside it, text gives one layer: both panels, then both texts. If the
  // second panel covers the first text, it opens a new layer and so still hides that text.
  // Textured pieces need no test, since they already come after the plain shapes of their layer
  // and keep their order among themselves.
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    bool fresh = layers.empty();
    if (!fresh && p.plain)
      for (size_t j : layers.back().second)
        if (Overlap(Clipped(p.box, p.clip), Clipped(pieces[j].box, pieces[j].clip))) fresh = true;
    if (fresh) layers.emplace_back();
    (p.plain ? layers.back().first : layers.back().second).push_back(i);
  }
  for (const auto& [plain, textured] : layers)
    for (const std::vector<size_t>* group : {&plain, &textured})
      for (size_t i : *group) {
        const Piece& p = pieces[i];
        const uint32_t first = static_cast<uint32_t>(indices_.size());
        indices_.insert(indices_.end(), p.indices.begin(), p.indices.end());
        // Pieces that the regrouping brought together are joined into one run here if their state
        // matches.
        AddRun({p.texture, first, static_cast<uint32_t>(p.indices.size()), p.clip, p.plain});
      }
}

void UiListDrawer::DrawOverlay(const ImDrawData& data, int width, int height) {
  Clear();
  AddOverlay(data);
  drawCalls_ = 0;
  if (indices_.empty()) return;
  // Window pixels, y down, onto the target.
  Mat4 pixels;
  // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, so at 1920 wide pixel 960 lands
  // on 0. The lower bound of 1 avoids dividing by zero for a window without area.
  pixels.At(0, 0) = 2.0f / static_cast<float>(std::max(width, 1));
  pixels.At(1, 1) = -2.0f / static_cast<float>(std::max(height, 1));
  pixels.At(0, 3) = -1;
  pixels.At(1, 3) = 1;
  Prepare(pixels);
  // The overlay lies flat at z = 0 and relies on drawing order alone.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  DrawRuns(true, height);
  // Left on, the last run's rectangle would also cut off later drawing and clearing.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine::gl
