/*
 * Checks the engine's component searches against a plain walk over its objects, which serves as
 * the reference for both content and order. One test makes random changes to a scene and compares
 * the two after each of them, for several component types and with inactive objects left out or
 * included. The other fixes the expected order by hand on three objects.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {

class Goods : public engine::Component {
  ENGINE_COMPONENT(Goods)
};
// Derived from Goods, so a search for Goods must return crates as well, in their place in the
// order.
class Crate final : public Goods {
  ENGINE_COMPONENT(Crate)
};
class Tag : public engine::Component {
  ENGINE_COMPONENT(Tag)
};

// What a search must answer: the components met walking both scenes depth
// first, as the callers rely on (a customer takes the first free unit).
template <class T>
std::vector<T*> Walked(bool includeInactive) {
  std::vector<T*> out;
  Engine::Current().ForEachObject([&](GameObject* go) {
    // Activity is judged through the whole hierarchy, so an active child of an inactive parent is
    // left out. The return skips this object only; the walk goes on.
    if (!includeInactive && !go->ActiveInHierarchy()) return;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  });
  return out;
}

template <class T>
void ExpectSameAsWalk(const std::string& after) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> walked = Walked<T>(inactive);
    // A failed ASSERT leaves just this function and the test's loop carries on, so the message has
    // to name the step.
    ASSERT_EQ(engine::FindObjectsOfType<T>(inactive), walked) << after << ", inactive " << inactive;
    ASSERT_EQ(engine::FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front()) << after;
    // Those of every other object only, as the fixed colliders are picked out.
    auto kept = [](const engine::Component& c) { return c.GetGameObject()->Serial() % 2 == 0; };
    // Held as base pointers so that it can be compared with the result of FindComponentsWhere.
    std::vector<engine::Component*> walkedKept;
    for (T* t : walked)
      if (kept(*t)) walkedKept.push_back(t);
    ASSERT_EQ(Engine::Current().FindComponentsWhere(engine::KindOf<T>(), inactive, kept), walkedKept)
        << after << ", inactive " << inactive;
  }
}

void ExpectAllSameAsWalk(const std::string& after) {
  ExpectSameAsWalk<Goods>(after);
  ExpectSameAsWalk<Crate>(after);
  ExpectSameAsWalk<Tag>(after);
  // Each object has a transform, so this compares the order of the whole tree, including objects
  // with no other component.
  ExpectSameAsWalk<engine::Transform>(after);
}

void AddSome(GameObject* go, std::mt19937& rng) {
  // Adds none, one or two components. The types are drawn independently, so an object can hold the
  // same type twice.
  for (int n = static_cast<int>(rng() % 3); n > 0; --n) switch (rng() % 3) {
      case 0: go->AddComponent<Goods>(); break;
      case 1: go->AddComponent<Crate>(); break;
      default: go->AddComponent<Tag>(); break;
    }
}

}  // namespace

TEST(SceneSearch, AnswersAsTheWalkThroughEveryChangeOfTheScene) {
  Engine engine;
  engine.SetBuildOrder({{"next", [](engine::Scene&) {
                           GameObject::Create("floor")->AddComponent<Tag>();
                           GameObject::Create("shelf")->AddComponent<Crate>();
                         }}});
  engine::Log::Capture quiet;  // parenting under a descendant is refused with an error
  // The fixed seed makes each run take the same steps, so a failing step can be reached again.
  std::mt19937 rng(20);
  std::vector<Ref<GameObject>> objects;
  auto pick = [&]() -> GameObject* {
    // Objects destroyed since the last pick have empty references and must leave the pool before
    // one is drawn. With nothing left the result is null, which also avoids a modulo by zero.
    std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
    return objects.empty() ? nullptr : objects[rng() % objects.size()].Get();
  };

  size_t longest = 0;
  int frames = 0;
  for (int step = 0; step < 1500; ++step) {
    GameObject* some = pick();
    // May be the same object as some, or one below it, so refused parentings are tried too.
    GameObject* other = pick();
    std::string what;
    switch (rng() % 12) {
      case 0:
      case 1: {
        GameObject* go = GameObject::Create("root" + std::to_string(step));
        AddSome(go, rng);
        objects.emplace_back(go);
        what = "a new root";
        break;
      }
      case 2:
        // Nothing was changed, so the comparison is skipped for this step.
        if (!some) continue;
        objects.emplace_back(GameObject::Create("child", some->GetTransform()));
        AddSome(objects.back().Get(), rng);
        what = "a new child";
        break;
      case 3:
        if (!some) continue;
        // Only the root of the copy joins the pool; its children are still covered by the
        // searches.
        objects.emplace_back(rng() % 2 ? engine::Instantiate(some)
                                        : engine::Instantiate(some, other ? other->GetTransform() : nullptr));
        what = "a copy";
        break;
      case 4:
        if (!some) continue;
        some->SetActive(!some->ActiveSelf());
        what = "an object turned on or off";
        break;
      case 5:
        if (!some) continue;
        // One time in four, or when there is no other object, it becomes a root.
        some->GetTransform()->SetParent(other && rng() % 4 ? other->GetTransform() : nullptr);
        what = "a new parent";
        break;
      case 6:
        if (!some) continue;
        some->GetTransform()->SetSiblingIndex(static_cast<int>(rng() % 4));
        what = "a new sibling place";
        break;
      case 7:
        if (!some) continue;
        // The object remains until a frame has run, so the next comparisons cover a scene with a
        // destroy pending.
        engine::Destroy(some);
        what = "a destroy asked for";
        break;
      case 8: {
        if (!some || some->Components().size() < 2) continue;
        // The first component is never chosen: with three components the index is 1 or 2. The size
        // check above keeps the modulo from being by zero.
        engine::Destroy(some->Components()[1 + rng() % (some->Components().size() - 1)].get());
        what = "a component's destroy asked for";
        break;
      }
      case 9:
        if (!some) continue;
        AddSome(some, rng);
        what = "components added";
        break;
      case 10:
        if (!some) continue;
        // Applied to the root, so the whole tree around the chosen object outlives the load.
        engine::DontDestroyOnLoad(some->GetTransform()->Root()->GetGameObject());
        what = "kept across loads";
        break;
      default:
        // One step in twelve is a frame, about 125 in all, and every twentieth of those also loads
        // a scene, so some six loads take place.
        if (++frames % 20 == 0) engine.LoadScene("next");
        engine.Frame(1.0f / 60);
        what = "a frame";
        break;
    }
    ExpectAllSameAsWalk("step " + std::to_string(step) + ": " + what);
    longest = std::max(longest, engine::FindObjectsOfType<Goods>(true).size());
  }
  EXPECT_GT(longest, 40u) << "the scene grew large enough to mean something";
}

TEST(SceneSearch, FollowsSiblingAndRootOrderNotCreationOrder) {
  Engine engine;
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");
  // The components are created in the order child, second, first, while the search must give
  // first, its child, second.
  auto* inFirst = GameObject::Create("a", first->GetTransform())->AddComponent<Goods>();
  auto* onSecond = second->AddComponent<Crate>();
  auto* onFirst = first->AddComponent<Goods>();
  EXPECT_EQ(engine::FindObjectsOfType<Goods>(), (std::vector<Goods*>{onFirst, inFirst, onSecond}));

  second->GetTransform()->SetAsFirstSibling();
  EXPECT_EQ(engine::FindObjectsOfType<Goods>(), (std::vector<Goods*>{onSecond, onFirst, inFirst}));

  // With first now below second and turned off, its whole branch drops out, including the child
  // that is still active in itself.
  first->GetTransform()->SetParent(second->GetTransform());
  first->SetActive(false);
  EXPECT_EQ(engine::FindObjectsOfType<Goods>(), (std::vector<Goods*>{onSecond}));
  second->SetActive(false);
  EXPECT_EQ(engine::FindObjectOfType<Goods>(), nullptr);
  first->SetActive(true);
  second->SetActive(true);
  EXPECT_EQ(engine::FindObjectsOfType<Goods>(), (std::vector<Goods*>{onSecond, onFirst, inFirst}));
}
