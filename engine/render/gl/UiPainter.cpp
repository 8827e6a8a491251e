/*
 * Turns a laid-out interface into ImGui draw-list commands. Paint walks the nodes in layout order,
 * so later ones cover earlier ones, and hands them to the slider, image and text drawing; a second
 * walk puts the carets on top. LayOutText breaks and places lines for DrawText, the selection
 * highlight and the carets alike, which keeps them in agreement. Images are cut to their fill and
 * then drawn by PaintWhole, or become a pie when the fill is radial. The shared screenScale_ is
 * set by Paint for its own duration and affects only which baked font is picked, not where things
 * go.
 */
#include "engine/render/gl/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/UiFonts.h"

namespace engine::gl {

namespace {

constexpr float Pi = 3.14159265f;

ImU32 ToU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 V(const Vector2& v) { return {v.x, v.y}; }

// A canvas rectangle in window pixels (y down).
Rect ToPixels(const CanvasView& view, const Rect& r) {
  // Canvas y grows upward, so the upper edge is y + height; that corner becomes the origin of the
  // y-down pixel rectangle. Using y alone would place the rectangle one full height too low.
  Vector2 a = view.ToPixels({r.x, r.y + r.height});  // upper left
  return {a.x, a.y, r.width * view.scale, r.height * view.scale};
}

// The tint the standard button look applies to its graphic.
Color ButtonTint(const UiNode& node, const UiPointer& pointer, const UiNode* hovered) {
  if (!node.button) return Color::White();
  // The order of the tests matters: a button that cannot be clicked looks faded even under the
  // pointer, and the pressed look wins over the hover look.
  if (!node.button->CanBeClicked()) return {0.78f, 0.78f, 0.78f, 0.5f};
  // Pressed counts only while the pointer is still over this node, so dragging off a held button
  // returns it to plain white.
  if (pointer.pressed == node.button && hovered == &node) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered == &node) return {0.96f, 0.96f, 0.96f, 1};
  return Color::White();
}

// Clips a convex polygon to a rectangle (Sutherland–Hodgman).
std::vector<ImVec2> ClipToRect(std::vector<ImVec2> poly, const Rect& r) {
  // Walks the edges a→b, closing the loop with the modulo. It keeps a when a is inside and adds
  // the crossing point when exactly one end is inside. Vertex order is preserved, so a convex
  // polygon stays convex, as AddConvexPolyFilled needs.
  auto clipEdge = [](const std::vector<ImVec2>& in, auto inside, auto cross) {
    std::vector<ImVec2> out;
    for (size_t i = 0; i < in.size(); ++i) {
      const ImVec2& a = in[i];
      const ImVec2& b = in[(i + 1) % in.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
  };
  auto lerpAtX = [](float x) {
    return [x](const ImVec2& a, const ImVec2& b) {
      // The division cannot be by zero: clipEdge calls this only when one end is inside the edge
      // and the other outside, so a.x and b.x differ.
      float t = (x - a.x) / (b.x - a.x);
      return ImVec2(x, a.y + (b.y - a.y) * t);
    };
  };
  auto lerpAtY = [](float y) {
    return [y](const ImVec2& a, const ImVec2& b) {
      float t = (y - a.y) / (b.y - a.y);
      return ImVec2(a.x + (b.x - a.x) * t, y);
    };
  };
  const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
  poly = clipEdge(poly, [&](const ImVec2& p) { return p.x >= x0; }, lerpAtX(x0));
  if (poly.empty()) return poly;
  poly = clipEdge(poly, [&](const ImVec2& p) { return p.x <= x1; }, lerpAtX(x1));
  if (poly.empty()) return poly;
  poly = clipEdge(poly, [&](const ImVec2& p) { return p.y >= y0; }, lerpAtY(y0));
  if (poly.empty()) return poly;
  return clipEdge(poly, [&](const ImVec2& p) { return p.y <= y1; }, lerpAtY(y1));
}

// A pie from `start` sweeping `sweep` radians clockwise on screen, about
// `centre`, cut to the rectangle.
void FillPie(ImDrawList& list, const ImVec2& centre, float start, float sweep, const Rect& r, ImU32 color) {
  // The wedges must reach past the rectangle's far corner. A wedge's outer side is a straight
  // chord, at most 45 degrees wide, whose middle lies at about 0.92 of the radius; that is still
  // 1.85 × (width + height), longer than the diagonal from a centre inside the rectangle or on its
  // edge.
  const float radius = 2 * (r.width + r.height);
  // Anti-aliased edges between the wedges would show as seams.
  const ImDrawListFlags flags = list.Flags;
  list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  // Splits the sweep into wedges of at most 45 degrees, so each is a thin convex triangle. For
  // example, 30% of a full turn is 1.885 radians, which divided by 0.785 gives 2.4 and so 3 wedges
  // of 0.628 each.
  const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (Pi / 4))));
  for (int k = 0; k < pieces; ++k) {
    const float a0 = start + sweep * static_cast<float>(k) / pieces;
    const float a1 = start + sweep * static_cast<float>(k + 1) / pieces;
    // Angles on screen with y down: clockwise is increasing angle.
    std::vector<ImVec2> wedge{centre, {centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)},
                              {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)}};
    wedge = ClipToRect(std::move(wedge), r);
    // Clipping can leave nothing, or fewer points than a polygon needs, when a wedge misses the
    // rectangle.
    if (wedge.size() >= 3) list.AddConvexPolyFilled(wedge.data(), static_cast<int>(wedge.size()), color);
  }
  // The list is shared with whatever is drawn next, so its anti-aliasing setting has to be put
  // back.
  list.Flags = flags;
}

// Appends one code point in one to four bytes: the lead byte carries the top bits, and each
// following byte carries six more. For example, U+500D becomes E5 80 8D.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Chinese, Japanese and Korean characters and their punctuation: a line
// may break between two of them (the script has no spaces).
bool IsWide(uint32_t c) { return c >= 0x2E80 && c < 0xFFEF; }
// A line may not start with these, nor end with the opening ones.
bool IsClosingMark(uint32_t c) {
  for (uint32_t m : {0x3001u, 0x3002u, 0xFF0Cu, 0xFF0Eu, 0xFF1Au, 0xFF1Bu, 0xFF01u, 0xFF1Fu, 0xFF09u, 0x300Du, 0x300Fu,
                     0x3011u, 0x2026u})
    if (c == m) return true;
  return c == ',' || c == '.' || c == ':' || c == ';' || c == '!' || c == '?' || c == ')';
}
bool IsOpeningMark(uint32_t c) { return c == 0xFF08u || c == 0x300Cu || c == 0x300Eu || c == 0x3010u || c == '('; }

// Where a line of `text` that fits `width` ends: at the last break before
// it overflows, or after at least one character. Breaks come after spaces
// and between wide characters; a run of narrow characters ("1.7", "12.50$")
// and a narrow run followed by the wide character it belongs to ("1.7倍")
// stay whole.
const char* WrapPosition(const ImFont& font, float scale, const char* begin, const char* end, float width) {
  // Trace with advances of 10 and a width of 35: "ab cd" reaches 30 after the space, a break is
  // noted before "c", and "c" brings the sum to 40. The result is the position of "c", so the line
  // is "ab " and the next one starts at "cd".
  const std::string_view text(begin, static_cast<size_t>(end - begin));
  float x = 0;
  const char* lastBreak = nullptr;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const uint32_t c = NextCodepoint(text, i);
    // `at > 0` guarantees progress, since a break at the very start would give an empty line. The
    // last case allows a break from wide to narrow but not the reverse, which keeps a number
    // attached to the wide character after it. A space is excluded there so that it stays at the
    // end of the line rather than opening the next.
    const bool mayBreakBefore = at > 0 && !IsClosingMark(c) && !IsOpeningMark(previous) &&
                                (previous == ' ' || (IsWide(c) && IsWide(previous)) ||
                                 (IsWide(previous) && !IsWide(c) && c != ' '));
    if (mayBreakBefore) lastBreak = begin + at;
    // Code points above 0xFFFF are measured as the replacement character U+FFFD, because ImWchar
    // may hold only 16 bits. A space adds to the sum but never triggers the overflow itself, so
    // spaces may hang past the edge.
    x += font.GetCharAdvance(static_cast<ImWchar>(c <= 0xFFFF ? c : 0xFFFD)) * scale;
    // With no break to go back to, the piece is cut where it overflows, but
    // a closing mark stays on the line it closes.
    if (x > width && at > 0 && c != ' ' && (lastBreak || !IsClosingMark(c))) return lastBreak ? lastBreak : begin + at;
    previous = c;
  }
  return end;
}

}  // namespace

// Hashes the name to a hue, so a sprite gets the same colour on every run without any table.
// Saturation and value are fixed, which keeps each channel between 0.369 and 0.82, dark enough for
// the white letter.
Color UiPainter::IconColor(std::string_view spriteName) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : spriteName) h = (h ^ c) * 16777619u;
  const float hue = static_cast<float>(h % 360) / 60.0f;
  const float s = 0.55f, v = 0.82f;
  // Standard HSV to RGB: c is the chroma, x the second-largest channel and m the amount added to
  // all three. A hash with remainder 90 gives hue 1.5, so c = 0.451, x = 0.2255, m = 0.369 and the
  // colour is (0.5945, 0.82, 0.369).
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

// Skips leading spaces, underscores and hyphens, so "_price" gives "P". Only ASCII is upper-cased,
// since toupper works on single bytes here; a name with nothing but separators, or an empty one,
// gives "?".
uint32_t UiPainter::IconLetter(std::string_view spriteName) {
  for (size_t i = 0; i < spriteName.size();) {
    uint32_t c = NextCodepoint(spriteName, i);
    if (c == ' ' || c == '_' || c == '-') continue;
    return c < 0x80 ? static_cast<uint32_t>(std::toupper(static_cast<int>(c))) : c;
  }
  return '?';
}

void UiPainter::RequireGlyphs(const UiLayout& layout) const {
  for (const UiNode& n : layout.Nodes()) {
    if (n.text) fonts_.Require(n.text->text);
    if (n.input) fonts_.Require(n.input->GetText());
    // The letter is requested for any named sprite, even one that PaintWhole ends up drawing from
    // a texture. It has to come from the same IconLetter that the painting uses, or the icon's
    // glyph might not be baked.
    if (n.image && !n.image->sprite.name.empty()) {
      std::string letter;
      AppendUtf8(letter, IconLetter(n.image->sprite.name));
      fonts_.Require(letter);
    }
  }
}

// The returned lines point into `text` and copy nothing, so the caller must keep the characters
// alive for as long as it reads begin and end.
UiPainter::TextLines UiPainter::LayOutText(std::string_view text, float pixelSize, const Rect& r,
                                           TextAnchor anchor) const {
  TextLines out;
  // The font is picked for the size on screen, while measuring and placing stay in list units. A
  // label of size 10 painted at screen scale 3 asks for a 30-pixel font but still takes up 10
  // units.
  out.font = fonts_.Pick(pixelSize * screenScale_);
  out.size = pixelSize;
  const int a = static_cast<int>(anchor);
  // Reads the anchor as a 3 × 3 grid, column by remainder and row by integer division, so the
  // enum's order matters. Value 4 gives 0.5 and 0.5, the middle; value 2 gives 1 and 0, the upper
  // right.
  const float alignX = static_cast<float>(a % 3) * 0.5f, alignY = static_cast<float>(a / 3) * 0.5f;
  // This caret stands only if the early return below is taken; otherwise the placing loop
  // overwrites it.
  out.caret = {r.x + r.width * alignX, r.y + (r.height - pixelSize) * alignY};
  if (!out.font || pixelSize <= 0.5f) return out;

  const float scale = pixelSize / out.font->FontSize;  // advances are in the baked size
  const float wrap = std::max(r.width, pixelSize);
  const char* s = text.data();
  const char* end = s + text.size();
  // The comparison includes `end` on purpose: empty text yields one empty line, and text ending in
  // a newline yields an empty last line, so the caret has somewhere to stand. After the last
  // paragraph s becomes end + 1 and the loop stops.
  while (s <= end) {
    const char* paragraphEnd = std::find(s, end, '\n');
    const char* p = s;
    do {
      const char* cut = p < paragraphEnd ? WrapPosition(*out.font, scale, p, paragraphEnd, wrap) : paragraphEnd;
      if (cut == p && p < paragraphEnd) cut = p + 1;  // always move on
      const float width = out.font->CalcTextSizeA(pixelSize, FLT_MAX, 0, p, cut).x;
      out.lines.push_back({p, cut, {}, width});
      p = cut;
      while (p < paragraphEnd && (*p == ' ' || *p == '\t')) ++p;  // a wrapped line starts at a word
    } while (p < paragraphEnd);
    s = paragraphEnd + 1;
  }
  // Centres or aligns the block as a whole, with a line height equal to the text size. Three lines
  // of 20 in a height of 100, aligned to the middle, start at (100 − 60) × 0.5 = 20 and follow at
  // 40 and 60. Text taller than the rectangle gives a negative offset and sticks out above it.
  const float total = pixelSize * static_cast<float>(out.lines.size());
  float y = r.y + (r.height - total) * alignY;
  for (TextLines::Line& line : out.lines) {
    line.origin = {r.x + (r.width - line.width) * alignX, y};
    // Overwritten for each line, so it ends up after the last one.
    out.caret = {line.origin.x + line.width, y};
    y += pixelSize;
  }
  return out;
}

Vector2 UiPainter::DrawText(ImDrawList& list, std::string_view text, float pixelSize, const Rect& r,
                            TextAnchor anchor, const Color& color) const {
  const RichText rich = RichText::Parse(text);
  // The lines point into rich.plain, and the run offsets are counted from its start, so `rich`
  // must outlive this loop. When no font was found there are no lines, and the null font is never
  // used.
  const TextLines laid = LayOutText(rich.plain, pixelSize, r, anchor);
  const char* base = rich.plain.data();
  for (const TextLines::Line& line : laid.lines) {
    Vector2 at = line.origin;
    for (const RichText::Run& run : rich.runs) {
      // Draws the part of the run that lies on this line: a line of bytes 0 to 10 and a run of 6
      // to 14 give 6 to 10. A coloured run may therefore continue across a wrap.
      const char* from = std::max(line.begin, base + run.begin);
      const char* to = std::min(line.end, base + run.end);
      if (to <= from) continue;
      // A run's own colour replaces the text's colour, but its alpha is multiplied by the text's,
      // so fading a label fades its coloured words too.
      const Color c = run.color ? Color(run.color->r, run.color->g, run.color->b, run.color->a * color.a) : color;
      list.AddText(laid.font, pixelSize, V(at), ToU32(c), from, to);
      at.x += laid.font->CalcTextSizeA(pixelSize, FLT_MAX, 0, from, to).x;
    }
  }
  return laid.caret;
}

void UiPainter::PaintImage(ImDrawList& list, const UiNode& node, const Rect& px, const Color& tint) const {
  const Image& image = *node.image;
  Color color = image.color * tint;
  if (color.a <= 0.001f) return;
  Rect area = px;
  const bool icon = !image.sprite.name.empty() && !image.sprite.textureId;
  if (image.preserveAspect && image.sprite.size.x > 0 && image.sprite.size.y > 0) {
    // Fits the largest rectangle of the sprite's proportions and centres it. A square sprite in a
    // 200 × 100 area becomes 100 × 100, moved 50 to the right. The small minimum height avoids
    // dividing by zero.
    const float aspect = image.sprite.size.x / image.sprite.size.y;
    float w = area.width, h = area.height;
    if (w / std::max(h, 1e-4f) > aspect)
      w = h * aspect;
    else
      h = w / aspect;
    area = {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
  }
  // Used where the picture itself is not drawn: for the radial pie and the generated icon. The
  // texture and atlas paths in PaintWhole take the plain `color`.
  const Color fillColor = icon ? IconColor(image.sprite.name) * color : color;

  Fill fill{image.type == Image::Type::Filled, static_cast<int>(image.fillMethod), image.fillOrigin,
            image.FillAmount()};
  // A slider's fill part ignores the image's own fill settings and follows the slider's value, so
  // the two cannot disagree. Origin 1 means starting from the right or from the top.
  if (node.sliderPart == UiNode::SliderPart::Fill && node.partOf) {
    const Slider& s = *node.partOf;
    const bool vertical = s.direction == Slider::Direction::BottomToTop || s.direction == Slider::Direction::TopToBottom;
    const bool reversed = s.direction == Slider::Direction::RightToLeft || s.direction == Slider::Direction::TopToBottom;
    fill = {true, static_cast<int>(vertical ? Image::FillMethod::Vertical : Image::FillMethod::Horizontal),
            reversed ? 1 : 0, s.NormalizedValue()};
  }
  const auto method = static_cast<Image::FillMethod>(fill.method);

  if (fill.filled) {
    const float f = fill.amount;
    if (f <= 0) return;
    if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical) {
      // The fill narrows the clip rectangle, not the image, so the picture is cut off rather than
      // squeezed. At x = 10, width 200, amount 0.25 and origin 1, the visible part is 50 wide and
      // starts at 160.
      Rect part = area;
      if (method == Image::FillMethod::Horizontal) {
        part.width = area.width * f;
        if (fill.origin == 1) part.x = area.x + area.width - part.width;
      } else {
        part.height = area.height * f;
        if (fill.origin != 1) part.y = area.y + area.height - part.height;  // from the bottom
      }
      list.PushClipRect(ImVec2(part.x, part.y), ImVec2(part.x + part.width, part.y + part.height), true);
      PaintWhole(list, image, area, color, fillColor);
      list.PopClipRect();
      return;
    }
    // Radial: screen angles, y down, 0 pointing right, clockwise positive.
    const float down = Pi / 2, left = Pi, up = -Pi / 2, right = 0;
    ImVec2 centre;
    float start = 0, sweep = 0;
    const int o = fill.origin;
    const ImVec2 bl(area.x, area.y + area.height), tl(area.x, area.y), tr(area.x + area.width, area.y),
        br(area.x + area.width, area.y + area.height);
    if (method == Image::FillMethod::Radial360) {
      centre = ImVec2(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
      const float starts[4] = {down, left, up, right};
      // The double modulo maps any origin, negative ones included, into 0 to 3; −1 becomes 3. The
      // half and quarter fills below index their tables the same way.
      start = starts[((o % 4) + 4) % 4];
      sweep = 2 * Pi * f;
    } else if (method == Image::FillMethod::Radial180) {
      const ImVec2 mids[4] = {ImVec2((bl.x + br.x) / 2, bl.y), ImVec2(tl.x, (tl.y + bl.y) / 2),
                              ImVec2((tl.x + tr.x) / 2, tl.y), ImVec2(tr.x, (tr.y + br.y) / 2)};
      // Paired index by index with `mids`: each start direction runs along the edge, so the
      // clockwise half turn sweeps through the inside of the area. The quarter fill pairs its
      // corners and starts likewise, for example lower left from up to right.
      const float starts[4] = {left, up, right, down};
      centre = mids[((o % 4) + 4) % 4];
      start = starts[((o % 4) + 4) % 4];
      sweep = Pi * f;
    } else {
      const ImVec2 corners[4] = {bl, tl, tr, br};
      const float starts[4] = {up, right, down, left};
      centre = corners[((o % 4) + 4) % 4];
      start = starts[((o % 4) + 4) % 4];
      sweep = Pi / 2 * f;
    }
    FillPie(list, centre, start, sweep, area, ToU32(fillColor));
    return;
  }

  PaintWhole(list, image, area, color, fillColor);
}

void UiPainter::PaintWhole(ImDrawList& list, const Image& image, const Rect& area, const Color& color,
                           const Color& iconColor) const {
  const ImVec2 p0(area.x, area.y), p1(area.x + area.width, area.y + area.height);
  // The order of sources is the sprite's own texture, then a plain rectangle for a nameless
  // sprite, then the atlas, and last the generated icon. The name test comes before the atlas
  // lookup, so Find is not asked for an empty name.
  if (image.sprite.textureId) {
    const Rect& uv = image.sprite.uv;  // t = 0 at the bottom row, as OpenGL counts
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(*image.sprite.textureId)), p0, p1,
                  ImVec2(uv.x, uv.y + uv.height), ImVec2(uv.x + uv.width, uv.y), ToU32(color));
    return;
  }
  if (image.sprite.name.empty()) {
    list.AddRectFilled(p0, p1, ToU32(color));
    return;
  }
  if (atlas_)
    if (auto region = atlas_->Find(image.sprite.name)) {
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(region->texture)), p0, p1,
                    ImVec2(region->u0, region->v0), ImVec2(region->u1, region->v1), ToU32(color));
      return;
    }
  // Sizes follow the shorter side: a 100 × 60 area gets corners of 10.8 and a letter of 33.
  const float side = std::min(area.width, area.height);
  list.AddRectFilled(p0, p1, ToU32(iconColor), side * 0.18f);
  std::string letter;
  AppendUtf8(letter, IconLetter(image.sprite.name));
  DrawText(list, letter, side * 0.55f, area, TextAnchor::MiddleCenter, Color(1, 1, 1, 0.92f * color.a));
}

void UiPainter::PaintSlider(ImDrawList& list, const UiNode& node, const Rect& px) const {
  const Slider& slider = *node.slider;
  const bool vertical =
      slider.direction == Slider::Direction::BottomToTop || slider.direction == Slider::Direction::TopToBottom;
  const bool reversed =
      slider.direction == Slider::Direction::RightToLeft || slider.direction == Slider::Direction::TopToBottom;
  const float t = slider.NormalizedValue();
  const float alpha = slider.interactable ? 1.0f : 0.5f;
  const float thickness = std::max(2.0f, (vertical ? px.width : px.height) * 0.35f);
  const ImVec2 c(px.x + px.width * 0.5f, px.y + px.height * 0.5f);
  ImVec2 a, b;  // start and end of the track
  if (vertical) {
    a = ImVec2(c.x, reversed ? px.y : px.y + px.height);
    b = ImVec2(c.x, reversed ? px.y + px.height : px.y);
  } else {
    a = ImVec2(reversed ? px.x + px.width : px.x, c.y);
    b = ImVec2(reversed ? px.x : px.x + px.width, c.y);
  }
  const float radius = std::max(thickness, (vertical ? px.width : px.height) * 0.5f);
  // The knob stays on the track: its centre runs from one radius in at
  // the start to one radius in at the end.
  const float length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  // As a share of the track: length 200 and radius 10 give 0.05, so the knob's centre runs from 10
  // to 190. A track too short for the knob gives 0.5, which pins it to the middle whatever the
  // value. Since the radius is at least 2, the division never sees a zero length.
  const float inset = length > 2 * radius ? radius / length : 0.5f;
  const float k = inset + (1 - 2 * inset) * t;
  const ImVec2 knob(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
  list.AddLine(a, b, ToU32({0.15f, 0.15f, 0.18f, 0.85f * alpha}), thickness);
  list.AddLine(a, knob, ToU32({0.22f, 0.62f, 0.95f, alpha}), thickness);
  list.AddCircleFilled(knob, radius, ToU32({0.97f, 0.97f, 0.97f, alpha}), 24);
  list.AddCircle(knob, radius, ToU32({0.2f, 0.2f, 0.25f, alpha}), 24, 1.5f);
}

void UiPainter::Paint(ImDrawList& list, const UiLayout& layout, const UiPointer& pointer, double seconds,
                      size_t canvasIndex, float screenScale) const {
  // Puts screenScale_ back on both ways out, including the early return while the carets are dark.
  // As the member is changed during a const call, one painter must not paint from two threads at
  // once.
  struct RestoreScale {
    float& value;
    float saved;
    ~RestoreScale() { value = saved; }
  } restore{screenScale_, screenScale_};
  screenScale_ = screenScale;
  const UiNode* hovered = pointer.inside ? layout.HitTest(pointer.pixel) : nullptr;
  const auto skip = [&](const UiNode& node) { return canvasIndex != AllCanvases && node.canvasIndex != canvasIndex; };
  // Labels of fields whose whole text is selected.
  std::vector<const Text*> selected;
  for (const UiNode& node : layout.Nodes())
    if (node.input && node.input->IsFocused() && node.input->AllSelected() && node.input->textComponent)
      selected.push_back(node.input->textComponent.Get());
  for (const UiNode& node : layout.Nodes()) {
    if (skip(node)) continue;
    const CanvasView& view = layout.ViewOf(node);
    const Rect px = ToPixels(view, node.rect);
    // Pushed clips nest inside the current one, and the matching pop stands at the end of this
    // loop body under the same condition. Leaving the body in between would let the clip spill
    // onto later nodes.
    if (node.clipped) {
      const Rect clip = ToPixels(view, node.clip);
      list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.x + clip.width, clip.y + clip.height), true);
    }
    if (node.sliderOverlay) {
      PaintSlider(list, node, px);
    } else if (!node.hiddenPlaceholder) {
      const Color tint = ButtonTint(node, pointer, hovered);
      if (node.image) {
        PaintImage(list, node, px, tint);
      } else if (node.button) {
        // A button with nothing to show still needs to be seen and found.
        Color base{0.93f, 0.93f, 0.93f, 1};
        list.AddRectFilled(ImVec2(px.x, px.y), ImVec2(px.x + px.width, px.y + px.height), ToU32(base * tint),
                           std::min(px.width, px.height) * 0.15f);
      }
      const InputField* field = node.input;
      const Text* shownBy = field ? field->textComponent.Get() : nullptr;
      if (node.text) {
        // Font size in list pixels: the text's size times the node's vertical scale times the
        // canvas scale. The caret code repeats this formula, and changing only one of them moves
        // the caret off the text.
        const float size = static_cast<float>(node.text->fontSize) * node.scale.y * view.scale;
        Color color = node.text->color * tint;
        if (std::find(selected.begin(), selected.end(), node.text) != selected.end()) {
          // The whole text selected: the first key typed replaces it.
          for (const TextLines::Line& line : LayOutText(node.text->Shown(), size, px, node.text->alignment).lines)
            list.AddRectFilled(ImVec2(line.origin.x - 2, line.origin.y), ImVec2(line.origin.x + line.width + 2, line.origin.y + size),
                               ToU32({0.2f, 0.45f, 0.85f, 0.9f}));
          color = Color::White();
        }
        DrawText(list, node.text->Shown(), size, px, node.text->alignment, color);
      }
      if (field && !shownBy) {
        // A field without a text component draws its own text at half its height, inset by 0.3 of
        // that on both sides: a height of 40 gives size 20 and an inset of 6. The caret's fallback
        // below uses the same numbers.
        const float size = 0.5f * px.height;
        const Rect inner{px.x + size * 0.3f, px.y, px.width - size * 0.6f, px.height};
        DrawText(list, field->GetText(), size, inner, TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.1f, 1});
      }
    }
    if (node.clipped) list.PopClipRect();
  }

  // Carets last, so labels drawn after their field do not cover them.
  if (std::fmod(seconds, 1.0) >= 0.5) return;
  // Reached only in the first half of each second, which makes the carets blink.
  for (const UiNode& node : layout.Nodes()) {
    if (skip(node) || !node.input || !node.input->IsFocused()) continue;
    const CanvasView& view = layout.ViewOf(node);
    const Text* label = node.input->textComponent.Get();
    const UiNode* labelNode = label ? layout.NodeOf(*label->GetGameObject()) : nullptr;
    // Only the caret and size are read from this later, so its line pointers do not need to stay
    // valid after the layout call.
    TextLines laid;
    if (labelNode && labelNode->text == label) {
      const CanvasView& labelView = layout.ViewOf(*labelNode);
      const float size = static_cast<float>(label->fontSize) * labelNode->scale.y * labelView.scale;
      laid = LayOutText(label->text, size, ToPixels(labelView, labelNode->rect), label->alignment);
    } else {
      const Rect px = ToPixels(view, node.rect);
      const float size = 0.5f * px.height;
      laid = LayOutText(node.input->GetText(), size, {px.x + size * 0.3f, px.y, px.width - size * 0.6f, px.height},
                        TextAnchor::MiddleLeft);
    }
    Vector2 at = laid.caret;
    // An empty field's caret stands before its placeholder, not on it.
    if (node.input->GetText().empty())
      if (const Graphic* hint = node.input->placeholder.Get())
        if (const UiNode* hintNode = layout.NodeOf(*hint->GetGameObject()); hintNode && hintNode->text) {
          // The hint is laid out with its own size and rectangle, and the caret moves a quarter of
          // that size left of its first line. A hint whose first line has no width leaves the
          // caret where the empty text put it.
          const CanvasView& hintView = layout.ViewOf(*hintNode);
          const float size = static_cast<float>(hintNode->text->fontSize) * hintNode->scale.y * hintView.scale;
          const TextLines shown =
              LayOutText(hintNode->text->text, size, ToPixels(hintView, hintNode->rect), hintNode->text->alignment);
          if (!shown.lines.empty() && shown.lines[0].width > 0) at = {shown.lines[0].origin.x - size * 0.25f, shown.lines[0].origin.y};
        }
    if (node.input->AllSelected()) continue;  // the selection shows where typing goes
    const float size = laid.size;
    // One pixel right of the text's end, so it does not touch the last character. Its thickness
    // grows with the text but stays at least 1: size 20 gives 1.6.
    list.AddLine(ImVec2(at.x + 1, at.y), ImVec2(at.x + 1, at.y + size), ToU32({0.1f, 0.1f, 0.1f, 1}),
                 std::max(1.0f, size * 0.08f));
  }
}

}  // namespace engine::gl
