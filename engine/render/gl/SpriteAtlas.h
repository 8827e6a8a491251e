#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/Gl.h"
#include "engine/render/gl/SpriteSource.h"

namespace engine::gl {

// Sprite pictures packed into atlas textures as they are first needed, so
// a sprite costs its painting once and a panel of icons draws from one
// texture. Needs a current OpenGL context for its whole life.
class SpriteAtlas {
 public:
  static constexpr int CellSize = 128;
  static constexpr int PageSize = 2048;

  explicit SpriteAtlas(SpriteSource source = {}) : source_(std::move(source)) {}
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  void SetSource(SpriteSource source);

  struct Region {
    GLuint texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // upper left and lower right in the texture
  };
  // The sprite's place in an atlas, painting it on first use; nothing when
  // the source does not know the name.
  std::optional<Region> Find(const std::string& name);
  int SpriteCount() const { return count_; }

 private:
  SpriteSource source_;
  std::unordered_map<std::string, std::optional<Region>> regions_;
  std::vector<GLuint> pages_;
  int count_ = 0;
};

}  // namespace engine::gl
