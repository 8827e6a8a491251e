#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a primitive mesh with this renderer's own materials: changing one
// changes this renderer only, and a copy of the object gets its own.
class MeshRenderer final : public Component {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshKind mesh = MeshKind::Cube;
  bool castShadows = true;
  bool receiveShadows = true;
  // How finely the light baked for a static renderer is kept across its
  // faces: 1 as in the room; below 1, cells that much larger and no finer
  // edges, for what is only seen from afar.
  float scaleInLightmap = 1;

  MeshRenderer() { materials_.emplace_back(); }
  explicit MeshRenderer(MeshKind kind, Material material = Material()) : mesh(kind) {
    materials_.push_back(std::move(material));
  }

  std::vector<Material>& Materials() { return materials_; }
  const std::vector<Material>& Materials() const { return materials_; }
  void SetMaterials(std::vector<Material> materials) { materials_ = std::move(materials); }
  // The first material, or null when there is none.
  Material* GetMaterial() { return materials_.empty() ? nullptr : &materials_.front(); }
  const Material* GetMaterial() const { return materials_.empty() ? nullptr : &materials_.front(); }
  int MaterialCount() const { return static_cast<int>(materials_.size()); }

 private:
  std::vector<Material> materials_;
};

}  // namespace engine
