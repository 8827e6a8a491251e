/*
 * Checks two ways in which components avoid needless work: watchers told of transform and layer
 * changes, and update walks that skip components with nothing to do. The watcher tests build a
 * small family of objects, change one member and count the notices that arrive at another. A
 * change travels down the hierarchy, from an object to its descendants, and not up or sideways.
 * The walk tests let components write labels to a journal, so that one frame's entries show who
 * was called and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/Recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Journal = std::vector<std::string>;

namespace {

struct CountingWatcher final : engine::TransformWatcher {
  // Plain totals that the tests compare, and reset by hand where earlier steps have already
  // counted.
  int moves = 0, layers = 0;
  void TransformChanged() override { ++moves; }
  void LayerChanged() override { ++layers; }
};

// grand > parent > watched > child, and a sibling of `watched`.
struct Family {
  // Members are initialized in the order they are declared, so a parent must stand above its
  // children here. An Engine must exist before a Family is built.
  GameObject* grand = GameObject::Create("grand");
  GameObject* parent = GameObject::Create("parent", grand->GetTransform());
  GameObject* watched = GameObject::Create("watched", parent->GetTransform());
  GameObject* child = GameObject::Create("child", watched->GetTransform());
  GameObject* sibling = GameObject::Create("sibling", parent->GetTransform());
};

TEST(ChangeNotification, AWatcherHearsOfEveryChangeOfItsPlacementAndOnlyOfThose) {
  struct Case {
    const char* what;
    std::function<void(Family&)> change;
    int moves, layers;
  };
  // Each row gives a change and the number of notices it must cause at `watched`. Two setters in a
  // row count twice, while the combined position and rotation call counts once. The row that sets
  // layer 0 relies on new objects starting there, which makes it no change at all.
  const std::vector<Case> cases = {
      {"own move", [](Family& f) { f.watched->GetTransform()->SetLocalPosition({1, 0, 0}); }, 1, 0},
      {"own turn and scale", [](Family& f) {
         f.watched->GetTransform()->SetLocalEulerAngles({0, 90, 0});
         f.watched->GetTransform()->SetLocalScale({2, 2, 2});
       }, 2, 0},
      {"own move and turn at once", [](Family& f) {
         f.watched->GetTransform()->SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler({0, 30, 0}));
       }, 1, 0},
      {"a parent moves", [](Family& f) { f.parent->GetTransform()->SetPosition({0, 3, 0}); }, 1, 0},
      {"the root turns", [](Family& f) { f.grand->GetTransform()->Rotate({0, 10, 0}); }, 1, 0},
      {"a new parent", [](Family& f) { f.watched->GetTransform()->SetParent(f.sibling->GetTransform()); }, 1, 0},
      {"a parent's new parent", [](Family& f) { f.parent->GetTransform()->SetParent(nullptr); }, 1, 0},
      {"a child moves", [](Family& f) { f.child->GetTransform()->SetLocalPosition({0, 1, 0}); }, 0, 0},
      {"a sibling moves", [](Family& f) { f.sibling->GetTransform()->SetLocalPosition({0, 1, 0}); }, 0, 0},
      {"own layer", [](Family& f) { f.watched->SetLayer(5); }, 0, 1},
      {"the same layer again", [](Family& f) { f.watched->SetLayer(0); }, 0, 0},
      {"a parent's layer", [](Family& f) { f.parent->SetLayer(5); }, 0, 0},
  };
  for (const Case& c : cases) {
    // A new engine and family for each row, so that no row sees the placement left by another.
    Engine engine;
    Family family;
    CountingWatcher watcher;
    family.watched->GetTransform()->Watch(watcher);
    c.change(family);
    EXPECT_EQ(watcher.moves, c.moves) << c.what;
    EXPECT_EQ(watcher.layers, c.layers) << c.what;
    // The transform holds on to the watcher, which is destroyed at the end of this pass before the
    // engine is, so it has to be taken off first.
    family.watched->GetTransform()->Unwatch(watcher);
  }
}

// Placed in one change, an object under a moved, turned and scaled parent
// ends where a move and then a turn would put it.
TEST(ChangeNotification, AMoveAndTurnAtOnceEndsWhereTheTwoInTurnDo) {
  Engine engine;
  Family one, two;
  // Both families get the same parent placement, with uneven scale, so a difference can come only
  // from how `watched` is placed.
  for (Family* f : {&one, &two}) {
    f->parent->GetTransform()->SetPosition({2, -1, 4});
    f->parent->GetTransform()->SetLocalEulerAngles({10, 70, -5});
    f->parent->GetTransform()->SetLocalScale({2, 0.5f, 1});
  }
  const Vector3 at(1, 2, 3);
  const engine::Quaternion facing = engine::Quaternion::Euler({0, 30, 15});
  one.watched->GetTransform()->SetPositionAndRotation(at, facing);
  two.watched->GetTransform()->SetPosition(at);
  two.watched->GetTransform()->SetRotation(facing);
  const Transform& a = *one.watched->GetTransform();
  const Transform& b = *two.watched->GetTransform();
  // Components are compared one by one and exactly, because the == of vectors and quaternions
  // accepts small differences.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.LocalPosition()[i], b.LocalPosition()[i]) << i;
  const engine::Quaternion qa = a.LocalRotation(), qb = b.LocalRotation();
  EXPECT_EQ(qa.x, qb.x);
  EXPECT_EQ(qa.y, qb.y);
  EXPECT_EQ(qa.z, qb.z);
  EXPECT_EQ(qa.w, qb.w);
}

TEST(ChangeNotification, WatchersFollowReparentingUnwatchingAndDestroys) {
  Engine engine;
  Family family;
  CountingWatcher a, b;
  Transform* watched = family.watched->GetTransform();
  watched->Watch(a);
  family.child->GetTransform()->Watch(b);

  // Moved out from under `parent`: its moves no longer concern either.
  watched->SetParent(nullptr);
  // Changing the parent was itself counted as a move, so the totals start again from zero.
  a.moves = b.moves = 0;
  family.parent->GetTransform()->SetPosition({5, 0, 0});
  EXPECT_EQ(a.moves + b.moves, 0);
  watched->SetPosition({1, 1, 1});
  EXPECT_EQ(a.moves, 1);
  EXPECT_EQ(b.moves, 1) << "a child hears of its parent's move";

  // Back under the old family: the root's moves reach both again.
  watched->SetParent(family.sibling->GetTransform());
  // Cleared once more, since the return to the family also counted. The root's move now has to
  // pass through parent, sibling and watched to reach the child.
  a.moves = b.moves = 0;
  family.grand->GetTransform()->SetPosition({0, 0, 1});
  EXPECT_EQ(a.moves, 1);
  EXPECT_EQ(b.moves, 1);

  watched->Unwatch(a);
  family.grand->GetTransform()->SetPosition({0, 0, 2});
  EXPECT_EQ(a.moves, 1) << "unwatched";
  EXPECT_EQ(b.moves, 2);

  // A destroyed subtree leaves the family; its watcher hears nothing more.
  engine::Destroy(family.watched);
  engine.Frame(1.0f / 60);
  family.grand->GetTransform()->SetPosition({0, 0, 3});
  EXPECT_EQ(b.moves, 2);
}

// Journals its hooks and may suspend or resume another component (or
// itself) in its Update.
class Walker : public engine::Component {
  ENGINE_COMPONENT(Walker)
 public:
  // Must be set before the first frame, because Update writes through it without a check.
  Journal* journal = nullptr;
  std::string label;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    // Written before the callback runs, so a walker that suspends itself still appears in that
    // frame.
    journal->push_back(label);
    if (onUpdate) onUpdate();
  }
};

class LateOnly : public engine::Component {
  ENGINE_COMPONENT(LateOnly)
 protected:
  // An empty body is enough: the override itself, not what it does, puts the class into the late
  // walk.
  void LateUpdate() override {}
};

class Plain : public engine::Component {
  ENGINE_COMPONENT(Plain)
};

TEST(ChangeNotification, OnlyTheHooksAClassOverridesAreWalked) {
  // Turns the declared hooks into letters, F for fixed, U for plain and L for late update. The
  // components are built on their own, without an object or an engine, so the answer depends on
  // the class alone.
  auto hooks = [](const engine::Component& c) {
    const engine::UpdateHooks h = c.DeclaredHooks();
    return std::string(h.fixedUpdate ? "F" : "") + (h.update ? "U" : "") + (h.lateUpdate ? "L" : "");
  };
  EXPECT_EQ(hooks(testing_support::Recorder()), "FUL");
  EXPECT_EQ(hooks(Walker()), "U");
  EXPECT_EQ(hooks(LateOnly()), "L");
  EXPECT_EQ(hooks(Plain()), "");
  EXPECT_EQ(hooks(Transform()), "");
}

TEST(ChangeNotification, SuspendedComponentsSkipTheWalksAndComeBackInTheirPlace) {
  // Declared before the engine so that it outlives the walkers that point to it.
  Journal journal;
  Engine engine;
  std::vector<Walker*> walkers;
  for (const char* label : {"a", "b", "c", "d"}) {
    auto* w = GameObject::Create(label)->AddComponent<Walker>();
    w->journal = &journal;
    w->label = label;
    walkers.push_back(w);
  }
  Walker &a = *walkers[0], &b = *walkers[1], &c = *walkers[2], &d = *walkers[3];
  // Runs one frame and returns a copy of the entries it produced; clearing first keeps earlier
  // frames out.
  auto frame = [&] {
    journal.clear();
    engine.Frame(1.0f / 60);
    return journal;
  };
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "d"}));

  c.SuspendUpdates();
  EXPECT_EQ(frame(), (Journal{"a", "b", "d"}));

  // Resumed by an earlier one: called in the same walk, in its place.
  a.onUpdate = [&] { c.ResumeUpdates(); };
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "d"}));
  a.onUpdate = nullptr;

  // Resumed by a later one: its turn has passed, so from the next frame on.
  c.SuspendUpdates();
  // When d runs, the walk has already gone past c, so c must not be called late and out of order.
  d.onUpdate = [&] { c.ResumeUpdates(); };
  EXPECT_EQ(frame(), (Journal{"a", "b", "d"}));
  d.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "d"}));

  // Suspending itself, or one already passed, skips nobody else.
  b.onUpdate = [&] {
    // Both have had their turn when this runs, so this frame still lists all four and the next one
    // lists c and d. Removing entries during the walk must not make it jump over c.
    b.SuspendUpdates();
    a.SuspendUpdates();
  };
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "d"}));
  EXPECT_EQ(frame(), (Journal{"c", "d"}));
  b.onUpdate = nullptr;
  a.ResumeUpdates();
  b.ResumeUpdates();
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "d"}));

  // A suspended component that is destroyed and one made meanwhile.
  d.SuspendUpdates();
  engine::Destroy(d.GetGameObject());
  auto* e = GameObject::Create("e")->AddComponent<Walker>();
  e->journal = &journal;
  e->label = "e";
  // The result of the first frame after the destroy is dropped; the order is checked on the frame
  // after that.
  frame();
  EXPECT_EQ(frame(), (Journal{"a", "b", "c", "e"}));
}

}  // namespace
