/*
 * Owns a scene's objects through objects_, while roots_ holds plain pointers to parentless ones.
 * CreateObject fills both; Adopt and Release move ownership only and leave roots_ untouched.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name) {
  auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
  GameObject* raw = object.get();
  objects_.push_back(std::move(object));
  roots_.push_back(raw);
  raw->PlacedLast();
  return raw;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
  // An object this scene does not own gives null and changes nothing.
  if (it == objects_.end()) return nullptr;
  auto owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

}  // namespace engine

namespace engine {

void Scene::RemoveDead(std::vector<std::unique_ptr<GameObject>>& graveyard) {
  auto dead = [](const GameObject* o) { return o->Handle()->target == nullptr; };
  std::erase_if(roots_, dead);
  // Stable, so survivors keep creation order. The dead owners stay intact behind keep, where
  // remove_if could leave moved-from pointers, and can then pass to the graveyard.
  auto keep = std::stable_partition(objects_.begin(), objects_.end(), [&](auto& o) { return !dead(o.get()); });
  for (auto it = keep; it != objects_.end(); ++it) graveyard.push_back(std::move(*it));
  objects_.erase(keep, objects_.end());
}

}  // namespace engine
