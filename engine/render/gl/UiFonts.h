#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/gl/CjkFont.h"
#include "engine/render/gl/Gl.h"

struct ImFont;

namespace engine::gl {

// The interface fonts in ImGui's atlas, holding only the characters the
// game shows: every string passed to Require() since start-up (plus Latin).
// Baking the whole Chinese range would take far longer and a huge texture.
// Needs the ImGui context it was made in to be current, and once it has
// been rebuilt, the OpenGL context of its texture.
class UiFonts {
 public:
  // Pixel sizes baked; text is drawn with the nearest larger one, scaled.
  static constexpr std::array<float, 3> BakedSizes{18, 36, 72};

  // Without a font file only ImGui's own Latin font is available.
  explicit UiFonts(std::optional<CjkFont> font);
  ~UiFonts();
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  bool HasCjkFont() const { return !fontData_.empty(); }
  const std::optional<CjkFont>& Font() const { return font_; }

  // Notes the characters of a UTF-8 string; cheap when all are known.
  void Require(std::string_view utf8);
  bool IsKnown(uint32_t codepoint) const;
  // A character was required that the atlas does not have yet.
  bool NeedsRebuild() const { return dirty_; }
  // Rebuilds the atlas and its texture. Call between frames (not between
  // ImGui::NewFrame and ImGui::Render). Returns false if the font could not
  // be baked (the built-in font is used instead).
  bool Rebuild();
  int RebuildCount() const { return rebuilds_; }
  // Whether the baked atlas holds a glyph for the character.
  bool HasGlyph(uint32_t codepoint) const;

  ImFont* Pick(float pixelSize) const;

 private:
  std::optional<CjkFont> font_;
  std::vector<unsigned char> fontData_;
  std::vector<uint64_t> known_;  // one bit per character of the basic plane
  std::vector<unsigned short> ranges_;
  std::array<ImFont*, BakedSizes.size()> fonts_{};
  GLuint texture_ = 0;  // the atlas, ImGui's texture id for the text
  bool dirty_ = true;
  int rebuilds_ = 0;
};

// Decodes one UTF-8 character at `i`, advancing it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine::gl
