#pragma once

#include <string>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace content {

// A scene object under construction, with short chainable setters so a
// scene reads like its layout:
//
//   Node shelf = Node::Root("ShelfWood").Layer(11);
//   shelf.Block("Side_L", {-1, 0.95f, 0}, {0.04f, 1.9f, 0.6f}, wood);
//
// A Node is a plain handle; copying it copies the handle, not the object.
class Node {
 public:
  Node() = default;
  explicit Node(engine::GameObject* object) : object_(object) {}

  // A new parentless object in the scene being built.
  static Node Root(std::string name);
  // A new child of this object, at its local origin.
  Node Child(std::string name) const;

  engine::GameObject* Get() const { return object_; }
  engine::GameObject* operator->() const { return object_; }
  engine::Transform* T() const { return object_->GetTransform(); }
  explicit operator bool() const { return object_ != nullptr; }

  // Local placement.
  const Node& At(const engine::Vector3& position) const;
  const Node& Euler(const engine::Vector3& degrees) const;
  const Node& Scale(const engine::Vector3& scale) const;
  const Node& Scale(float uniform) const { return Scale({uniform, uniform, uniform}); }
  // This object only.
  const Node& Layer(int layer) const;
  // This object and everything below it.
  const Node& LayerAll(int layer) const;
  // Fixed scenery, never moved: the navigation mesh is cut from it and its
  // light is baked once.
  const Node& Static() const;
  // The pattern over this object's own materials, `scale` metres a repeat.
  const Node& Surface(engine::Material::Surface surface, float scale = 1) const;
  const Node& Active(bool active) const;

  template <class T, class... Args>
  T* Add(Args&&... args) const {
    return object_->AddComponent<T>(std::forward<Args>(args)...);
  }

  // Draws a primitive on this object with its own material.
  engine::MeshRenderer* Mesh(engine::MeshKind kind, const engine::Color& color) const;
  // A box collider in this object's space (scaled with it).
  engine::BoxCollider* Box(const engine::Vector3& size = engine::Vector3::One(),
                           const engine::Vector3& center = engine::Vector3::Zero()) const;
  engine::BoxCollider* Trigger(const engine::Vector3& size = engine::Vector3::One(),
                               const engine::Vector3& center = engine::Vector3::Zero()) const;

  // A child drawing a primitive of `size` (the cube is 1 across, the
  // cylinder and capsule 2 tall) at `position`, without a collider.
  Node Shape(std::string name, engine::MeshKind kind, const engine::Vector3& position, const engine::Vector3& size,
             const engine::Color& color) const;
  // A solid cube child: drawn and colliding.
  Node Block(std::string name, const engine::Vector3& position, const engine::Vector3& size,
             const engine::Color& color) const;
  // An empty child marking a place (anchors, slots).
  Node Anchor(std::string name, const engine::Vector3& position,
              const engine::Vector3& euler = engine::Vector3::Zero()) const;

 private:
  engine::GameObject* object_ = nullptr;
};

}  // namespace content
