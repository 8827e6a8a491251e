// The character body's collide-and-slide move.
//
// The capsule is swept with its radius less the skin width and stopped a
// skin width short of what it hits, so the real capsule ends up touching
// surfaces without the sweep ever starting in contact. A move goes up
// (climbing by the step offset while walking on the ground), then across
// with a few slides along whatever blocks it, then down by what it climbed
// plus the downward part of the motion, probing a little further to find
// the ground it stands on.

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {

namespace {

constexpr int SlideIterations = 4;
constexpr int DepenetrationIterations = 4;
constexpr float GroundProbe = 0.01f;
constexpr float MinSkin = 0.005f;
// Around the boxes a move searched, for the margins of what it tests.
constexpr float SearchMargin = 0.05f;

bool Blocks(const WorldImpl& world, const ColliderState& self, const ColliderState& s) {
  return &s != &self && !s.trigger && world.LayersCollide(self.layer, s.layer);
}

// A body's solids that block the character, their poses up to date: they
// are tested one by one, as the objects of their own they are not in Bullet.
template <class Fn>
void ForEachBlockingSolid(WorldImpl& world, const ColliderState& self, btBroadphaseProxy* proxy, Fn&& fn) {
  if (BodyState* b = AsBody(ProxyOf(proxy)))
    for (ColliderState* solid : b->solids)
      if (Blocks(world, self, *solid)) fn(world.Fresh(*solid));
}

struct CharacterSweep final : btCollisionWorld::ConvexResultCallback {
  CharacterSweep(WorldImpl& w, const ColliderState& s, const btConvexShape& c, const btTransform& f,
                 const btTransform& t, const btVector3& d)
      : world(w), self(s), cast(c), from(f), to(t), dir(d) {}
  WorldImpl& world;
  const ColliderState& self;
  const btConvexShape& cast;
  btTransform from, to;
  btVector3 dir;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  bool hit = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (const ColliderState* s = AsCollider(ProxyOf(proxy))) return Blocks(world, self, *s);
    auto* sweep = const_cast<CharacterSweep*>(this);
    ForEachBlockingSolid(world, self, proxy, [&](ColliderState& solid) {
      btCollisionWorld::objectQuerySingle(&cast, from, to, &solid.bullet, solid.shape.get(),
                                          solid.bullet.getWorldTransform(), *sweep, 0);
    });
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // Surfaces the move leaves or runs along do not stop it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = n;
      point = r.m_hitPointLocal;  // world space despite the name
      hit = true;
    }
    return m_closestHitFraction;
  }
};

struct PenetrationTest final : btCollisionWorld::ContactResultCallback {
  PenetrationTest(WorldImpl& w, btCollisionWorld& b, const ColliderState& s, btCollisionObject& p)
      : world(w), bullet(b), self(s), probe(p) {}
  WorldImpl& world;
  btCollisionWorld& bullet;
  const ColliderState& self;
  btCollisionObject& probe;
  float deepest = 0;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (const ColliderState* s = AsCollider(ProxyOf(proxy))) return Blocks(world, self, *s);
    auto* test = const_cast<PenetrationTest*>(this);
    ForEachBlockingSolid(world, self, proxy,
                         [&](ColliderState& solid) { bullet.contactPairTest(&probe, &solid.bullet, *test); });
    return false;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      // The normal points from the second object towards the first.
      push = wrap0->getCollisionObject() == &probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

CollisionFlags Classify(const Vector3& normal) {
  if (normal.y > 0.1f) return CollisionFlags::Below;
  if (normal.y < -0.1f) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

}  // namespace

void WorldImpl::EnsureSweepShape(ColliderState& s, float skin) {
  const float radius = std::max(s.geometry.radius - skin, 1e-3f);
  const float halfHeight = s.geometry.halfHeight;
  if (s.sweepShape && s.sweepRadius == radius && s.sweepHalfHeight == halfHeight) return;
  s.sweepShape = std::make_unique<btCapsuleShape>(radius, 2.0f * halfHeight);
  s.sweepRadius = radius;
  s.sweepHalfHeight = halfHeight;
}

float WorldImpl::Sweep(ColliderState& s, const Vector3& from, const Vector3& dir, float length, float skin,
                       SweepHit& out) {
  out = SweepHit{};
  if (length <= 0) return 0;
  const float cast = length + skin;
  const btTransform start(btQuaternion::getIdentity(), ToBt(from));
  const btTransform end(btQuaternion::getIdentity(), ToBt(from + dir * cast));
  if (searching_) {
    btVector3 lo, hi;
    s.sweepShape->getAabb(start, lo, hi);
    NoteSearched(lo, hi);
    s.sweepShape->getAabb(end, lo, hi);
    NoteSearched(lo, hi);
  }
  CharacterSweep sweep(*this, s, *s.sweepShape, start, end, ToBt(dir));
  world_.convexSweepTest(s.sweepShape.get(), start, end, sweep);
  if (!sweep.hit) return length;
  out.hit = true;
  out.normal = FromBt(sweep.normal);
  out.point = FromBt(sweep.point);
  // Stop a skin width short measured along the surface normal, not along the
  // motion: an oblique approach would otherwise end up too close.
  const float facing = std::max(-Vector3::Dot(dir, out.normal), 0.1f);
  return std::clamp(sweep.m_closestHitFraction * cast - skin / facing, 0.0f, length);
}

void WorldImpl::Depenetrate(ColliderState& s, Vector3& position) {
  btCollisionObject probe;
  probe.setCollisionShape(s.sweepShape.get());
  for (int i = 0; i < DepenetrationIterations; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    if (searching_) {
      btVector3 lo, hi;
      probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
      NoteSearched(lo, hi);
    }
    PenetrationTest test(*this, world_, s, probe);
    world_.contactTest(&probe, test);
    if (test.deepest > -1e-4f || test.push.length2() == 0) return;
    position += FromBt(test.push.normalized()) * (1e-4f - test.deepest);
  }
}

void WorldImpl::NoteSearched(const btVector3& lo, const btVector3& hi) {
  searching_->lo.setMin(lo);
  searching_->hi.setMax(hi);
}

void WorldImpl::ObjectsMet(const ColliderState& self, ObjectsSeen& met) {
  struct Collect final : btBroadphaseAabbCallback {
    Collect(const ColliderState& s, ObjectsSeen& m) : self(s), met(m) {}
    bool process(const btBroadphaseProxy* proxy) override {
      if (const Proxy* p = ProxyOf(proxy); p && p != &self) met.emplace_back(p, p->id);
      return true;
    }
    const ColliderState& self;
    ObjectsSeen& met;
  } collect(self, met);
  met.clear();
  broadphase_.aabbTest(self.standing.lo, self.standing.hi, collect);
  std::sort(met.begin(), met.end());
}

// What a move finds depends only on the objects its queries reach; when none
// of those changed and no other came within reach, it finds the same again
// (the broad phase's order among them, which may change, decides only exact ties).
bool WorldImpl::StillStands(ColliderState& self) {
  ColliderState::StandingMove& kept = self.standing;
  if (kept.revision == revision_) return true;
  ObjectsMet(self, metScratch_);
  return SameObjectsSince(kept.met, kept.revision);
}

CollisionFlags WorldImpl::MoveCharacter(CharacterBody& body, const Vector3& motion) {
  ColliderState* state = body.state_;
  if (!state) return CollisionFlags::None;
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
    return CollisionFlags::None;
  SyncIfChanged();
  ColliderState& s = *state;

  const float skin = std::clamp(body.skinWidth_, MinSkin, 0.5f * s.geometry.radius);
  const float walkable = std::cos(body.slopeLimit_ * Mathf::Deg2Rad);
  const Vector3 start = s.geometry.center;
  // The same move from the same place among the same things ends the same:
  // a player standing still feels for the ground every frame.
  ColliderState::StandingMove& kept = s.standing;
  if (kept.kept && kept.rules == rulesRevision_ && ExactlyEqual(kept.center, start) &&
      ExactlyEqual(kept.motion, motion) && kept.radius == s.geometry.radius &&
      kept.halfHeight == s.geometry.halfHeight && kept.skin == skin && kept.walkable == walkable &&
      kept.stepOffset == body.stepOffset_ && kept.layer == s.layer && kept.grounded == body.grounded_ &&
      StillStands(s)) {
    body.grounded_ = Any(kept.flags, CollisionFlags::Below);
    body.lastFlags_ = kept.flags;
    return kept.flags;
  }
  kept.kept = false;
  kept.lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  kept.hi = -kept.lo;
  searching_ = &kept;
  EnsureSweepShape(s, skin);
  Vector3 pos = start;
  Depenetrate(s, pos);

  const Vector3 lateral(motion.x, 0, motion.z);
  const float up = std::max(motion.y, 0.0f);
  const float down = std::max(-motion.y, 0.0f);
  const float baseBottom = pos.y - s.geometry.halfHeight - s.geometry.radius;

  auto attempt = [&](float stepUp, Vector3& at, CollisionFlags& flags) {
    flags = CollisionFlags::None;
    // Up: the upward motion, and the step height while walking.
    float climbed = 0;
    if (up + stepUp > 0) {
      SweepHit hit;
      const float moved = Sweep(s, at, Vector3::Up(), up + stepUp, skin, hit);
      at.y += moved;
      climbed = std::max(0.0f, moved - up);
      if (hit.hit) flags |= CollisionFlags::Above;
    }

    // Across, sliding along what is in the way. Steep surfaces are slid
    // along as if upright, so they cannot be climbed.
    Vector3 remaining = lateral;
    for (int i = 0; i < SlideIterations; ++i) {
      const float distance = remaining.Magnitude();
      if (distance < 1e-6f) break;
      const Vector3 dir = remaining / distance;
      SweepHit hit;
      const float moved = Sweep(s, at, dir, distance, skin, hit);
      at += dir * moved;
      if (!hit.hit) break;
      flags |= Classify(hit.normal);
      const Vector3 left = dir * (distance - moved);
      Vector3 n = hit.normal;
      if (n.y < walkable) {
        const Vector3 flat(n.x, 0, n.z);
        if (flat.SqrMagnitude() > 1e-8f) n = flat.Normalized();
      }
      remaining = left - n * Vector3::Dot(left, n);
      // Never slide back against the intended direction (corners).
      if (Vector3::Dot(remaining, lateral) <= 0) break;
    }

    // Down: undo the step, apply the downward motion, and look for ground.
    const float drop = climbed + down;
    SweepHit hit;
    const float moved = Sweep(s, at, Vector3::Down(), drop + GroundProbe, skin, hit);
    at.y -= std::min(moved, drop);
    if (hit.hit) flags |= CollisionFlags::Below;
    // Standing on a steep edge is fine only when the edge is low enough to
    // be a step.
    return !(stepUp > 0 && hit.hit && hit.normal.y < walkable && hit.point.y > baseBottom + stepUp + 1e-3f);
  };

  const float stepUp = body.grounded_ && lateral.SqrMagnitude() > 0 ? body.stepOffset_ : 0.0f;
  CollisionFlags flags;
  Vector3 stepped = pos;
  if (attempt(stepUp, stepped, flags) || stepUp == 0) {
    pos = stepped;
  } else {
    attempt(0, pos, flags);
  }
  searching_ = nullptr;

  const Vector3 delta = pos - start;
  if (delta.SqrMagnitude() > 0) s.transform->SetPosition(s.transform->Position() + delta);
  SyncCollider(s);
  if (ExactlyEqual(pos, start)) {
    kept.kept = true;
    kept.revision = Revision();
    kept.rules = rulesRevision_;
    kept.center = start;
    kept.motion = motion;
    kept.radius = s.geometry.radius;
    kept.halfHeight = s.geometry.halfHeight;
    kept.skin = skin;
    kept.walkable = walkable;
    kept.stepOffset = body.stepOffset_;
    kept.layer = s.layer;
    kept.grounded = body.grounded_;
    kept.flags = flags;
    const btVector3 margin(SearchMargin, SearchMargin, SearchMargin);
    kept.lo -= margin;
    kept.hi += margin;
    ObjectsMet(s, kept.met);
  }
  body.grounded_ = Any(flags, CollisionFlags::Below);
  body.lastFlags_ = flags;
  return flags;
}

}  // namespace engine::detail
