#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/detail/TileCacheMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// In the engine's keep folder: the packed tiles of the last mesh built there.
constexpr const char* KeptMeshFile = "navigation-mesh.kept";
// How far an arrived agent may be pushed before naming its destination again sends it back.
constexpr float ArrivedSlack = 0.3f;

// Search boxes (half sizes) for snapping onto the mesh.
constexpr float DestinationExtents[3] = {5.0f, 4.0f, 5.0f};
constexpr float PlacementExtents[3] = {2.0f, 2.0f, 2.0f};
constexpr int MaxPathPolys = 256;
constexpr int MaxRemainingCorners = 64;
constexpr int MaxTileUpdatesPerPass = 4096;
// A transform farther than this from where the crowd put it was moved by the game.
constexpr float ExternalMoveDistance = 1e-3f;
constexpr float TurnMinSpeed = 0.05f;

void ToFloats(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

std::string Text(const Vector3& v) {
  return "(" + NumberText::ShortestFloat(v.x) + ", " + NumberText::ShortestFloat(v.y) + ", " +
         NumberText::ShortestFloat(v.z) + ")";
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float WrapAngle(float radians) {
  while (radians > Mathf::PI) radians -= 2 * Mathf::PI;
  while (radians < -Mathf::PI) radians += 2 * Mathf::PI;
  return radians;
}

// A Y-rotated box in world space, as the tile cache cuts it.
struct CutShape {
  Vector3 center;
  Vector3 halfExtents;
  float yaw = 0;  // radians, turning +Z towards +X
};

// How far the corners of `a` travel to become `b`, roughly.
float ShapeDistance(const CutShape& a, const CutShape& b) {
  float d = Vector3::Distance(a.center, b.center);
  d = std::max(d, Mathf::Abs(a.halfExtents.x - b.halfExtents.x));
  d = std::max(d, Mathf::Abs(a.halfExtents.y - b.halfExtents.y));
  d = std::max(d, Mathf::Abs(a.halfExtents.z - b.halfExtents.z));
  float reach = std::sqrt(b.halfExtents.x * b.halfExtents.x + b.halfExtents.z * b.halfExtents.z);
  d = std::max(d, Mathf::Abs(WrapAngle(a.yaw - b.yaw)) * reach);
  return d;
}

std::optional<NavBox> BoxOf(const Collider& collider) {
  ColliderGeometry g = collider.Geometry();
  NavBox box{g.center, g.halfExtents, g.rotation};
  switch (g.kind) {
    case ColliderGeometry::Kind::Box:
      break;
    case ColliderGeometry::Kind::Sphere:
      box.halfExtents = Vector3(g.radius, g.radius, g.radius);
      break;
    case ColliderGeometry::Kind::Capsule: {
      box.halfExtents = Vector3(g.radius, g.radius, g.radius);
      box.halfExtents[std::clamp(g.axis, 0, 2)] = g.halfHeight + g.radius;
      break;
    }
  }
  if (!(box.halfExtents.x > 0 && box.halfExtents.y > 0 && box.halfExtents.z > 0)) return std::nullopt;
  return box;
}

bool Contributes(const Collider& c) {
  return c.GetGameObject()->isStatic && c.IsActiveAndEnabled() && !c.IsTrigger();
}

}  // namespace

float NavPath::Length() const {
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
  return length;
}

// ---------------------------------------------------------------- state

namespace {

// Set when the transform it watches moves, except while the world itself
// writes it (an agent walked by the crowd).
struct MoveFlag final : TransformWatcher {
  Ref<Transform> watched;
  bool moved = false;
  bool writing = false;

  explicit MoveFlag(Transform& t) : watched(&t) { t.Watch(*this); }
  ~MoveFlag() {
    if (Transform* t = watched.Get()) t->Unwatch(*this);
  }
  MoveFlag(const MoveFlag&) = delete;
  MoveFlag& operator=(const MoveFlag&) = delete;
  void TransformChanged() override { moved = moved || !writing; }
};

}  // namespace

struct NavigationWorld::Impl {
  struct AgentSlot {
    NavMeshAgent* owner = nullptr;
    uint32_t generation = 1;
    int crowdIndex = -1;
    bool targetActive = false;  // the crowd has a move target for the destination
    bool awaitingPath = false;  // destination set, first path not found yet
    Vector3 requested;          // the snapped target last handed to the crowd
    bool deferred = false;      // a new target waits for the search in flight
    Vector3 deferredTarget;
    bool partial = false;       // of the last finished search
    bool arrived = false;       // stopped at the stopping distance of `requested`
    Vector3 writtenPosition;
    std::unique_ptr<MoveFlag> moves;  // moved from outside since the last write
    Vector3 carriedVelocity;  // kept across a rebuild
    dtCrowdAgentParams applied{};
    // Remaining() as of `remainingEpoch`: the walk along the path is asked
    // for more often than the crowd moves.
    mutable float remaining = 0;
    mutable uint64_t remainingEpoch = 0;
    // The destination's place on the mesh as of the mesh's `snapRevision`:
    // walkers ask for the same destination every step.
    Vector3 snapTarget;
    Vector3 snapPoint;
    dtPolyRef snapRef = 0;
    uint64_t snapRevision = ~uint64_t{0};
    // Where the path's last polygon comes closest to the corridor's target,
    // as of the mesh's `endRevision`: both stay put along most of a walk.
    mutable dtPolyRef endRef = 0;
    mutable Vector3 endTarget;
    mutable Vector3 endPoint;
    mutable bool endFound = false;
    mutable uint64_t endRevision = ~uint64_t{0};
  };
  struct ObstacleSlot {
    NavMeshObstacle* owner = nullptr;
    uint32_t generation = 1;
    std::vector<dtObstacleRef> refs;  // the hole, in pieces
    CutShape cut;           // where the hole is
    CutShape anchor;        // where the object has been staying
    float stillTime = 0;
    bool cutOnce = false;   // the first cut happens without waiting
    bool recut = false;     // was cut before a rebuild: cut again at once
    bool seen = false;      // the pose below is known
    std::unique_ptr<MoveFlag> moves;  // since last looked at
    // Cut and settled, not moved since: nothing to look at.
    bool resting = false;
    Vector3 boxCenter;
    Vector3 boxSize;
    bool warned = false;
  };
  struct Watched {
    Ref<Collider> collider;
    bool contributed = false;
    uint64_t version = 0;
    Vector3 localCenter;
    Vector3 localSize;
  };
  // Tells whether any of the scenery the mesh was cut from moved.
  struct SceneryMoves final : TransformWatcher {
    std::vector<Ref<Transform>> watching;
    bool moved = false;
    void TransformChanged() override { moved = true; }
    void Watch(Transform& t) {
      watching.emplace_back(&t);
      t.Watch(*this);
    }
    void Clear() {
      for (auto& ref : watching)
        if (Transform* t = ref.Get()) t->Unwatch(*this);
      watching.clear();
      moved = false;
    }
    ~SceneryMoves() { Clear(); }
  };

  NavigationWorld& world;
  detail::TileCacheMesh mesh;
  dtCrowd* crowd = nullptr;
  bool built = false;
  std::vector<AgentSlot> agents;
  std::vector<ObstacleSlot> obstacles;
  std::vector<int32_t> freeAgents;
  std::vector<int32_t> freeObstacles;
  std::vector<Watched> watched;
  SceneryMoves sceneryMoves;
  uint64_t sceneryRevision = 0;  // the physics world's, when last looked at
  std::vector<NavBox> extraBoxes;
  bool warnedCrowdFull = false;
  // Moves on whenever an agent's path, place or target may have changed.
  uint64_t crowdEpoch = 1;

  explicit Impl(NavigationWorld& w) : world(w) {}
  ~Impl() { FreeCrowd(); }

  const NavBuildSettings& Settings() const { return world.settings_; }
  bool HasMesh() const { return built && mesh.HasTiles() && crowd; }

  void FreeCrowd() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
  }

  bool AnyRegistered() const {
    return agents.size() > freeAgents.size() || obstacles.size() > freeObstacles.size();
  }

  // --- handles ---------------------------------------------------------------

  AgentSlot* Agent(NavHandle h) {
    if (h.index < 0 || h.index >= static_cast<int32_t>(agents.size())) return nullptr;
    AgentSlot& s = agents[static_cast<size_t>(h.index)];
    return s.generation == h.generation && s.owner ? &s : nullptr;
  }
  const AgentSlot* Agent(NavHandle h) const { return const_cast<Impl*>(this)->Agent(h); }
  ObstacleSlot* Obstacle(NavHandle h) {
    if (h.index < 0 || h.index >= static_cast<int32_t>(obstacles.size())) return nullptr;
    ObstacleSlot& s = obstacles[static_cast<size_t>(h.index)];
    return s.generation == h.generation && s.owner ? &s : nullptr;
  }
  const ObstacleSlot* Obstacle(NavHandle h) const { return const_cast<Impl*>(this)->Obstacle(h); }

  const dtCrowdAgent* CrowdAgent(const AgentSlot& s) const {
    if (!crowd || s.crowdIndex < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
    return ag && ag->active ? ag : nullptr;
  }

  // --- building ----------------------------------------------------------------

  uint64_t PhysicsSceneryRevision() const {
    const PhysicsWorld* physics = world.engine_.FindSubsystem<PhysicsWorld>();
    return physics ? physics->SceneryRevision() : 0;
  }

  std::vector<NavBox> CollectScenery() {
    watched.clear();
    sceneryMoves.Clear();
    sceneryRevision = PhysicsSceneryRevision();
    std::vector<NavBox> boxes = extraBoxes;
    // The fixed colliders in scene order, inactive ones too: an object's come together.
    const std::vector<Component*> colliders = world.engine_.FindComponentsWhere(
        KindOf<Collider>(), true, [](const Component& c) { return c.GetGameObject()->isStatic; });
    const GameObject* watching = nullptr;
    for (Component* found : colliders) {
      auto* c = static_cast<Collider*>(found);
      GameObject* go = c->GetGameObject();
      if (go != watching) sceneryMoves.Watch(*go->GetTransform());
      watching = go;
      Watched w;
      w.collider = Ref<Collider>(c);
      w.contributed = Contributes(*c);
      w.version = c->GetTransform()->Version();
      w.localCenter = c->Center();
      if (auto* box = dynamic_cast<BoxCollider*>(c)) w.localSize = box->Size();
      if (w.contributed)
        if (auto b = BoxOf(*c)) boxes.push_back(*b);
      watched.push_back(std::move(w));
    }
    return boxes;
  }

  // Looks only when a watched transform moved or a fixed collider came,
  // went or changed shape since the last look.
  bool SceneryChanged() {
    const uint64_t revision = PhysicsSceneryRevision();
    if (!sceneryMoves.moved && revision == sceneryRevision) return false;
    sceneryMoves.moved = false;
    sceneryRevision = revision;
    for (const Watched& w : watched) {
      const Collider* c = w.collider.Get();
      if (!c) {
        if (w.contributed) return true;
        continue;
      }
      bool now = Contributes(*c);
      if (now != w.contributed) return true;
      if (!now) continue;
      if (c->GetTransform()->Version() != w.version || c->Center() != w.localCenter) return true;
      if (auto* box = dynamic_cast<const BoxCollider*>(c); box && box->Size() != w.localSize) return true;
    }
    return false;
  }

  bool Build() {
    // Agents keep walking across a rebuild: remember how fast they were going.
    for (AgentSlot& s : agents) {
      if (const dtCrowdAgent* ag = CrowdAgent(s)) s.carriedVelocity = ToVector(ag->vel);
      s.crowdIndex = -1;
      s.targetActive = false;
    }
    for (ObstacleSlot& o : obstacles) {
      o.recut = !o.refs.empty();
      o.refs.clear();
      o.resting = false;
    }
    FreeCrowd();
    ++crowdEpoch;

    std::vector<NavBox> boxes = CollectScenery();
    std::string error;
    built = true;
    world.dirty_ = false;
    ++world.buildCount_;
    const std::filesystem::path& folder = world.engine_.KeepFolder();
    const bool made = mesh.Build(Settings(), boxes, folder.empty() ? folder : folder / KeptMeshFile, error);
    if (mesh.LayersWereKept()) ++world.keptBuildCount_;
    if (!made) {
      Log::Error("navigation mesh build failed: " + error);
      return false;
    }
    if (!mesh.HasTiles()) return false;
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(std::clamp(Settings().maxAgents, 1, 4096), CrowdMaxRadius(), mesh.Mesh())) {
      Log::Error("navigation crowd could not be created");
      FreeCrowd();
      return false;
    }
    crowd->getEditableFilter(0)->setIncludeFlags(detail::WalkFlag);
    crowd->getEditableFilter(0)->setExcludeFlags(0);
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);

    SyncObstacles(0);
    FlushTiles();
    for (AgentSlot& s : agents)
      if (s.owner) Place(s);
    return true;
  }

  // The crowd's neighbour grid has cells three times this across.
  float CrowdMaxRadius() const { return std::max(1.0f, Settings().agentRadius * 2); }

  bool EnsureBuilt() {
    if (!built || world.dirty_) Build();
    return HasMesh();
  }

  // --- agents ------------------------------------------------------------------

  dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = a.stopped_ ? 0.0f : std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    // Neighbours within the query range push each other apart; Detour's usual
    // weight of 2 is as strong as a slow walk 2.5 m off, and held walkers
    // short of a spot past a standing agent for ever.
    p.separationWeight = 0.5f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    if (!a.obstacleAvoidance) {
      // No neighbours, so nothing pushes it; those with avoidance still see
      // it. A range below minus half a grid cell turns the crowd's search box
      // inside out, so it finds no one and costs nothing, and the walls it
      // would gather for avoidance are refused at once (a range of nil
      // gathered them afresh every frame). It keeps to the corridor as
      // planned: the per-frame shortcut by sight mends a line that others
      // pushed it off.
      p.collisionQueryRange = -3 * CrowdMaxRadius();
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    }
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  static bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags &&
           a.collisionQueryRange == b.collisionQueryRange;
  }

  // Avoidance keeps a radius off the mesh's edges, but the mesh is already
  // eroded by the radius, so a destination snapped onto an edge (a spot by a
  // shelf or the counter) could never be reached. The last stretch is walked
  // without it, and without separation: near its goal an agent slows down,
  // and the push of neighbours metres away then holds it short for ever.
  static bool FinalApproach(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0) return false;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    const float* end = &ag.cornerVerts[(ag.ncorners - 1) * 3];
    const float reach = std::max(1.0f, ag.params.radius * 4);
    return dtVdist2DSqr(ag.npos, end) < reach * reach;
  }

  // Non-finite points (a broken transform) find nothing rather than feeding
  // Detour's tile arithmetic.
  bool Snap(const Vector3& point, const float* extents, dtPolyRef& ref, Vector3& snapped) const {
    float p[3], nearest[3];
    ToFloats(point, p);
    ref = 0;
    if (!mesh.Query() || !Finite(point)) return false;
    mesh.Query()->findNearestPoly(p, extents, &mesh.Filter(), &ref, nearest);
    if (!ref) return false;
    snapped = ToVector(nearest);
    return true;
  }

  void RecordWrite(AgentSlot& s) {
    s.writtenPosition = s.owner->GetTransform()->Position();
    s.moves->moved = false;
  }

  // The world's own write of an agent's transform: not a move from outside.
  template <class Fn>
  static void Writing(AgentSlot& s, Fn&& write) {
    s.moves->writing = true;
    write(*s.owner->GetTransform());
    s.moves->writing = false;
  }

  // Puts the agent into the crowd at its transform position.
  bool Place(AgentSlot& s) {
    if (!HasMesh()) return false;
    Transform* t = s.owner->GetTransform();
    dtPolyRef ref;
    Vector3 at;
    if (!Snap(t->Position(), PlacementExtents, ref, at)) return false;
    float pos[3];
    ToFloats(at, pos);
    s.applied = ParamsOf(*s.owner);
    int index = crowd->addAgent(pos, &s.applied);
    if (index < 0) {
      if (!warnedCrowdFull) Log::Warning("navigation crowd is full; \"" + s.owner->Name() + "\" stays put");
      warnedCrowdFull = true;
      return false;
    }
    s.crowdIndex = index;
    ++crowdEpoch;
    if (dtCrowdAgent* ag = crowd->getEditableAgent(index)) ToFloats(s.carriedVelocity, ag->vel);
    s.carriedVelocity = Vector3::Zero();
    Writing(s, [&](Transform& moved) { moved.SetPosition(at); });
    RecordWrite(s);
    if (s.owner->hasDestination_) Request(s, s.owner->destination_, s.awaitingPath, true);
    return true;
  }

  void Unplace(AgentSlot& s) {
    ++crowdEpoch;
    if (crowd && s.crowdIndex >= 0) crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.targetActive = false;
  }

  static bool Searching(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  }

  // Hands the target to the crowd. Games name the same destination every
  // frame: that is a no-op (also once arrived, or a stopping agent would
  // creep on), and a new one while a search is in flight waits for it. A
  // fresh search throws away the agent's corridor and surroundings, which
  // the crowd then rebuilds at some cost.
  bool SnapDestination(AgentSlot& s, const Vector3& target, dtPolyRef& ref, Vector3& snapped) const {
    if (ExactlyEqual(target, s.snapTarget) && s.snapRevision == mesh.Revision()) {
      ref = s.snapRef;
      snapped = s.snapPoint;
      return ref != 0;
    }
    const bool found = Snap(target, DestinationExtents, ref, snapped);
    s.snapTarget = target;
    s.snapPoint = snapped;
    s.snapRef = found ? ref : 0;
    s.snapRevision = mesh.Revision();
    return found;
  }

  bool Request(AgentSlot& s, const Vector3& target, bool awaiting, bool force) {
    const dtCrowdAgent* ag = CrowdAgent(s);
    if (!ag) return false;
    dtPolyRef ref;
    Vector3 snapped;
    if (!SnapDestination(s, target, ref, snapped)) return false;
    // Asking again for a reached destination keeps the agent at rest, unless it was pushed
    // away from it since; then it walks back.
    if (!force && s.arrived && Vector3::Distance(snapped, s.requested) < 0.01f &&
        Vector3::Distance(ToVector(ag->npos), s.requested) <= s.owner->stoppingDistance + ArrivedSlack)
      return true;
    if (!force && s.targetActive && ag->targetState != DT_CROWDAGENT_TARGET_FAILED) {
      if (Vector3::Distance(snapped, s.requested) < 0.01f) {
        s.deferred = false;
        return true;
      }
      if (Searching(*ag)) {
        s.deferred = true;
        s.deferredTarget = target;
        return true;
      }
    }
    float pos[3];
    ToFloats(snapped, pos);
    ++crowdEpoch;
    if (!crowd->requestMoveTarget(s.crowdIndex, ref, pos)) return false;
    if (!s.targetActive || Vector3::Distance(snapped, s.requested) > 0.01f) s.partial = false;
    s.requested = snapped;
    s.deferred = false;
    s.arrived = false;
    s.targetActive = true;
    s.awaitingPath = awaiting;
    return true;
  }

  void SyncAgents() {
    for (AgentSlot& s : agents) {
      if (!s.owner) continue;
      if (s.crowdIndex < 0) {
        Place(s);
        continue;
      }
      if (s.moves->moved) {
        if (Vector3::Distance(s.owner->GetTransform()->Position(), s.writtenPosition) > ExternalMoveDistance) {
          s.carriedVelocity = Vector3::Zero();  // a teleport, not a step
          Unplace(s);
          Place(s);
          continue;
        }
        s.moves->moved = false;
      }
      dtCrowdAgentParams wanted = ParamsOf(*s.owner);
      if (const dtCrowdAgent* ag = CrowdAgent(s); ag && FinalApproach(*ag))
        wanted.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
      if (!SameParams(wanted, s.applied)) {
        s.applied = wanted;
        crowd->updateAgentParameters(s.crowdIndex, &s.applied);
      }
    }
  }

  // Sum of the straight legs from the agent along its path, then on to the target.
  float Remaining(const AgentSlot& s) const {
    if (s.remainingEpoch != crowdEpoch) {
      s.remaining = WalkRemaining(s);
      s.remainingEpoch = crowdEpoch;
    }
    return s.remaining;
  }

  // Remaining(s) where it may be at most `limit`; beyond that, maybe only a
  // figure above `limit`. The walk along the path ends at the corridor's
  // target or where its last polygon comes closest to it, and no walk is
  // shorter than the straight line there, so a walker still far from its end
  // needs no walk. The slack covers rounding in the walk's sum of legs and
  // its end merged into a corner a hair away.
  float RemainingUpTo(const AgentSlot& s, float limit) const {
    if (s.remainingEpoch == crowdEpoch) return s.remaining;
    const dtCrowdAgent* ag = CrowdAgent(s);
    if (!ag || !s.targetActive) return Remaining(s);
    const dtPathCorridor& c = ag->corridor;
    const Vector3 from = ToVector(ag->npos);
    const Vector3 target = ToVector(c.getTarget());
    float shortest = Vector3::Distance(from, target);
    if (const int count = c.getPathCount(); count > 0) {
      const dtPolyRef last = c.getPath()[count - 1];
      if (last != s.endRef || s.endRevision != mesh.Revision() || !ExactlyEqual(target, s.endTarget)) {
        float end[3] = {};
        s.endFound = dtStatusSucceed(mesh.Query()->closestPointOnPolyBoundary(last, c.getTarget(), end));
        s.endPoint = ToVector(end);
        s.endRef = last;
        s.endTarget = target;
        s.endRevision = mesh.Revision();
      }
      if (s.endFound) shortest = std::min(shortest, Vector3::Distance(from, s.endPoint));
    }
    constexpr float Slack = 1e-3f;
    return shortest > limit * (1 + Slack) + Slack ? shortest : Remaining(s);
  }

  float WalkRemaining(const AgentSlot& s) const {
    const dtCrowdAgent* ag = CrowdAgent(s);
    if (!ag || !s.targetActive) return 0;
    float corners[MaxRemainingCorners * 3];
    unsigned char flags[MaxRemainingCorners];
    dtPolyRef refs[MaxRemainingCorners];
    int count = 0;
    const dtPathCorridor& c = ag->corridor;
    mesh.Query()->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), corners, flags, refs,
                                   &count, MaxRemainingCorners);
    float total = 0;
    Vector3 from = ToVector(ag->npos);
    for (int i = 0; i < count; ++i) {
      Vector3 corner = ToVector(&corners[i * 3]);
      total += Vector3::Distance(from, corner);
      from = corner;
    }
    if (count == 0 || !(flags[count - 1] & DT_STRAIGHTPATH_END)) total += Vector3::Distance(from, ToVector(c.getTarget()));
    // While the full path is still being searched the corridor ends short of the target.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID)
      total += Vector3::Distance(ToVector(c.getTarget()), ToVector(ag->targetPos));
    return total;
  }

  void WriteBack(float dt) {
    for (AgentSlot& s : agents) {
      if (!s.owner) continue;
      const dtCrowdAgent* ag = CrowdAgent(s);
      if (!ag) continue;
      Writing(s, [&](Transform& t) {
        const Vector3 position = ToVector(ag->npos);
        const bool move = position != t.Position();
        Quaternion turned;
        bool turn = false;
        if (const Vector3 flat(ag->vel[0], 0, ag->vel[2]); s.owner->updateRotation && flat.Magnitude() > TurnMinSpeed) {
          const Quaternion now = t.Rotation();
          turned = Quaternion::RotateTowards(now, Quaternion::LookRotation(flat), std::max(0.0f, s.owner->angularSpeed) * dt);
          turn = turned != now;
        }
        if (move && turn)
          t.SetPositionAndRotation(position, turned);
        else if (move)
          t.SetPosition(position);
        else if (turn)
          t.SetRotation(turned);
      });
      RecordWrite(s);
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) s.partial = ag->partial;
      if (s.awaitingPath && !Searching(*ag)) s.awaitingPath = false;
      if (s.deferred && !Searching(*ag)) Request(s, s.deferredTarget, true, true);
      if (s.targetActive && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) s.targetActive = false;
      // Brakes in time to come to rest at the stopping distance.
      const float stop = s.owner->stoppingDistance;
      const float braking = dtVlenSqr(ag->vel) / (2 * std::max(0.01f, ag->params.maxAcceleration));
      if (stop > 0 && s.targetActive && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
          RemainingUpTo(s, stop + braking) <= stop + braking) {
        ++crowdEpoch;
        crowd->resetMoveTarget(s.crowdIndex);
        s.targetActive = false;
        s.arrived = true;
      }
    }
  }

  // After tiles changed, agents whose path or target lies on a rebuilt
  // polygon search again from their own destination, so that holes that
  // opened are used and new ones walked around. Others keep their path: a
  // fresh search makes the crowd rebuild the agent's surroundings, which is
  // the expensive part.
  void ReplanAffected() {
    const dtNavMeshQuery* q = mesh.Query();
    const dtQueryFilter* filter = &mesh.Filter();
    for (AgentSlot& s : agents) {
      if (!s.owner || !s.targetActive || !s.owner->hasDestination_) continue;
      const dtCrowdAgent* ag = CrowdAgent(s);
      if (!ag) continue;
      bool stale = ag->targetRef && !q->isValidPolyRef(ag->targetRef, filter);
      const dtPolyRef* path = ag->corridor.getPath();
      for (int i = 0; i < ag->corridor.getPathCount() && !stale; ++i) stale = !q->isValidPolyRef(path[i], filter);
      if (stale) Request(s, s.deferred ? s.deferredTarget : s.owner->destination_, s.awaitingPath, true);
    }
  }

  // --- obstacles -------------------------------------------------------------

  CutShape ShapeOf(const NavMeshObstacle& o) const {
    const Transform* t = o.GetTransform();
    Vector3 forward = t->Forward();
    float yaw = std::atan2(forward.x, forward.z);
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) {
      Vector3 right = t->Right();  // looking straight up or down: the right axis still has a heading
      yaw = std::atan2(-right.z, right.x);
    }
    const Vector3 axisX(std::cos(yaw), 0, -std::sin(yaw));
    const Vector3 axisZ(std::sin(yaw), 0, std::cos(yaw));
    const Vector3 half = o.size * 0.5f;
    Vector3 corners[8];
    Vector3 lo, hi;
    for (int i = 0; i < 8; ++i) {
      Vector3 local = o.center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
      corners[i] = t->TransformPoint(local);
      lo = i ? Vector3::Min(lo, corners[i]) : corners[i];
      hi = i ? Vector3::Max(hi, corners[i]) : corners[i];
    }
    Vector3 mid = (lo + hi) * 0.5f;
    float hx = 0, hz = 0;
    for (const Vector3& c : corners) {
      hx = std::max(hx, Mathf::Abs(Vector3::Dot(c - mid, axisX)));
      hz = std::max(hz, Mathf::Abs(Vector3::Dot(c - mid, axisZ)));
    }
    const NavBuildSettings& s = Settings();
    CutShape shape;
    float bottom = lo.y - s.agentHeight;
    float top = hi.y;
    shape.center = Vector3(mid.x, (bottom + top) * 0.5f, mid.z);
    shape.halfExtents = Vector3(hx + s.agentRadius, (top - bottom) * 0.5f, hz + s.agentRadius);
    shape.yaw = yaw;
    return shape;
  }

  // The tile cache files a turned box under the tiles of a square 1.41 times
  // its longer half side, and under 8 tiles at most, so long boxes would be
  // cut short: they go in as pieces of at most half a tile.
  std::vector<CutShape> Pieces(const CutShape& shape) const {
    const float piece = std::max(0.1f, Settings().cellSize * static_cast<float>(Settings().tileSize) * 0.5f);
    const int nx = std::clamp(static_cast<int>(std::ceil(2 * shape.halfExtents.x / piece)), 1, 16);
    const int nz = std::clamp(static_cast<int>(std::ceil(2 * shape.halfExtents.z / piece)), 1, 16);
    const Vector3 axisX(std::cos(shape.yaw), 0, -std::sin(shape.yaw));
    const Vector3 axisZ(std::sin(shape.yaw), 0, std::cos(shape.yaw));
    const float hx = shape.halfExtents.x / static_cast<float>(nx);
    const float hz = shape.halfExtents.z / static_cast<float>(nz);
    std::vector<CutShape> pieces;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < nz; ++j) {
        CutShape p = shape;
        p.halfExtents.x = hx;
        p.halfExtents.z = hz;
        p.center = shape.center + axisX * (-shape.halfExtents.x + static_cast<float>(2 * i + 1) * hx) +
                   axisZ * (-shape.halfExtents.z + static_cast<float>(2 * j + 1) * hz);
        pieces.push_back(p);
      }
    return pieces;
  }

  bool AddPiece(const CutShape& piece, dtObstacleRef& ref) {
    float c[3], h[3];
    ToFloats(piece.center, c);
    ToFloats(piece.halfExtents, h);
    ref = 0;
    dtStatus status = mesh.AddObstacle(c, h, piece.yaw, &ref);
    if (dtStatusFailed(status) && dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
      FlushTiles();
      status = mesh.AddObstacle(c, h, piece.yaw, &ref);
    }
    return dtStatusSucceed(status) && ref;
  }

  bool Cut(ObstacleSlot& o, const CutShape& shape) {
    if (!Finite(shape.center) || !Finite(shape.halfExtents) || !std::isfinite(shape.yaw)) return false;
    for (const CutShape& piece : Pieces(shape)) {
      dtObstacleRef ref;
      if (!AddPiece(piece, ref)) {
        Uncut(o);
        if (!o.warned)
          Log::Warning("navigation obstacle on \"" + o.owner->Name() + "\" could not be carved (too many obstacles?)");
        o.warned = true;
        return false;
      }
      o.refs.push_back(ref);
    }
    o.cut = shape;
    o.cutOnce = true;
    return true;
  }

  void Uncut(ObstacleSlot& o) {
    for (dtObstacleRef ref : o.refs) {
      if (dtStatusFailed(mesh.RemoveObstacle(ref))) {
        FlushTiles();
        mesh.RemoveObstacle(ref);
      }
    }
    o.refs.clear();
  }

  void SyncObstacles(float dt) {
    if (!HasMesh()) return;
    for (ObstacleSlot& o : obstacles) {
      if (!o.owner) continue;
      if (o.resting && !o.moves->moved) continue;
      o.resting = false;
      const NavMeshObstacle& owner = *o.owner;
      if (!owner.carving) {
        Uncut(o);
        o.seen = false;
        continue;
      }
      // Most obstacles sit still: skip the shape unless something changed.
      if (o.seen && !o.moves->moved && owner.center == o.boxCenter && owner.size == o.boxSize) {
        o.stillTime += dt;
        // Settled (its time only grows from here) and cut: nothing to do until it moves.
        if (!o.refs.empty()) {
          o.resting = o.stillTime >= owner.timeToStationary;
          continue;
        }
      } else {
        o.seen = true;
        o.moves->moved = false;
        o.boxCenter = owner.center;
        o.boxSize = owner.size;
        CutShape shape = ShapeOf(owner);
        const float threshold = std::max(0.0f, owner.moveThreshold);
        if (!o.cutOnce || ShapeDistance(shape, o.anchor) > threshold) {
          o.anchor = shape;
          o.stillTime = 0;
        } else {
          o.stillTime += dt;
        }
        if (!o.refs.empty()) {
          if (ShapeDistance(shape, o.cut) <= threshold) continue;
          Uncut(o);
          if (owner.carveOnlyStationary) continue;
        }
      }
      bool settled = o.stillTime >= owner.timeToStationary;
      if (!o.cutOnce || !owner.carveOnlyStationary || settled || o.recut) Cut(o, o.anchor);
      o.recut = false;
    }
  }

  int FlushTiles() {
    bool upToDate = false;
    return mesh.Update(MaxTileUpdatesPerPass, upToDate);
  }

  // --- the update pass ---------------------------------------------------------

  void Step(float dt) {
    if (built && !watched.empty() && SceneryChanged()) world.dirty_ = true;
    if (!built || world.dirty_) {
      if (!AnyRegistered()) return;
      Build();
    }
    if (!HasMesh()) return;
    SyncObstacles(dt);
    if (FlushTiles() > 0) {
      ++crowdEpoch;
      ReplanAffected();
    }
    SyncAgents();
    crowd->update(dt, nullptr);
    ++crowdEpoch;
    WriteBack(dt);
  }

  void Unload() {
    for (AgentSlot& s : agents) {
      s.crowdIndex = -1;
      s.targetActive = false;
      s.carriedVelocity = Vector3::Zero();
    }
    for (ObstacleSlot& o : obstacles) {
      o.refs.clear();
      o.cutOnce = false;
      o.seen = false;
      o.resting = false;
    }
    FreeCrowd();
    ++crowdEpoch;
    mesh.Clear();
    watched.clear();
    sceneryMoves.Clear();
    built = false;
    world.dirty_ = true;
  }

  // --- debug -------------------------------------------------------------------

  std::string Dump() const {
    std::string out;
    out += "navigation: built " + std::string(built ? "yes" : "no") + ", dirty " + (world.dirty_ ? "yes" : "no") +
           ", builds " + std::to_string(world.buildCount_) + ", scenery colliders " + std::to_string(watched.size()) +
           "\n";
    mesh.Dump(out);
    for (size_t i = 0; i < obstacles.size(); ++i) {
      const ObstacleSlot& o = obstacles[i];
      if (!o.owner) continue;
      out += "  obstacle " + std::to_string(i) + " \"" + o.owner->Name() + "\": ";
      if (!o.refs.empty())
        out += std::to_string(o.refs.size()) + " piece(s) cut at " + Text(o.cut.center) + " half " + Text(o.cut.halfExtents) + " yaw " +
               NumberText::ShortestFloat(o.cut.yaw * Mathf::Rad2Deg) + "\n";
      else
        out += "not cut\n";
    }
    for (size_t i = 0; i < agents.size(); ++i) {
      const AgentSlot& s = agents[i];
      if (!s.owner) continue;
      out += "  agent " + std::to_string(i) + " \"" + s.owner->Name() + "\": ";
      const dtCrowdAgent* ag = CrowdAgent(s);
      if (!ag) {
        out += "off the mesh at " + Text(s.owner->GetTransform()->Position()) + "\n";
        continue;
      }
      static const char* const states[] = {"none", "failed", "valid", "requesting", "queued", "searching", "velocity"};
      out += "at " + Text(ToVector(ag->npos)) + " vel " + Text(ToVector(ag->vel)) + " target ";
      out += s.owner->hasDestination_ ? Text(s.owner->destination_) : std::string("none");
      out += " (" + std::string(ag->targetState < 7 ? states[ag->targetState] : "?") +
             (ag->partial ? ", partial" : "") + ", path polys " + std::to_string(ag->corridor.getPathCount()) +
             ", corners " + std::to_string(ag->ncorners) + ")\n";
    }
    return out;
  }
};

// ---------------------------------------------------------------- world

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {}

NavigationWorld::~NavigationWorld() {
  // Components still registered (a world torn down before its scene) must not
  // reach back into it.
  for (auto& s : impl_->agents)
    if (s.owner) s.owner->world_ = nullptr, s.owner->handle_ = {};
  for (auto& o : impl_->obstacles)
    if (o.owner) o.owner->world_ = nullptr, o.owner->handle_ = {};
}

void NavigationWorld::SetSettings(const NavBuildSettings& settings) {
  settings_ = settings;
  dirty_ = true;
}

bool NavigationWorld::Build() {
  if (!impl_->built || dirty_ || impl_->SceneryChanged()) impl_->Build();
  return impl_->HasMesh();
}

bool NavigationWorld::Rebuild() { return impl_->Build(); }

void NavigationWorld::MarkDirty() { dirty_ = true; }

bool NavigationWorld::IsBuilt() const { return impl_->built; }

void NavigationWorld::AddStaticBox(const NavBox& box) {
  impl_->extraBoxes.push_back(box);
  dirty_ = true;
}

void NavigationWorld::ClearStaticBoxes() {
  impl_->extraBoxes.clear();
  dirty_ = true;
}

std::optional<Vector3> NavigationWorld::SamplePosition(const Vector3& point, float maxDistance) {
  if (!impl_->EnsureBuilt() || !(maxDistance >= 0)) return std::nullopt;
  float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref;
  Vector3 snapped;
  if (!impl_->Snap(point, extents, ref, snapped)) return std::nullopt;
  if (Vector3::Distance(point, snapped) > maxDistance) return std::nullopt;
  return snapped;
}

NavPath NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to) {
  NavPath path;
  if (!impl_->EnsureBuilt()) return path;
  dtPolyRef startRef, endRef;
  Vector3 start, end;
  if (!impl_->Snap(from, PlacementExtents, startRef, start) || !impl_->Snap(to, DestinationExtents, endRef, end))
    return path;
  dtNavMeshQuery* q = impl_->mesh.Query();
  float s[3], e[3];
  ToFloats(start, s);
  ToFloats(end, e);
  dtPolyRef polys[MaxPathPolys];
  int count = 0;
  dtStatus status = q->findPath(startRef, endRef, s, e, &impl_->mesh.Filter(), polys, &count, MaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path;
  bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  if (polys[count - 1] != endRef) q->closestPointOnPoly(polys[count - 1], e, e, nullptr);
  float corners[MaxPathPolys * 3];
  int cornerCount = 0;
  q->findStraightPath(s, e, polys, count, corners, nullptr, nullptr, &cornerCount, MaxPathPolys);
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&corners[i * 3]));
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path;
}

int32_t NavigationWorld::PolygonCount() const { return impl_->mesh.PolygonCount(); }

int32_t NavigationWorld::CarvedObstacleCount() const {
  int32_t n = 0;
  for (auto& o : impl_->obstacles)
    if (o.owner && !o.refs.empty()) ++n;
  return n;
}

bool NavigationWorld::ObstaclesUpToDate() const { return impl_->mesh.UpToDate(); }

std::string NavigationWorld::DebugDump() const { return impl_->Dump(); }

void NavigationWorld::BeforeUpdate(float dt) { impl_->Step(std::clamp(dt, 0.0f, Engine::MaxFrameTime)); }

void NavigationWorld::SceneUnloaded() { impl_->Unload(); }

void NavigationWorld::CrowdStepOnly(float dt) {
  if (impl_->HasMesh()) impl_->crowd->update(dt, nullptr);
}

// ---------------------------------------------------------------- agents

NavHandle NavigationWorld::RegisterAgent(NavMeshAgent& agent) {
  Impl& m = *impl_;
  int32_t index;
  if (!m.freeAgents.empty()) {
    index = m.freeAgents.back();
    m.freeAgents.pop_back();
  } else {
    index = static_cast<int32_t>(m.agents.size());
    m.agents.emplace_back();
  }
  Impl::AgentSlot& s = m.agents[static_cast<size_t>(index)];
  uint32_t generation = s.generation;
  s = Impl::AgentSlot{};
  s.generation = generation;
  s.owner = &agent;
  s.moves = std::make_unique<MoveFlag>(*agent.GetTransform());
  // Placed right away when the mesh is current; otherwise at the next update pass.
  if (m.built && !dirty_) m.Place(s);
  return {index, generation};
}

void NavigationWorld::UnregisterAgent(NavHandle& handle) {
  if (Impl::AgentSlot* s = impl_->Agent(handle)) {
    impl_->Unplace(*s);
    s->owner = nullptr;
    s->moves.reset();
    if (++s->generation == 0) s->generation = 1;
    impl_->freeAgents.push_back(handle.index);
  }
  handle = {};
}

bool NavigationWorld::RequestDestination(NavHandle handle, const Vector3& target) {
  Impl::AgentSlot* s = impl_->Agent(handle);
  if (!s || !impl_->EnsureBuilt()) return false;
  if (s->crowdIndex < 0 && !impl_->Place(*s)) return false;
  return impl_->Request(*s, target, true, false);
}

void NavigationWorld::ClearDestination(NavHandle handle) {
  Impl::AgentSlot* s = impl_->Agent(handle);
  if (!s) return;
  if (impl_->crowd && s->crowdIndex >= 0) impl_->crowd->resetMoveTarget(s->crowdIndex);
  ++impl_->crowdEpoch;
  s->targetActive = false;
  s->awaitingPath = false;
  s->deferred = false;
  s->arrived = false;
}

bool NavigationWorld::WarpAgent(NavHandle handle, const Vector3& position) {
  Impl::AgentSlot* s = impl_->Agent(handle);
  if (!s || !impl_->EnsureBuilt()) return false;
  dtPolyRef ref;
  Vector3 snapped;
  if (!impl_->Snap(position, PlacementExtents, ref, snapped)) return false;
  impl_->Unplace(*s);
  s->carriedVelocity = Vector3::Zero();
  Impl::Writing(*s, [&](Transform& t) { t.SetPosition(snapped); });
  return impl_->Place(*s);
}

Vector3 NavigationWorld::AgentVelocity(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  const dtCrowdAgent* ag = s ? impl_->CrowdAgent(*s) : nullptr;
  return ag ? ToVector(ag->vel) : Vector3::Zero();
}

float NavigationWorld::AgentRemainingDistance(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  if (!s) return 0;
  if (s->awaitingPath) return Mathf::Infinity;
  return impl_->Remaining(*s);
}

bool NavigationWorld::AgentRemainingBelow(NavHandle handle, float distance) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  if (!s) return 0 < distance;
  if (s->awaitingPath) return false;
  return impl_->RemainingUpTo(*s, distance) < distance;
}

bool NavigationWorld::AgentHasPath(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  return s && s->targetActive && !s->awaitingPath && impl_->CrowdAgent(*s);
}

bool NavigationWorld::AgentPathPending(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  return s && s->awaitingPath;
}

NavPathStatus NavigationWorld::AgentPathStatus(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  const dtCrowdAgent* ag = s ? impl_->CrowdAgent(*s) : nullptr;
  if (!ag || !s->targetActive || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavPathStatus::Invalid;
  // Replans of a partial path clear the crowd's flag while they search.
  return (Impl::Searching(*ag) ? s->partial : ag->partial) ? NavPathStatus::Partial : NavPathStatus::Complete;
}

bool NavigationWorld::AgentOnMesh(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  const dtCrowdAgent* ag = s ? impl_->CrowdAgent(*s) : nullptr;
  return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

std::optional<Vector3> NavigationWorld::AgentSteeringTarget(NavHandle handle) const {
  const Impl::AgentSlot* s = impl_->Agent(handle);
  const dtCrowdAgent* ag = s ? impl_->CrowdAgent(*s) : nullptr;
  if (!ag || !s->targetActive || ag->ncorners == 0) return std::nullopt;
  return ToVector(ag->cornerVerts);
}

// ---------------------------------------------------------------- obstacles

NavHandle NavigationWorld::RegisterObstacle(NavMeshObstacle& obstacle) {
  Impl& m = *impl_;
  int32_t index;
  if (!m.freeObstacles.empty()) {
    index = m.freeObstacles.back();
    m.freeObstacles.pop_back();
  } else {
    index = static_cast<int32_t>(m.obstacles.size());
    m.obstacles.emplace_back();
  }
  Impl::ObstacleSlot& o = m.obstacles[static_cast<size_t>(index)];
  uint32_t generation = o.generation;
  o = Impl::ObstacleSlot{};
  o.generation = generation;
  o.owner = &obstacle;
  o.moves = std::make_unique<MoveFlag>(*obstacle.GetTransform());
  // The hole is cut at the next update pass, with everything else that moved.
  return {index, generation};
}

void NavigationWorld::UnregisterObstacle(NavHandle& handle) {
  if (Impl::ObstacleSlot* o = impl_->Obstacle(handle)) {
    if (impl_->HasMesh()) impl_->Uncut(*o);
    o->owner = nullptr;
    o->moves.reset();
    o->refs.clear();
    if (++o->generation == 0) o->generation = 1;
    impl_->freeObstacles.push_back(handle.index);
  }
  handle = {};
}

void NavigationWorld::ObstacleChanged(NavHandle handle) {
  if (Impl::ObstacleSlot* o = impl_->Obstacle(handle)) o->resting = false;
}

bool NavigationWorld::ObstacleCarved(NavHandle handle) const {
  const Impl::ObstacleSlot* o = impl_->Obstacle(handle);
  return o && !o->refs.empty();
}

}  // namespace engine
