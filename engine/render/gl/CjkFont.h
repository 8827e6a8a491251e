#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::gl {

// A font file that covers Simplified Chinese, and the face inside a
// collection (.ttc) to use.
struct CjkFont {
  std::string path;
  int faceIndex = 0;

  // Known Debian font paths first, then fontconfig's list of fonts covering
  // Chinese. Nothing when no such font is installed.
  static std::optional<CjkFont> Find();
  // What to tell the player when Find() comes back empty.
  static std::string MissingMessage();

  struct KnownPath {
    const char* path;
    int faceIndex;
  };
  static const std::vector<KnownPath>& KnownPaths();
};

}  // namespace engine::gl
