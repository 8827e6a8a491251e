/*
 * Answers searches for components by type from lists of live components grouped by concrete class,
 * and caches each answer until something it depends on changes. Add and Remove keep the lists, and
 * like Touch they mark stale the searches tied to the class concerned. A search is made the first
 * time its kind is asked for and is at first tied to every class; Gather tests one live component
 * of each class and unties the search from classes that do not match. Find gathers and sorts again
 * only when its answer is stale, while FindWhere does so on each call.
 */
#include "engine/core/ComponentIndex.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Scenes live on the main thread only.
int kindCount = 0;

// Concrete classes get their numbers the first time one is indexed. The
// address of a class's type_info is nearly always the same for the whole
// program; the type_index map catches the rare second copy.
std::unordered_map<const std::type_info*, int> classByAddress;
std::unordered_map<std::type_index, int> classByType;

int ClassNumber(const std::type_info& type) {
  if (auto it = classByAddress.find(&type); it != classByAddress.end()) return it->second;
  auto [it, added] = classByType.try_emplace(std::type_index(type), static_cast<int>(classByType.size()));
  classByAddress.emplace(&type, it->second);
  return it->second;
}
}  // namespace

int NewComponentKindId() { return kindCount++; }

ComponentIndex::ComponentIndex() = default;
ComponentIndex::~ComponentIndex() = default;

int ComponentIndex::ClassOf(const Component* c) {
  const int id = ClassNumber(typeid(*c));
  // Numbers are shared by every index in the program, so an id can lie several places past the
  // end: with 3 classes here and id 5, slots 3, 4 and 5 are all made.
  if (static_cast<size_t>(id) >= classes_.size()) {
    const size_t first = classes_.size();
    classes_.resize(static_cast<size_t>(id) + 1);
    // A class new to this engine is not yet known to any search.
    for (size_t k = first; k < classes_.size(); ++k)
      for (uint32_t s = 0; s < searches_.size(); ++s) classes_[k].searches.push_back(s);
  }
  return id;
}

void ComponentIndex::MarkStale(int classId) {
  for (uint32_t s : classes_[static_cast<size_t>(classId)].searches) searches_[s].stale = true;
}

void ComponentIndex::Add(Component* c) {
  const int id = ClassOf(c);
  Class& cls = classes_[static_cast<size_t>(id)];
  c->indexClass_ = id;
  c->indexSlot_ = static_cast<uint32_t>(cls.live.size());
  cls.live.push_back(c);
  MarkStale(id);
}

void ComponentIndex::Remove(Component* c) {
  if (c->indexClass_ < 0) return;
  Class& cls = classes_[static_cast<size_t>(c->indexClass_)];
  // Order in live does not matter, so the last entry fills the gap and takes over its slot number.
  // This also works when c is itself the last.
  Component* last = cls.live.back();
  cls.live[c->indexSlot_] = last;
  last->indexSlot_ = c->indexSlot_;
  cls.live.pop_back();
  MarkStale(c->indexClass_);
  c->indexClass_ = -1;
}

void ComponentIndex::Touch(const GameObject* go) {
  for (auto& c : go->Components())
    if (c->indexClass_ >= 0) MarkStale(c->indexClass_);
}

void ComponentIndex::TouchHierarchy(const GameObject* go) {
  go->ForEachInHierarchy([&](const GameObject* each) { Touch(each); });
}

ComponentIndex::Search& ComponentIndex::SearchFor(const ComponentKind& kind, bool includeInactive) {
  // Each kind has two slots: kind 3 uses 6 for active objects only and 7 with inactive ones.
  const size_t key = static_cast<size_t>(kind.id) * 2 + (includeInactive ? 1 : 0);
  if (key >= searchByKind_.size()) searchByKind_.resize(key + 1, -1);
  if (searchByKind_[key] < 0) {
    const auto index = static_cast<uint32_t>(searches_.size());
    searchByKind_[key] = static_cast<int32_t>(index);
    Search& search = searches_.emplace_back();
    search.kind = &kind;
    search.includeInactive = includeInactive;
    for (Class& cls : classes_) cls.searches.push_back(index);
  }
  return searches_[static_cast<size_t>(searchByKind_[key])];
}

// The result refers into the search itself: a later refresh rewrites it, and a new search may move
// it as searches_ grows, so copy it before running code that can search. walkedLast counts only
// when the answer is worked out again.
const std::vector<Component*>& ComponentIndex::Find(const ComponentKind& kind, bool includeInactive,
                                                   const Scene* walkedLast) {
  Search& search = SearchFor(kind, includeInactive);
  if (search.stale) Refresh(static_cast<uint32_t>(&search - searches_.data()), walkedLast);
  return search.answer;
}

namespace {
// Where a component comes in the walk: its object's path of sibling places
// from the scene down, then its own place among the object's components.
struct Place {
  Component* component;
  uint32_t begin, size;
};

}  // namespace

void ComponentIndex::SortInWalkOrder(std::vector<Component*>& components, const Scene* walkedLast) {
  if (components.size() < 2) return;
  std::vector<uint64_t> paths;
  std::vector<Place> places;
  places.reserve(components.size());
  for (Component* c : components) {
    const auto begin = static_cast<uint32_t>(paths.size());
    const GameObject* root = c->GetGameObject();
    // Climbs from the object to its root and is then reversed: key 3 under root key 7 in the
    // running scene is pushed as 3, 7, 0 and becomes 0, 7, 3. A parent's path is the start of its
    // child's, so the parent sorts first.
    for (const GameObject* go = root; go; go = go->ParentObject()) {
      paths.push_back(go->siblingKey_);
      root = go;
    }
    paths.push_back(root->GetScene() == walkedLast ? 1 : 0);
    std::reverse(paths.begin() + begin, paths.end());
    places.push_back({c, begin, static_cast<uint32_t>(paths.size()) - begin});
  }
  std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    const uint64_t* pa = paths.data() + a.begin;
    const uint64_t* pb = paths.data() + b.begin;
    // Equal paths mean the same object, whose components then follow registration order.
    if (std::equal(pa, pa + a.size, pb, pb + b.size)) return a.component->updateOrder_ < b.component->updateOrder_;
    return std::lexicographical_compare(pa, pa + a.size, pb, pb + b.size);
  });
  for (size_t i = 0; i < places.size(); ++i) components[i] = places[i].component;
}

void ComponentIndex::Gather(uint32_t searchIndex, const std::function<bool(const Component&)>* keep,
                            std::vector<Component*>& out) {
  Search& search = searches_[searchIndex];
  search.matches.resize(classes_.size(), -1);
  for (size_t k = 0; k < classes_.size(); ++k) {
    Class& cls = classes_[k];
    // A class with no live component cannot be tested yet; it stays at -1 and tied to the search,
    // so the first one added makes the answer stale.
    if (search.matches[k] < 0 && !cls.live.empty()) {
      search.matches[k] = search.kind->is(cls.live.front()) ? 1 : 0;
      if (search.matches[k] == 0) std::erase(cls.searches, searchIndex);
    }
    if (search.matches[k] != 1) continue;
    for (Component* c : cls.live)
      if ((search.includeInactive || c->GetGameObject()->ActiveInHierarchy()) && (!keep || (*keep)(*c)))
        out.push_back(c);
  }
}

void ComponentIndex::Refresh(uint32_t searchIndex, const Scene* walkedLast) {
  Search& search = searches_[searchIndex];
  search.answer.clear();
  Gather(searchIndex, nullptr, search.answer);
  search.stale = false;
  SortInWalkOrder(search.answer, walkedLast);
}

// keep runs while the live lists are being read, so it must not add or remove components. The
// cached answer and its stale mark are left as they are.
std::vector<Component*> ComponentIndex::FindWhere(const ComponentKind& kind, bool includeInactive,
                                                  const Scene* walkedLast,
                                                  const std::function<bool(const Component&)>& keep) {
  Search& search = SearchFor(kind, includeInactive);
  std::vector<Component*> found;
  Gather(static_cast<uint32_t>(&search - searches_.data()), &keep, found);
  SortInWalkOrder(found, walkedLast);
  return found;
}

}  // namespace engine
