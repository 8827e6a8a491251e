/*
 * Gives out places for square sprite pictures in large textures, painting each name through the
 * source the first time Find sees it. Answers are remembered, failures too, so the source is not
 * asked again each time; SetSource forgets only the failures, and painted sprites keep their
 * picture. Slots are filled in order and never freed, with count_ as the running number.
 */
#include "engine/render/gl/SpriteAtlas.h"

namespace engine::gl {

SpriteAtlas::~SpriteAtlas() {
  if (!pages_.empty()) glDeleteTextures(static_cast<GLsizei>(pages_.size()), pages_.data());
}

void SpriteAtlas::SetSource(SpriteSource source) {
  source_ = std::move(source);
  // Names the old source did not know may be known now.
  std::erase_if(regions_, [](const auto& entry) { return !entry.second; });
}

std::optional<SpriteAtlas::Region> SpriteAtlas::Find(const std::string& name) {
  if (auto it = regions_.find(name); it != regions_.end()) return it->second;
  std::vector<uint8_t> rgba;
  if (!source_ || name.empty() || !source_(name, CellSize, rgba) ||
      rgba.size() != static_cast<size_t>(CellSize) * CellSize * 4) {
    regions_.emplace(name, std::nullopt);
    return std::nullopt;
  }
  constexpr int perRow = PageSize / CellSize;
  constexpr int perPage = perRow * perRow;
  // A page holds 16 × 16 = 256 cells, so a new one is made for sprite 0, 256, 512 and so on.
  if (count_ % perPage == 0) {
    GLuint page = 0;
    glGenTextures(1, &page);
    glBindTexture(GL_TEXTURE_2D, page);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PageSize, PageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(page);
  }
  const int slot = count_ % perPage;
  // Slot 17 is column 1 of row 1, so its corner is at (128, 128).
  const int x = (slot % perRow) * CellSize, y = (slot / perRow) * CellSize;
  glBindTexture(GL_TEXTURE_2D, pages_.back());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, CellSize, CellSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  ++count_;
  // Rows go up from the top of the picture, so v grows downwards; half a
  // texel in from the edges keeps neighbours from bleeding in.
  const float texel = 1.0f / PageSize, half = 0.5f * texel;
  Region r{pages_.back(), x * texel + half, y * texel + half, (x + CellSize) * texel - half,
           (y + CellSize) * texel - half};
  regions_.emplace(name, r);
  return r;
}

}  // namespace engine::gl
