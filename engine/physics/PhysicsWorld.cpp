#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : impl_(std::make_unique<detail::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AfterFixedUpdate(float dt) { impl_->Step(dt); }
void PhysicsWorld::SimulationStepOnly(float dt) { impl_->SimulationStepOnly(dt); }

uint64_t PhysicsWorld::SceneryRevision() const { return impl_->SceneryRevision(); }
int PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }
int PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }
int PhysicsWorld::BulletObjectCount() { return impl_->BulletObjectCount(); }

}  // namespace engine

namespace engine::detail {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b))); }

bool SameShape(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.kind == b.kind && a.axis == b.axis && Near(a.radius, b.radius) && Near(a.halfHeight, b.halfHeight) &&
         Near(a.halfExtents.x, b.halfExtents.x) && Near(a.halfExtents.y, b.halfExtents.y) &&
         Near(a.halfExtents.z, b.halfExtents.z);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-6f;
}

template <class Pair>
void SortByKey(std::vector<Pair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

// Adds the pairs of `previous` that `keep` holds to `found`, both in key order.
template <class Pair, class Keep>
void MergeKept(std::vector<Pair>& found, const std::vector<Pair>& previous, Keep&& keep) {
  std::vector<Pair> kept;
  for (const Pair& p : previous)
    if (keep(p)) kept.push_back(p);
  if (kept.empty()) return;
  std::vector<Pair> fresh = std::move(found);
  found.clear();
  found.reserve(fresh.size() + kept.size());
  std::merge(fresh.begin(), fresh.end(), kept.begin(), kept.end(), std::back_inserter(found),
             [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

// Calls `hook` on every component of `go`; an exception is logged and the
// next component still gets the event.
template <class Hook>
void SendToComponents(GameObject* go, const char* what, Hook&& hook) {
  if (!go) return;
  const auto& components = go->Components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    try {
      hook(*c);
    } catch (const std::exception& e) {
      Log::Error(std::string(what) + " of " + c->TypeName() + " on \"" + go->name + "\" failed: " + e.what());
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ filters

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  return world_.PairAllowed(ProxyOf(proxy0), ProxyOf(proxy1));
}

btScalar Solver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
  struct Key {
    uint32_t lo, hi;
    int partLo, partHi;
    auto operator<=>(const Key&) const = default;
  };
  auto keyOf = [](const btPersistentManifold* m) {
    const Proxy* a = ProxyOf(m->getBody0());
    const Proxy* b = ProxyOf(m->getBody1());
    const uint32_t ia = a ? a->id : 0, ib = b ? b->id : 0;
    int pa = -1, pb = -1;
    if (m->getNumContacts() > 0) {
      pa = m->getContactPoint(0).m_index0;
      pb = m->getContactPoint(0).m_index1;
    }
    return ia <= ib ? Key{ia, ib, pa, pb} : Key{ib, ia, pb, pa};
  };
  std::stable_sort(manifolds, manifolds + numManifolds,
                   [&](const btPersistentManifold* x, const btPersistentManifold* y) { return keyOf(x) < keyOf(y); });
  return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                         numConstraints, info, debugDrawer, dispatcher);
}

Dispatcher::Dispatcher(const WorldImpl& world, btCollisionConfiguration* config)
    : btCollisionDispatcher(config), world_(world) {
  setNearCallback(&Dispatcher::NearCallback);
}

// A pair met before whose sides have not changed since would find the same
// contacts again: boxes lying in a trigger volume or beside the standing
// player cost nothing.
void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const WorldImpl& world = static_cast<Dispatcher&>(dispatcher).world_;
  const Proxy* a = ProxyOf(pair.m_pProxy0);
  const Proxy* b = ProxyOf(pair.m_pProxy1);
  if (pair.m_algorithm && a && b && world.Unchanged(*a) && world.Unchanged(*b)) return;
  defaultNearCallback(pair, dispatcher, info);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  constexpr int PredictedAtRest = 1;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // Damping leaves no speed at none, and the prediction from a pose at rest is the same every time.
    const bool atRest =
        !body->isActive() && body->getLinearVelocity().isZero() && body->getAngularVelocity().isZero();
    if (atRest && body->getUserIndex2() == PredictedAtRest) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    body->setUserIndex2(atRest ? PredictedAtRest : 0);
  }
}

bool WorldImpl::Unchanged(const Proxy& p) const {
  if (p.changedStep >= steps_) return false;
  const BodyState* b = p.kind == Proxy::Kind::Body ? static_cast<const BodyState*>(&p) : nullptr;
  // An awake body moves in every step.
  return !b || !b->bullet->isActive();
}

bool Dispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
  Proxy* a = ProxyOf(body0);
  Proxy* b = ProxyOf(body1);
  if (!a || !b) return false;
  const ColliderState* ca = AsCollider(a);
  const ColliderState* cb = AsCollider(b);
  // Moving colliders and resting bodies sleep in Bullet (see AddToBullet),
  // but their trigger contacts stay current as if they were awake.
  const bool bodyInTrigger = (AsBody(a) && cb && cb->trigger) || (AsBody(b) && ca && ca->trigger);
  if (!bodyInTrigger && !world_.LayersCollide(a->layer, b->layer)) return false;
  if (bodyInTrigger || (ca && ca->Moving()) || (cb && cb->Moving()))
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
  return btCollisionDispatcher::needsCollision(body0, body1);
}

// Which pairs the broad phase keeps. Fixed scenery never pairs with fixed
// scenery, so thousands of static colliders cost nothing per step.
bool WorldImpl::PairAllowed(const Proxy* a, const Proxy* b) const {
  if (!a || !b || a == b) return false;
  const auto* ca = a->kind == Proxy::Kind::Collider ? static_cast<const ColliderState*>(a) : nullptr;
  const auto* cb = b->kind == Proxy::Kind::Collider ? static_cast<const ColliderState*>(b) : nullptr;
  const auto* ba = a->kind == Proxy::Kind::Body ? static_cast<const BodyState*>(a) : nullptr;
  const auto* bb = b->kind == Proxy::Kind::Body ? static_cast<const BodyState*>(b) : nullptr;
  // A body's solids meet trigger volumes through its compound, each on its
  // own layer: the contacts are sorted out child by child.
  if (const BodyState* body = ba ? ba : bb; body && (ca ? ca : cb) && (ca ? ca : cb)->trigger)
    return (ca ? ca : cb)->body != body && body->HasSolids();
  if (!LayersCollide(a->layer, b->layer)) return false;
  if (ca && cb) {
    // Trigger contacts need a body (or the character) on one side.
    if (!ca->trigger && !cb->trigger) return false;
    if (!ca->Moving() && !cb->Moving()) return false;
    return !(ca->body && ca->body == cb->body);
  }
  if (ba && bb) return (ba->dynamic || bb->dynamic) && ba->HasSolids() && bb->HasSolids();
  const BodyState* body = ba ? ba : bb;
  const ColliderState* collider = ca ? ca : cb;
  // A dynamic body collides with fixed solids and with the character.
  return body->dynamic && body->HasSolids() && !collider->trigger && !collider->body;
}

// ------------------------------------------------------------------ pair cache

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (getNumOverlappingPairs() != before) {
    Proxy* pa = ProxyOf(a);
    Proxy* pb = ProxyOf(b);
    if (pa && pb) {
      pa->partners.push_back(b);
      pb->partners.push_back(a);
    } else {
      untracked_ = true;
    }
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  if (getNumOverlappingPairs() != before) {
    auto forget = [](btBroadphaseProxy* self, btBroadphaseProxy* other) {
      Proxy* p = ProxyOf(self);
      if (!p) return;
      auto& list = p->partners;
      if (auto it = std::find(list.begin(), list.end(), other); it != list.end()) {
        *it = list.back();
        list.pop_back();
      }
    };
    forget(a, b);
    forget(b, a);
  }
  return info;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  Proxy* p = ProxyOf(proxy);
  if (untracked_ || !p) {
    btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    return;
  }
  for (btBroadphaseProxy* other : p->partners)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  Proxy* p = ProxyOf(proxy);
  if (untracked_ || !p) {
    btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    return;
  }
  const std::vector<btBroadphaseProxy*> others = std::move(p->partners);
  p->partners.clear();
  for (btBroadphaseProxy* other : others) removeOverlappingPair(proxy, other, dispatcher);
}

// ------------------------------------------------------------------ broad phase

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy =
      btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  Track(proxy);
  return proxy;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (BodyState* b = AsBody(ProxyOf(proxy)); b && b->bodyLeaf) {
    bodies_.remove(b->bodyLeaf);
    b->bodyLeaf = nullptr;
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  Track(proxy);
}

// Bullet's leaf of a body changes only here and when it moves to the tree of
// still objects, where it shrinks to the body's box.
void Broadphase::Track(btBroadphaseProxy* proxy) {
  BodyState* b = AsBody(ProxyOf(proxy));
  if (!b) return;
  btDbvtVolume volume = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
  if (!b->bodyLeaf)
    b->bodyLeaf = bodies_.insert(volume, proxy);
  else if (!b->bodyLeaf->volume.Contain(volume))
    bodies_.update(b->bodyLeaf, volume);
}

// ------------------------------------------------------------------ change notification

void ColliderState::LayerChanged() {
  world->NoteLayerChange();
  TransformChanged();
}

void BodyState::LayerChanged() {
  world->NoteLayerChange();
  TransformChanged();
}

void ColliderState::TransformChanged() {
  if (InCompoundOnly()) {
    poseStale = true;
    // Carried along by its body's step: nothing about it changed but where it is.
    if (world->WritingBack() == body) return;
  }
  world->QueueSync(*this);
}

ColliderState& WorldImpl::Fresh(ColliderState& s) {
  if (!s.poseStale) return s;
  s.poseStale = false;
  s.geometry = s.collider->Geometry();
  const btTransform t(ToBt(s.geometry.rotation), ToBt(s.geometry.center));
  s.bullet.setWorldTransform(t);
  s.bullet.setInterpolationWorldTransform(t);
  return s;
}

ColliderState* WorldImpl::SolidAt(const BodyState& b, int child) {
  if (child >= 0 && child < static_cast<int>(b.solids.size())) return b.solids[static_cast<size_t>(child)];
  return b.direct && !b.solids.empty() ? b.solids.front() : nullptr;
}

void BodyState::TransformChanged() {
  if (world->WritingBack() != this) world->QueueSync(*this);
}

void WorldImpl::QueueSync(ColliderState& s) {
  if (s.queued) return;
  s.queued = true;
  syncColliders_.push_back(&s);
}

void WorldImpl::QueueSync(BodyState& b) {
  if (b.syncQueued) return;
  b.syncQueued = true;
  syncBodies_.push_back(&b);
}

// ------------------------------------------------------------------ world

WorldImpl::WorldImpl()
    : dispatcher_(*this, &config_),
      broadphase_(&pairs_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_),
      filter_(*this) {
  layerMatrix_.fill(~0u);
  world_.setGravity(btVector3(0, -9.81f, 0));
  // Only moving things need their boxes refreshed every step.
  world_.setForceUpdateAllAabbs(false);
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
}

WorldImpl::~WorldImpl() {
  for (auto& b : bodies_) {
    if (Transform* t = b->watched.Get()) t->Unwatch(*b);
    RemoveFromBullet(*b);
    b->rigidbody->state_ = nullptr;
  }
  for (auto& s : colliders_) {
    if (Transform* t = s->watched.Get()) t->Unwatch(*s);
    RemoveFromBullet(*s);
    s->collider->state_ = nullptr;
  }
}

void WorldImpl::SetLayersCollide(int a, int b, bool collide) {
  a &= 31;
  b &= 31;
  const bool now = LayersCollide(a, b);
  if (now == collide) return;
  if (collide) {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
  ++rulesRevision_;
  // Pairs made before are sorted out again; a world with nothing in it yet
  // (a scene setting up its layers) has none.
  if (!colliders_.empty() || !bodies_.empty()) refilterAll_ = true;
}

void WorldImpl::SetGravity(const Vector3& gravity) {
  FlushCompounds();
  world_.setGravity(ToBt(gravity));
  for (auto& b : bodies_)
    if (b->dynamic && b->rigidbody->useGravity_) {
      b->bullet->setGravity(ToBt(gravity));
      b->bullet->activate(true);
    }
}

// ------------------------------------------------------------------ bullet membership

void WorldImpl::AddToBullet(ColliderState& s) {
  if (s.InCompoundOnly()) return;
  int flags = s.bullet.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                               btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
  flags |= s.Moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.bullet.setCollisionFlags(flags);
  world_.addCollisionObject(&s.bullet, 1, -1);
  if (!s.Moving()) NoteFixedAdded();
  // Every collider sleeps in Bullet: the step then neither refreshes its box
  // (moving ones are refreshed here as they move) nor lets the character
  // keep the bodies around it awake (see KinematicMoved). The dispatcher
  // keeps the contacts of moving ones current.
  s.bullet.forceActivationState(ISLAND_SLEEPING);
  s.inBullet = true;
  Touched(s);
}

void WorldImpl::AddToBullet(BodyState& b) {
  world_.addRigidBody(b.bullet.get(), 1, -1);
  if (!b.dynamic)
    KinematicMoved(b);
  else if (b.killed)
    b.bullet->forceActivationState(DISABLE_SIMULATION);
  else if (b.supportUnchecked)
    PutToSleep(*b.bullet);
  else {
    b.bullet->forceActivationState(ACTIVE_TAG);
    b.bullet->activate(true);
  }
  b.inBullet = true;
  Touched(b);
}

void WorldImpl::RemoveFromBullet(Proxy& p) {
  if (!p.inBullet) return;
  ++revision_;
  if (auto* s = AsCollider(&p))
    world_.removeCollisionObject(&s->bullet);
  else if (auto* b = AsBody(&p)) {
    world_.removeRigidBody(b->bullet.get());
    if (b->pushing) std::erase(pushing_, b);
    b->pushing = false;
  }
  p.inBullet = false;
}

void WorldImpl::Readd(Proxy& p) {
  RemoveFromBullet(p);
  if (auto* s = AsCollider(&p))
    AddToBullet(*s);
  else if (auto* b = AsBody(&p))
    AddToBullet(*b);
}

void WorldImpl::ReaddAll() {
  // Dropping every pair in one pass first spares each removal its own.
  struct DropAll final : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
  } drop;
  broadphase_.getOverlappingPairCache()->processAllOverlappingPairs(&drop, &dispatcher_);
  for (auto& s : colliders_) Readd(*s);
  for (auto& b : bodies_) Readd(*b);
}

// ------------------------------------------------------------------ colliders

void WorldImpl::BuildShape(ColliderState& s) {
  const ColliderGeometry& g = s.geometry;
  constexpr float tiny = 1e-3f;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const Vector3 h(std::max(g.halfExtents.x, tiny), std::max(g.halfExtents.y, tiny),
                      std::max(g.halfExtents.z, tiny));
      s.shape = std::make_unique<btBoxShape>(ToBt(h));
      break;
    }
    case ColliderGeometry::Kind::Sphere: s.shape = std::make_unique<btSphereShape>(std::max(g.radius, tiny)); break;
    case ColliderGeometry::Kind::Capsule: {
      const float r = std::max(g.radius, tiny);
      const float h = 2.0f * g.halfHeight;
      if (g.axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (g.axis == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
  }
  s.bullet.setCollisionShape(s.shape.get());
}

BodyState* WorldImpl::FindBody(const Collider& collider) const {
  // Both classes are final: a type compare does what a cast would, without
  // its cost on every move of every collider.
  if (typeid(collider) == typeid(CharacterBody)) return nullptr;
  for (const GameObject* go = collider.GetGameObject(); go; go = go->ParentObject())
    for (const auto& c : go->Components())
      if (Component& component = *c; typeid(component) == typeid(Rigidbody))
        if (auto* rb = static_cast<Rigidbody*>(&component); rb->state_) return rb->state_;
  return nullptr;
}

// Its body is the nearest registered one up its objects: the same objects
// and no body come or gone, the same body. (A new object where an old one
// was holds no body of its own unless one came since.)
bool WorldImpl::BodyMayHaveChanged(ColliderState& s) const {
  std::array<const Transform*, 8> along{};
  size_t n = 0;
  for (const Transform* t = s.transform; t; t = t->Parent()) {
    if (n == along.size()) return true;  // too deep to keep
    along[n++] = t;
  }
  const bool same = along == s.bodySoughtAlong && bodiesRevision_ == s.bodySoughtBodies;
  s.bodySoughtAlong = along;
  s.bodySoughtBodies = bodiesRevision_;
  return !same;
}

void WorldImpl::Attach(ColliderState& s, BodyState* body) {
  auto refreshSolids = [this](BodyState& b) {
    b.solids.clear();
    for (ColliderState* c : b.attached) {
      c->childIndex = c->trigger ? -1 : static_cast<int>(b.solids.size());
      if (!c->trigger) b.solids.push_back(c);
    }
    MarkCompoundDirty(b);
  };
  if (s.body) {
    std::erase(s.body->attached, &s);
    refreshSolids(*s.body);
  }
  s.body = body;
  s.childIndex = -1;
  if (body) {
    body->attached.push_back(&s);
    refreshSolids(*body);
  }
}

namespace {

// The newest own version of the transforms from a solid up to its body's.
uint64_t VersionBelow(const Transform* solid, const Transform* body) {
  uint64_t v = 0;
  for (const Transform* t = solid; t && t != body; t = t->Parent()) v = std::max(v, t->OwnVersion());
  return v;
}

}  // namespace

void WorldImpl::PlaceCollider(ColliderState& s) {
  Fresh(s);
  if (s.body) {
    s.placedAlong = VersionBelow(s.transform, s.body->transform);
    s.placedBodyScale = s.body->transform->LossyScale();
  }
  const btTransform t(ToBt(s.geometry.rotation), ToBt(s.geometry.center));
  if (!(s.bullet.getWorldTransform() == t)) Touched(s);
  s.bullet.setWorldTransform(t);
  s.bullet.setInterpolationWorldTransform(t);
  if (!s.body || s.trigger) return;
  const btTransform relative = PoseOf(*s.body->transform).inverse() * t;
  if (SameTransform(relative, s.relative)) return;
  s.relative = relative;
  BodyState& b = *s.body;
  if (!b.compoundDirty && !b.direct && s.childIndex >= 0 && s.childIndex < b.compound->getNumChildShapes()) {
    b.compound->updateChildTransform(s.childIndex, relative, true);
    Touched(b);
    if (b.inBullet) world_.updateSingleAabb(b.bullet.get());
  } else {
    MarkCompoundDirty(b);
  }
}

btDbvtVolume WorldImpl::WakeBounds(const btCollisionObject& object) {
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  return btDbvtVolume::FromMM(lo - margin, hi + margin);
}

void WorldImpl::WakeBodiesNear(const btCollisionObject& object) {
  const btDbvtVolume bounds = WakeBounds(object);
  WakeBodiesMeeting(bounds, bounds);
}

void WorldImpl::WakeBodiesMeeting(const btDbvtVolume& a, const btDbvtVolume& b) {
  broadphase_.ForEachBodyMeeting(a, b, [](BodyState& body) {
    if (body.dynamic && !body.killed) body.bullet->activate(true);
  });
}

void WorldImpl::AddCollider(Collider& collider) {
  if (collider.state_) return;
  BodyState* body = FindBody(collider);
  // The colliders of a body switched on together (a box and its goods)
  // join its compound before it is rebuilt, once.
  FlushCompoundsBut(body);
  auto owned = std::make_unique<ColliderState>();
  ColliderState& s = *owned;
  s.world = this;
  s.id = nextId_++;
  s.collider = &collider;
  s.character = dynamic_cast<CharacterBody*>(&collider);
  s.object = collider.GetGameObject();
  s.transform = collider.GetTransform();
  s.layer = s.object->Layer();
  s.trigger = collider.IsTrigger();
  s.bullet.setUserPointer(static_cast<Proxy*>(&s));
  s.bullet.setFriction(Friction);
  s.bullet.setRestitution(0);
  s.geometry = collider.Geometry();
  BuildShape(s);
  s.slot = colliders_.size();
  collider.state_ = &s;
  colliders_.push_back(std::move(owned));

  Attach(s, body);
  PlaceCollider(s);
  s.syncedVersion = s.transform->Version();
  s.watched = s.transform;
  s.transform->Watch(s);
  NoteScenery(s);
  AddToBullet(s);
  if (s.Holds()) WakeBodiesNear(s.bullet);
  FlushCompoundsBut(body);
}

void WorldImpl::EraseCollider(ColliderState& s) {
  NoteScenery(s);
  if (Transform* t = s.watched.Get()) t->Unwatch(s);
  if (s.queued) std::erase(syncColliders_, &s);
  RemoveFromBullet(s);
  if (s.body) Attach(s, nullptr);
  // A body's compound may still point at the shape until it is rebuilt.
  if (s.shape) retiredShapes_.push_back(std::move(s.shape));
  s.collider->state_ = nullptr;
  const size_t slot = s.slot;
  colliders_[slot] = std::move(colliders_.back());
  colliders_[slot]->slot = slot;
  colliders_.pop_back();
}

void WorldImpl::RemoveCollider(Collider& collider) {
  FlushCompounds();
  ColliderState* s = collider.state_;
  if (!s) return;
  Events exits = TakePairsOf(*s);
  if (s->Holds()) WakeBodiesNear(s->bullet);
  EraseCollider(*s);
  FlushCompounds();
  Deliver(exits);
}

void WorldImpl::ForgetCollider(Collider& collider) {
  FlushCompounds();
  ColliderState* s = collider.state_;
  if (!s) return;
  std::erase_if(triggerPairs_, [&](const StoredTrigger& p) { return p.a == s || p.b == s; });
  std::erase_if(contactPairs_, [&](const StoredContact& p) { return p.a == s || p.b == s; });
  EraseCollider(*s);
  FlushCompounds();
}

void WorldImpl::ColliderChanged(Collider& collider) {
  FlushCompounds();
  if (!collider.state_) return;
  collider.state_->shapeDirty = true;
  NoteScenery(*collider.state_);
  shapesChanged_ = true;
  QueueSync(*collider.state_);
}

void WorldImpl::SyncCollider(ColliderState& s) {
  bool readd = false;
  if (const int layer = s.object->Layer(); layer != s.layer) {
    s.layer = layer;
    readd = true;
    // A body's solid is not added again, yet the queries see its new layer from now on.
    NoteLayerChange();
  }
  if (const bool trigger = s.collider->IsTrigger(); trigger != s.trigger) {
    s.trigger = trigger;
    if (s.body) Attach(s, s.body);  // the body's solids change
    readd = true;
  }
  const uint64_t version = s.transform->Version();
  const bool moved = version != s.syncedVersion;
  if (!moved && !s.shapeDirty && !readd) return;

  // Reparenting may have moved it under another body.
  if (moved && !s.character && BodyMayHaveChanged(s)) {
    if (BodyState* body = FindBody(*s.collider); body != s.body) {
      Attach(s, body);
      readd = true;
    }
  }
  // Moved with its body only: it lies in the body as it lay.
  if (s.InCompoundOnly() && !readd && !s.shapeDirty && VersionBelow(s.transform, s.body->transform) == s.placedAlong &&
      ExactlyEqual(s.body->transform->LossyScale(), s.placedBodyScale)) {
    s.poseStale = true;
    s.syncedVersion = version;
    return;
  }
  const bool holds = s.Holds() && s.inBullet;
  // Whatever rested on it at the old place or lies at the new one; waking is
  // the same whichever comes first, so both places take one search.
  const btDbvtVolume before = holds ? WakeBounds(s.bullet) : btDbvtVolume{};

  const ColliderGeometry g = s.collider->Geometry();
  const bool reshape = s.shapeDirty || !SameShape(g, s.geometry);
  s.geometry = g;
  s.poseStale = false;
  if (reshape) {
    retiredShapes_.push_back(std::move(s.shape));
    BuildShape(s);
    readd = true;
    if (s.body) MarkCompoundDirty(*s.body);
  }
  PlaceCollider(s);
  if (readd)
    Readd(s);
  else if (s.inBullet)
    world_.updateSingleAabb(&s.bullet);
  if (holds) WakeBodiesMeeting(before, WakeBounds(s.bullet));
  s.syncedVersion = version;
  s.shapeDirty = false;
}

// ------------------------------------------------------------------ bodies

void WorldImpl::ApplyBodySettings(BodyState& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.bullet;
  if (b.dynamic) {
    btVector3 inertia(0, 0, 0);
    if (b.HasSolids())
      b.bullet->getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * rb.mass_);
    // Flat boxes would get no inertia about some axis.
    const float least = 1e-4f * rb.mass_;
    inertia.setMax(btVector3(least, least, least));
    body.setMassProps(rb.mass_, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  body.updateInertiaTensor();
  body.setDamping(std::clamp(1.0f - std::exp(-rb.drag_), 0.0f, 1.0f),
                  std::clamp(1.0f - std::exp(-rb.angularDrag_), 0.0f, 1.0f));
  body.setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
  body.setFlags(rb.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity_ && b.dynamic ? world_.getGravity() : btVector3(0, 0, 0));
}

void WorldImpl::RebuildCompound(BodyState& b) {
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
  for (ColliderState* c : b.solids) compound->addChildShape(c->relative, c->shape.get());
  RemoveFromBullet(b);
  b.direct = b.solids.size() == 1 && SameTransform(b.solids[0]->relative, btTransform::getIdentity());
  b.bullet->setCollisionShape(b.direct ? static_cast<btCollisionShape*>(b.solids[0]->shape.get()) : compound.get());
  b.compound = std::move(compound);
  b.compoundDirty = false;
  ApplyBodySettings(b);
  AddToBullet(b);
}

void WorldImpl::MarkCompoundDirty(BodyState& b) {
  b.compoundDirty = true;
  if (b.queued) return;
  b.queued = true;
  dirtyBodies_.push_back(&b);
}

void WorldImpl::KinematicMoved(BodyState& b) {
  b.movedStep = steps_ + 1;
  if (b.pushing) return;
  b.pushing = true;
  b.bullet->forceActivationState(DISABLE_DEACTIVATION);
  pushing_.push_back(&b);
}

void WorldImpl::RestKinematicBodies() {
  std::erase_if(pushing_, [this](BodyState* b) {
    if (b->movedStep >= steps_) return false;
    b->pushing = false;
    // Asleep, Bullet would keep the velocity of its last move.
    b->bullet->setLinearVelocity(btVector3(0, 0, 0));
    b->bullet->setAngularVelocity(btVector3(0, 0, 0));
    b->bullet->forceActivationState(ISLAND_SLEEPING);
    return true;
  });
}

void WorldImpl::SleepOnceAtRest(BodyState& b) {
  b.rigidbody->sleepOnceAtRest_ = false;
  if (!b.dynamic || b.killed) return;
  if (!b.supportUnchecked) resting_.push_back(&b);
  b.supportUnchecked = true;
  if (b.inBullet) PutToSleep(*b.bullet);
}

void WorldImpl::PutToSleep(btRigidBody& body) {
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

// Bodies put back where they lay sleep there, even if something woke them
// meanwhile (scenery put back beside them); one with nothing under it was
// put in the air and falls. A pile put back in the air falls whole: Bullet
// wakes the sleepers of an island with an awake body in it.
void WorldImpl::SettleRestingBodies() {
  if (resting_.empty()) return;
  std::vector<BodyState*> resting;
  resting.swap(resting_);
  for (BodyState* b : resting) {
    b->supportUnchecked = false;
    if (!b->dynamic || b->killed || !b->inBullet) continue;
    if (Supported(*b))
      PutToSleep(*b->bullet);
    else
      b->bullet->activate(true);
  }
}

void WorldImpl::FlushCompounds() {
  if (!dirtyBodies_.empty()) {
    std::vector<BodyState*> dirty;
    dirty.swap(dirtyBodies_);
    for (BodyState* b : dirty) {
      b->queued = false;
      if (b->compoundDirty) RebuildCompound(*b);
    }
  }
  retiredShapes_.clear();
}

void WorldImpl::FlushCompoundsBut(BodyState* pending) {
  // Only the last one queued waits: the others are rebuilt in the order
  // they would have been, so Bullet meets every object in the same order.
  if (pending && !dirtyBodies_.empty() && dirtyBodies_.back() == pending) {
    dirtyBodies_.pop_back();
    FlushCompounds();
    dirtyBodies_.push_back(pending);
    return;
  }
  FlushCompounds();
}

void WorldImpl::AddBody(Rigidbody& rigidbody) {
  if (rigidbody.state_) return;
  FlushCompounds();
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.world = this;
  b.id = nextId_++;
  b.rigidbody = &rigidbody;
  b.object = rigidbody.GetGameObject();
  b.transform = rigidbody.GetTransform();
  b.layer = b.object->Layer();
  b.dynamic = !rigidbody.isKinematic_;
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass_, nullptr, b.compound.get(),
                                                btVector3(1, 1, 1) * (0.1f * rigidbody.mass_));
  info.m_friction = Friction;
  info.m_restitution = 0;
  b.bullet = std::make_unique<btRigidBody>(info);
  b.bullet->setUserPointer(static_cast<Proxy*>(&b));
  b.bullet->setCenterOfMassTransform(PoseOf(*b.transform));
  b.syncedVersion = b.transform->Version();
  b.watched = b.transform;
  b.transform->Watch(b);
  b.slot = bodies_.size();
  rigidbody.state_ = &b;
  ++bodiesRevision_;
  bodies_.push_back(std::move(owned));
  if (rigidbody.sleepOnceAtRest_) SleepOnceAtRest(b);

  // Colliders in its hierarchy now move with the nearest body.
  b.object->ForEachInHierarchy([&](GameObject* go) {
    for (const auto& c : go->Components()) {
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (!collider || !collider->state_ || collider->state_->character) continue;
      ColliderState& s = *collider->state_;
      if (BodyState* nearest = FindBody(*collider); nearest != s.body) {
        Attach(s, nearest);
        s.relative = btTransform::getIdentity();
        PlaceCollider(s);
        Readd(s);
      }
    }
  });
  MarkCompoundDirty(b);
  FlushCompoundsBut(&b);
  if (b.dynamic) {
    b.bullet->setLinearVelocity(ToBt(rigidbody.velocity_));
    b.bullet->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
  }
}

void WorldImpl::EraseBody(BodyState& b, bool reattach) {
  if (Transform* t = b.watched.Get()) t->Unwatch(b);
  if (b.syncQueued) std::erase(syncBodies_, &b);
  if (b.supportUnchecked) std::erase(resting_, &b);
  RemoveFromBullet(b);
  b.rigidbody->state_ = nullptr;
  ++bodiesRevision_;
  const auto attached = b.attached;
  for (ColliderState* c : attached) {
    Attach(*c, nullptr);
    if (!reattach) continue;
    if (BodyState* nearest = FindBody(*c->collider)) Attach(*c, nearest);
    c->relative = btTransform::getIdentity();
    PlaceCollider(*c);
    Readd(*c);
  }
  // Detaching above queued it again.
  if (b.queued) std::erase(dirtyBodies_, &b);
  const size_t slot = b.slot;
  bodies_[slot] = std::move(bodies_.back());
  bodies_[slot]->slot = slot;
  bodies_.pop_back();
}

void WorldImpl::RemoveBody(Rigidbody& rigidbody) {
  FlushCompounds();
  BodyState* b = rigidbody.state_;
  if (!b) return;
  Events exits = TakePairsOf(*b);
  if (b->inBullet && b->HasSolids()) WakeBodiesNear(*b->bullet);
  if (b->dynamic) {
    // Kept for when the body comes back.
    rigidbody.velocity_ = FromBt(b->bullet->getLinearVelocity());
    rigidbody.angularVelocity_ = FromBt(b->bullet->getAngularVelocity());
  }
  EraseBody(*b, true);
  FlushCompounds();
  Deliver(exits);
}

void WorldImpl::ForgetBody(Rigidbody& rigidbody) {
  FlushCompounds();
  BodyState* b = rigidbody.state_;
  if (!b) return;
  std::erase_if(contactPairs_, [&](const StoredContact& p) { return p.a == b || p.b == b; });
  EraseBody(*b, false);
  FlushCompounds();
}

void WorldImpl::BodyModeChanged(Rigidbody& rigidbody) {
  FlushCompounds();
  BodyState* b = rigidbody.state_;
  if (!b || b->dynamic == !rigidbody.isKinematic_) return;
  RemoveFromBullet(*b);
  b->dynamic = !rigidbody.isKinematic_;
  b->killed = false;  // the game has taken it in hand
  b->bullet->setCenterOfMassTransform(PoseOf(*b->transform));
  b->syncedVersion = b->transform->Version();
  ApplyBodySettings(*b);
  if (b->dynamic) {
    b->bullet->setLinearVelocity(ToBt(rigidbody.velocity_));
    b->bullet->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
  }
  AddToBullet(*b);
  if (b->HasSolids()) WakeBodiesNear(*b->bullet);
}

void WorldImpl::BodySettingsChanged(Rigidbody& rigidbody) {
  FlushCompounds();
  BodyState* b = rigidbody.state_;
  if (!b) return;
  ApplyBodySettings(*b);
  if (b->dynamic && !b->killed) b->bullet->activate(true);
}

btRigidBody* WorldImpl::BulletBody(const Rigidbody& rigidbody) const {
  return rigidbody.state_ ? rigidbody.state_->bullet.get() : nullptr;
}

void WorldImpl::SyncBody(BodyState& b) {
  if (const int layer = b.object->Layer(); layer != b.layer) {
    b.layer = layer;
    if (b.inBullet) Readd(b);
  }
  const uint64_t version = b.transform->Version();
  if (version == b.syncedVersion) return;
  // Whatever rested on or against it at the old place must not hang there.
  if (b.inBullet && b.HasSolids()) WakeBodiesNear(*b.bullet);
  const btVector3 from = b.bullet->getWorldTransform().getOrigin();
  const btTransform to = PoseOf(*b.transform);
  if (!(to == b.bullet->getWorldTransform())) Touched(b);
  b.bullet->setCenterOfMassTransform(to);
  DynamicsWorld::Moved(*b.bullet);
  // Bullet gives a kinematic body the velocity of its move, to push with; a
  // jump (a box taken into the hands, an agent put back on the mesh) is a
  // teleport, and at that speed it flung what lay beside it out of the world.
  if (!b.dynamic && (b.bullet->getWorldTransform().getOrigin() - from).length() > TeleportDistance)
    b.bullet->setInterpolationWorldTransform(b.bullet->getWorldTransform());
  if (b.killed) {
    // Put back into the world by the game: simulate again.
    b.killed = false;
    if (b.dynamic && b.inBullet) b.bullet->forceActivationState(ACTIVE_TAG);
  }
  if (b.dynamic)
    b.bullet->activate(true);
  else if (b.inBullet)
    KinematicMoved(b);
  if (b.inBullet) {
    world_.updateSingleAabb(b.bullet.get());
    if (b.HasSolids()) WakeBodiesNear(*b.bullet);
  }
  b.syncedVersion = version;
}

// ------------------------------------------------------------------ frame

void WorldImpl::SyncAll() {
  FlushCompounds();
  if (refilterAll_) {
    refilterAll_ = false;
    ReaddAll();
  }
  // Nothing below moves a transform, so nothing queues meanwhile.
  auto bySlot = [](const Proxy* a, const Proxy* b) { return a->slot < b->slot; };
  std::vector<ColliderState*> colliders;
  colliders.swap(syncColliders_);
  std::sort(colliders.begin(), colliders.end(), bySlot);
  for (ColliderState* s : colliders) {
    s->queued = false;
    SyncCollider(*s);
  }
  std::vector<BodyState*> bodies;
  bodies.swap(syncBodies_);
  std::sort(bodies.begin(), bodies.end(), bySlot);
  for (BodyState* b : bodies) {
    b->syncQueued = false;
    SyncBody(*b);
  }
  FlushCompounds();
  shapesChanged_ = false;
}

void WorldImpl::SyncIfChanged() {
  FlushCompounds();
  // A layer change alone waits for the step: queries read layers live.
  const uint64_t moves = Transform::Changes();
  const bool moved = moves != movesSeen_;
  movesSeen_ = moves;
  if (moved || shapesChanged_ || refilterAll_) SyncAll();
}

void WorldImpl::RebuildTrees() {
  // Bullet's own rebuild pairs the last 128 leaves of every branch by trying
  // all pairs, which at thousands of leaves costs tens of milliseconds; split
  // down to a few leaves the tree is as good for the shop's boxes and rays.
  constexpr int BottomUpLeaves = 8;
  broadphase_.m_sets[0].optimizeTopDown(BottomUpLeaves);
  broadphase_.m_sets[1].optimizeTopDown(BottomUpLeaves);
}

void WorldImpl::OptimizeTreesIfDue(bool afterStep) {
  // A rebuild costs the whole tree: it waits for a share of it to be new, so
  // a big world growing a little at a time is not rebuilt every frame.
  constexpr int BulkAdds = 32;
  const int leaves = broadphase_.m_sets[0].m_leaves + broadphase_.m_sets[1].m_leaves;
  if (fixedAddsPending_ < std::max(BulkAdds, leaves / 4)) return;
  if (!afterStep) {
    // Queries before the next steps get a good tree at once.
    if (!rebuiltForQueries_) RebuildTrees();
    rebuiltForQueries_ = true;
    return;
  }
  // Bullet moves unmoved leaves into its fixed tree one by one during the
  // first two steps after they arrive: rebuild once they are there.
  if (++stepsSinceFixedAdds_ < 2) return;
  RebuildTrees();
  // Bullet's own upkeep of the fixed tree would then reshuffle a good tree.
  broadphase_.m_fixedleft = 0;
  fixedAddsPending_ = 0;
  stepsSinceFixedAdds_ = 0;
  rebuiltForQueries_ = false;
}

void WorldImpl::SimulationStepOnly(float dt) {
  FlushCompounds();
  world_.stepSimulation(dt, 0);
}

void WorldImpl::Step(float dt) {
  SyncAll();
  ++steps_;
  RestKinematicBodies();
  SettleRestingBodies();
  world_.stepSimulation(dt, 0);
  OptimizeTreesIfDue(true);
  broadphase_.OptimizeBodies();

  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyState& b = *bodies_[i];
    if (!b.dynamic || b.killed || !b.inBullet || !b.bullet->isActive()) continue;
    // Moved by this step: whatever puts it to sleep or out of the simulation
    // before the next one, its pairs are looked at again then.
    Touched(b);
    const btTransform& t = b.bullet->getWorldTransform();
    const Vector3 p = FromBt(t.getOrigin());
    if (!(p.y >= KillHeight) || !std::isfinite(p.x) || !std::isfinite(p.z)) {
      b.killed = true;
      b.bullet->setLinearVelocity(btVector3(0, 0, 0));
      b.bullet->setAngularVelocity(btVector3(0, 0, 0));
      b.bullet->forceActivationState(DISABLE_SIMULATION);
      Log::Warning("\"" + b.object->name + "\" fell out of the world and is no longer simulated");
      continue;
    }
    writingBack_ = &b;
    b.transform->SetPositionAndRotation(p, FromBt(t.getRotation()));
    writingBack_ = nullptr;
    b.syncedVersion = b.transform->Version();
  }

  std::vector<StoredTrigger> triggers;
  std::vector<StoredContact> contacts;
  CollectContacts(triggers, contacts);

  Events events;
  std::vector<TriggerEvent> enters, stays;
  auto triggerEvent = [](Phase phase, const StoredTrigger& p) {
    return TriggerEvent{phase, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider), p.a->id, p.b->id};
  };
  for (size_t i = 0, j = 0; i < triggerPairs_.size() || j < triggers.size();) {
    if (j == triggers.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < triggers[j].key)) {
      events.triggers.push_back(triggerEvent(Phase::Exit, triggerPairs_[i++]));
    } else if (i == triggerPairs_.size() || triggers[j].key < triggerPairs_[i].key) {
      enters.push_back(triggerEvent(Phase::Enter, triggers[j++]));
    } else {
      stays.push_back(triggerEvent(Phase::Stay, triggers[j++]));
      ++i;
    }
  }
  events.triggers.insert(events.triggers.end(), enters.begin(), enters.end());
  events.triggers.insert(events.triggers.end(), stays.begin(), stays.end());

  std::vector<ContactEvent> contactEnters;
  for (size_t i = 0, j = 0; i < contactPairs_.size() || j < contacts.size();) {
    if (j == contacts.size() || (i < contactPairs_.size() && contactPairs_[i].key < contacts[j].key)) {
      events.contacts.push_back(MakeContactEvent(Phase::Exit, contactPairs_[i++]));
    } else if (i == contactPairs_.size() || contacts[j].key < contactPairs_[i].key) {
      contactEnters.push_back(MakeContactEvent(Phase::Enter, contacts[j++]));
    } else {
      ++i;
      ++j;
    }
  }
  events.contacts.insert(events.contacts.end(), contactEnters.begin(), contactEnters.end());

  triggerPairs_ = std::move(triggers);
  contactPairs_ = std::move(contacts);
  Deliver(events);
}

// ------------------------------------------------------------------ contacts

void WorldImpl::CollectContacts(std::vector<StoredTrigger>& triggers, std::vector<StoredContact>& contacts) const {
  // The collision pass left a pair alone whose sides are as they were at the
  // one before: its contacts are those of the last step, already sorted.
  auto kept = [this](const Proxy& a, const Proxy& b) { return Unchanged(a) && Unchanged(b); };
  auto owner = [](const ColliderState& c) -> const Proxy& {
    return c.InCompoundOnly() ? static_cast<const Proxy&>(*c.body) : c;
  };
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    Proxy* p0 = ProxyOf(m->getBody0());
    Proxy* p1 = ProxyOf(m->getBody1());
    if (!p0 || !p1 || kept(*p0, *p1)) continue;
    // A body in a trigger volume: each touching solid of it is a pair.
    if (BodyState* body = AsBody(p0) ? AsBody(p0) : AsBody(p1); body) {
      ColliderState* volume = AsCollider(body == p0 ? p1 : p0);
      if (volume && volume->trigger) {
        const bool bodyFirst = body == p0;
        for (int j = 0; j < points; ++j) {
          const btManifoldPoint& pt = m->getContactPoint(j);
          if (pt.getDistance() >= 0) continue;
          ColliderState* solid = SolidAt(*body, bodyFirst ? pt.m_index0 : pt.m_index1);
          if (!solid || !LayersCollide(solid->layer, volume->layer)) continue;
          ColliderState* lo = solid->id < volume->id ? solid : volume;
          ColliderState* hi = lo == solid ? volume : solid;
          triggers.push_back({PairKey(lo->id, hi->id), lo, hi});
        }
        continue;
      }
    }
    if (!LayersCollide(p0->layer, p1->layer)) continue;
    const bool swap = p1->id < p0->id;
    Proxy* a = swap ? p1 : p0;
    Proxy* b = swap ? p0 : p1;
    ColliderState* ca = AsCollider(a);
    ColliderState* cb = AsCollider(b);
    if (ca && cb) {
      if (!ca->trigger && !cb->trigger) continue;
      bool touching = false;
      for (int j = 0; j < points && !touching; ++j) touching = m->getContactPoint(j).getDistance() < 0;
      if (touching) triggers.push_back({PairKey(a->id, b->id), ca, cb});
      continue;
    }
    const BodyState* ba = AsBody(a);
    const BodyState* bb = AsBody(b);
    if (!(ba && ba->dynamic) && !(bb && bb->dynamic)) continue;
    int first = -1;
    float impulse = 0;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= ContactOffset) continue;
      if (first < 0) first = j;
      impulse += pt.getAppliedImpulse();
    }
    if (first < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(first);
    // The normal points from body1 towards body0.
    const Vector3 normalToA = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
    contacts.push_back({PairKey(a->id, b->id), a, b, swap ? pt.m_index1 : pt.m_index0,
                        swap ? pt.m_index0 : pt.m_index1, FromBt(pt.getPositionWorldOnB()), normalToA,
                        normalToA * impulse});
  }
  SortByKey(triggers);
  triggers.erase(std::unique(triggers.begin(), triggers.end(),
                             [](const StoredTrigger& x, const StoredTrigger& y) { return x.key == y.key; }),
                 triggers.end());
  MergeKept(triggers, triggerPairs_, [&](const StoredTrigger& t) { return kept(owner(*t.a), owner(*t.b)); });
  // A compound touches through one manifold per child: one contact per pair.
  SortByKey(contacts);
  size_t out = 0;
  for (size_t i = 0; i < contacts.size(); ++i) {
    if (out > 0 && contacts[out - 1].key == contacts[i].key)
      contacts[out - 1].impulseOnA += contacts[i].impulseOnA;
    else
      contacts[out++] = contacts[i];
  }
  contacts.resize(out);
  MergeKept(contacts, contactPairs_, [&](const StoredContact& c) { return kept(*c.a, *c.b); });
}

Collider* WorldImpl::SideCollider(const Proxy* p, int child) const {
  if (p->kind == Proxy::Kind::Collider) return static_cast<const ColliderState*>(p)->collider;
  const auto* b = static_cast<const BodyState*>(p);
  if (b->solids.empty()) return nullptr;
  const int index = child >= 0 && child < static_cast<int>(b->solids.size()) ? child : 0;
  return b->solids[static_cast<size_t>(index)]->collider;
}

WorldImpl::ContactEvent WorldImpl::MakeContactEvent(Phase phase, const StoredContact& c) const {
  auto side = [&](const Proxy* p, int child) {
    ContactSide s;
    Collider* collider = SideCollider(p, child);
    s.collider = collider;
    if (const BodyState* b = AsBody(const_cast<Proxy*>(p))) {
      s.rigidbody = b->rigidbody;
      s.velocity = FromBt(b->bullet->getLinearVelocity());
    }
    return s;
  };
  return ContactEvent{phase, side(c.a, c.childA), side(c.b, c.childB), c.point, c.normalToA, c.impulseOnA};
}

WorldImpl::Events WorldImpl::TakePairsOf(const Proxy& p) {
  Events events;
  for (const StoredTrigger& t : triggerPairs_)
    if (t.a == &p || t.b == &p)
      events.triggers.push_back(
          TriggerEvent{Phase::Exit, Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider), t.a->id, t.b->id});
  for (const StoredContact& c : contactPairs_)
    if (c.a == &p || c.b == &p) events.contacts.push_back(MakeContactEvent(Phase::Exit, c));
  std::erase_if(triggerPairs_, [&](const StoredTrigger& t) { return t.a == &p || t.b == &p; });
  std::erase_if(contactPairs_, [&](const StoredContact& c) { return c.a == &p || c.b == &p; });
  return events;
}

void WorldImpl::Deliver(const Events& events) {
  for (const TriggerEvent& e : events.triggers) DeliverTrigger(e);
  for (const ContactEvent& e : events.contacts) DeliverContact(e);
}

void WorldImpl::DeliverTrigger(const TriggerEvent& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b) return;
  // An enter or stay is stale once either side has left the world since.
  auto current = [](const Collider* c, uint32_t id) { return c->state_ && c->state_->id == id; };
  if (e.phase != Phase::Exit && (!current(a, e.idA) || !current(b, e.idB))) return;
  auto send = [&](Collider& self, Collider& other) {
    auto hook = [&](Component& c) {
      switch (e.phase) {
        case Phase::Enter: c.OnTriggerEnter(other); break;
        case Phase::Stay: c.OnTriggerStay(other); break;
        case Phase::Exit: c.OnTriggerExit(other); break;
      }
    };
    GameObject* own = self.GetGameObject();
    SendToComponents(own, "trigger event", hook);
    // A collider on a child of a body also reports to the body's object.
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && rb->GetGameObject() != own)
      SendToComponents(rb->GetGameObject(), "trigger event", hook);
  };
  send(*a, *b);
  send(*b, *a);
}

void WorldImpl::DeliverContact(const ContactEvent& e) {
  auto send = [&](const ContactSide& self, const ContactSide& other, bool isA) {
    Collider* selfCollider = self.collider.Get();
    Rigidbody* selfBody = self.rigidbody.Get();
    if (!selfCollider && !selfBody) return;
    Collision collision;
    collision.collider = other.collider.Get();
    collision.rigidbody = other.rigidbody.Get();
    collision.gameObject = collision.rigidbody ? collision.rigidbody->GetGameObject()
                                               : (collision.collider ? collision.collider->GetGameObject() : nullptr);
    if (!collision.gameObject) return;
    collision.point = e.point;
    collision.normal = isA ? e.normalToA : -e.normalToA;
    collision.impulse = isA ? e.impulseOnA : -e.impulseOnA;
    collision.relativeVelocity = other.velocity - self.velocity;
    auto hook = [&](Component& c) {
      if (e.phase == Phase::Enter)
        c.OnCollisionEnter(collision);
      else
        c.OnCollisionExit(collision);
    };
    GameObject* first = selfBody ? selfBody->GetGameObject() : selfCollider->GetGameObject();
    SendToComponents(first, "collision event", hook);
    if (selfCollider && selfCollider->GetGameObject() != first)
      SendToComponents(selfCollider->GetGameObject(), "collision event", hook);
  };
  send(e.a, e.b, true);
  send(e.b, e.a, false);
}

}  // namespace engine::detail
