/*
 * Hands out layers of a texture array for printed labels and paints them later, in one batch.
 * Layer gives a new label its number and queues it, answering -1 until Paint has filled the layer.
 * RequireGlyphs must run between the two, while the queue still holds the texts, so that the font
 * has their characters. Paint draws each label into a scratch texture, reads it back, uploads it
 * with its smaller levels and empties the queue. The map of slots remembers every label asked for,
 * so none is painted twice.
 */
#include "engine/render/gl/LabelAtlas.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <imgui.h>

#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/render/gl/UiPainter.h"

namespace engine::gl {

namespace {

ImU32 Rgba(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The separators keep "ab" with "c" apart from "a" with "bc". Colours that agree to three decimals
// share a layer; alpha is left out because Paint clears to an opaque background.
std::string Key(const std::string& text, const std::string& icon, const Color& c) {
  char colour[40];
  std::snprintf(colour, sizeof colour, "%.3f,%.3f,%.3f", c.r, c.g, c.b);
  return text + '\x1f' + icon + '\x1f' + colour;
}

// The next smaller level of a mipmap, each pixel the mean of the two or four
// it covers (a side of 1 stays 1).
void HalveInPlace(std::vector<unsigned char>& rgba, int& w, int& h) {
  // Working in place is sound because a result lands at or before the first pixel it is made from,
  // so later sources are still intact. The vector keeps its length; only the front part stays
  // meaningful.
  const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
  const int sx = w > 1 ? 2 : 1, sy = h > 1 ? 2 : 1;
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < sy; ++dy)
          for (int dx = 0; dx < sx; ++dx) sum += rgba[(static_cast<size_t>(y * sy + dy) * w + x * sx + dx) * 4 + c];
        const int n = sx * sy;
        // Adding n / 2 rounds to nearest: a sum of 10 over four pixels gives 3, not 2.
        rgba[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<unsigned char>((sum + n / 2) / n);
      }
  w = nw;
  h = nh;
}

}  // namespace

LabelAtlas::LabelAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // 256 by 128 gives nine levels, the last 1 by 1, where h has reached 0 and is raised to 1. The
  // chain must be complete for the mipmap filter to work, and Paint fills these same levels.
  for (int level = 0, w = Width, h = Height; w > 0 || h > 0; ++level, w /= 2, h /= 2)
    glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, std::max(w, 1), std::max(h, 1), MaxLayers, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  // Labels are small and far: mipmaps keep their letters from flickering.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  // The scratch is drawn into and read back but not sampled here, so one level without filter
  // settings is enough.
  glGenTextures(1, &scratch_);
  glBindTexture(GL_TEXTURE_2D, scratch_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratch_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

LabelAtlas::~LabelAtlas() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &scratch_);
  glDeleteTextures(1, &texture_);
}

// Layers are numbered by the map's size, so the first 96 different labels get 0 to 95. Later ones
// are stored with -1 and not queued, and since no request ever marks them painted they keep
// answering -1.
int LabelAtlas::Layer(const std::string& text, const std::string& icon, const Color& background) {
  const std::string key = Key(text, icon, background);
  if (auto it = layers_.find(key); it != layers_.end()) return it->second.painted ? it->second.layer : -1;
  const int layer = static_cast<int>(layers_.size()) < MaxLayers ? static_cast<int>(layers_.size()) : -1;
  // Stored before painting, so asking again while the label waits does not queue it twice.
  layers_.emplace(key, Slot{layer, false});
  if (layer >= 0) pending_.push_back({text, icon, background, layer, key});
  return -1;
}

void LabelAtlas::RequireGlyphs(UiFonts& fonts) const {
  for (const Request& r : pending_) fonts.Require(r.text);
}

// The framebuffer and viewport are put back at the end; the depth test, clear colour and pixel
// alignments are not.
void LabelAtlas::Paint(const UiPainter& painter, SpriteAtlas& sprites) {
  if (pending_.empty()) return;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, Width, Height);
  const float w = Width, h = Height;
  // List pixels (y down) onto the whole layer.
  Mat4 toLayer;
  // x from 0 to 256 becomes -1 to 1, and y from 0 to 128 becomes 1 to -1, so the top of the label
  // lies at the high end of the texture's v.
  toLayer.At(0, 0) = 2 / w;
  toLayer.At(0, 3) = -1;
  toLayer.At(1, 1) = -2 / h;
  toLayer.At(1, 3) = 1;
  // One buffer serves every label, since halving never shrinks it.
  std::vector<unsigned char> pixels(static_cast<size_t>(Width) * Height * 4);
  for (const Request& r : pending_) {
    glClearColor(r.background.r, r.background.g, r.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    // A list made outside a window starts without texture or clip rectangle, so both are pushed
    // before the first shape.
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(ImVec2(0, 0), ImVec2(w, h));
    // The name as large as the field takes it, the icon on a round patch before it.
    const float pad = 8, icon = 64;
    const float cx = pad + icon * 0.5f, cy = h * 0.5f;
    list.AddCircleFilled(ImVec2(cx, cy), icon * 0.5f, Rgba({1, 1, 1, 0.92f}), 32);
    if (auto region = sprites.Find(r.icon))
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(region->texture)),
                    ImVec2(cx - icon * 0.4f, cy - icon * 0.4f), ImVec2(cx + icon * 0.4f, cy + icon * 0.4f),
                    ImVec2(region->u0, region->v0), ImVec2(region->u1, region->v1));
    // With these sizes the field starts at x 80 and is 168 wide and 112 high, leaving 8 pixels at
    // the right edge.
    const Rect field{pad * 2 + icon, pad, w - pad * 3 - icon, h - pad * 2};
    list.AddRectFilled(ImVec2(field.x, field.y), ImVec2(field.x + field.width, field.y + field.height),
                       Rgba({1, 1, 1, 0.95f}), 14);
    int characters = 0;
    // Counts characters rather than bytes, as one may take several bytes in UTF-8.
    for (size_t i = 0; i < r.text.size();) {
      NextCodepoint(r.text, i);
      ++characters;
    }
    // Reckons each character as wide as it is high: four get 156 / 4 = 39, two are held to 72, and
    // seven or more to 24. An empty text counts as one, which avoids dividing by zero.
    const float size = std::clamp((field.width - 12) / static_cast<float>(std::max(characters, 1)), 24.0f, 72.0f);
    painter.DrawText(list, r.text, size, field, TextAnchor::MiddleCenter, {0.08f, 0.08f, 0.1f, 1});
    drawer_.Clear();
    drawer_.Add(list, toLayer);
    glDisable(GL_DEPTH_TEST);
    drawer_.Draw(Mat4::Identity());
    // Copied in, its smaller levels made here: the array is never drawn
    // into. One that was (painted in place, glGenerateMipmap) made llvmpipe
    // flush and wait for the frame drawn so far whenever the view read it.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rows come bottom first and the upload takes them in that order, so nothing is flipped.
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int lw = Width, lh = Height;
    for (int level = 0;; ++level) {
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, r.layer, lw, lh, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      if (lw == 1 && lh == 1) break;
      HalveInPlace(pixels, lw, lh);
    }
    // Set only once all levels are uploaded; from now on Layer returns the number.
    layers_[r.key].painted = true;
    ++painted_;
  }
  pending_.clear();
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace engine::gl
