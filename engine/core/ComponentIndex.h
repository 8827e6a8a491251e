#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

// A class searches ask for: a number of its own and the test that a
// component is one (of it or of a class derived from it).
struct ComponentKind {
  int id;
  bool (*is)(const Component*);
};
int NewComponentKindId();

template <class T>
const ComponentKind& KindOf() {
  static const ComponentKind kind{NewComponentKindId(),
                                  [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
  return kind;
}

// The live components of one engine's scenes by class, so that a search by
// type reads the few components of that type instead of walking every
// object. A search keeps its answer until a component it could return comes
// or goes, or the object of one turns on or off or moves in the hierarchy.
class ComponentIndex {
 public:
  ComponentIndex();
  ~ComponentIndex();
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  void Add(Component* c);
  void Remove(Component* c);
  // The object turned on or off, or moved in the hierarchy.
  void Touch(const GameObject* go);
  void TouchHierarchy(const GameObject* go);

  // The matching components in the order a depth-first walk of the running
  // scene and then of `walkedLast` meets them (objects in root and sibling
  // order, an object's components in its own order); components of inactive
  // objects only when asked.
  const std::vector<Component*>& Find(const ComponentKind& kind, bool includeInactive, const Scene* walkedLast);
  // The same, but only those `keep` takes and worked out afresh: ordering
  // the few kept is cheap where ordering them all is not (the fixed
  // colliders among the shop's thousands of goods).
  std::vector<Component*> FindWhere(const ComponentKind& kind, bool includeInactive, const Scene* walkedLast,
                                    const std::function<bool(const Component&)>& keep);

 private:
  struct Class {
    std::vector<Component*> live;    // in no order
    std::vector<uint32_t> searches;  // those that return this class or have not asked yet
  };
  struct Search {
    const ComponentKind* kind = nullptr;
    bool includeInactive = false;
    bool stale = true;
    std::vector<int8_t> matches;  // by class: -1 not asked yet, 0 no, 1 yes
    std::vector<Component*> answer;
  };

  int ClassOf(const Component* c);
  Search& SearchFor(const ComponentKind& kind, bool includeInactive);
  void Refresh(uint32_t searchIndex, const Scene* walkedLast);
  // The search's components (those `keep` takes, when given), in no order.
  void Gather(uint32_t searchIndex, const std::function<bool(const Component&)>* keep, std::vector<Component*>& out);
  static void SortInWalkOrder(std::vector<Component*>& components, const Scene* walkedLast);
  void MarkStale(int classId);

  std::vector<Class> classes_;
  std::vector<Search> searches_;
  std::vector<int32_t> searchByKind_;  // kind id * 2 + includeInactive -> search, -1 none
};

}  // namespace engine
