#include "engine/render/gl/LabelAtlas.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/render/gl/UiPainter.h"

namespace engine::gl {

namespace {

ImU32 Rgba(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

std::string Key(const std::string& text, const std::string& icon, const Color& c) {
  char colour[40];
  std::snprintf(colour, sizeof colour, "%.3f,%.3f,%.3f", c.r, c.g, c.b);
  return text + '\x1f' + icon + '\x1f' + colour;
}

}  // namespace

LabelAtlas::LabelAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, Width, Height, MaxLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // Labels are small and far: mipmaps keep their letters from flickering.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glGenFramebuffers(1, &framebuffer_);
}

LabelAtlas::~LabelAtlas() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

int LabelAtlas::Layer(const std::string& text, const std::string& icon, const Color& background) {
  const std::string key = Key(text, icon, background);
  if (auto it = layers_.find(key); it != layers_.end()) return it->second.painted ? it->second.layer : -1;
  const int layer = static_cast<int>(layers_.size()) < MaxLayers ? static_cast<int>(layers_.size()) : -1;
  layers_.emplace(key, Slot{layer, false});
  if (layer >= 0) pending_.push_back({text, icon, background, layer, key});
  return -1;
}

void LabelAtlas::RequireGlyphs(UiFonts& fonts) const {
  for (const Request& r : pending_) fonts.Require(r.text);
}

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
  toLayer.At(0, 0) = 2 / w;
  toLayer.At(0, 3) = -1;
  toLayer.At(1, 1) = -2 / h;
  toLayer.At(1, 3) = 1;
  for (const Request& r : pending_) {
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture_, 0, r.layer);
    glClearColor(r.background.r, r.background.g, r.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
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
    const Rect field{pad * 2 + icon, pad, w - pad * 3 - icon, h - pad * 2};
    list.AddRectFilled(ImVec2(field.x, field.y), ImVec2(field.x + field.width, field.y + field.height),
                       Rgba({1, 1, 1, 0.95f}), 14);
    int characters = 0;
    for (size_t i = 0; i < r.text.size();) {
      NextCodepoint(r.text, i);
      ++characters;
    }
    const float size = std::clamp((field.width - 12) / static_cast<float>(std::max(characters, 1)), 24.0f, 72.0f);
    painter.DrawText(list, r.text, size, field, TextAnchor::MiddleCenter, {0.08f, 0.08f, 0.1f, 1});
    drawer_.Clear();
    drawer_.Add(list, toLayer);
    glDisable(GL_DEPTH_TEST);
    drawer_.Draw(Mat4::Identity());
    layers_[r.key].painted = true;
    ++painted_;
  }
  pending_.clear();
  // Left attached, the texture stays a render target, and llvmpipe waits
  // for every drawing that reads it (high quality at half its frame rate).
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace engine::gl
