#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

using engine::BoxCollider;
using engine::Engine;
using engine::GameObject;
using engine::NavigationWorld;
using engine::NavMeshAgent;
using engine::NavMeshObstacle;
using engine::NavPathStatus;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float Frame = 1.0f / 60;

std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

float Flat(const Vector3& a, const Vector3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

GameObject* StaticBox(const char* name, const Vector3& center, const Vector3& size) {
  GameObject* go = GameObject::Create(name);
  go->isStatic = true;
  go->GetTransform()->SetPosition(center);
  go->AddComponent<BoxCollider>(size);
  return go;
}

// A 20 x 20 m floor whose top is at y = 0, centred on the origin.
GameObject* Floor() { return StaticBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}); }

GameObject* Walker(const char* name, const Vector3& at) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(at);
  go->AddComponent<NavMeshAgent>();
  return go;
}

// A movable crate that carves, sized by its own box collider.
GameObject* Crate(const char* name, const Vector3& at, const Vector3& size) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(at);
  go->AddComponent<BoxCollider>(size);
  go->AddComponent<NavMeshObstacle>();
  return go;
}

NavigationWorld& World(Engine& engine) { return engine.GetSubsystem<NavigationWorld>(); }

// Runs frames until `done` holds (checked after each frame) or the time is up.
bool RunUntil(Engine& engine, const std::function<bool()>& done, float seconds) {
  for (float t = 0; t < seconds; t += Frame) {
    engine.Frame(Frame);
    if (done()) return true;
  }
  return false;
}

// Positions of an object, one per frame.
struct Track {
  std::vector<Vector3> points;
  // x where the track first crosses the plane z = zPlane, if it does.
  std::optional<float> XAtZ(float zPlane) const {
    for (size_t i = 1; i < points.size(); ++i) {
      const Vector3& a = points[i - 1];
      const Vector3& b = points[i];
      if ((a.z - zPlane) * (b.z - zPlane) <= 0 && a.z != b.z) {
        float t = (zPlane - a.z) / (b.z - a.z);
        return a.x + (b.x - a.x) * t;
      }
    }
    return std::nullopt;
  }
};

bool Walk(Engine& engine, GameObject* go, const Vector3& target, float reach, float seconds, Track* track = nullptr) {
  return RunUntil(
      engine,
      [&] {
        Vector3 p = go->GetTransform()->Position();
        if (track) track->points.push_back(p);
        return Flat(p, target) < reach;
      },
      seconds);
}

}  // namespace

// ---------------------------------------------------------------- walking

TEST(NavigationAgent, WalksAroundAWallWithItsFeetOnTheFloorAndFacingWhereItGoes) {
  Engine engine;
  Floor();
  StaticBox("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
  GameObject* go = Walker("Walker", {0, 0, -5});
  auto* agent = go->GetComponent<NavMeshAgent>();
  const Vector3 target(0, 0, 5);

  ASSERT_TRUE(agent->SetDestination(target));
  EXPECT_TRUE(agent->PathPending());
  Track track;
  int facing = 0, fast = 0;
  bool arrived = RunUntil(
      engine,
      [&] {
        Vector3 p = go->GetTransform()->Position();
        track.points.push_back(p);
        Vector3 v = agent->Velocity();
        if (v.Magnitude() > 3.0f) {
          ++fast;
          if (Vector3::Dot(go->GetTransform()->Forward(), v.Normalized()) > 0.7f) ++facing;
        }
        return Flat(p, target) < 0.1f;
      },
      20);
  SCOPED_TRACE(World(engine).DebugDump());
  ASSERT_TRUE(arrived) << "stuck at " << Str(go->GetTransform()->Position());

  // The wall spans x in [-6, 6] at z = 0; the mesh keeps 0.5 m off it.
  std::optional<float> crossing = track.XAtZ(0);
  ASSERT_TRUE(crossing.has_value());
  EXPECT_GT(std::fabs(*crossing), 6.4f);
  for (const Vector3& p : track.points) EXPECT_NEAR(p.y, 0.0f, 0.03f) << "at " << Str(p);
  EXPECT_GT(fast, 60);
  // It turns at 120 degrees a second, so it lags through the corner.
  EXPECT_GT(facing, fast * 3 / 4) << "facing the velocity in " << facing << " of " << fast << " fast frames";
  EXPECT_FALSE(agent->PathPending());
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
  EXPECT_LT(agent->RemainingDistance(), 0.1f);

  engine::NavPath path = World(engine).CalculatePath({0, 0, -5}, target);
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_GT(path.Length(), 16.0f);  // two legs around a wall end, not the 10 m straight line
}

TEST(NavigationAgent, KeepsToItsSpeedAndReportsRemainingDistance) {
  struct Case {
    float speed;
  };
  for (Case c : {Case{1.0f}, Case{3.5f}, Case{6.0f}}) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    Engine engine;
    Floor();
    GameObject* go = Walker("Walker", {-8, 0, 0});
    auto* agent = go->GetComponent<NavMeshAgent>();
    agent->speed = c.speed;
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    float fastest = 0;
    float lastRemaining = 1e9f;
    bool shrinking = true;
    bool arrived = RunUntil(
        engine,
        [&] {
          fastest = std::max(fastest, agent->Velocity().Magnitude());
          if (!agent->PathPending()) {
            float remaining = agent->RemainingDistance();
            if (remaining > lastRemaining + 0.01f) shrinking = false;
            lastRemaining = remaining;
          }
          return Flat(go->GetTransform()->Position(), {8, 0, 0}) < 0.1f;
        },
        16.0f / c.speed + 5);
    SCOPED_TRACE(World(engine).DebugDump());
    ASSERT_TRUE(arrived);
    EXPECT_LE(fastest, c.speed * 1.02f);
    EXPECT_GE(fastest, c.speed * 0.9f);
    EXPECT_TRUE(shrinking);
  }
}

// Asking whether the remaining distance is below a figure answers as the
// distance itself would, every frame of a walk: around a wall end (the path
// bends, so the straight line is far shorter), to an island it cannot reach
// (the path ends short of the destination), up a step, and to a stopping
// distance, and with a crate carved out beside the end while it walks (the
// polygons there are cut anew). Smaller figures are asked first, before
// anything has walked the path this frame.
TEST(NavigationAgent, RemainingDistanceBelowAnswersAsTheDistanceDoes) {
  struct Case {
    const char* name;
    Vector3 from, to;
    float stoppingDistance;
    bool crate = false;
  };
  const Case cases[] = {
      {"around the wall", {0, 0, -5}, {0, 0, 5}, 0},
      {"to the island", {0, 0, -5}, {30, 0, 0}, 0},
      {"up the step", {-8, 0, 8}, {-8, 0.3f, 3}, 0},
      {"to a stopping distance", {0, 0, -5}, {0, 0, 5}, 1.5f},
      {"with a crate put by the end", {0, 0, -5}, {0, 0, 5}, 0, true},
  };
  const float limits[] = {0.01f, 0.05f, 0.1f, 0.2f, 0.35f, 0.5f, 0.75f, 1, 1.5f, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Floor();
    StaticBox("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    StaticBox("Island", {30, -0.1f, 0}, {4, 0.2f, 4});
    StaticBox("Step", {-8, 0.15f, 2}, {3, 0.3f, 3});
    GameObject* go = Walker("Walker", c.from);
    auto* agent = go->GetComponent<NavMeshAgent>();
    agent->stoppingDistance = c.stoppingDistance;
    engine.Frame(Frame);
    ASSERT_TRUE(agent->SetDestination(c.to));
    int frames = 0, near = 0, far = 0;
    for (; frames < 600 && (frames < 10 || agent->Velocity().Magnitude() > 0.01f); ++frames) {
      if (c.crate && frames == 60) Crate("Crate", {0.8f, 0.5f, 4.6f}, {1, 1, 1});
      engine.Frame(Frame);
      std::vector<bool> below;
      for (float limit : limits) below.push_back(agent->RemainingDistanceBelow(limit));
      const float remaining = agent->RemainingDistance();
      for (size_t i = 0; i < below.size(); ++i)
        ASSERT_EQ(below[i], remaining < limits[i]) << "frame " << frames << ": " << remaining << " against " << limits[i];
      (remaining < 1 ? near : far) += 1;
    }
    SCOPED_TRACE(World(engine).DebugDump());
    EXPECT_GT(far, 60);
    EXPECT_GT(near, 0) << "the walk ended far from its end";
  }
}

TEST(NavigationAgent, StopsAtItsStoppingDistance) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {-8, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  agent->stoppingDistance = 2;
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  engine.RunFor(8);
  SCOPED_TRACE(World(engine).DebugDump());
  float gap = Flat(go->GetTransform()->Position(), {6, 0, 0});
  EXPECT_GT(gap, 1.85f);
  EXPECT_LT(gap, 2.1f);
  EXPECT_FALSE(agent->HasPath());
  EXPECT_LT(agent->Velocity().Magnitude(), 0.01f);

  // Naming the same destination again, as game code does every frame, keeps it there.
  Vector3 rest = go->GetTransform()->Position();
  for (int i = 0; i < 60; ++i) {
    EXPECT_TRUE(agent->SetDestination({6, 0, 0}));
    engine.Frame(Frame);
  }
  EXPECT_LT(Flat(go->GetTransform()->Position(), rest), 0.01f);

  // Pushed away after arriving, the same destination sends it back.
  go->GetTransform()->SetPosition({-2, 0, 0});
  for (int i = 0; i < 240; ++i) {
    EXPECT_TRUE(agent->SetDestination({6, 0, 0}));
    engine.Frame(Frame);
  }
  gap = Flat(go->GetTransform()->Position(), {6, 0, 0});
  EXPECT_LT(gap, 2.1f) << "walked back to its stopping distance";
}

// Destinations that are off the mesh snap to the nearest polygon within 5 m
// across and 4 m up or down; farther ones are refused and the agent keeps
// what it had. An unreachable polygon gives a partial path to the reachable
// point closest to it.
TEST(NavigationAgent, DestinationsOffTheMeshSnapOrAreRefused) {
  struct Case {
    const char* name;
    Vector3 target;
    bool accepted;
    Vector3 end;  // where the agent comes to rest
    float reach;  // how close to `end`
    NavPathStatus status;
  };
  const Case cases[] = {
      {"on the floor", {5, 0, 5}, true, {5, 0, 5}, 0.1f, NavPathStatus::Complete},
      {"in the air above the floor", {5, 2.5f, -5}, true, {5, 0, -5}, 0.1f, NavPathStatus::Complete},
      // The mesh ends 0.6 m inside the floor's edge: the radius and one ledge cell.
      {"just beyond the floor's edge", {12, 0, 0}, true, {9.4f, 0, 0}, 0.1f, NavPathStatus::Complete},
      // The search gives up in the reachable polygon nearest the island and
      // ends at that polygon's point closest to it: on the facing edge.
      {"on an island across a gap", {30, 0, 0}, true, {9.4f, 0, 0}, 0.5f, NavPathStatus::Partial},
      {"far from any floor", {0, 0, 40}, false, {0, 0, 0}, 0.1f, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Floor();
    StaticBox("Island", {30, -0.1f, 0}, {4, 0.2f, 4});
    GameObject* go = Walker("Walker", {0, 0, 0});
    auto* agent = go->GetComponent<NavMeshAgent>();
    engine.Frame(Frame);
    EXPECT_EQ(agent->SetDestination(c.target), c.accepted);
    engine.RunFor(10);
    SCOPED_TRACE(World(engine).DebugDump());
    Vector3 at = go->GetTransform()->Position();
    EXPECT_LT(Flat(at, c.end), c.reach) << "rests at " << Str(at);
    EXPECT_NEAR(at.y, c.end.y, 0.03f);
    EXPECT_EQ(agent->PathStatus(), c.status);
    EXPECT_EQ(agent->HasDestination(), c.accepted);
  }
}

TEST(NavigationAgent, RefusedDestinationKeepsTheCurrentOne) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {-8, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  engine.RunFor(0.5f);
  EXPECT_FALSE(agent->SetDestination({0, 0, 40}));
  EXPECT_EQ(agent->Destination(), Vector3(8, 0, 0));
  SCOPED_TRACE(World(engine).DebugDump());
  EXPECT_TRUE(Walk(engine, go, {8, 0, 0}, 0.1f, 8));
}

// Game code names its destination every frame, and some follow a moving
// point: neither may keep the path search from ever finishing.
class Follower : public engine::Component {
  ENGINE_COMPONENT(Follower)
 public:
  Vector3 from, to;
  float seconds = 1;
  float t = 0;
  Vector3 Target() const { return Vector3::Lerp(from, to, t / seconds); }

 protected:
  void Update() override {
    t += Engine::Current().DeltaTime();
    GetComponent<NavMeshAgent>()->SetDestination(Target());
  }
};

TEST(NavigationAgent, ReachesADestinationNamedEveryFrameEvenWhenItMoves) {
  struct Case {
    const char* name;
    Vector3 from, to;
  };
  const Case cases[] = {
      {"the same point every frame", {0, 0, 8.5f}, {0, 0, 8.5f}},
      {"a point sliding along the far side", {-6, 0, 8.5f}, {6, 0, 8.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Floor();
    // A serpentine: long enough that the crowd's quick first search cannot
    // finish it, so restarting the search every frame would strand the walker.
    for (int i = 0; i < 5; ++i) {
      float side = (i % 2 == 0) ? -2.0f : 2.0f;
      StaticBox("Baffle", {side, 1.5f, -6.0f + 3.0f * static_cast<float>(i)}, {16, 3, 0.4f});
    }
    GameObject* go = Walker("Walker", {0, 0, -8.5f});
    auto* follower = go->AddComponent<Follower>();
    follower->from = c.from;
    follower->to = c.to;
    follower->seconds = 3;
    bool arrived = RunUntil(
        engine, [&] { return follower->t > follower->seconds && Flat(go->GetTransform()->Position(), c.to) < 0.1f; },
        30);
    SCOPED_TRACE(World(engine).DebugDump());
    EXPECT_TRUE(arrived) << "at " << Str(go->GetTransform()->Position());
  }
}

TEST(NavigationAgent, StoppedAgentBrakesAndKeepsItsPath) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {-8, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  engine.RunFor(1.5f);
  ASSERT_GT(agent->Velocity().Magnitude(), 3.0f);
  agent->SetStopped(true);
  engine.RunFor(0.6f);  // 3.5 m/s at 8 m/s^2 takes under half a second
  SCOPED_TRACE(World(engine).DebugDump());
  EXPECT_LT(agent->Velocity().Magnitude(), 0.01f);
  Vector3 held = go->GetTransform()->Position();
  engine.RunFor(0.5f);
  EXPECT_LT(Flat(go->GetTransform()->Position(), held), 0.01f);
  EXPECT_TRUE(agent->HasPath());
  agent->SetStopped(false);
  EXPECT_TRUE(Walk(engine, go, {8, 0, 0}, 0.1f, 8));

  // ResetPath drops the destination for good: re-enabling does not resume it.
  ASSERT_TRUE(agent->SetDestination({-8, 0, 0}));
  engine.RunFor(1);
  agent->ResetPath();
  engine.RunFor(0.6f);
  EXPECT_FALSE(agent->HasDestination());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_LT(agent->Velocity().Magnitude(), 0.01f);
  held = go->GetTransform()->Position();
  agent->SetEnabled(false);
  agent->SetEnabled(true);
  engine.RunFor(1);
  EXPECT_LT(Flat(go->GetTransform()->Position(), held), 0.01f);
}

// ---------------------------------------------------------------- enable and disable

TEST(NavigationAgent, DisablingStopsItWhereItStandsAndEnablingResumesFromWhereTheGamePutIt) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {-8, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  engine.RunFor(1);
  Vector3 stoppedAt = go->GetTransform()->Position();
  SCOPED_TRACE(World(engine).DebugDump());
  ASSERT_GT(stoppedAt.x, -7.0f) << "should be walking by now";

  agent->SetEnabled(false);
  EXPECT_EQ(go->GetTransform()->Position(), stoppedAt);
  engine.RunFor(1);
  EXPECT_EQ(go->GetTransform()->Position(), stoppedAt);
  EXPECT_EQ(agent->Velocity(), Vector3::Zero());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_FALSE(agent->SetDestination({8, 0, 5}));

  // The game owns the object now: a move sticks.
  go->GetTransform()->SetPosition({0, 0, 6});
  engine.RunFor(0.5f);
  EXPECT_EQ(go->GetTransform()->Position(), Vector3(0, 0, 6));

  agent->SetEnabled(true);
  EXPECT_LT(Flat(go->GetTransform()->Position(), {0, 0, 6}), 0.01f);
  engine.Frame(Frame);
  EXPECT_LT(Flat(go->GetTransform()->Position(), {0, 0, 6}), 0.2f) << "resumed from where the game put it";
  Track track;
  ASSERT_TRUE(Walk(engine, go, {8, 0, 0}, 0.1f, 10, &track)) << World(engine).DebugDump();
  // Straight from (0, 0, 6) to (8, 0, 0): it crosses z = 3 near x = 4.
  std::optional<float> crossing = track.XAtZ(3);
  ASSERT_TRUE(crossing.has_value());
  EXPECT_NEAR(*crossing, 4.0f, 0.5f);
}

TEST(NavigationAgent, EnablingOffTheMeshSnapsToTheNearestPolygon) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {0, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  engine.Frame(Frame);
  agent->SetEnabled(false);
  go->GetTransform()->SetPosition({0, 0.5f, 10.5f});  // past the edge, a little up
  agent->SetEnabled(true);
  SCOPED_TRACE(World(engine).DebugDump());
  EXPECT_TRUE(agent->IsOnNavMesh());
  Vector3 at = go->GetTransform()->Position();
  EXPECT_NEAR(at.z, 9.4f, 0.1f);
  EXPECT_NEAR(at.y, 0.0f, 0.03f);
}

TEST(NavigationAgent, MovingTheTransformWhileEnabledPlacesTheAgentThere) {
  Engine engine;
  Floor();
  GameObject* go = Walker("Walker", {-8, 0, -8});
  auto* agent = go->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({8, 0, 8}));
  engine.RunFor(0.5f);
  go->GetTransform()->SetPosition({8, 0, -8});
  engine.Frame(Frame);
  SCOPED_TRACE(World(engine).DebugDump());
  EXPECT_LT(Flat(go->GetTransform()->Position(), {8, 0, -8}), 0.2f);
  Track track;
  ASSERT_TRUE(Walk(engine, go, {8, 0, 8}, 0.1f, 10, &track));
  std::optional<float> crossing = track.XAtZ(0);
  ASSERT_TRUE(crossing.has_value());
  EXPECT_NEAR(*crossing, 8.0f, 0.3f);

  ASSERT_TRUE(agent->Warp({-5, 0, 5}));
  EXPECT_LT(Flat(go->GetTransform()->Position(), {-5, 0, 5}), 0.01f);
  EXPECT_FALSE(agent->Warp({0, 0, 60}));
  EXPECT_LT(Flat(go->GetTransform()->Position(), {-5, 0, 5}), 0.01f);
}

TEST(NavigationAgent, CopiesOfATemplateWalkOnTheirOwn) {
  Engine engine;
  Floor();
  GameObject* prefab = Walker("Customer", {0, 0, 0});
  prefab->SetActive(false);
  prefab->GetComponent<NavMeshAgent>()->speed = 2;
  GameObject* a = engine::Instantiate(prefab, Vector3(-8, 0, -4), Quaternion::Identity());
  GameObject* b = engine::Instantiate(prefab, Vector3(-8, 0, 4), Quaternion::Identity());
  a->SetActive(true);
  b->SetActive(true);
  auto* agentA = a->GetComponent<NavMeshAgent>();
  auto* agentB = b->GetComponent<NavMeshAgent>();
  EXPECT_EQ(agentA->speed, 2.0f);
  ASSERT_TRUE(agentA->SetDestination({8, 0, -4}));
  ASSERT_TRUE(agentB->SetDestination({8, 0, 4}));
  engine.RunFor(2);
  engine::Destroy(a);
  SCOPED_TRACE(World(engine).DebugDump());
  ASSERT_TRUE(Walk(engine, b, {8, 0, 4}, 0.1f, 10));
  EXPECT_NEAR(b->GetTransform()->Position().z, 4.0f, 0.1f);
  EXPECT_EQ(prefab->GetTransform()->Position(), Vector3::Zero());
}

// A customer standing in a shop's aisle must not hold back one walking to a
// spot past it: the crowd's push between neighbours, as strong as a slow
// walk within 2.5 m, held such walkers short for ever, and two of them at
// a corner held each other still.
TEST(NavigationAgent, WalkerGetsPastACustomerStandingInAnAisle) {
  struct Case {
    const char* what;
    Vector3 standing, to;
    float speed;
  };
  const Case cases[] = {
      {"mid-aisle, spot straight behind", {0, 0, 0}, {0, 0, 3}, 1.0f},
      {"mid-aisle, spot to one side", {0, 0, 0}, {0.7f, 0, 3}, 1.0f},
      {"to one side, spot just past it", {-0.5f, 0, 0}, {0.5f, 0, 1}, 1.0f},
      {"a faster walker", {0.3f, 0, 0}, {-0.7f, 0, 3}, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Floor();
    // An aisle 3 m wide: 2 m of walkable floor.
    StaticBox("WestShelves", {-2, 1, 0}, {1, 2, 16});
    StaticBox("EastShelves", {2, 1, 0}, {1, 2, 16});
    GameObject* standing = Walker("Standing", c.standing);
    standing->GetComponent<NavMeshAgent>()->radius = 0.3f;
    GameObject* walker = Walker("Walker", {0, 0, -6});
    auto* agent = walker->GetComponent<NavMeshAgent>();
    agent->radius = 0.3f;
    agent->speed = c.speed;
    engine.Frame(Frame);
    ASSERT_TRUE(agent->SetDestination(c.to));
    const bool arrived = Walk(engine, walker, c.to, 0.2f, 30);
    SCOPED_TRACE(World(engine).DebugDump());
    EXPECT_TRUE(arrived) << "held at " << Str(walker->GetTransform()->Position());
  }
}

// A walker without avoidance keeps to its line through another agent, and
// an agent without it is not pushed by one that steers round it.
TEST(NavigationAgent, WithoutAvoidanceAWalkerKeepsToItsPathThroughOthers) {
  struct Case {
    const char* what;
    bool walkerAvoids, standingAvoids;
  };
  const Case cases[] = {
      {"walker without, standing agent with", false, true},
      {"walker with, standing agent without", true, false},
      {"neither", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Floor();
    // A hair off the walker's line, so that any push has a sideways part.
    const Vector3 standingAt(0.15f, 0, 0);
    GameObject* standing = Walker("Standing", standingAt);
    standing->GetComponent<NavMeshAgent>()->obstacleAvoidance = c.standingAvoids;
    GameObject* walker = Walker("Walker", {0, 0, -6});
    auto* agent = walker->GetComponent<NavMeshAgent>();
    agent->obstacleAvoidance = c.walkerAvoids;
    engine.Frame(Frame);
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    Track track;
    float standingMoved = 0;
    const bool arrived = RunUntil(
        engine,
        [&] {
          const Vector3 p = walker->GetTransform()->Position();
          track.points.push_back(p);
          standingMoved = std::max(standingMoved, Flat(standing->GetTransform()->Position(), standingAt));
          return Flat(p, {0, 0, 6}) < 0.1f;
        },
        10);
    SCOPED_TRACE(World(engine).DebugDump());
    EXPECT_TRUE(arrived) << "held at " << Str(walker->GetTransform()->Position());
    float aside = 0;
    for (const Vector3& p : track.points) aside = std::max(aside, std::abs(p.x));
    if (c.walkerAvoids) {
      EXPECT_GT(aside, 0.3f) << "walked through the standing agent";
    } else {
      EXPECT_LT(aside, 1e-3f) << "was steered or pushed off its line";
    }
    if (!c.standingAvoids) {
      EXPECT_LT(standingMoved, 1e-3f) << "the standing agent was pushed";
    }
  }
}

// ---------------------------------------------------------------- obstacles

TEST(NavigationObstacle, CarvedCrateIsWalkedAroundAndTheRouteReopensWhenItGoes) {
  enum class Removal { Destroy, Disable, DeactivateObject };
  for (Removal removal : {Removal::Destroy, Removal::Disable, Removal::DeactivateObject}) {
    SCOPED_TRACE("removal " + std::to_string(static_cast<int>(removal)));
    Engine engine;
    Floor();
    // 10 m wide across the straight line from (0, 0, -8) to (0, 0, 8).
    GameObject* crate = Crate("Crate", {0, 0.5f, 0}, {10, 1, 1});
    NavigationWorld& world = World(engine);
    GameObject* go = Walker("Walker", {0, 0, -8});
    auto* agent = go->GetComponent<NavMeshAgent>();
    const Vector3 target(0, 0, 8);

    engine.Frame(Frame);
    EXPECT_TRUE(crate->GetComponent<NavMeshObstacle>()->IsCarving());
    EXPECT_TRUE(world.ObstaclesUpToDate());
    engine::NavPath around = world.CalculatePath({0, 0, -8}, target);
    EXPECT_EQ(around.status, NavPathStatus::Complete);
    EXPECT_GT(around.Length(), 18.5f) << world.DebugDump();  // round a crate end, not the 16 m straight line

    ASSERT_TRUE(agent->SetDestination(target));
    Track track;
    RunUntil(
        engine,
        [&] {
          track.points.push_back(go->GetTransform()->Position());
          return false;
        },
        1.0f);
    // Heading for a crate end, not straight at the crate.
    EXPECT_GT(std::fabs(go->GetTransform()->Position().x), 1.0f) << world.DebugDump();

    switch (removal) {
      case Removal::Destroy: engine::Destroy(crate); break;
      case Removal::Disable: crate->GetComponent<NavMeshObstacle>()->SetEnabled(false); break;
      case Removal::DeactivateObject: crate->SetActive(false); break;
    }
    ASSERT_TRUE(Walk(engine, go, target, 0.1f, 12, &track)) << world.DebugDump();
    SCOPED_TRACE(world.DebugDump());
    std::optional<float> crossing = track.XAtZ(0);
    ASSERT_TRUE(crossing.has_value());
    EXPECT_LT(std::fabs(*crossing), 4.0f) << "went round the end of a crate that was gone";
    engine::NavPath straight = world.CalculatePath({0, 0, -8}, target);
    EXPECT_NEAR(straight.Length(), 16.0f, 0.1f);
    EXPECT_EQ(world.CarvedObstacleCount(), 0);
  }
}

// Customers name their destination every step; where it lies on the mesh
// must follow the mesh as crates come and go.
TEST(NavigationObstacle, ADestinationNamedEveryFrameMovesWithTheCarving) {
  Engine engine;
  Floor();
  const Vector3 target(0, 0, 4);
  GameObject* crate = Crate("Crate", {0, 0.5f, 4}, {2, 1, 2});
  GameObject* go = Walker("Walker", {0, 0, -6});
  auto* agent = go->GetComponent<NavMeshAgent>();
  auto walk = [&](float seconds) {
    for (float t = 0; t < seconds; t += Frame) {
      EXPECT_TRUE(agent->SetDestination(target));
      engine.Frame(Frame);
    }
    return Flat(go->GetTransform()->Position(), target);
  };
  const float beside = walk(6);
  EXPECT_GT(beside, 1.2f) << "stands on the crate";
  EXPECT_LT(beside, 2.0f) << "stopped short of the crate";
  engine::Destroy(crate);
  EXPECT_LT(walk(4), 0.1f) << World(engine).DebugDump();
}

TEST(NavigationObstacle, ARowOfCratesMadeAtOnceIsAllCut) {
  Engine engine;
  Floor();
  // Crates shoulder to shoulder across the floor, with one gap near x = 5.
  std::vector<GameObject*> crates;
  for (float x = -9.5f; x < 10; x += 1)
    if (std::fabs(x - 5) > 1) crates.push_back(Crate("Crate", {x, 0.5f, 0}, {1, 1, 1}));
  NavigationWorld& world = World(engine);
  engine.Frame(Frame);
  SCOPED_TRACE(world.DebugDump());
  EXPECT_EQ(world.CarvedObstacleCount(), static_cast<int32_t>(crates.size()));
  EXPECT_TRUE(world.ObstaclesUpToDate());
  engine::NavPath path = world.CalculatePath({-5, 0, -5}, {-5, 0, 5});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  bool throughGap = false;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vector3& a = path.corners[i - 1];
    const Vector3& b = path.corners[i];
    if (a.z * b.z <= 0 && a.z != b.z) throughGap = std::fabs(a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z) - 5) < 0.6f;
  }
  EXPECT_TRUE(throughGap);
}

// Crates made at once on the corners of more tiles than Detour's cache
// rebuilds in one batch, with a wall of crates among them: every crate is
// cut and the wall has no hole.
TEST(NavigationObstacle, HundredsMadeAtOnceOverManyTilesAreAllCut) {
  Engine engine;
  StaticBox("Floor", {0, -0.1f, 0}, {60, 0.2f, 60});
  NavigationWorld& world = World(engine);
  const float tile = world.Settings().cellSize * static_cast<float>(world.Settings().tileSize);
  // Corners of tiles two apart, no two sharing a tile: each touches four.
  std::vector<Vector3> corners;
  for (int a = 1; a * tile < 60; a += 2)
    for (int b = 1; b * tile < 60; b += 2)
      if (const float z = -30 + tile * static_cast<float>(b); std::fabs(z) >= 3)
        corners.push_back({-30 + tile * static_cast<float>(a), 0.25f, z});
  // Sixteen crates on corners (64 tiles), then half the wall, and again.
  int32_t made = 0;
  float wallX = -29.5f;
  for (size_t i = 0; i < corners.size(); ++i) {
    Crate("Corner", corners[i], {0.5f, 0.5f, 0.5f});
    ++made;
    if (i % 16 != 15) continue;
    for (int j = 0; j < 30 && wallX < 30; ++j, ++made, wallX += 1) Crate("Wall", {wallX, 0.5f, 0}, {1, 1, 1});
  }
  ASSERT_GE(wallX, 30.0f);
  engine.Frame(Frame);
  EXPECT_EQ(world.CarvedObstacleCount(), made);
  EXPECT_TRUE(world.ObstaclesUpToDate());
  for (float x = -26; x <= 26; x += 4) {
    SCOPED_TRACE("across at x = " + std::to_string(x));
    EXPECT_NE(world.CalculatePath({x, 0, -1.5f}, {x, 0, 1.5f}).status, NavPathStatus::Complete);
  }
}

TEST(NavigationObstacle, FollowsItsObjectOnceItHasStoppedMoving) {
  Engine engine;
  Floor();
  GameObject* crate = Crate("Crate", {-5, 0.5f, 0}, {2, 1, 2});
  auto* obstacle = crate->GetComponent<NavMeshObstacle>();
  NavigationWorld& world = World(engine);
  engine.Frame(Frame);
  auto blocked = [&](const Vector3& p) { return !world.SamplePosition(p, 0.05f).has_value(); };
  EXPECT_TRUE(blocked({-5, 0, 0}));
  EXPECT_FALSE(blocked({5, 0, 0}));

  crate->GetTransform()->SetPosition({5, 0.5f, 0});
  engine.Frame(Frame);
  EXPECT_FALSE(obstacle->IsCarving()) << "a moving crate cuts no hole";
  EXPECT_FALSE(blocked({-5, 0, 0}));
  EXPECT_FALSE(blocked({5, 0, 0}));

  engine.RunFor(0.3f);
  EXPECT_FALSE(obstacle->IsCarving()) << "not stationary long enough yet";
  engine.RunFor(0.4f);
  SCOPED_TRACE(world.DebugDump());
  EXPECT_TRUE(obstacle->IsCarving());
  EXPECT_FALSE(blocked({-5, 0, 0}));
  EXPECT_TRUE(blocked({5, 0, 0}));
  // The hole is the crate widened by the agent radius (1 m + 0.5 m each way).
  EXPECT_TRUE(blocked({6.3f, 0, 0}));
  EXPECT_FALSE(blocked({6.8f, 0, 0}));

  // Small nudges below the threshold leave the hole alone.
  crate->GetTransform()->SetPosition({5.05f, 0.5f, 0});
  engine.Frame(Frame);
  EXPECT_TRUE(obstacle->IsCarving());

  // Without carveOnlyStationary the hole moves at once.
  obstacle->carveOnlyStationary = false;
  crate->GetTransform()->SetPosition({0, 0.5f, 5});
  engine.Frame(Frame);
  EXPECT_TRUE(obstacle->IsCarving());
  EXPECT_TRUE(blocked({0, 0, 5}));
  EXPECT_FALSE(blocked({5, 0, 0}));
}

TEST(NavigationObstacle, TurnedCrateCutsAlongItsOwnAxes) {
  struct Case {
    float yaw;
    Vector3 inside;
    Vector3 outside;
  };
  // A 8 x 1 x 0.5 m plank: long along its own X. Turned by yaw about Y, its
  // X axis points along (cos yaw, 0, -sin yaw).
  const Case cases[] = {
      {0, {3, 0, 0}, {0, 0, 3}},
      {90, {0, 0, -3}, {3, 0, 0}},
      {45, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}},
      {-45, {2.5f, 0, 2.5f}, {2.5f, 0, -2.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw));
    Engine engine;
    Floor();
    GameObject* plank = Crate("Plank", {0, 0.5f, 0}, {8, 1, 0.5f});
    plank->GetTransform()->SetRotation(Quaternion::Euler(0, c.yaw, 0));
    NavigationWorld& world = World(engine);
    engine.Frame(Frame);
    SCOPED_TRACE(world.DebugDump());
    EXPECT_FALSE(world.SamplePosition(c.inside, 0.05f).has_value());
    EXPECT_TRUE(world.SamplePosition(c.outside, 0.05f).has_value());
  }
}

TEST(NavigationObstacle, SizedFromAChildColliderWithFitTo) {
  Engine engine;
  Floor();
  GameObject* shelf = GameObject::Create("Shelf");
  shelf->GetTransform()->SetPosition({0, 0, 0});
  shelf->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* body = GameObject::Create("Body", shelf->GetTransform());
  body->GetTransform()->SetLocalPosition({2, 1, 0});
  auto* box = body->AddComponent<BoxCollider>(Vector3(3, 2, 1));
  auto* obstacle = shelf->AddComponent<NavMeshObstacle>();
  obstacle->FitTo(*box);
  NavigationWorld& world = World(engine);
  engine.Frame(Frame);
  SCOPED_TRACE(world.DebugDump());
  // The shelf's +X is the world's -Z, so the body's 3 m side runs along z:
  // the box covers x in [-0.5, 0.5] and z in [-3.5, -0.5].
  EXPECT_FALSE(world.SamplePosition({0, 0, -2}, 0.05f).has_value());
  EXPECT_FALSE(world.SamplePosition({0, 0, -3.4f}, 0.05f).has_value());
  EXPECT_TRUE(world.SamplePosition({0, 0, 2}, 0.05f).has_value());
  EXPECT_TRUE(world.SamplePosition({2.5f, 0, -2}, 0.05f).has_value());
}

// ---------------------------------------------------------------- rebuilding

TEST(NavigationWorld, HidingAWallOpensTheWayAndMarkDirtyPicksUpNewScenery) {
  Engine engine;
  Floor();
  GameObject* wall = StaticBox("Expansion wall", {0, 1.5f, 0}, {20, 3, 0.4f});
  Crate("Crate", {-6, 0.5f, 5}, {1, 1, 1});
  GameObject* go = Walker("Walker", {0, 0, -5});
  auto* agent = go->GetComponent<NavMeshAgent>();
  NavigationWorld& world = World(engine);
  ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
  engine.RunFor(3);
  SCOPED_TRACE(world.DebugDump());
  EXPECT_EQ(agent->PathStatus(), NavPathStatus::Partial);
  EXPECT_LT(go->GetTransform()->Position().z, 0.0f);
  int builds = world.BuildCount();

  wall->SetActive(false);
  ASSERT_TRUE(Walk(engine, go, {0, 0, 5}, 0.1f, 6)) << world.DebugDump();
  EXPECT_EQ(world.BuildCount(), builds + 1);
  EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
  EXPECT_FALSE(world.SamplePosition({-6, 0, 5}, 0.05f).has_value()) << "the crate is cut into the new mesh";

  // Scenery made after the build is only seen once asked for.
  StaticBox("New wall", {0, 1.5f, 0}, {20, 3, 0.4f});
  engine.RunFor(0.5f);
  EXPECT_EQ(world.CalculatePath({0, 0, 5}, {0, 0, -5}).status, NavPathStatus::Complete);
  world.MarkDirty();
  EXPECT_EQ(world.CalculatePath({0, 0, 5}, {0, 0, -5}).status, NavPathStatus::Partial);
}

// The world learns of changes instead of looking at every wall each frame:
// each of these must still reach it, however long the scenery stood still.
TEST(NavigationWorld, EveryChangeOfTheSceneryRebuildsTheMeshAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::function<void(GameObject* wall, GameObject* holder, GameObject* crate)> change;
    bool rebuilds;
  };
  const std::vector<Case> cases = {
      {"moved", [](GameObject* w, GameObject*, GameObject*) { w->GetTransform()->SetPosition({0, 1.5f, 2}); }, true},
      {"moved with its parent", [](GameObject*, GameObject* h, GameObject*) { h->GetTransform()->SetPosition({0, 0, 2}); }, true},
      {"grown", [](GameObject* w, GameObject*, GameObject*) { w->GetComponent<BoxCollider>()->SetSize({20, 3, 2}); }, true},
      {"turned into a trigger", [](GameObject* w, GameObject*, GameObject*) { w->GetComponent<BoxCollider>()->SetIsTrigger(true); }, true},
      {"collider disabled", [](GameObject* w, GameObject*, GameObject*) { w->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
      {"destroyed", [](GameObject* w, GameObject*, GameObject*) { engine::Destroy(w); }, true},
      {"a crate moved", [](GameObject*, GameObject*, GameObject* c) { c->GetTransform()->SetPosition({6, 0.5f, 5}); }, false},
      {"a layer changed", [](GameObject* w, GameObject*, GameObject*) { w->SetLayer(3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Floor();
    GameObject* holder = GameObject::Create("Holder");
    GameObject* wall = StaticBox("Wall", {0, 1.5f, 0}, {20, 3, 0.4f});
    wall->GetTransform()->SetParent(holder->GetTransform());
    GameObject* crate = Crate("Crate", {-6, 0.5f, 5}, {1, 1, 1});
    Walker("Walker", {0, 0, -5});
    NavigationWorld& world = World(engine);
    engine.RunFor(2);
    const int builds = world.BuildCount();
    c.change(wall, holder, crate);
    engine.RunFor(0.1f);
    EXPECT_EQ(world.BuildCount(), builds + (c.rebuilds ? 1 : 0));
  }
}

TEST(NavigationObstacle, ASettledCrateFollowsANewBoxAndALateMove) {
  Engine engine;
  Floor();
  GameObject* crate = Crate("Crate", {-5, 0.5f, 0}, {1, 1, 1});
  auto* obstacle = crate->GetComponent<NavMeshObstacle>();
  NavigationWorld& world = World(engine);
  auto blocked = [&](const Vector3& p) { return !world.SamplePosition(p, 0.05f).has_value(); };
  engine.RunFor(3);
  ASSERT_TRUE(obstacle->IsCarving());
  EXPECT_FALSE(blocked({-3, 0, 0}));

  obstacle->SetBox({}, {4, 1, 1});
  engine.RunFor(1);
  EXPECT_TRUE(blocked({-3.3f, 0, 0})) << world.DebugDump();

  crate->GetTransform()->SetPosition({5, 0.5f, 0});
  engine.RunFor(1);
  EXPECT_FALSE(blocked({-5, 0, 0}));
  EXPECT_TRUE(blocked({5, 0, 0})) << world.DebugDump();
}

TEST(NavigationWorld, BuildsOnFirstNeedSoStartUpChangesAreSeen) {
  Engine engine;
  Floor();
  GameObject* wall = StaticBox("Expansion wall", {0, 1.5f, 0}, {20, 3, 0.4f});
  Walker("Walker", {0, 0, -5});
  NavigationWorld& world = World(engine);
  EXPECT_FALSE(world.IsBuilt()) << "agents alone do not build while the scene wakes";
  wall->SetActive(false);  // start-up code opens an expansion
  engine.Frame(Frame);
  EXPECT_TRUE(world.IsBuilt());
  EXPECT_EQ(world.BuildCount(), 1);
  EXPECT_EQ(world.CalculatePath({0, 0, -5}, {0, 0, 5}).status, NavPathStatus::Complete);
}

TEST(NavigationWorld, SceneWithoutFloorsRefusesDestinationsWithoutCrashing) {
  Engine engine;
  StaticBox("Wall", {0, 1.5f, 0}, {0.2f, 3, 0.2f});
  GameObject* trigger = StaticBox("Trigger floor", {0, -0.1f, 0}, {20, 0.2f, 20});
  trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* go = Walker("Walker", {0, 0, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  engine.Frame(Frame);
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->IsOnNavMesh());
  engine.RunFor(0.2f);
  EXPECT_EQ(go->GetTransform()->Position(), Vector3::Zero());
  EXPECT_EQ(World(engine).PolygonCount(), 0);
}

TEST(NavigationWorld, BadSettingsOrHugeSceneryFailTheBuildWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(engine::NavBuildSettings&)> spoil;
    Vector3 floorSize;
  };
  const Case cases[] = {
      {"zero cell size", [](auto& s) { s.cellSize = 0; }, {20, 0.2f, 20}},
      {"radius not a number", [](auto& s) { s.agentRadius = std::nanf(""); }, {20, 0.2f, 20}},
      {"tile too big for its border", [](auto& s) { s.tileSize = 300; }, {20, 0.2f, 20}},
      {"climb above the agent", [](auto& s) { s.maxClimb = 5; }, {20, 0.2f, 20}},
      {"a floor of 20 km", [](auto&) {}, {20000, 0.2f, 20000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Capture log;
    Engine engine;
    StaticBox("Floor", {0, -0.1f, 0}, c.floorSize);
    GameObject* go = Walker("Walker", {0, 0, 0});
    NavigationWorld& world = World(engine);
    engine::NavBuildSettings settings;
    c.spoil(settings);
    world.SetSettings(settings);
    EXPECT_FALSE(world.Build());
    EXPECT_TRUE(log.Contains("navigation mesh build failed")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_FALSE(go->GetComponent<NavMeshAgent>()->SetDestination({1, 0, 1}));
    engine.RunFor(0.1f);
    EXPECT_EQ(go->GetTransform()->Position(), Vector3::Zero());
  }
}

TEST(NavigationWorld, BrokenTransformsAreLeftOffTheMesh) {
  Engine engine;
  Floor();
  const float nan = std::nanf("");
  GameObject* crate = Crate("Crate", {nan, 0.5f, 0}, {1, 1, 1});
  GameObject* go = Walker("Walker", {0, nan, 0});
  auto* agent = go->GetComponent<NavMeshAgent>();
  engine.RunFor(0.2f);
  SCOPED_TRACE(World(engine).DebugDump());
  EXPECT_FALSE(crate->GetComponent<NavMeshObstacle>()->IsCarving());
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->SetDestination({nan, 0, 1}));
  EXPECT_FALSE(agent->Warp({nan, 0, 0}));
  // Once the game puts it somewhere sane it joins the crowd.
  go->GetTransform()->SetPosition({2, 0, 2});
  engine.Frame(Frame);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({4, 0, 2}));
  EXPECT_TRUE(Walk(engine, go, {4, 0, 2}, 0.1f, 3));
}

TEST(NavigationWorld, SceneLoadDropsTheMeshAndTheNextSceneBuildsItsOwn) {
  Engine engine;
  engine.SetBuildOrder({
      {"open", [](engine::Scene&) { Floor(); }},
      {"walled",
       [](engine::Scene&) {
         Floor();
         StaticBox("Wall", {0, 1.5f, 0}, {20, 3, 0.4f});
       }},
  });
  engine.LoadSceneNow("open");
  NavigationWorld& world = World(engine);
  EXPECT_EQ(world.CalculatePath({0, 0, -5}, {0, 0, 5}).status, NavPathStatus::Complete);
  engine.LoadSceneNow("walled");
  EXPECT_FALSE(world.IsBuilt());
  EXPECT_EQ(world.CalculatePath({0, 0, -5}, {0, 0, 5}).status, NavPathStatus::Partial);
}
