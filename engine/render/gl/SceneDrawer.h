#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"
#include "engine/render/gl/PrimitiveMesh.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/ShadowMap.h"
#include "engine/render/gl/StaticScenery.h"

namespace engine {
class Camera;
class Engine;
class Light;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace engine::gl {

class LabelAtlas;

struct SceneDrawStats {
  int renderers = 0;  // active, enabled mesh renderers seen
  int instances = 0;  // mesh × material drawn (after culling)
  int culled = 0;     // outside the view
  int drawCalls = 0;
  int triangles = 0;
  int sceneryTriangles = 0;  // of the baked static scenery
  int sceneryDrawn = 0;      // of those, in the chunks the view meets
  int blobShadows = 0;
  RenderQuality quality = RenderQuality::Low;
  double collectMs = 0;  // walking the scene, culling and sorting (CPU)
  double submitMs = 0;   // uploading and issuing the draws
};

// Draws the running scenes into the bound framebuffer: objects marked
// static as one baked mesh (StaticScenery) in chunks, those in view, every other mesh renderer in one
// instanced draw per run of the same mesh, opaque ones front to back, then
// soft round shadows (low quality) or the sun's shadow map (high), outlines
// of layer 21, then see-through ones back to front. Needs a current OpenGL
// 3.3 context for its whole life.
class SceneDrawer {
 public:
  static constexpr int OutlineLayer = 21;

  SceneDrawer();
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Without a camera only the background is cleared (to black).
  // `afterOpaque` draws more (labels in the scene) with the view-projection
  // matrix, between the solid and the see-through objects.
  void Draw(Engine& engine, const Camera* camera, int width, int height,
            const std::function<void(const Mat4& viewProj)>& afterOpaque = {});
  // Draw in two halves: what the processor works out (the scene walked,
  // culled and sorted, the scenery baked when it changed), then the
  // drawing into the bound framebuffer, with nothing of the scene changed
  // between them.
  void Prepare(Engine& engine, const Camera* camera, int width, int height);
  void Submit(const std::function<void(const Mat4& viewProj)>& afterOpaque = {});
  const SceneDrawStats& Stats() const { return stats_; }

  void SetQuality(RenderQuality quality) { quality_ = quality; }
  // Where goods' labels are printed from; without it they are drawn plain.
  void SetLabels(LabelAtlas* labels) { labels_ = labels; }
  RenderQuality Quality() const { return quality_; }

  // Off, every chunk of the baked scenery is drawn, in view or not.
  bool cullScenery = true;
  // How evenly the baked light must change for the scenery's cells to merge
  // (0: every cell of the grid).
  float sceneryLightTolerance = StaticScenery::DefaultLightTolerance;
  // On, low draws the scenery's grid with its light per corner, as high
  // does, instead of its faces' outlines with the light texture.
  bool sceneryVertexLight = false;
  Color outlineColor{1.0f, 0.85f, 0.25f, 1};
  float outlineWidthPixels = 2.5f;

 private:
  struct Instance {
    float model[16];
    float color[4];
    float emission[4];
    float surface[4];  // pattern, scale (a label's layer), (unused), sunlight
  };
  struct Item {
    int pattern;  // the surface program it is drawn with
    int mesh;     // index into meshes_: kind × DetailCount + detail
    float depth;  // distance along the view, for sorting
    Instance instance;
  };
  struct Blob {
    float centre[4];  // x, floor height, z, radius
    float strength;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    float boundingRadius = 0;
  };
  struct Programs;
  struct Frame;

  struct PathStep {
    const Transform* transform;
    Mat4 world;
  };

  // The world placement, multiplied from the root down.
  const Mat4& WorldOf(const Transform& t);
  void AddRenderer(const MeshRenderer& r, Frame& frame);
  void AddLight(const Light& light, Frame& frame);
  // One instanced draw per run of the same mesh (and pattern, when `use`
  // readies each pattern's program).
  void DrawRuns(const std::vector<Item>& items, size_t firstInstance, const std::function<void(int)>& use = {});
  void Upload();
  void DrawShadowMap(const Frame& frame);
  void DrawBlobs(const Frame& frame);
  void SetLights(const ShaderProgram& program, const Frame& frame) const;

  RenderQuality quality_ = RenderQuality::Low;
  LabelAtlas* labels_ = nullptr;
  std::array<GpuMesh, 6 * PrimitiveMesh::DetailCount> meshes_{};  // each kind fine, coarse, far
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  std::vector<Instance> staging_;
  std::unique_ptr<Programs> programs_;
  std::unique_ptr<Frame> frame_;  // as Prepare left it
  StaticScenery scenery_;
  std::unique_ptr<ShadowMap> shadowMap_;  // made the first time high quality draws
  GLuint blobVao_ = 0, blobCorners_ = 0, blobBuffer_ = 0;
  std::vector<Item> opaque_, outline_, transparent_, casters_;
  std::vector<Blob> blobs_;
  std::vector<PathStep> path_;  // the last object's ancestors and their placements
  std::vector<const Transform*> chain_;
  SceneDrawStats stats_;
};

}  // namespace engine::gl
