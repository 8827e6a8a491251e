#pragma once

// Recast/Detour side of the navigation world. Only navigation .cpp files
// include this; public headers never do.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavBox.h"
#include "engine/navigation/NavBuildSettings.h"

namespace engine::detail {

// Poly flag every walkable polygon gets; the query filters include only it.
inline constexpr unsigned short WalkFlag = 0x01;

// Tile data is stored uncompressed: the shop's tiles are small and a copy is
// faster than any codec.
struct PassThroughCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override;
};

// Scratch memory for one tile rebuild, handed out front to back and dropped
// as a whole when the next rebuild starts.
struct BumpAllocator final : dtTileCacheAlloc {
  explicit BumpAllocator(size_t capacity);
  void reset() override { top_ = 0; }
  void* alloc(const size_t size) override;
  void free(void*) override {}
  size_t HighWater() const { return high_; }

 private:
  std::vector<unsigned char> buffer_;
  size_t top_ = 0;
  size_t high_ = 0;
};

// Turns the builder's walkable area into walkable polygons the filters accept.
struct WalkableMeshProcess final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

// A tiled navigation mesh that box obstacles can carve, with a query object.
class TileCacheMesh {
 public:
  TileCacheMesh();
  ~TileCacheMesh();
  TileCacheMesh(const TileCacheMesh&) = delete;
  TileCacheMesh& operator=(const TileCacheMesh&) = delete;

  // Rasterises the boxes (top faces walkable, everything else blocks).
  // Returns false with a message on failure; an empty scene succeeds with no tiles.
  // With a kept file, the layers it holds for exactly these inputs are used
  // instead of rasterising; otherwise the new ones are kept in it.
  bool Build(const NavBuildSettings& settings, const std::vector<NavBox>& boxes, const std::filesystem::path& keptFile,
             std::string& error);
  // Whether the last build's layers were read back from the kept file.
  bool LayersWereKept() const { return layersWereKept_; }
  bool HasTiles() const { return tileCount_ > 0; }
  void Clear();

  dtNavMesh* Mesh() const { return mesh_; }
  dtNavMeshQuery* Query() const { return query_; }
  dtTileCache* Cache() const { return cache_; }
  const dtQueryFilter& Filter() const { return filter_; }

  // Carving. The box is Y-rotated by yaw radians; requests apply on Update.
  // Requests gather until the cache could not track the tiles of one more
  // (it rebuilds each touched tile once per batch, so a start-up's hundreds
  // of obstacles cost each tile a few rebuilds, not one per obstacle);
  // then the batch is applied first.
  dtStatus AddObstacle(const float* center, const float* halfExtents, float yawRadians, dtObstacleRef* ref);
  dtStatus RemoveObstacle(dtObstacleRef ref);
  // Runs pending requests and tile rebuilds until up to date or maxSteps
  // calls were made; returns the calls made (0: nothing changed).
  int Update(int maxSteps, bool& upToDate);
  bool UpToDate() const { return upToDate_; }
  // Moves on whenever the polygons may have changed (built, cleared, carved).
  uint64_t Revision() const { return revision_; }

  int TilesX() const { return tilesX_; }
  int TilesZ() const { return tilesZ_; }
  int TileCount() const { return tileCount_; }
  int32_t PolygonCount() const;
  size_t ScratchHighWater() const { return allocator_.HighWater(); }
  void Dump(std::string& out) const;

 private:
  PassThroughCompressor compressor_;
  BumpAllocator allocator_;
  WalkableMeshProcess meshProcess_;
  dtTileCache* cache_ = nullptr;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  int tilesX_ = 0;
  int tilesZ_ = 0;
  int tileCount_ = 0;
  int pendingRequests_ = 0;
  bool upToDate_ = true;
  bool layersWereKept_ = false;
  uint64_t revision_ = 0;
  // The tiles the pending requests touch.
  std::vector<dtCompressedTileRef> pendingTiles_;
  // Applies the pending requests first when the cache could not track one
  // more touching the tiles within these bounds; then notes those tiles.
  void MakeRoomFor(const float* bmin, const float* bmax);
};

}  // namespace engine::detail
