/*
 * Checks the picture and its folder first, so that a failure carries a clear reason, then leaves
 * the encoding to stb.
 */
#include "engine/render/gl/PngFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

// libstb ships the implementation; only the declarations are needed here.
#include <stb_image_write.h>

namespace engine::gl {

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    throw std::invalid_argument("no picture to write to " + path);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // An empty parent means the current folder and passes. With an error code, a failed lookup
  // counts as a missing folder instead of throwing its own error.
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
    throw std::runtime_error("cannot write " + path + ": the folder " + parent.string() + " does not exist");
  // Cleared so that an older error is not reported as this one's reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    throw std::runtime_error("cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

}  // namespace engine::gl
