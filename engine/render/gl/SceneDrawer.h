#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
}  // namespace engine

namespace engine::gl {

struct SceneDrawStats {
  int renderers = 0;  // active, enabled mesh renderers seen
  int instances = 0;  // mesh × material drawn (after culling)
  int culled = 0;     // outside the view
  int drawCalls = 0;
  int triangles = 0;
  double collectMs = 0;  // walking the scene, culling and sorting (CPU)
  double submitMs = 0;   // uploading and issuing the draws
};

// Draws every active mesh renderer of the running scenes into the bound
// framebuffer: one instanced draw per run of the same mesh, opaque ones
// front to back, then outlines of layer 21, then see-through ones back to
// front. Needs a current OpenGL 3.3 context for its whole life.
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
  const SceneDrawStats& Stats() const { return stats_; }

  Color outlineColor{1.0f, 0.85f, 0.25f, 1};
  float outlineWidthPixels = 2.5f;

 private:
  struct Instance {
    float model[16];
    float color[4];
    float emission[4];
  };
  struct Item {
    int mesh;     // index into meshes_: kind × 2 + coarse
    float depth;  // distance along the view, for sorting
    Instance instance;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    float boundingRadius = 0;
  };
  struct PointLight {
    Vector3 position;
    float range;
    Color color;
  };
  struct Frame;

  void Visit(const GameObject& object, const Mat4& parent, Frame& frame);
  void DrawRuns(const std::vector<Item>& items, size_t firstInstance);
  void Upload(const std::vector<Item>& opaque, const std::vector<Item>& outline, const std::vector<Item>& transparent);

  std::array<GpuMesh, 12> meshes_{};  // each kind fine, then coarse
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  std::vector<Instance> staging_;
  ShaderProgram program_;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uPointCount_ = -1, uPointPos_ = -1,
        uPointColor_ = -1, uOutline_ = -1, uOutlineColor_ = -1, uViewport_ = -1;
  std::vector<Item> opaque_, outline_, transparent_;
  SceneDrawStats stats_;
};

}  // namespace engine::gl
