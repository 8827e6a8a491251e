/*
 * Answers ray, sphere-sweep and overlap queries on the physics world in two stages: Bullet's broad
 * phase picks candidates by bounding box, then a test on the shape itself decides. The public
 * queries reject unusable input, then bring the world up to date before searching it. Raycasts
 * also keep recent answers and reuse one while the objects along the ray are unchanged. The tree
 * walks share one stack and one scratch list held by the world, so a walk must not start inside
 * another. Overlap results are ordered by collider id rather than by tree layout.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Layers are read from the object at query time, so a layer change shows at once.
bool Visible(const ColliderState& s, int32_t layerMask, QueryTriggers triggers) {
  if (s.trigger && triggers == QueryTriggers::Ignore) return false;
  // Layer 3 with mask 8 gives 8 >> 3 = 1, so it is visible. The unsigned cast keeps a mask with
  // its top bit set from being shifted as a negative number, and & 31 keeps the shift in range.
  return ((static_cast<uint32_t>(layerMask) >> (s.object->Layer() & 31)) & 1u) != 0;
}

// What the ray's box tests divide by.
btVector3 InverseDirection(const Vector3& dir) {
  btVector3 inverse;
  // A large finite number stands in for infinity: an origin exactly on a box face would otherwise
  // give 0 * infinity, a NaN, and spoil the comparisons in RayBox.
  for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
  return inverse;
}

// Entry distance of a ray into a box, within [0, maxT].
inline bool RayBox(const btVector3& origin, const btVector3& inverse, const btDbvtVolume& box, float maxT,
                   float& enter) {
  float t0 = 0, t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    float a = (box.Mins()[i] - origin[i]) * inverse[i];
    float b = (box.Maxs()[i] - origin[i]) * inverse[i];
    // Travelling in the negative direction meets the upper face first, so the two are swapped. An
    // origin inside the box leaves enter at 0.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  enter = t0;
  return true;
}

// The colliders a broad-phase object stands for: itself, or a body's solids
// (their poses brought up to date).
template <class Fn>
void ForEachCollider(WorldImpl& world, Proxy* p, Fn&& fn) {
  if (ColliderState* s = AsCollider(p)) {
    fn(*s);
  } else if (BodyState* b = AsBody(p)) {
    for (ColliderState* solid : b->solids) fn(world.Fresh(*solid));
  }
}

// Gathers candidates by bounding box, already filtered by layer and trigger. A body hands over its
// visible solids without checking each one's own box, so callers must still run the exact test.
struct AabbCollector final : btBroadphaseAabbCallback {
  explicit AabbCollector(WorldImpl& w) : world(w) {}
  WorldImpl& world;
  std::vector<ColliderState*> found;
  int32_t layerMask = Physics::AllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;

  bool process(const btBroadphaseProxy* proxy) override {
    ForEachCollider(world, ProxyOf(proxy), [&](ColliderState& s) {
      if (Visible(s, layerMask, triggers)) found.push_back(&s);
    });
    return true;
  }
};

// Keeps the nearest hit of a sphere sweep. Bullet asks needsCollision about each candidate and
// reports contacts to addSingleResult; cast, from and to are repeated here so that a body's solids
// can be swept from inside that question.
struct SphereSweep final : btCollisionWorld::ConvexResultCallback {
  explicit SphereSweep(WorldImpl& w) : world(w) {}
  WorldImpl& world;
  const btConvexShape* cast = nullptr;
  btTransform from, to;
  Vector3 origin;
  float radius = 0;
  int32_t layerMask = Physics::AllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  ColliderState* hit = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};

  bool Wanted(const ColliderState& s) const {
    // Colliders the sphere already overlaps at its start are passed over, as raycasts do with a
    // start inside.
    return Visible(s, layerMask, triggers) && !OverlapSphereGeometry(origin, radius, s.geometry);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    Proxy* p = ProxyOf(proxy);
    if (ColliderState* s = AsCollider(p)) return Wanted(*s);
    // A body's solids are swept one by one, as objects of their own.
    auto* self = const_cast<SphereSweep*>(this);
    ForEachCollider(world, p, [&](ColliderState& s) {
      // Reporting to the same callback makes the solids compete with everything else for the
      // smallest fraction.
      if (Wanted(s))
        btCollisionWorld::objectQuerySingle(cast, from, to, &s.bullet, s.shape.get(), s.bullet.getWorldTransform(), *self, 0);
    });
    // The solids are done, so Bullet must not sweep the body's combined shape as well.
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Fractions run from 0 at the start to 1 at the end. Only a farther hit is dropped; an equal
    // one replaces the last.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    // Bodies are never swept whole, so the object struck belongs to a single collider.
    hit = AsCollider(ProxyOf(r.m_hitCollisionObject));
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;  // world space despite the name
    return r.m_hitFraction;
  }
};

std::vector<Collider*> ToColliders(std::vector<ColliderState*>& states) {
  // Sorts the caller's list in place, making the order independent of how the trees were walked.
  std::sort(states.begin(), states.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(states.size());
  for (ColliderState* s : states) out.push_back(s->collider);
  return out;
}

}  // namespace

// Broad phase: Bullet's trees, walked nearest child first and cut off at the
// best hit so far (Bullet's own walk visits everything along the whole
// ray). Narrow phase: exact.
template <class Accept>
ColliderState* WorldImpl::NearestAlongRay(const Vector3& origin, const Vector3& dir, float& best, Vector3& normal,
                                          Accept&& accept) {
  const btVector3 from = ToBt(origin);
  const btVector3 inverse = InverseDirection(dir);
  ColliderState* found = nullptr;
  // best carries over from one tree to the next, so a hit in the first also trims the walk of the
  // second.
  for (const btDbvt& tree : broadphase_.m_sets) {
    float enter;
    if (!tree.m_root || !RayBox(from, inverse, tree.m_root->volume, best, enter)) continue;
    rayStack_.clear();
    rayStack_.push_back({tree.m_root, enter});
    while (!rayStack_.empty()) {
      const RayEntry e = rayStack_.back();
      rayStack_.pop_back();
      // best may have shrunk since this node was pushed. Nodes at exactly best are still opened,
      // because an older collider at the same distance may be inside.
      if (e.enter > best) continue;
      if (e.node->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(e.node->data);
        ForEachCollider(*this, ProxyOf(proxy), [&](ColliderState& s) {
          float t;
          Vector3 n;
          // With best as the limit, whatever passes is nearer than the current hit or level with
          // it.
          if (!accept(s) || !RayGeometry(s.geometry, origin, dir, best, t, n)) return;
          // Equal distances go to the older collider, so results do not depend on the trees.
          if (found && t == best && s.id > found->id) return;
          best = t;
          found = &s;
          normal = n;
        });
        continue;
      }
      const btDbvtNode* a = e.node->childs[0];
      const btDbvtNode* b = e.node->childs[1];
      float ta, tb;
      const bool hitA = RayBox(from, inverse, a->volume, best, ta);
      const bool hitB = RayBox(from, inverse, b->volume, best, tb);
      if (hitA && hitB) {
        if (ta > tb) {
          std::swap(a, b);
          std::swap(ta, tb);
        }
        // The farther child goes in first so that the nearer one is popped first; an early hit
        // then cuts off more of the rest.
        rayStack_.push_back({b, tb});
        rayStack_.push_back({a, ta});
      } else if (hitA) {
        rayStack_.push_back({a, ta});
      } else if (hitB) {
        rayStack_.push_back({b, tb});
      }
    }
  }
  return found;
}

// Lists every object whose box the ray crosses within length, without filtering by layer or
// trigger. Unlike NearestAlongRay it cannot stop early, so the order of its walk does not matter.
void WorldImpl::ObjectsAlong(const Vector3& origin, const Vector3& dir, float length, ObjectsSeen& met) {
  const btVector3 from = ToBt(origin);
  const btVector3 inverse = InverseDirection(dir);
  met.clear();
  for (const btDbvt& tree : broadphase_.m_sets) {
    float enter;
    if (!tree.m_root || !RayBox(from, inverse, tree.m_root->volume, length, enter)) continue;
    rayStack_.clear();
    rayStack_.push_back({tree.m_root, enter});
    while (!rayStack_.empty()) {
      const btDbvtNode* node = rayStack_.back().node;
      rayStack_.pop_back();
      if (node->isleaf()) {
        // The id goes with the pointer, so another object later placed at the same address does
        // not pass for this one.
        if (const Proxy* p = ProxyOf(static_cast<const btBroadphaseProxy*>(node->data))) met.emplace_back(p, p->id);
        continue;
      }
      for (const btDbvtNode* child : node->childs)
        if (RayBox(from, inverse, child->volume, length, enter)) rayStack_.push_back({child, enter});
    }
  }
  // Sorted so that two lists can be compared directly, even after the trees were rearranged.
  std::sort(met.begin(), met.end());
}

// What a ray finds depends only on the objects whose boxes it crosses up to
// what it found (equal distances go by age, not by the trees).
bool WorldImpl::SameObjectsAlong(KeptRay& k, const Vector3& dir) {
  // The length must match the one used when the list was kept: the hit distance, or the full
  // capped length after a miss. With a hit at 4, something new at 10 cannot change the answer.
  ObjectsAlong(k.origin, dir, k.found ? k.hit.distance : std::min(k.maxDistance, Physics::MaxRayLength), metScratch_);
  return SameObjectsSince(k.met, k.revision);
}

// A body is touched with every change of its solids.
bool WorldImpl::SameObjectsSince(const ObjectsSeen& kept, uint64_t& revision) const {
  // Must come before the loop: kept pointers may belong to objects that are gone, and only a match
  // with the list just gathered shows they are still in the trees.
  if (metScratch_ != kept) return false;
  for (const auto& [p, id] : kept)
    if (p->touchedRevision > revision) return false;
  // Moves the kept answer up to the present, so the next query in an unchanged world skips the
  // walk.
  revision = revision_;
  return true;
}

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
                        QueryTriggers triggers, RaycastHit& hit) {
  hit = RaycastHit{};
  const Vector3 dir = direction.Normalized();
  // Written as a negation so that a NaN distance is refused too. An infinite distance passes and
  // is capped below.
  if (!Finite(origin) || dir == Vector3::Zero() || !(maxDistance > 0)) return false;
  float best = std::min(maxDistance, Physics::MaxRayLength);
  // Must precede the lookup and the search, which both read revisions and trees.
  SyncIfChanged();
  OptimizeTreesIfDue(false);
  for (KeptRay& k : keptRays_)
    if (k.rules == rulesRevision_ && ExactlyEqual(k.origin, origin) && ExactlyEqual(k.direction, direction) &&
        k.maxDistance == maxDistance && k.layerMask == layerMask && k.triggers == triggers &&
        (k.revision == revision_ || SameObjectsAlong(k, dir))) {
      hit = k.hit;
      return k.found;
    }
  // The slots are used in turn, so a new ray overwrites the one stored longest ago.
  KeptRay& kept = keptRays_[nextKeptRay_];
  nextKeptRay_ = (nextKeptRay_ + 1) % keptRays_.size();
  // Stored as a miss at first, so the early return below leaves a valid entry.
  kept = {revision_, rulesRevision_, origin, direction, maxDistance, layerMask, triggers, false, RaycastHit{}, {}};
  Vector3 normal;
  const ColliderState* found =
      NearestAlongRay(origin, dir, best, normal, [&](const ColliderState& s) { return Visible(s, layerMask, triggers); });
  // best is now the hit distance, or still the full limit after a miss, the same lengths
  // SameObjectsAlong uses later.
  ObjectsAlong(origin, dir, best, kept.met);
  if (!found) return false;
  hit.collider = found->collider;
  hit.distance = best;
  hit.point = origin + dir * best;
  hit.normal = normal;
  kept.found = true;
  kept.hit = hit;
  return true;
}

// Something solid just under the middle of the body's box, or under one of
// its four quarters: what it collides with, but neither its own solids nor
// triggers.
bool WorldImpl::Supported(const BodyState& b) {
  // Saved poses are kept to the centimetre, and bodies count as touching
  // within ContactOffset.
  constexpr float Above = 0.01f, Below = 0.015f;
  btVector3 lo, hi;
  b.bullet->getCollisionShape()->getAabb(b.bullet->getWorldTransform(), lo, hi);
  // The outer spots lie halfway between the middle and the sides: for a box 2 wide, quarter is 0.5
  // and they sit at -0.5 and 0.5.
  const btVector3 mid = (lo + hi) * 0.5f, quarter = (hi - lo) * 0.25f;
  auto bears = [&](const ColliderState& s) { return !s.trigger && s.body != &b && LayersCollide(b.layer, s.layer); };
  const float spots[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& spot : spots) {
    // Starting slightly above the underside lets ground the body has sunk into by less than a
    // centimetre still be entered from above; a ray starting inside it would find nothing.
    const Vector3 from(mid.x() + spot[0] * quarter.x(), lo.y() + Above, mid.z() + spot[1] * quarter.z());
    float length = Above + Below;
    Vector3 normal;
    if (NearestAlongRay(from, Vector3::Down(), length, normal, bears)) return true;
  }
  return false;
}

bool WorldImpl::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                           int32_t layerMask, QueryTriggers triggers, RaycastHit& hit) {
  hit = RaycastHit{};
  const Vector3 dir = direction.Normalized();
  // A radius of zero is refused here, while OverlapSphere accepts it.
  if (!Finite(origin) || dir == Vector3::Zero() || !(maxDistance > 0) || !(radius > 0)) return false;
  const float length = std::min(maxDistance, Physics::MaxRayLength);
  SyncIfChanged();

  btSphereShape sphere(radius);
  SphereSweep sweep(*this);
  sweep.cast = &sphere;
  sweep.origin = origin;
  sweep.radius = radius;
  sweep.layerMask = layerMask;
  sweep.triggers = triggers;
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  sweep.from = from;
  sweep.to = to;
  world_.convexSweepTest(&sphere, from, to, sweep);
  if (!sweep.hit) return false;
  hit.collider = sweep.hit->collider;
  // The distance is how far the centre travels, not how far away the contact is: a fraction of
  // 0.25 over a length of 20 gives 5.
  hit.distance = sweep.m_closestHitFraction * length;
  hit.point = FromBt(sweep.point);
  // A zero normal is passed on as it is, since normalising it would divide by zero.
  hit.normal = FromBt(sweep.normal.length2() > 0 ? sweep.normal.normalized() : sweep.normal);
  return true;
}

std::vector<Collider*> WorldImpl::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation, int32_t layerMask, QueryTriggers triggers,
                                             bool firstOnly) {
  if (!Finite(center) || !Finite(halfExtents)) return {};
  SyncIfChanged();
  // Negative half extents count as their size; left negative, they would turn the box inside out
  // and break the tests.
  const OrientedBox box{center, rotation.Normalized(),
                        Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z))};
  // The same box in collider form, needed only to get its world bounds from GeometryBounds.
  ColliderGeometry asGeometry;
  asGeometry.kind = ColliderGeometry::Kind::Box;
  asGeometry.center = box.center;
  asGeometry.rotation = box.rotation;
  asGeometry.halfExtents = box.halfExtents;
  const Bounds bounds = GeometryBounds(asGeometry);

  AabbCollector candidates(*this);
  candidates.layerMask = layerMask;
  candidates.triggers = triggers;
  broadphase_.aabbTest(ToBt(bounds.Min()), ToBt(bounds.Max()), candidates);
  std::vector<ColliderState*> found;
  for (ColliderState* s : candidates.found) {
    if (!OverlapBoxGeometry(box, s->geometry)) continue;
    found.push_back(s);
    // The one returned is the first match in tree order, not necessarily the lowest id.
    if (firstOnly) break;
  }
  return ToColliders(found);
}

std::vector<Collider*> WorldImpl::OverlapSphere(const Vector3& center, float radius, int32_t layerMask,
                                                QueryTriggers triggers) {
  // A radius of zero asks what contains the point; a NaN radius fails the comparison and finds
  // nothing.
  if (!Finite(center) || !(radius >= 0)) return {};
  SyncIfChanged();
  const Vector3 r(radius, radius, radius);
  AabbCollector candidates(*this);
  candidates.layerMask = layerMask;
  candidates.triggers = triggers;
  broadphase_.aabbTest(ToBt(center - r), ToBt(center + r), candidates);
  std::vector<ColliderState*> found;
  for (ColliderState* s : candidates.found)
    if (OverlapSphereGeometry(center, radius, s->geometry)) found.push_back(s);
  return ToColliders(found);
}

}  // namespace engine::detail
