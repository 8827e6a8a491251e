/*
 * Stores packed navigation tile layers in one file and reads them back for a build with identical
 * inputs. The file holds the magic, the key's length and bytes, a layer count, then each layer as
 * size and bytes, and last a checksum over all of that. KeepLayers writes this order and
 * ReadKeptLayers walks it through Reader, so the two must change together. A file that fails a
 * check yields no layers at all, never a part of them.
 */
#include "engine/navigation/detail/KeptLayers.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::detail {

namespace {

constexpr char Magic[8] = {'K', 'E', 'S', 'H', 'N', 'A', 'V', 1};
// Far above any shop's mesh; a longer file is not read into memory at all.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;
// The header's size rounded up to a multiple of four, matching where Detour puts the layer's data
// behind it.
constexpr int HeaderBytes = (static_cast<int>(sizeof(dtTileCacheLayerHeader)) + 3) & ~3;

uint64_t Checksum(const unsigned char* bytes, size_t count) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Appends the value in the machine's own byte order; Take copies it back the same way.
void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof(v)); }

// Reads front to back; every read past the end fails and stays failed.
struct Reader {
  const unsigned char* at;
  const unsigned char* end;
  bool Take(void* out, size_t count) {
    // Comparing with the bytes left, not with at + count, keeps a huge count from overflowing the
    // pointer.
    if (static_cast<size_t>(end - at) < count) return false;
    std::memcpy(out, at, count);
    at += count;
    return true;
  }
  const unsigned char* Skip(size_t count) {
    if (static_cast<size_t>(end - at) < count) return nullptr;
    const unsigned char* start = at;
    at += count;
    return start;
  }
};

// A layer as this build packs it: its header in range and every connection
// bit pointing at a cell inside the grid (Detour follows them unchecked).
bool LayerFits(const unsigned char* data, uint32_t size, const LayerShape& shape) {
  if (size < static_cast<uint32_t>(HeaderBytes)) return false;
  dtTileCacheLayerHeader h;
  std::memcpy(&h, data, sizeof(h));
  const int w = h.width, d = h.height;
  if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) return false;
  if (h.tx < 0 || h.tx >= shape.tilesX || h.ty < 0 || h.ty >= shape.tilesZ) return false;
  if (h.tlayer < 0 || h.tlayer >= shape.maxLayers) return false;
  if (w != shape.width || d != shape.width || h.minx > h.maxx || h.maxx >= w || h.miny > h.maxy || h.maxy >= d ||
      h.hmin > h.hmax)
    return false;
  // Heights, areas and connections take one byte a cell each, stored unpacked: a 48 x 48 layer
  // needs HeaderBytes + 6912. This holds only while PassThroughCompressor leaves the data as it
  // is.
  if (size != static_cast<uint32_t>(HeaderBytes + 3 * w * d)) return false;
  const unsigned char* cons = data + HeaderBytes + 2 * w * d;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < w; ++x) {
      // The low four bits lead to -x, +y, +x and -y, so none may be set on the edge it would
      // cross.
      const unsigned char c = cons[x + y * w];
      if (((c & 1) && x == 0) || ((c & 2) && y == d - 1) || ((c & 4) && x == w - 1) || ((c & 8) && y == 0))
        return false;
    }
  return true;
}

}  // namespace

void FreeLayers(std::vector<TileLayerData>& layers) {
  for (TileLayerData& layer : layers) dtFree(layer.data);
  layers.clear();
}

std::optional<std::vector<TileLayerData>> ReadKeptLayers(const std::filesystem::path& file, std::string_view key,
                                                         const LayerShape& shape) {
  std::error_code ec;
  const std::uintmax_t length = std::filesystem::file_size(file, ec);
  // Magic and checksum alone take 16 bytes; anything shorter would make the body length below wrap
  // around.
  if (ec || length > MaxFileBytes || length < sizeof(Magic) + sizeof(uint64_t)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<size_t>(length));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;

  const size_t body = bytes.size() - sizeof(uint64_t);
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, sizeof(stored));
  if (stored != Checksum(bytes.data(), body)) return std::nullopt;
  Reader r{bytes.data(), bytes.data() + body};
  char magic[sizeof(Magic)];
  uint32_t keyBytes = 0, count = 0;
  if (!r.Take(magic, sizeof(magic)) || std::memcmp(magic, Magic, sizeof(Magic)) != 0) return std::nullopt;
  if (!r.Take(&keyBytes, sizeof(keyBytes)) || keyBytes != key.size()) return std::nullopt;
  const unsigned char* keptKey = r.Skip(keyBytes);
  if (!keptKey || std::memcmp(keptKey, key.data(), key.size()) != 0) return std::nullopt;
  // A 3 x 2 grid with 16 layers to a tile allows at most 96 entries.
  if (!r.Take(&count, sizeof(count)) ||
      count > static_cast<uint32_t>(shape.tilesX) * static_cast<uint32_t>(shape.tilesZ) *
                  static_cast<uint32_t>(shape.maxLayers))
    return std::nullopt;

  std::vector<TileLayerData> layers;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    const unsigned char* data = r.Take(&size, sizeof(size)) ? r.Skip(size) : nullptr;
    if (!data || !LayerFits(data, size, shape)) {
      FreeLayers(layers);
      return std::nullopt;
    }
    // The copy must come from dtAlloc, since the tile cache or FreeLayers later releases it with
    // dtFree.
    TileLayerData layer{static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)), static_cast<int>(size)};
    if (!layer.data) {
      FreeLayers(layers);
      return std::nullopt;
    }
    std::memcpy(layer.data, data, size);
    layers.push_back(layer);
  }
  // Bytes left over mean that the count does not describe this file.
  if (r.at != r.end) {
    FreeLayers(layers);
    return std::nullopt;
  }
  return layers;
}

bool KeepLayers(const std::filesystem::path& file, std::string_view key, const std::vector<TileLayerData>& layers) {
  std::string out(Magic, sizeof(Magic));
  PutU32(out, static_cast<uint32_t>(key.size()));
  out.append(key);
  PutU32(out, static_cast<uint32_t>(layers.size()));
  for (const TileLayerData& layer : layers) {
    PutU32(out, static_cast<uint32_t>(layer.size));
    out.append(reinterpret_cast<const char*>(layer.data), static_cast<size_t>(layer.size));
  }
  const uint64_t sum = Checksum(reinterpret_cast<const unsigned char*>(out.data()), out.size());
  out.append(reinterpret_cast<const char*>(&sum), sizeof(sum));

  std::filesystem::path fresh = file;
  fresh += ".new";
  std::error_code ec;
  {
    // The inner scope closes the stream before the rename, which some platforms refuse for an open
    // file.
    std::ofstream o(fresh, std::ios::binary | std::ios::trunc);
    if (!o.write(out.data(), static_cast<std::streamsize>(out.size())) || !o.flush()) {
      o.close();
      std::filesystem::remove(fresh, ec);
      return false;
    }
  }
  std::filesystem::rename(fresh, file, ec);
  if (ec) {
    std::filesystem::remove(fresh, ec);
    return false;
  }
  return true;
}

}  // namespace engine::detail
