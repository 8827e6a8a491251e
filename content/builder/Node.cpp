/*
 * Builds scene objects through a light handle. Root and Child create an object, the setters change
 * it and return the same handle for chaining, while Mesh, Box and Trigger attach a component and
 * return that, which ends the chain. Shape, Block and Anchor combine these steps and return the
 * new child, so calls chained after them act on the child and not on the parent.
 */
#include "content/builder/Node.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {

Node Node::Root(std::string name) { return Node(engine::GameObject::Create(std::move(name))); }

Node Node::Child(std::string name) const { return Node(engine::GameObject::Create(std::move(name), T())); }

// Returns a reference to the handle it was called on, as the other setters do. After a temporary
// such as Root(...), keep the result as a Node copy; a stored reference would outlive the handle.
const Node& Node::At(const engine::Vector3& position) const {
  T()->SetLocalPosition(position);
  return *this;
}

const Node& Node::Euler(const engine::Vector3& degrees) const {
  T()->SetLocalEulerAngles(degrees);
  return *this;
}

const Node& Node::Scale(const engine::Vector3& scale) const {
  T()->SetLocalScale(scale);
  return *this;
}

const Node& Node::Layer(int layer) const {
  object_->SetLayer(layer);
  return *this;
}

const Node& Node::LayerAll(int layer) const {
  // Reaches the objects that exist at the time of the call; children added later are not covered.
  object_->ForEachInHierarchy([layer](engine::GameObject* go) { go->SetLayer(layer); });
  return *this;
}

const Node& Node::Static() const {
  object_->isStatic = true;
  return *this;
}

const Node& Node::Surface(engine::Material::Surface surface, float scale) const {
  // Changes only materials already attached, so Mesh has to come first; without a renderer the
  // loop does nothing.
  for (auto* renderer : object_->GetComponents<engine::MeshRenderer>())
    for (engine::Material& m : renderer->Materials()) {
      m.surface = surface;
      m.surfaceScale = scale;
    }
  return *this;
}

const Node& Node::Active(bool active) const {
  object_->SetActive(active);
  return *this;
}

engine::MeshRenderer* Node::Mesh(engine::MeshKind kind, const engine::Color& color) const {
  return Add<engine::MeshRenderer>(kind, engine::Material(object_->name, color));
}

engine::BoxCollider* Node::Box(const engine::Vector3& size, const engine::Vector3& center) const {
  return Add<engine::BoxCollider>(size, center);
}

engine::BoxCollider* Node::Trigger(const engine::Vector3& size, const engine::Vector3& center) const {
  auto* box = Box(size, center);
  box->SetIsTrigger(true);
  return box;
}

Node Node::Shape(std::string name, engine::MeshKind kind, const engine::Vector3& position, const engine::Vector3& size,
                 const engine::Color& color) const {
  Node child = Child(std::move(name));
  child.At(position).Scale(size);
  child.Mesh(kind, color);
  return child;
}

Node Node::Block(std::string name, const engine::Vector3& position, const engine::Vector3& size,
                 const engine::Color& color) const {
  Node child = Shape(std::move(name), engine::MeshKind::Cube, position, size, color);
  // The default unit box scales with the child, so a block of size {0.04, 1.9, 0.6} gets a
  // collider that matches its drawn cube.
  child.Box();
  return child;
}

Node Node::Anchor(std::string name, const engine::Vector3& position, const engine::Vector3& euler) const {
  Node child = Child(std::move(name));
  child.At(position).Euler(euler);
  return child;
}

}  // namespace content
