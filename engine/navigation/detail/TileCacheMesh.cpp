/*
 * Cuts boxes into a tiled Detour navigation mesh and keeps it current while box obstacles come and
 * go. Build turns the boxes into triangles, rasterises them tile by tile into packed layers or
 * takes those from the kept file, hands the layers to the tile cache and has it build the mesh
 * tiles. Afterwards AddObstacle and RemoveObstacle queue requests, and the mesh changes when
 * Update steps the cache. The pending counts and upToDate_ tie these together. Build starts with
 * Clear, so obstacles do not survive it and must be added again.
 */
#include "engine/navigation/detail/TileCacheMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/NumberText.h"
#include "engine/navigation/detail/KeptLayers.h"

namespace engine::detail {

namespace {

// Further layers of a tile are dropped. The number goes into the layer key and limits what
// ReadKeptLayers accepts, so files kept under another value no longer match.
constexpr int MaxLayersPerTile = 16;
// Size of the search's node pool. A search that uses it up ends with the best partial path found
// so far.
constexpr int QueryNodes = 2048;
constexpr size_t ScratchBytes = 512 * 1024;

// Box corners: bit 0 picks +x, bit 1 +y, bit 2 +z.
constexpr std::array<std::array<int, 4>, 6> BoxFaces = {{
    {0, 2, 6, 4},  // -x
    {1, 3, 7, 5},  // +x
    {0, 1, 5, 4},  // -y
    {2, 3, 7, 6},  // +y
    {0, 1, 3, 2},  // -z
    {4, 5, 7, 6},  // +z
}};

struct TriangleSoup {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<float> triMinMax;  // per triangle: min x, min z, max x, max z
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
  // Height of the largest upward face, so that floors land on a cell boundary.
  bool hasFloorHeight = false;
  float floorHeight = 0;
};

// Gives each box 8 vertices and 12 triangles and gathers the bounds and the main floor height on
// the way. Boxes with a non-finite corner add nothing; if none is left, the soup is empty and its
// bounds stay zero.
TriangleSoup Triangulate(const std::vector<NavBox>& boxes) {
  TriangleSoup soup;
  std::map<long long, float> upAreaByHeight;  // millimetres -> area
  bool first = true;
  for (const NavBox& box : boxes) {
    Vector3 corners[8];
    bool finite = true;
    for (int i = 0; i < 8; ++i) {
      // Corner 5 is binary 101, so it takes +x, -y and +z.
      Vector3 local((i & 1) ? box.halfExtents.x : -box.halfExtents.x, (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                    (i & 4) ? box.halfExtents.z : -box.halfExtents.z);
      corners[i] = box.center + box.rotation * local;
      finite = finite && std::isfinite(corners[i].x) && std::isfinite(corners[i].y) && std::isfinite(corners[i].z);
    }
    if (!finite) continue;  // a broken transform must not poison the bounds
    {
      const int base = static_cast<int>(soup.verts.size() / 3);
      for (const Vector3& c : corners) {
        soup.verts.insert(soup.verts.end(), {c.x, c.y, c.z});
        if (first) {
          soup.bmin[0] = soup.bmax[0] = c.x;
          soup.bmin[1] = soup.bmax[1] = c.y;
          soup.bmin[2] = soup.bmax[2] = c.z;
          first = false;
        }
        soup.bmin[0] = std::min(soup.bmin[0], c.x);
        soup.bmin[1] = std::min(soup.bmin[1], c.y);
        soup.bmin[2] = std::min(soup.bmin[2], c.z);
        soup.bmax[0] = std::max(soup.bmax[0], c.x);
        soup.bmax[1] = std::max(soup.bmax[1], c.y);
        soup.bmax[2] = std::max(soup.bmax[2], c.z);
      }
      for (const auto& face : BoxFaces) {
        const Vector3& a = corners[face[0]];
        const Vector3& b = corners[face[1]];
        const Vector3& c = corners[face[2]];
        const Vector3& d = corners[face[3]];
        Vector3 outward = (a + b + c + d) * 0.25f - box.center;
        Vector3 normal = Vector3::Cross(b - a, c - a);
        // Recast takes (v1 - v0) x (v2 - v0) pointing out of the solid as the face's up.
        bool flip = Vector3::Dot(normal, outward) < 0;
        int i0 = base + face[0], i1 = base + face[1], i2 = base + face[2], i3 = base + face[3];
        if (flip) {
          // Swapping the last two indices turns both triangles over while they still share the
          // diagonal from the first to the third corner.
          soup.tris.insert(soup.tris.end(), {i0, i2, i1, i0, i3, i2});
        } else {
          soup.tris.insert(soup.tris.end(), {i0, i1, i2, i0, i2, i3});
        }
        // The cross product of two edges has the area of the whole rectangle as its length: a 4 by
        // 3 face gives 12.
        float area = normal.Magnitude();
        // The normal was taken before any flip, so an upward face is one where exactly one of
        // "points up" and "was flipped" holds. The 0.99 limit admits a tilt of about 8 degrees.
        if (area > 1e-6f && Mathf::Abs(normal.y) / area > 0.99f && (normal.y > 0) != flip) {
          // Rounding to millimetres lets floors at nearly the same height add up: 0.0004 and
          // -0.0003 both count towards height 0.
          long long mm = std::llround(static_cast<double>(a.y) * 1000.0);
          upAreaByHeight[mm] += area;
        }
      }
    }
  }
  const size_t triCount = soup.tris.size() / 3;
  // Worked out once here because RasterizeTile tests every triangle against each tile.
  soup.triMinMax.resize(triCount * 4);
  for (size_t t = 0; t < triCount; ++t) {
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &soup.verts[static_cast<size_t>(soup.tris[t * 3 + k]) * 3];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    soup.triMinMax[t * 4 + 0] = minX;
    soup.triMinMax[t * 4 + 1] = minZ;
    soup.triMinMax[t * 4 + 2] = maxX;
    soup.triMinMax[t * 4 + 3] = maxZ;
  }
  float bestArea = 0;
  // The map runs from low to high and only a larger area wins, so of two equal floors the lower
  // one is taken.
  for (auto& [mm, area] : upAreaByHeight)
    if (area > bestArea) {
      bestArea = area;
      soup.floorHeight = static_cast<float>(mm) / 1000.0f;
      soup.hasFloorHeight = true;
    }
  return soup;
}

// Owns the Recast intermediates of one tile.
struct TileScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcHeightfieldLayerSet* lset = nullptr;
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightfieldLayerSet(lset);
  }
};

// Appends the packed layers of one tile to `out`. On failure `out` may already hold layers, from
// this tile or earlier ones, and the caller has to free them.
bool RasterizeTile(rcContext& ctx, const TriangleSoup& soup, const std::vector<unsigned char>& areas,
                   const rcConfig& cfg, int tx, int tz, PassThroughCompressor& comp, std::vector<TileLayerData>& out,
                   std::string& error) {
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  rcConfig tcfg = cfg;
  // The tile is widened by the border on each side, so that erosion and ledge tests see the
  // scenery next door and neighbouring tiles agree at their seam. With 48 cells of 0.25 and a
  // border of 5, tile 1 covers 12 to 24 from the origin and is rasterised from 10.75 to 25.25.
  tcfg.bmin[0] = cfg.bmin[0] + static_cast<float>(tx) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  tcfg.bmin[2] = cfg.bmin[2] + static_cast<float>(tz) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  tcfg.bmax[0] = cfg.bmin[0] + static_cast<float>(tx + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
  tcfg.bmax[2] = cfg.bmin[2] + static_cast<float>(tz + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;

  std::vector<int> tileTris;
  std::vector<unsigned char> tileAreas;
  const size_t triCount = soup.tris.size() / 3;
  for (size_t t = 0; t < triCount; ++t) {
    const float* mm = &soup.triMinMax[t * 4];
    // Triangles that only touch the widened tile are kept.
    if (mm[2] < tcfg.bmin[0] || mm[0] > tcfg.bmax[0] || mm[3] < tcfg.bmin[2] || mm[1] > tcfg.bmax[2]) continue;
    tileTris.insert(tileTris.end(), {soup.tris[t * 3], soup.tris[t * 3 + 1], soup.tris[t * 3 + 2]});
    tileAreas.push_back(areas[t]);
  }
  // A tile without scenery is a success that yields no layers.
  if (tileTris.empty()) return true;

  TileScratch s;
  s.solid = rcAllocHeightfield();
  if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax, tcfg.cs, tcfg.ch)) {
    error = "out of memory for a tile heightfield";
    return false;
  }
  const int nverts = static_cast<int>(soup.verts.size() / 3);
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, tileTris.data(), tileAreas.data(),
                            static_cast<int>(tileAreas.size()), *s.solid, tcfg.walkableClimb)) {
    error = "rasterising a tile failed";
    return false;
  }
  // The order matters: this filter makes low steps walkable again and would undo the ledge filter
  // if it ran after it.
  rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *s.solid);
  rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *s.solid);
  rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *s.solid);

  s.chf = rcAllocCompactHeightfield();
  if (!s.chf || !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *s.solid, *s.chf)) {
    error = "building a compact heightfield failed";
    return false;
  }
  // Takes the agent's radius off the walkable area, so paths can treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *s.chf)) {
    error = "eroding a tile failed";
    return false;
  }
  s.lset = rcAllocHeightfieldLayerSet();
  // Splits overlapping floors into separate layers and cuts the border off again, which leaves
  // tileSize x tileSize cells, the width LayerFits expects.
  if (!s.lset || !rcBuildHeightfieldLayers(&ctx, *s.chf, tcfg.borderSize, tcfg.walkableHeight, *s.lset)) {
    error = "building heightfield layers failed";
    return false;
  }
  for (int i = 0; i < std::min(s.lset->nlayers, MaxLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = s.lset->layers[i];
    dtTileCacheLayerHeader header;
    // The header is copied as raw bytes into the packed layer and from there into the kept file;
    // zeroing it also clears any padding.
    std::memset(&header, 0, sizeof(header));
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = tz;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    TileLayerData tile;
    dtStatus status = dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &tile.data, &tile.size);
    if (dtStatusFailed(status)) {
      error = "packing a tile layer failed";
      return false;
    }
    out.push_back(tile);
  }
  return true;
}

// Smallest power of two not below v: 5 gives 8, and 0 or 1 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int pow2) {
  int bits = 0;
  while ((1 << bits) < pow2) ++bits;
  return bits;
}

void AppendNumber(std::string& out, float value) { out += NumberText::ShortestFloat(value); }

bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

// Returns the first setting out of range as text, or an empty string when all pass. The agent
// height is tested before the climb because it serves as the climb's upper limit.
std::string CheckSettings(const NavBuildSettings& s) {
  auto bad = [](const char* name, float v) { return std::string(name) + " out of range: " + NumberText::ShortestFloat(v); };
  if (!InRange(s.cellSize, 0.02f, 1.0f)) return bad("cell size", s.cellSize);
  if (!InRange(s.cellHeight, 0.01f, 1.0f)) return bad("cell height", s.cellHeight);
  if (!InRange(s.agentRadius, 0.0f, 5.0f)) return bad("agent radius", s.agentRadius);
  if (!InRange(s.agentHeight, 0.2f, 10.0f)) return bad("agent height", s.agentHeight);
  if (!InRange(s.maxClimb, 0.0f, s.agentHeight)) return bad("max climb", s.maxClimb);
  if (!InRange(s.maxSlope, 0.0f, 89.0f)) return bad("max slope", s.maxSlope);
  if (s.tileSize < 16 || s.tileSize > 128) return bad("tile size", static_cast<float>(s.tileSize));
  return {};
}

// Everything the layers are rasterised from, byte for byte. Bump the first
// number whenever RasterizeTile's steps change.
std::string LayerKey(const rcConfig& cfg, const TriangleSoup& soup, const std::vector<unsigned char>& areas) {
  // Exactly 23 four-byte fields also means no padding, whose stray bytes would make equal inputs
  // look different.
  static_assert(sizeof(rcConfig) == 23 * 4, "every field of rcConfig goes into the key");
  constexpr uint32_t Steps = 1;
  std::string key;
  auto put = [&key](const void* bytes, size_t count) { key.append(static_cast<const char*>(bytes), count); };
  const uint32_t head[4] = {Steps, static_cast<uint32_t>(MaxLayersPerTile), static_cast<uint32_t>(soup.verts.size()),
                            static_cast<uint32_t>(soup.tris.size())};
  put(head, sizeof(head));
  put(&cfg, sizeof(cfg));
  put(soup.verts.data(), soup.verts.size() * sizeof(float));
  put(soup.tris.data(), soup.tris.size() * sizeof(int));
  put(areas.data(), areas.size());
  return key;
}

}  // namespace

// ---------------------------------------------------------------- plug-ins

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                         const int maxCompressed, int* compressedSize) {
  // The data is stored as it is. LayerFits relies on this when it computes a layer's size and
  // reads its connection bytes, so a real compressor here needs changes there too.
  if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

BumpAllocator::BumpAllocator(size_t capacity) : buffer_(capacity) {}

void* BumpAllocator::alloc(const size_t size) {
  constexpr size_t Align = 16;
  // Rounds the offset up to a multiple of 16: with top_ at 20, a request for 10 bytes starts at 32
  // and leaves top_ at 42. When the buffer is full, the result is null and top_ stays put.
  size_t start = (top_ + Align - 1) & ~(Align - 1);
  if (start + size > buffer_.size()) return nullptr;
  top_ = start + size;
  high_ = std::max(high_, top_);
  return buffer_.data() + start;
}

void WalkableMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) {
    // Walkable ground becomes area 0, and every polygon gets the flag that filter_ asks for;
    // without it no query would accept the polygon.
    if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
    polyFlags[i] = WalkFlag;
  }
  params->offMeshConCount = 0;
}

// ---------------------------------------------------------------- mesh

TileCacheMesh::TileCacheMesh() : allocator_(ScratchBytes) {
  filter_.setIncludeFlags(WalkFlag);
  filter_.setExcludeFlags(0);
}

TileCacheMesh::~TileCacheMesh() { Clear(); }

// Returns to the state without a mesh; calling it twice does no harm. Freeing the cache also frees
// the layer data it took over in Build. The revision rises even if there was nothing to free.
void TileCacheMesh::Clear() {
  ++revision_;
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  dtFreeTileCache(cache_);
  query_ = nullptr;
  mesh_ = nullptr;
  cache_ = nullptr;
  tilesX_ = tilesZ_ = tileCount_ = 0;
  pendingRequests_ = 0;
  upToDate_ = true;
  pendingTiles_.clear();
}

// Returns true without a mesh when there are no triangles or no layers, so success does not mean
// that mesh_ is set. On false, `error` says why and no mesh remains.
bool TileCacheMesh::Build(const NavBuildSettings& settings, const std::vector<NavBox>& boxes,
                          const std::filesystem::path& keptFile, std::string& error) {
  Clear();
  layersWereKept_ = false;
  error = CheckSettings(settings);
  if (!error.empty()) return false;
  TriangleSoup soup = Triangulate(boxes);
  if (soup.tris.empty()) return true;

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.maxSlope;
  // Height rounds up and climb rounds down, so the grid never promises more than the agent can do.
  // With cells 0.25 high, a height of 1.8 takes 8 cells and a climb of 0.4 takes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
  // The small subtraction keeps a radius that is a whole number of cells from rounding up to one
  // more through float error. A radius of 0.5 with cells of 0.2 takes 3.
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 1e-4f));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = settings.tileSize;
  // Erosion reaches walkableRadius cells inwards from the outer edge; the border must be wider
  // than that so the tile itself is not eaten by its own cut.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  if (cfg.width > 255) {
    error = "tile size " + std::to_string(cfg.tileSize) + " plus its border exceeds 255 cells";
    return false;
  }
  if (cfg.walkableHeight < 3) {
    error = "agent height is under three cells";
    return false;
  }
  rcVcopy(cfg.bmin, soup.bmin);
  rcVcopy(cfg.bmax, soup.bmax);
  // Floors rasterise to the cell above them; starting the grid just under a
  // whole number of cells below the main floor puts that cell at the floor.
  if (soup.hasFloorHeight) {
    // With the floor at 0, the lowest corner at -0.5 and cells 0.2 high, cells is 3 + 1 = 4 and
    // the grid starts at -0.998. The floor then lies 4.99 cells up and rasterises to 5, which is
    // 0.002 above it.
    float cells = std::ceil((soup.floorHeight - soup.bmin[1]) / cfg.ch) + 1.0f;
    cfg.bmin[1] = soup.floorHeight - (cells + 0.99f) * cfg.ch;
  } else {
    cfg.bmin[1] -= cfg.ch;
  }
  cfg.bmax[1] += settings.agentHeight;
  int gridW = 0, gridH = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
  // Rounds up to whole tiles: 100 cells in tiles of 48 make 3.
  const int tw = (gridW + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  if (static_cast<long long>(tw) * th > 16384) {
    error = "the scenery spans " + std::to_string(tw) + " x " + std::to_string(th) + " tiles; at most 16384 fit";
    return false;
  }

  // Triangles that are too steep keep area 0. They are still rasterised, so they block instead of
  // vanishing.
  std::vector<unsigned char> areas(soup.tris.size() / 3, 0);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                          soup.tris.data(), static_cast<int>(areas.size()), areas.data());

  std::vector<TileLayerData> layers;
  auto freeLayers = [&] { FreeLayers(layers); };
  // Made after the areas are marked and the grid is final, since the key contains both. An empty
  // file name turns keeping off.
  const std::string key = keptFile.empty() ? std::string() : LayerKey(cfg, soup, areas);
  if (!keptFile.empty())
    if (auto kept = ReadKeptLayers(keptFile, key, {tw, th, MaxLayersPerTile, cfg.tileSize})) {
      layers = std::move(*kept);
      layersWereKept_ = true;
    }
  if (!layersWereKept_) {
    for (int z = 0; z < th; ++z)
      for (int x = 0; x < tw; ++x)
        if (!RasterizeTile(ctx, soup, areas, cfg, x, z, compressor_, layers, error)) {
          freeLayers();
          return false;
        }
    // The result is ignored on purpose: a failed write costs only time at the next build.
    if (!keptFile.empty()) KeepLayers(keptFile, key, layers);
  }
  tilesX_ = tw;
  tilesZ_ = th;
  if (layers.empty()) return true;

  // Each layer fills one tile slot of the mesh. 5 layers give 8 slots and 3 tile bits.
  const int maxTiles = NextPow2(static_cast<int>(layers.size()));
  const int tileBits = Log2(maxTiles);
  if (tileBits > 14) {
    freeLayers();
    error = "the scene needs " + std::to_string(layers.size()) + " tiles; at most 16384 fit";
    return false;
  }

  dtTileCacheParams tcparams;
  std::memset(&tcparams, 0, sizeof(tcparams));
  rcVcopy(tcparams.orig, cfg.bmin);
  tcparams.cs = cfg.cs;
  tcparams.ch = cfg.ch;
  tcparams.width = cfg.tileSize;
  tcparams.height = cfg.tileSize;
  tcparams.walkableHeight = settings.agentHeight;
  tcparams.walkableRadius = settings.agentRadius;
  tcparams.walkableClimb = settings.maxClimb;
  tcparams.maxSimplificationError = cfg.maxSimplificationError;
  tcparams.maxTiles = maxTiles;
  // Obstacle references keep the index in 16 bits, hence the upper limit; a setting of 0 still
  // leaves room for one.
  tcparams.maxObstacles = std::clamp(settings.maxObstacles, 1, 65535);

  cache_ = dtAllocTileCache();
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  if (!cache_ || !mesh_ || !query_) {
    freeLayers();
    Clear();
    error = "out of memory for the navigation mesh";
    return false;
  }
  if (dtStatusFailed(cache_->init(&tcparams, &allocator_, &compressor_, &meshProcess_))) {
    freeLayers();
    Clear();
    error = "initialising the tile cache failed";
    return false;
  }
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, cfg.bmin);
  params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
  params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
  params.maxTiles = maxTiles;
  // Tile and polygon numbers share 22 bits of a 32-bit reference, leaving the 10 salt bits Detour
  // insists on. With 3 tile bits there is room for 2^19 polygons in a tile.
  params.maxPolys = 1 << (22 - tileBits);
  if (dtStatusFailed(mesh_->init(&params)) || dtStatusFailed(query_->init(mesh_, QueryNodes))) {
    freeLayers();
    Clear();
    error = "initialising the navigation mesh failed";
    return false;
  }
  for (auto& layer : layers) {
    // On success the cache owns the data and frees it with the tile; on failure it is still ours.
    // Such a layer is left out and the build goes on.
    if (dtStatusFailed(cache_->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(layer.data);
    } else {
      ++tileCount_;
    }
    // Ownership is settled either way, so the pointer must not reach FreeLayers again.
    layer.data = nullptr;
  }
  layers.clear();
  for (int z = 0; z < th; ++z)
    for (int x = 0; x < tw; ++x)
      if (dtStatusFailed(cache_->buildNavMeshTilesAt(x, z, mesh_))) {
        error = "building navigation tiles at " + std::to_string(x) + "," + std::to_string(z) + " failed";
        Clear();
        return false;
      }
  return true;
}

// Called before an obstacle request is queued, with the bounds that Detour will use for it. If the
// request might not fit, the queued work is finished first; then the touched tiles are noted as
// pending.
void TileCacheMesh::MakeRoomFor(const float* bmin, const float* bmax) {
  // What Detour's cache holds at once: requests, and tiles to rebuild.
  constexpr int MaxRequests = 64;
  constexpr size_t MaxTiles = 64;
  dtCompressedTileRef touched[MaxTiles];
  int count = 0;
  cache_->queryTiles(bmin, bmax, touched, &count, static_cast<int>(MaxTiles));
  // Counts only tiles not yet pending. With 60 pending and 6 touched, of which 4 are pending
  // already, the total is 62 and fits; were 5 of them new, it would be 65 and force an update.
  auto fresh = [&] {
    size_t n = 0;
    for (int i = 0; i < count; ++i)
      n += std::find(pendingTiles_.begin(), pendingTiles_.end(), touched[i]) == pendingTiles_.end() ? 1 : 0;
    return n;
  };
  if (pendingRequests_ >= MaxRequests || pendingTiles_.size() + fresh() > MaxTiles) {
    bool upToDate = false;
    Update(1 << 20, upToDate);
  }
  // Looks at the list afresh, because the update above may have emptied it.
  for (int i = 0; i < count; ++i)
    if (std::find(pendingTiles_.begin(), pendingTiles_.end(), touched[i]) == pendingTiles_.end())
      pendingTiles_.push_back(touched[i]);
}

dtStatus TileCacheMesh::AddObstacle(const float* center, const float* halfExtents, float yawRadians,
                                    dtObstacleRef* ref) {
  if (!cache_) return DT_FAILURE;
  // Detour's own bounds of a turned box: its footprint's circle.
  const float reach = 1.41f * std::max(halfExtents[0], halfExtents[2]);
  const float bmin[3] = {center[0] - reach, center[1] - halfExtents[1], center[2] - reach};
  const float bmax[3] = {center[0] + reach, center[1] + halfExtents[1], center[2] + reach};
  MakeRoomFor(bmin, bmax);
  dtStatus status = cache_->addBoxObstacle(center, halfExtents, yawRadians, ref);
  if (dtStatusSucceed(status)) {
    // Only queued requests count. The mesh stays as it was until Update runs.
    ++pendingRequests_;
    upToDate_ = false;
  }
  return status;
}

dtStatus TileCacheMesh::RemoveObstacle(dtObstacleRef ref) {
  // Detour reports success for a zero reference without queueing anything, which would be counted
  // as a request below.
  if (!cache_ || !ref) return DT_FAILURE;
  // The bounds must be read before the removal, while the reference still finds the obstacle.
  if (const dtTileCacheObstacle* obstacle = cache_->getObstacleByRef(ref)) {
    float bmin[3], bmax[3];
    cache_->getObstacleBounds(obstacle, bmin, bmax);
    MakeRoomFor(bmin, bmax);
  }
  dtStatus status = cache_->removeObstacle(ref);
  if (dtStatusSucceed(status)) {
    ++pendingRequests_;
    upToDate_ = false;
  }
  return status;
}

// Steps the cache until it has caught up or maxSteps calls are used, and returns the calls made.
// Each call rebuilds at most one tile, so maxSteps limits the work per frame. Without a mesh, or
// with nothing queued, it returns 0 and leaves the revision alone.
int TileCacheMesh::Update(int maxSteps, bool& upToDate) {
  upToDate = upToDate_;
  if (!cache_ || upToDate_) return 0;
  int calls = 0;
  ++revision_;
  while (calls < maxSteps && !upToDate) {
    cache_->update(0, mesh_, &upToDate);
    ++calls;
  }
  pendingRequests_ = 0;
  upToDate_ = upToDate;
  // Until everything is rebuilt the list may name finished tiles, which makes MakeRoomFor update
  // early rather than late.
  if (upToDate) pendingTiles_.clear();
  return calls;
}

int32_t TileCacheMesh::PolygonCount() const {
  if (!mesh_) return 0;
  int32_t count = 0;
  // The const pointer selects the public getTile; the non-const overload is private to Detour.
  const dtNavMesh* mesh = mesh_;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Slots without a tile have no header.
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

void TileCacheMesh::Dump(std::string& out) const {
  if (!mesh_) {
    out += "no navigation mesh\n";
    return;
  }
  out += "tiles " + std::to_string(tilesX_) + "x" + std::to_string(tilesZ_) + ", layers " +
         std::to_string(tileCount_) + ", polygons " + std::to_string(PolygonCount()) + "\n";
  const dtNavMesh* mesh = mesh_;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (!tile || !tile->header || tile->header->polyCount == 0) continue;
    const dtMeshHeader& h = *tile->header;
    // Starts inside out, so the first vertex sets both ends.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int v = 0; v < h.vertCount; ++v) {
      dtVmin(lo, &tile->verts[v * 3]);
      dtVmax(hi, &tile->verts[v * 3]);
    }
    out += "  tile " + std::to_string(h.x) + "," + std::to_string(h.y) + " layer " + std::to_string(h.layer) +
           ": polys " + std::to_string(h.polyCount) + ", verts " + std::to_string(h.vertCount) + ", x ";
    AppendNumber(out, lo[0]);
    out += "..";
    AppendNumber(out, hi[0]);
    out += " y ";
    AppendNumber(out, lo[1]);
    out += "..";
    AppendNumber(out, hi[1]);
    out += " z ";
    AppendNumber(out, lo[2]);
    out += "..";
    AppendNumber(out, hi[2]);
    out += "\n";
  }
  int obstacles = 0, processing = 0;
  // cache_ needs no test of its own: Build keeps cache_ and mesh_ only as a pair, and Clear drops
  // both.
  for (int i = 0; i < cache_->getObstacleCount(); ++i) {
    const dtTileCacheObstacle* ob = cache_->getObstacle(i);
    if (ob->state == DT_OBSTACLE_EMPTY) continue;
    ++obstacles;
    // Counts obstacles still being cut as well as those being removed.
    if (ob->state != DT_OBSTACLE_PROCESSED) ++processing;
  }
  out += "obstacles " + std::to_string(obstacles) + " (" + std::to_string(processing) + " in progress), tile scratch peak " +
         std::to_string(allocator_.HighWater()) + " of " + std::to_string(ScratchBytes) + " bytes\n";
}

}  // namespace engine::detail
