/*
 * Finds a font file in two stages: a fixed list of paths, where the first that exists wins, then
 * the output of the fc-list command, which is run only when none of them does.
 */
#include "engine/render/gl/CjkFont.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace engine::gl {

namespace {

bool IsReadableFile(const std::string& path) {
  // The error_code overload keeps a failed lookup from throwing; it then counts as no file.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Each line of `fc-list :lang=zh-cn -f '%{file}|%{index}\n'`.
std::optional<CjkFont> AskFontconfig() {
  // With errors sent to /dev/null, a system without fc-list just yields no lines, and the result
  // is empty.
  FILE* pipe = popen("fc-list ':lang=zh-cn' -f '%{file}|%{index}\\n' 2>/dev/null", "r");
  if (!pipe) return std::nullopt;
  std::optional<CjkFont> best;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Splitting at the last bar keeps a path that holds one whole: "/a|b.ttc|2" gives "/a|b.ttc"
    // and face 2.
    const size_t bar = text.rfind('|');
    if (bar == std::string_view::npos) continue;
    CjkFont font{std::string(text.substr(0, bar)), 0};
    const std::string index(text.substr(bar + 1));
    // An index that does not start with a number becomes face 0.
    font.faceIndex = std::atoi(index.c_str());
    // Bitmap and Type 1 fonts are of no use to the rasteriser.
    const bool outline = font.path.ends_with(".ttf") || font.path.ends_with(".ttc") || font.path.ends_with(".otf") ||
                         font.path.ends_with(".otc");
    if (!outline || !IsReadableFile(font.path)) continue;
    // Sans faces read better at small sizes than serif ones.
    const bool sans = font.path.find("Sans") != std::string::npos || font.path.find("hei") != std::string::npos;
    // The first usable font stays until one with "Sans" or "hei" in its path replaces it; after
    // that nothing does, so the first such font listed wins.
    if (!best || (sans && best->path.find("Sans") == std::string::npos && best->path.find("hei") == std::string::npos))
      best = font;
  }
  pclose(pipe);
  return best;
}

}  // namespace

const std::vector<CjkFont::KnownPath>& CjkFont::KnownPaths() {
  // Noto's collections hold Japanese, Korean, Simplified and Traditional
  // Chinese faces in that order: Simplified Chinese is face 2.
  static const std::vector<KnownPath> paths{
      {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
      {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0},
      {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 2},
      {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0},
      {"/usr/share/fonts/truetype/arphic/uming.ttc", 0},
  };
  return paths;
}

std::optional<CjkFont> CjkFont::Find() {
  for (const KnownPath& known : KnownPaths())
    if (IsReadableFile(known.path)) return CjkFont{known.path, known.faceIndex};
  return AskFontconfig();
}

std::string CjkFont::MissingMessage() {
  return "no Chinese font is installed, so the interface text cannot be shown; install one with "
         "`sudo apt-get install fonts-wqy-microhei` (or fonts-noto-cjk)";
}

}  // namespace engine::gl
