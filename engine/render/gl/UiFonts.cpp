/*
 * Keeps one bit for each basic-plane character that strings have asked for, and bakes a font atlas
 * of those characters into one OpenGL texture. Require() decodes UTF-8, sets new bits and marks
 * the atlas dirty; Rebuild() turns the bits into glyph ranges, bakes the sizes and uploads the
 * pixels. Pick() and HasGlyph() read the font pointers left by the last rebuild, so before the
 * first one they give null and false.
 */
#include "engine/render/gl/UiFonts.h"

#include <fstream>
#include <iterator>

#include <imgui.h>

#include "engine/core/Log.h"

namespace engine::gl {

// Needs `i` inside the text. The lead byte gives the length and the top bits, and each further
// byte adds six: E4 B8 AD has length 3, the mask 0x0F leaves 4, then 0x138, then 0x4E2D.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // A stray continuation byte or a sequence cut off by the end skips just one byte, so a caller's
  // loop moves on and can pick up the next good character.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

UiFonts::UiFonts(std::optional<CjkFont> font) : font_(std::move(font)), known_(65536 / 64, 0) {
  if (font_) {
    std::ifstream in(font_->path, std::ios::binary);
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (fontData_.empty()) {
      Log::Error("cannot read the font " + font_->path);
      // Font() then agrees with HasCjkFont(), which goes by the empty data.
      font_.reset();
    }
  }
  // Printable ASCII and Latin-1 always.
  for (uint32_t c = 0x20; c <= 0xFF; ++c) known_[c / 64] |= uint64_t{1} << (c % 64);
}

UiFonts::~UiFonts() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool UiFonts::IsKnown(uint32_t c) const { return c < 65536 && (known_[c / 64] >> (c % 64)) & 1; }

void UiFonts::Require(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {  // the common case: Latin text and digits
      ++i;
      continue;
    }
    const uint32_t c = NextCodepoint(utf8, i);
    if (c >= 65536 || IsKnown(c)) continue;  // ImGui's characters stop at the basic plane
    known_[c / 64] |= uint64_t{1} << (c % 64);
    dirty_ = true;
  }
}

bool UiFonts::Rebuild() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontGlyphRangesBuilder builder;
  for (uint32_t c = 1; c < 65536; ++c)
    if (IsKnown(c)) builder.AddChar(static_cast<ImWchar>(c));
  builder.AddChar(0xFFFD);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  // ImGui keeps a pointer to the ranges rather than a copy, so they live in a member and not in
  // the local vector.
  ranges_.assign(ranges.begin(), ranges.end());

  io.Fonts->Clear();
  fonts_.fill(nullptr);
  bool ok = false;
  if (HasCjkFont()) {
    for (size_t k = 0; k < BakedSizes.size(); ++k) {
      ImFontConfig config;
      // The three sizes share one buffer that fontData_ owns; the atlas would otherwise free it
      // itself.
      config.FontDataOwnedByAtlas = false;
      config.FontNo = font_->faceIndex;
      config.OversampleH = 1;
      config.OversampleV = 1;
      config.PixelSnapH = false;
      fonts_[k] = io.Fonts->AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()), BakedSizes[k],
                                                 &config, ranges_.data());
    }
    ok = io.Fonts->Build();
    if (!ok) {
      Log::Error("the font " + font_->path + " could not be baked; using the built-in font");
      io.Fonts->Clear();
      fonts_.fill(nullptr);
    }
  }
  // The built-in font fills the same slots, so Pick() works alike either way.
  if (!ok) {
    for (size_t k = 0; k < BakedSizes.size(); ++k) {
      ImFontConfig config;
      config.SizePixels = BakedSizes[k];
      fonts_[k] = io.Fonts->AddFontDefault(&config);
    }
    io.Fonts->Build();
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // The texture name is made once and its image replaced on later rebuilds, so the id given to
  // ImGui stays the same.
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)));
  dirty_ = false;
  ++rebuilds_;
  return ok;
}

bool UiFonts::HasGlyph(uint32_t codepoint) const {
  const ImFont* font = fonts_.front();
  return font && codepoint < 65536 && font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

// A size may be stretched by a tenth before the next is taken: 19.8 pixels still uses 18, 20 uses
// 36, and anything larger than the last uses 72. This relies on BakedSizes ascending.
ImFont* UiFonts::Pick(float pixelSize) const {
  for (size_t k = 0; k < BakedSizes.size(); ++k)
    if (pixelSize <= BakedSizes[k] * 1.1f) return fonts_[k];
  return fonts_.back();
}

}  // namespace engine::gl
