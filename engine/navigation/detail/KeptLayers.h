#pragma once

// The packed tile layers of one navigation mesh build, kept in a file beside
// the exact inputs they were rasterised from, so that the next build from the
// same inputs reads them back instead of rasterising again. Only navigation
// .cpp files include this.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// One packed layer as Detour's tile cache takes it, allocated with dtAlloc.
struct TileLayerData {
  unsigned char* data = nullptr;
  int size = 0;
};

void FreeLayers(std::vector<TileLayerData>& layers);

// What every layer of the build must look like: tiles tilesX x tilesZ, at
// most maxLayers to a tile, each a width x width grid.
struct LayerShape {
  int tilesX = 0;
  int tilesZ = 0;
  int maxLayers = 0;
  int width = 0;
};

// The layers kept for `key`; nothing when the file is missing, unreadable,
// damaged, shaped otherwise or kept for other inputs.
std::optional<std::vector<TileLayerData>> ReadKeptLayers(const std::filesystem::path& file, std::string_view key,
                                                         const LayerShape& shape);

// Keeps them for `key`, replacing what the file held only once the new file
// is whole. False when it could not be written (nothing is lost: the next
// build rasterises again).
bool KeepLayers(const std::filesystem::path& file, std::string_view key, const std::vector<TileLayerData>& layers);

}  // namespace engine::detail
