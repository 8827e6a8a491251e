#pragma once

// Private to engine/physics: the only header that names Bullet types. Public
// physics headers never include it.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyState;
class WorldImpl;

// What a Bullet object stands for; stored as its user pointer.
struct Proxy {
  enum class Kind : uint8_t { Collider, Body };
  explicit Proxy(Kind k) : kind(k) {}
  Kind kind;
  WorldImpl* world = nullptr;
  uint32_t id = 0;  // registration order, unique in the world; orders events
  int layer = 0;    // as of the last sync
  bool inBullet = false;
  size_t slot = 0;  // index in the world's list
  // The first step whose collision pass sees its pose, shape or membership
  // as it is now, and the world's revision then (see WorldImpl::Touched).
  uint64_t changedStep = 0;
  uint64_t touchedRevision = 0;
  // What its broad-phase object pairs with (kept by PairCache).
  std::vector<btBroadphaseProxy*> partners;
};

// Bullet objects a query met, sorted, with their ids (one gone and another
// made in its place differ).
using ObjectsSeen = std::vector<std::pair<const Proxy*, uint32_t>>;

// One per collider in the world. A solid of a body lives only in the body's
// compound shape, which does the colliding, the trigger contacts and the
// queries' broad phase; its own Bullet object is never in the world, only
// placed for the queries that test it. Every other collider (fixed
// scenery, the character, triggers) is a Bullet object of its own. It
// watches its transform: a move or a new layer queues it for the next sync,
// except that a solid moved with its body only takes note.
struct ColliderState : Proxy, TransformWatcher {
  ColliderState() : Proxy(Kind::Collider) {}
  void TransformChanged() override;
  void LayerChanged() override;
  Collider* collider = nullptr;
  CharacterBody* character = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  btCollisionObject bullet;
  std::unique_ptr<btConvexShape> shape;
  // Character only: the capsule less its skin, used for sweeps.
  std::unique_ptr<btConvexShape> sweepShape;
  float sweepRadius = 0, sweepHalfHeight = 0;
  ColliderGeometry geometry;  // world, as of the last sync
  BodyState* body = nullptr;
  btTransform relative = btTransform::getIdentity();  // pose in the body's frame
  // A solid of a body, as of its last placing: the newest own version of
  // the transforms from it up to its body, and the body's scale. While both
  // stay, it lies where it lay in the body however the body moves.
  uint64_t placedAlong = 0;
  Vector3 placedBodyScale;
  int childIndex = -1;                                // in the body's compound
  uint64_t syncedVersion = ~uint64_t{0};
  // Its transform and those above it, and the world's bodies, as of the last
  // look for its body (see BodyMayHaveChanged).
  std::array<const Transform*, 8> bodySoughtAlong{};
  uint64_t bodySoughtBodies = ~uint64_t{0};
  Ref<Transform> watched;
  bool trigger = false;
  bool shapeDirty = false;
  bool queued = false;  // in the world's list of colliders to sync
  // A solid of a body that moved with it since `geometry` was worked out.
  bool poseStale = false;

  // Character only: its last move that left it where it stood, and what
  // that move met (see MoveCharacter).
  struct StandingMove {
    bool kept = false;
    uint64_t revision = 0, rules = 0;
    Vector3 center, motion;
    float radius = 0, halfHeight = 0, skin = 0, walkable = 0, stepOffset = 0;
    int layer = 0;
    bool grounded = false;
    CollisionFlags flags = CollisionFlags::None;
    // Every box its queries searched, and the Bullet objects met there.
    btVector3 lo, hi;
    ObjectsSeen met;
  };
  StandingMove standing;

  bool Moving() const { return body != nullptr || character != nullptr; }
  bool InCompoundOnly() const { return body != nullptr && !trigger; }
  // Fixed scenery and the character: solids that bodies can rest on or lean
  // against, so bodies around them wake when they move or go.
  bool Holds() const { return !trigger && body == nullptr; }
};

struct BodyState : Proxy, TransformWatcher {
  BodyState() : Proxy(Kind::Body) {}
  void TransformChanged() override;
  void LayerChanged() override;
  Rigidbody* rigidbody = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> bullet;
  std::vector<ColliderState*> attached;  // every collider moving with it
  std::vector<ColliderState*> solids;    // compound order
  uint64_t syncedVersion = ~uint64_t{0};
  Ref<Transform> watched;
  bool syncQueued = false;  // in the world's list of bodies to sync
  bool dynamic = true;
  bool killed = false;
  // Kinematic only: awake for the step after it moved (see KinematicMoved).
  bool pushing = false;
  uint64_t movedStep = 0;
  bool compoundDirty = true;
  bool queued = false;  // in the world's list of compounds to rebuild
  // One solid at the body's origin: its shape serves directly (cheaper
  // contacts than a compound of one).
  bool direct = false;

  // Put to sleep where it lies; the next step wakes it if nothing bears it
  // (in the world's list while set).
  bool supportUnchecked = false;

  bool HasSolids() const { return !solids.empty(); }

  // Its leaf in the broad phase's tree of bodies (see Broadphase).
  btDbvtNode* bodyLeaf = nullptr;
};

inline Proxy* ProxyOf(const btCollisionObject* object) {
  return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}
inline Proxy* ProxyOf(const btBroadphaseProxy* proxy) {
  return proxy ? ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}
inline ColliderState* AsCollider(Proxy* p) {
  return p && p->kind == Proxy::Kind::Collider ? static_cast<ColliderState*>(p) : nullptr;
}
inline BodyState* AsBody(Proxy* p) { return p && p->kind == Proxy::Kind::Body ? static_cast<BodyState*>(p) : nullptr; }

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const WorldImpl& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const WorldImpl& world_;
};

// Bullet's pair cache finds the pairs of one object by walking every pair of
// the world, and taking an object out (a removal, a re-add, a rebuilt
// compound) asks for them twice. This one also keeps each object's partners,
// so that costs the object's own pairs only.
class PairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

 private:
  // Set once an object without a proxy of ours pairs: then Bullet's own walk.
  bool untracked_ = false;
};

// Bullet's broad phase, which also keeps a tree of the bodies alone: waking
// the bodies around something that moves (every customer, every step) then
// walks neither the scenery nor the moving colliders. A body's leaf there
// holds at least its leaf in Bullet's trees (kept on every change Bullet makes
// that could grow it), so a search finds what Bullet's own box test would.
class Broadphase final : public btDbvtBroadphase {
 public:
  explicit Broadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  // Every body whose box in Bullet's trees meets `a` or `b`.
  template <class Fn>
  void ForEachBodyMeeting(const btDbvtVolume& a, const btDbvtVolume& b, Fn&& fn) const {
    struct Policy final : btDbvt::ICollide {
      Policy(const btDbvtVolume& x, const btDbvtVolume& y, Fn& f) : a(x), b(y), fn(f) {}
      void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        if (Intersect(proxy->leaf->volume, a) || Intersect(proxy->leaf->volume, b))
          fn(*static_cast<BodyState*>(ProxyOf(proxy)));
      }
      const btDbvtVolume& a;
      const btDbvtVolume& b;
      Fn& fn;
    } policy(a, b, fn);
    btDbvtVolume both;
    Merge(a, b, both);
    bodies_.collideTV(bodies_.m_root, both, policy);
  }
  void OptimizeBodies() { bodies_.optimizeIncremental(1); }

 private:
  void Track(btBroadphaseProxy* proxy);
  btDbvt bodies_;
};

// Also leaves a pair alone whose two sides are as they were at the last
// collision pass: its contacts are still those it found then.
class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(const WorldImpl& world, btCollisionConfiguration* config);
  bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  const WorldImpl& world_;
};

// Solves the contacts of a step in an order of their own (by the ids of the
// two sides, then the parts touching) instead of the order Bullet happened
// to make them in, which follows every contact made and dropped before,
// objects that never push included. So the outcome of a step depends only on
// what touches.
class Solver final : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                      btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                      btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;
};


// Bullet predicts where every body will be, sleepers too; a sleeper still
// where it was predicted at rest before would be predicted there again.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Its pose or its prediction was set from outside: predict it again.
  static void Moved(btRigidBody& body) { body.setUserIndex2(0); }

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
};

class WorldImpl {
 public:
  static constexpr float KillHeight = -100.0f;
  static constexpr float Friction = 0.6f;
  // Body contacts within this distance count as touching.
  static constexpr float ContactOffset = 0.01f;
  // A kinematic body moved farther than this in one step was put there, not
  // walked: it pushes nothing on the way (15 m/s at the fixed step).
  static constexpr float TeleportDistance = 0.3f;

  WorldImpl();
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // --- registration, called by the components --------------------------
  void AddCollider(Collider& collider);
  // Ends the collider's contacts (exits reach both sides now) and takes it out.
  void RemoveCollider(Collider& collider);
  // Takes it out without events or touching its object (destructor path).
  void ForgetCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void ForgetBody(Rigidbody& rigidbody);
  void BodyModeChanged(Rigidbody& rigidbody);  // kinematic switch
  void BodySettingsChanged(Rigidbody& rigidbody);
  void SleepOnceAtRest(BodyState& b);
  // Still and asleep where it is.
  static void PutToSleep(btRigidBody& body);
  btRigidBody* BulletBody(const Rigidbody& rigidbody) const;
  // A body's compound is rebuilt once all the colliders switched on with it
  // are in: at the next call into the world of anything else, so every way
  // in (this, the queries, the step, a body's own Bullet state) calls it
  // first.
  void FlushCompounds();

  // --- frame ------------------------------------------------------------
  void Step(float dt);
  void SimulationStepOnly(float dt);
  // Brings the colliders and bodies whose transform, layer or shape changed
  // up to date, in the order of the world's lists.
  void SyncAll();
  void SyncIfChanged();
  void QueueSync(ColliderState& s);
  void QueueSync(BodyState& b);
  // The body whose pose the world is writing back: not a move to sync.
  const BodyState* WritingBack() const { return writingBack_; }
  // The collider with its geometry and its Bullet object's pose current,
  // for the queries that test it.
  ColliderState& Fresh(ColliderState& s);
  // A body's solid by the child index a contact names (-1: a direct shape).
  static ColliderState* SolidAt(const BodyState& b, int child);

  // --- queries (Queries.cpp) ---------------------------------------------
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
               QueryTriggers triggers, RaycastHit& hit);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                  int32_t layerMask, QueryTriggers triggers, RaycastHit& hit);
  std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                    int32_t layerMask, QueryTriggers triggers, bool firstOnly);
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int32_t layerMask,
                                       QueryTriggers triggers);
  // Whether something it collides with lies just under the body.
  bool Supported(const BodyState& b);

  // --- character body (CharacterMotor.cpp) --------------------------------
  CollisionFlags MoveCharacter(CharacterBody& body, const Vector3& motion);

  // --- settings -----------------------------------------------------------
  bool LayersCollide(int a, int b) const { return ((layerMatrix_[a & 31] >> (b & 31)) & 1u) != 0; }
  void SetLayersCollide(int a, int b, bool collide);
  Vector3 Gravity() const { return FromBt(world_.getGravity()); }
  void SetGravity(const Vector3& gravity);

  uint64_t SceneryRevision() const { return sceneryRevision_; }
  // Moves on with every change of a pose, shape, layer or membership in
  // Bullet: a query that ran before would meet the same things again.
  uint64_t Revision() const { return revision_; }
  // Queries read layers from the objects: a new one is a change for them.
  void NoteLayerChange() {
    ++revision_;
    ++rulesRevision_;
  }
  // As it was at the collision pass of the step before the coming one (an
  // awake body never is).
  bool Unchanged(const Proxy& p) const;
  // Its Bullet object's pose, shape or membership changed: the coming
  // step's collision pass must look at its pairs again.
  void Touched(Proxy& p) {
    p.changedStep = steps_ + 1;
    p.touchedRevision = ++revision_;
    if (p.kind == Proxy::Kind::Body) DynamicsWorld::Moved(*static_cast<BodyState&>(p).bullet);
  }
  int ColliderCount() const { return static_cast<int>(colliders_.size()); }
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  int BulletObjectCount() {
    FlushCompounds();
    return world_.getNumCollisionObjects();
  }

  bool PairAllowed(const Proxy* a, const Proxy* b) const;

 private:
  enum class Phase : uint8_t { Enter, Stay, Exit };

  struct StoredTrigger {
    uint64_t key;
    ColliderState* a;  // lower id
    ColliderState* b;
  };
  struct StoredContact {
    uint64_t key;
    Proxy* a;  // lower id
    Proxy* b;
    int childA, childB;  // compound child touched on a body side
    Vector3 point;
    Vector3 normalToA;
    Vector3 impulseOnA;
  };
  struct TriggerEvent {
    Phase phase;
    Ref<Collider> a, b;
    uint32_t idA, idB;
  };
  struct ContactSide {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Vector3 velocity;
  };
  struct ContactEvent {
    Phase phase;
    ContactSide a, b;
    Vector3 point, normalToA, impulseOnA;
  };
  struct Events {
    std::vector<TriggerEvent> triggers;
    std::vector<ContactEvent> contacts;
  };

  // The nearest collider `accept` takes along the ray within `best`, which
  // becomes its distance (Queries.cpp).
  template <class Accept>
  ColliderState* NearestAlongRay(const Vector3& origin, const Vector3& dir, float& best, Vector3& normal,
                                 Accept&& accept);

  // bullet membership
  void AddToBullet(ColliderState& s);
  void AddToBullet(BodyState& b);
  void RemoveFromBullet(Proxy& p);
  void Readd(Proxy& p);
  void ReaddAll();

  // colliders
  void BuildShape(ColliderState& s);
  void SyncCollider(ColliderState& s);
  void PlaceCollider(ColliderState& s);
  BodyState* FindBody(const Collider& collider) const;
  // False when neither the objects above it nor the world's bodies changed
  // since the last time this was asked, so FindBody would answer as then.
  bool BodyMayHaveChanged(ColliderState& s) const;
  void Attach(ColliderState& s, BodyState* body);
  // Wakes dynamic bodies around the object's current box (it moves or goes).
  void WakeBodiesNear(const btCollisionObject& object);
  static btDbvtVolume WakeBounds(const btCollisionObject& object);
  // Wakes dynamic bodies whose box meets either.
  void WakeBodiesMeeting(const btDbvtVolume& a, const btDbvtVolume& b);
  void EraseCollider(ColliderState& s);
  void NoteScenery(const ColliderState& s) {
    if (s.object->isStatic) ++sceneryRevision_;
  }

  // bodies
  void SyncBody(BodyState& b);
  void RebuildCompound(BodyState& b);
  void ApplyBodySettings(BodyState& b);
  // All but `pending`, when it is the last queued: it waits for more of its colliders.
  void FlushCompoundsBut(BodyState* pending);
  // Flushing walks only the queued bodies: adding thousands of bodies one
  // by one (a scene load) stays linear.
  void MarkCompoundDirty(BodyState& b);
  // Bullet keeps every body sharing a broad-phase pair with an awake
  // kinematic object awake, touching or not, and its island with it. So a
  // kinematic body is awake only for the step after it moved (Bullet then
  // gives it the velocity it pushes with) and sleeps at rest; the character
  // always sleeps and wakes what is around it when it moves.
  void KinematicMoved(BodyState& b);
  void RestKinematicBodies();
  // Before a step: the bodies put to sleep where they lie sleep on if they
  // lie on something, else wake.
  void SettleRestingBodies();
  // Takes the body out; its colliders move to the next body up when `reattach`.
  void EraseBody(BodyState& b, bool reattach);

  // contacts
  void CollectContacts(std::vector<StoredTrigger>& triggers, std::vector<StoredContact>& contacts) const;
  ContactEvent MakeContactEvent(Phase phase, const StoredContact& c) const;
  Events TakePairsOf(const Proxy& p);
  void Deliver(const Events& events);
  void DeliverTrigger(const TriggerEvent& e);
  void DeliverContact(const ContactEvent& e);
  Collider* SideCollider(const Proxy* p, int child) const;

  // character (CharacterMotor.cpp)
  struct SweepHit {
    bool hit = false;
    Vector3 normal;
    Vector3 point;
  };
  void EnsureSweepShape(ColliderState& s, float skin);
  // The searched boxes of the move under way grow by this one.
  void NoteSearched(const btVector3& lo, const btVector3& hi);
  // The Bullet objects, other than the character, whose boxes meet the kept move's.
  void ObjectsMet(const ColliderState& self, ObjectsSeen& met);
  // Nothing that move met changed, came or went since.
  bool StillStands(ColliderState& self);
  float Sweep(ColliderState& s, const Vector3& from, const Vector3& dir, float length, float skin, SweepHit& out);
  void Depenetrate(ColliderState& s, Vector3& position);

  // The broad phase's trees grow leaf by leaf; after many fixed colliders
  // arrive (a scene load) they are rebuilt whole, once Bullet has moved the
  // new leaves into its tree of fixed objects (two steps later).
  void NoteFixedAdded() { ++fixedAddsPending_; }
  void OptimizeTreesIfDue(bool afterStep);
  void RebuildTrees();

  std::array<uint32_t, 32> layerMatrix_;
  int fixedAddsPending_ = 0;
  int stepsSinceFixedAdds_ = 0;
  bool rebuiltForQueries_ = false;
  uint32_t nextId_ = 1;
  uint64_t steps_ = 0;
  bool refilterAll_ = false;
  bool shapesChanged_ = false;
  uint64_t sceneryRevision_ = 0;
  uint64_t revision_ = 0;
  // Moves on with every change of what collides with what (layers, the
  // matrix of layers), which touches no object.
  uint64_t rulesRevision_ = 0;
  uint64_t bodiesRevision_ = 0;  // moves on as bodies come and go
  uint64_t movesSeen_ = 0;  // Transform::Changes() at the last look
  BodyState* writingBack_ = nullptr;

  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_;
  PairCache pairs_;
  Broadphase broadphase_;
  Solver solver_;
  DynamicsWorld world_;
  PairFilter filter_;

  // Declared after the world: destroyed before it (after leaving it).
  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<BodyState*> dirtyBodies_;
  std::vector<ColliderState*> syncColliders_;
  std::vector<BodyState*> syncBodies_;
  std::vector<BodyState*> pushing_;  // kinematic bodies awake for the coming step
  std::vector<BodyState*> resting_;  // asleep where they were put, support not yet checked
  std::vector<std::unique_ptr<btConvexShape>> retiredShapes_;  // until compounds drop them
  std::vector<StoredTrigger> triggerPairs_;
  std::vector<StoredContact> contactPairs_;
  struct RayEntry {
    const btDbvtNode* node;
    float enter;
  };
  std::vector<RayEntry> rayStack_;
  // The character's move under way: what its queries searched.
  ColliderState::StandingMove* searching_ = nullptr;
  ObjectsSeen metScratch_;
  // `metScratch_`, just gathered, holds what `kept` held, and none of them
  // was touched since `revision`; then what was kept holds as of now, and
  // `revision` moves on to now, so an unchanged world asks no more.
  bool SameObjectsSince(const ObjectsSeen& kept, uint64_t& revision) const;
  // The last rays cast and what they hit, as of `revision`: the player's aim
  // asks the same every frame while it stands still.
  struct KeptRay {
    uint64_t revision = ~uint64_t{0}, rules = 0;
    Vector3 origin, direction;
    float maxDistance = 0;
    int32_t layerMask = 0;
    QueryTriggers triggers = QueryTriggers::Ignore;
    bool found = false;
    RaycastHit hit;
    // The Bullet objects whose boxes the ray crosses up to what it found.
    ObjectsSeen met;
  };
  // The Bullet objects whose boxes the ray crosses within `length`, sorted.
  void ObjectsAlong(const Vector3& origin, const Vector3& dir, float length, ObjectsSeen& met);
  // None of `met` touched since `revision`, and the same ones there now.
  bool SameObjectsAlong(KeptRay& k, const Vector3& dir);
  std::array<KeptRay, 4> keptRays_;
  size_t nextKeptRay_ = 0;
};

}  // namespace engine::detail
