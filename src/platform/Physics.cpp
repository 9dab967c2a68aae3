// The physics world on Bullet: colliders and rigid bodies mirrored into a discrete dynamics world,
// stepped at the fixed step; queries with our own layer filters; trigger overlaps tracked per step.
//
// Sections: components | layer filters and query callbacks | entries (build, sync) | stepping and
// triggers | queries.
#include "platform/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <new>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace platform {

namespace {
// "Unlimited" query lengths are cut here: far beyond any counter, near enough for float fractions.
constexpr float kMaxQueryDistance = 10000.f;
constexpr float kFriction = 0.6f;
constexpr float kRollingFriction = 0.1f;
constexpr int kSolverIterations = 6;
constexpr int kBallSolverIterations = 3;
constexpr float kSolverResidual = 1e-3f;  // squared impulse change of a pass, summed over the contacts
constexpr float kSecondsToSleep = 0.5f;
// Bullet fattens every bound by 5 cm in its tree and pads a moving body's by another 2 cm: around
// pieces of 2 cm that makes every piece in a hopper a pair of every other, each tested at every
// step. A few millimetres are enough for what the bodies here move in a step.
constexpr float kTreeMargin = 0.005f;
constexpr float kBodyBoundsSlack = 0.002f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
float QueryLength(float maxDistance) {
    return std::isfinite(maxDistance) ? std::min(maxDistance, kMaxQueryDistance) : kMaxQueryDistance;
}
// Whether a query on the layers of `layerMask` may report `o`: one of ours, on those layers, and a
// trigger only when asked.
bool Accept(const btCollisionObject* o, int layerMask, bool hitTriggers) {
    if (!o || !o->getUserPointer()) return false;
    if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    return (static_cast<uint32_t>(layerMask) >> o->getUserIndex()) & 1u;
}

// Rolling and spinning friction take three of the five solver rows of a contact. They stop a body
// that rolls or rocks; a lone box (a money deck) rests on its faces, and a body that cannot turn
// (the pieces) has nothing for them to stop, so contacts between such bodies and the static world
// go without them.
bool Rolls(const btCollisionObject* o) {
    const btRigidBody* body = btRigidBody::upcast(o);
    if (!body || body->isStaticOrKinematicObject() || body->getAngularFactor().isZero()) return false;
    return body->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE;
}
btScalar CombinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Rolls(a) || Rolls(b) ? btManifoldResult::calculateCombinedRollingFriction(a, b) : 0;
}

// Two balls keep their contact from one step to the next, as every other pair of shapes does
// (Bullet's own ball pair starts afresh at every step): the solver then starts from the impulse
// of the last step, so a heap of balls holds its shape in a few passes instead of sagging.
class BallPair : public btActivatingCollisionAlgorithm {
public:
    BallPair(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
             const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b),
          manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~BallPair() override { m_dispatcher->releaseManifold(manifold_); }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        out->setPersistentManifold(manifold_);
        const btScalar ra = static_cast<const btSphereShape*>(a->getCollisionShape())->getRadius();
        const btScalar rb = static_cast<const btSphereShape*>(b->getCollisionShape())->getRadius();
        const btVector3 apart = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
        const btScalar length = apart.length();
        const btScalar distance = length - (ra + rb);
        if (distance <= out->m_closestPointDistanceThreshold) {
            const btVector3 normalOnB = length > SIMD_EPSILON ? apart / length : btVector3(1, 0, 0);
            out->addContactPoint(normalOnB, b->getWorldTransform().getOrigin() + normalOnB * rb, distance);
        }
        out->refreshContactPoints();  // drops the point once the balls have moved apart
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BallPair));
            return new (memory) BallPair(info, a, b);
        }
    };

private:
    btPersistentManifold* manifold_;
};

// Bullet's default pools hold 4096 contact manifolds and as many collision algorithms, over four
// megabytes that it writes at start-up. The room keeps about 850 pairs touching at most (ten bot
// days); past the pools Bullet takes memory from the heap, so a bigger room still plays.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

// ---- components ----

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Collider::OnEnable() { gameObject().world().system<Physics>().Add(*this); }

void Collider::OnDisable() {
    if (Physics* p = gameObject().world().findSystem<Physics>()) p->Remove(*this);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    velocityDirty_ = wake_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    velocityDirty_ = wake_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;  // kinematic bodies move only with their transform
    const float m = mass > 0 ? mass : 1.f;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: force_ += force * m; break;
        case ForceMode::Impulse: velocity_ += force / m; velocityDirty_ = true; break;
        case ForceMode::VelocityChange: velocity_ += force; velocityDirty_ = true; break;
    }
    wake_ = true;
}

void Rigidbody::WakeUp() { wake_ = true; }

void Rigidbody::OnEnable() { gameObject().world().system<Physics>().BodyChanged(*this); }

void Rigidbody::OnDisable() {
    if (Physics* p = gameObject().world().findSystem<Physics>()) p->BodyChanged(*this);
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    GameObject* g = gameObject();
    return g ? &g->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

// ---- the world's data ----

struct Physics::Impl {
    // A collider's own settings that its Bullet shape is made from.
    struct Settings {
        Collider::Shape shape = Collider::Shape::Box;
        bool trigger = false;
        Vector3 center{0};
        Vector3 dims{0};  // box size; sphere radius; capsule radius and height
        bool operator==(const Settings&) const = default;
    };
    struct Part {
        Ref<Collider> ref;
        Collider* ptr = nullptr;
        uint64_t seq = 0;
        // As built: its settings, and for a collider on a child of its body the transform's change
        // count, scale and pose in the body.
        Settings settings;
        uint32_t changes = 0;
        Vector3 scale{0};
        btTransform local = btTransform::getIdentity();
    };
    // One collision object in the Bullet world: a rigid body made of the solid colliders of its
    // object, or a single collider without a body (static, following its transform) or a trigger.
    struct Entry {
        bool isBody = false;
        Ref<Rigidbody> rb;
        Rigidbody* rbPtr = nullptr;
        Ref<GameObject> go;
        Ref<Rigidbody> ownerRb;  // single collider: the body above it, whose colliders it ignores
        std::vector<Part> parts;
        // As built: the object's layer, scale and transform change count, the body's settings.
        int builtLayer = -1;
        Vector3 scale{0};
        uint32_t changes = 0;
        uint32_t poseChanges = 0;  // the transform's change count when `pos` and `rot` were read
        bool kinematic = false;
        bool frozen = false;  // freezeRotation
        float mass = 0;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::unique_ptr<btCollisionObject> object;
        Vector3 centerOffset{0};  // single collider: its centre in world-scaled local units
        Vector3 pos{0};
        Quaternion rot{1, 0, 0, 0};
        bool dynamic = false;
        bool trigger = false;
        int layer = 0;
        uint64_t seq = 0;
        // A dynamic body's bounds reach this far beyond its shape: as far as a contact is kept.
        float boundsPad = 0;
        // Kept out of the Bullet world: a cosmetic layer's collider in a world that is not drawn.
        bool parked = false;
        // The step in which the Bullet object was last built, rescaled or moved by the game.
        int movedStep = 0;
    };
    struct PairKey {
        uint64_t trigger, other;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        Ref<Collider> trigger, other;
    };

    // Decides which pairs of objects may collide: the layer matrix, never two triggers, and never two
    // solid objects that no contact can move (static or kinematic): nothing would ever come of them,
    // and the room's touching boxes would be solved against each other on every step.
    // A body of a cosmetic layer meets nothing that plays except as a wall: no trigger hears of it,
    // and it pushes no dynamic body of another layer.
    struct LayerFilter : btOverlapFilterCallback {
        const uint32_t* matrix = nullptr;
        const uint32_t* cosmetic = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
            if (!a || !b) return true;
            const bool ta = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const bool tb = b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (ta && tb) return false;
            if (!ta && !tb && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
            const bool ca = (*cosmetic >> a->getUserIndex()) & 1u;
            const bool cb = (*cosmetic >> b->getUserIndex()) & 1u;
            if ((ca && ta) || (cb && tb)) return false;
            if (ca != cb) {
                const btCollisionObject* other = ca ? b : a;
                if ((ca ? tb : ta) || !other->isStaticOrKinematicObject()) return false;
            }
            return (matrix[a->getUserIndex()] >> b->getUserIndex()) & 1u;
        }
    };

    World& world;
    btDefaultCollisionConfiguration config{PoolSizes()};
    // Balls against boxes (the pieces in their hoppers) meet in closed form, not through the
    // general convex search the default configuration would use for them.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    BallPair::CreateFunc ballPair;
    // Two objects Bullet never moves (static colliders, triggers, kinematic bodies) meet as they met
    // at the last test of their pair until the game moves, rescales or rebuilds one of them: such a
    // pair keeps its contacts (which the trigger pass reads) instead of being tested again at every
    // step. Each pair notes the step of its last test (a field Bullet leaves to its users); a new or
    // cleaned pair has no algorithm yet and is always tested, and so is every pair with a body
    // that moves by itself. The trigger pass, which reads nothing but the contacts and the entries,
    // is left out of a step in which no pair with a trigger was tested and no contact manifold came,
    // went or was emptied (nor any entry built or taken out): it would find what it found last.
    struct Dispatcher : btCollisionDispatcher {
        int step = 0;  // the step being taken, counted from 1
        bool triggersStirred = true;  // since the last trigger pass
        explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) { setNearCallback(&Near); }
        static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
            auto& self = static_cast<Dispatcher&>(d);
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (pair.m_algorithm && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
                const Entry* ea = EntryOf(a);
                const Entry* eb = EntryOf(b);
                if (ea && eb && pair.m_internalTmpValue > std::max(ea->movedStep, eb->movedStep)) return;
            }
            // Only a pair Bullet really tests takes the step (two sleeping objects are left as they are).
            if (d.needsCollision(a, b)) pair.m_internalTmpValue = self.step;
            if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
                self.triggersStirred = true;
            defaultNearCallback(pair, d, info);
        }
        btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
            triggersStirred = true;
            return btCollisionDispatcher::getNewManifold(a, b);
        }
        void releaseManifold(btPersistentManifold* m) override {
            triggersStirred = true;
            btCollisionDispatcher::releaseManifold(m);
        }
        void clearManifold(btPersistentManifold* m) override {
            triggersStirred = true;
            btCollisionDispatcher::clearManifold(m);
        }
    };
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    // A heap of balls (the pieces in a hopper) is solved in fewer passes than the rest: a ball
    // neither rocks nor tips, and what a pass leaves of a contact's impulse does not show in a heap.
    struct Solver : btSequentialImpulseConstraintSolver {
        btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debug, btDispatcher* dispatcher) override {
            bool balls = numBodies > 0;
            for (int i = 0; i < numBodies && balls; ++i)
                balls = bodies[i]->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
            if (!balls || info.m_numIterations <= kBallSolverIterations)
                return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                                       constraints, numConstraints, info, debug,
                                                                       dispatcher);
            btContactSolverInfo fewer = info;
            fewer.m_numIterations = kBallSolverIterations;
            return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                                   constraints, numConstraints, fewer, debug, dispatcher);
        }
    };
    Solver solver;
    // Only bodies move by themselves: static colliders refresh their bounds when the game moves
    // them (Sync), so the step does not go over the whole room for nothing. A dynamic body's bounds
    // cover where it is and where it is headed in this step, padded only as far as its contacts
    // reach (Bullet's own pad is sized for bodies of a metre).
    struct DynamicsWorld : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateAabbs() override {
            btAlignedObjectArray<btRigidBody*>& bodies = getNonStaticRigidBodies();
            for (int i = 0; i < bodies.size(); ++i) {
                btRigidBody* b = bodies[i];
                if (!b->isActive()) continue;
                const Entry* e = EntryOf(b);
                if (!e || !e->dynamic) {
                    updateSingleAabb(b);
                    continue;
                }
                const btCollisionShape* shape = b->getCollisionShape();
                btVector3 lo, hi, nextLo, nextHi;
                shape->getAabb(b->getWorldTransform(), lo, hi);
                shape->getAabb(b->getInterpolationWorldTransform(), nextLo, nextHi);
                lo.setMin(nextLo);
                hi.setMax(nextHi);
                const btVector3 pad(e->boundsPad, e->boundsPad, e->boundsPad);
                getBroadphase()->setAabb(b->getBroadphaseHandle(), lo - pad, hi + pad, getDispatcher());
            }
        }
    };
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    uint32_t matrix[32];
    uint32_t cosmetic = 0;  // the cosmetic layers' bits
    bool drawn = true;      // the world's drawing as the entries were last built for it
    std::vector<std::unique_ptr<Entry>> entries;  // in the order they joined
    std::unordered_map<const Collider*, Entry*> byCollider;
    std::unordered_map<const Rigidbody*, Entry*> byBody;
    // Who is inside which trigger, sorted by key. The trigger pass reuses the containers below, so
    // a step allocates nothing once they have grown to the scene's needs.
    std::vector<std::pair<PairKey, Pair>> pairs, nextPairs;
    struct Touch {
        PairKey key;
        Collider* other;  // alive for the pass that found it
        const Entry* trigger;
    };
    std::vector<Touch> touching;
    std::vector<Pair> left, entered;
    uint64_t nextSeq = 1;

    explicit Impl(World& w) : world(w) {
        std::fill(std::begin(matrix), std::end(matrix), ~0u);
        filter.matrix = matrix;
        filter.cosmetic = &cosmetic;
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &ballPair);
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setGravity(btVector3(0, 0, 0));
        // Nothing here stacks higher than a few pieces: six solver passes settle a pile or a tipped
        // box as well as Bullet's ten (four leave an off-centre box rocking), and a body at rest for
        // half a second sleeps (Bullet waits two).
        dynamics.getSolverInfo().m_numIterations = kSolverIterations;
        // And the passes stop early once they change the impulses by next to nothing (a pile at
        // rest, a lone piece rolling): the heavy pieces push each other with impulses far larger.
        dynamics.getSolverInfo().m_leastSquaresResidualThreshold = kSolverResidual;
        gDeactivationTime = kSecondsToSleep;
        gCalculateCombinedRollingFrictionCallback = &CombinedRollingFriction;
        gDbvtMargin = kTreeMargin;
    }
    ~Impl() {
        // Components may already be gone (world teardown): touch only our own Bullet objects.
        for (auto& e : entries) RemoveFromWorld(*e);
    }

    static Entry* EntryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }

    // The collider of a hit on an entry; `child` is the compound child index when known.
    static Collider* ColliderOf(const btCollisionObject* o, int child) {
        Entry* e = EntryOf(o);
        if (!e || e->parts.empty()) return nullptr;
        const Part& p = (child >= 0 && child < static_cast<int>(e->parts.size())) ? e->parts[child] : e->parts[0];
        return p.ref.Get();
    }
    static uint64_t SeqOf(const btCollisionObject* o, int child) {
        Entry* e = EntryOf(o);
        if (!e || e->parts.empty()) return 0;
        return (child >= 0 && child < static_cast<int>(e->parts.size())) ? e->parts[child].seq : e->parts[0].seq;
    }

    // ---- entries ----

    void RemoveFromWorld(Entry& e) {
        dispatcher.triggersStirred = true;  // also when it had no object: its parts may have changed
        if (!e.object) return;
        WakeWhatTouches(*e.object);
        if (auto* body = btRigidBody::upcast(e.object.get()))
            dynamics.removeRigidBody(body);
        else
            dynamics.removeCollisionObject(e.object.get());
        e.object.reset();
        e.shapes.clear();
    }

    // A body leaving takes its support with it: whatever rests on it wakes (and with it its
    // island), so that a sleeping heap falls into the gap instead of hanging over it.
    void WakeWhatTouches(const btCollisionObject& leaving) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a != &leaving && b != &leaving) continue;
            const btCollisionObject* other = a == &leaving ? b : a;
            if (!other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate();
        }
    }

    static Vector3 AbsScale(const GameObject& go) {
        const Vector3 s = go.transform().lossyScale();
        return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    }

    static Settings SettingsOf(const Collider& c) {
        Settings k{c.shape(), c.isTrigger, c.center, Vector3(0)};
        switch (c.shape()) {
            case Collider::Shape::Box: k.dims = static_cast<const BoxCollider&>(c).size; break;
            case Collider::Shape::Sphere: k.dims.x = static_cast<const SphereCollider&>(c).radius; break;
            case Collider::Shape::Capsule: {
                const auto& cp = static_cast<const CapsuleCollider&>(c);
                k.dims = {cp.radius, cp.height, 0};
                break;
            }
        }
        return k;
    }

    // Records what the entry is built from (Build), to tell later whether it still holds.
    void Remember(Entry& e) {
        const GameObject* go = e.go.Get();
        if (!go) return;
        e.builtLayer = go->layer();
        e.scale = AbsScale(*go);
        e.changes = go->transform().changeCount();
        if (const Rigidbody* rb = e.rb.Get(); e.isBody && rb) {
            e.kinematic = rb->isKinematic;
            e.frozen = rb->freezeRotation;
            e.mass = rb->mass;
        }
        for (Part& p : e.parts) {
            const Collider* c = p.ref.Get();
            if (!c) continue;
            p.settings = SettingsOf(*c);
            if (&c->gameObject() == go) continue;
            p.local = PartLocal(e, *c);
            p.scale = AbsScale(c->gameObject());
            p.changes = c->gameObject().transform().changeCount();
        }
    }

    // Whether a collider's settings are still those it was built from, read in place (this runs
    // for every collider at every step); the shape is its class's, which never changes.
    static bool Holds(const Collider& c, const Settings& k) {
        if (c.isTrigger != k.trigger || c.center != k.center) return false;
        switch (k.shape) {
            case Collider::Shape::Box: return static_cast<const BoxCollider&>(c).size == k.dims;
            case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).radius == k.dims.x;
            case Collider::Shape::Capsule: {
                const auto& cp = static_cast<const CapsuleCollider&>(c);
                return cp.radius == k.dims.x && cp.height == k.dims.y;
            }
        }
        return false;
    }

    enum class Change { None, Scale, Shape };
    // What changed since the entry was built. Plain settings are compared as they are; a pose or a
    // scale is looked at only when a transform's change count moved. Only the scale of a lone shape
    // on the object itself is a `Scale` change; everything else asks for a rebuild.
    Change Changed(Entry& e, const GameObject* go) {
        if (!SettingsHold(e, *go)) return Change::Shape;
        bool childMoved = false;
        for (const Part& p : e.parts) {
            const Collider* c = p.ref.Get();
            if (c && &c->gameObject() != go && c->gameObject().transform().changeCount() != p.changes) childMoved = true;
        }
        const bool moved = go->transform().changeCount() != e.changes;
        if (!moved && !childMoved) return Change::None;
        for (const Part& p : e.parts) {
            const Collider* c = p.ref.Get();
            if (!c || &c->gameObject() == go) continue;
            const btTransform local = PartLocal(e, *c);
            if (AbsScale(c->gameObject()) != p.scale || !(local.getOrigin() == p.local.getOrigin()) ||
                !(local.getRotation() == p.local.getRotation()))
                return Change::Shape;
        }
        if (AbsScale(*go) != e.scale) return LoneShape(e) ? Change::Scale : Change::Shape;
        // Moved, but its shape holds: read clean now, so the counts tell of the next change.
        e.changes = go->transform().changeCount();
        for (Part& p : e.parts)
            if (const Collider* c = p.ref.Get(); c && &c->gameObject() != go) p.changes = c->gameObject().transform().changeCount();
        return Change::None;
    }

    // A lone shape made again at the object's new scale, in place: no allocation, and the body keeps
    // its velocity; its contacts are found again (as after a rebuild), and it is woken.
    void Rescale(Entry& e, bool forStep) {
        const GameObject& go = *e.go.Get();
        const Collider& c = *e.parts[0].ptr;
        const Vector3 s = AbsScale(go);
        btCollisionObject* o = e.object.get();
        btCollisionShape* shape = e.shapes.front().get();
        if (!o || e.shapes.size() != 1 || !Remake(*shape, c, s)) {
            Build(e);
            return;
        }
        e.scale = s;
        e.changes = go.transform().changeCount();
        e.movedStep = dispatcher.step;
        if (o->getBroadphaseHandle())
            dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
        if (!e.isBody) {
            e.centerOffset = c.center * s;
            o->setWorldTransform(PoseOf(e));
        }
        if (auto* body = btRigidBody::upcast(o)) {
            if (e.dynamic) {
                const float mass = std::max(e.mass, 1e-4f);
                btVector3 inertia(0, 0, 0);
                shape->calculateLocalInertia(mass, inertia);
                body->setMassProps(mass, inertia);
                body->updateInertiaTensor();
                e.boundsPad = shape->getContactBreakingThreshold(gContactBreakingThreshold) + kBodyBoundsSlack;
            }
            body->activate(true);
        }
        // As after a teleport: the step bounds an awake dynamic body itself.
        if (!e.dynamic || !forStep) dynamics.updateSingleAabb(o);
    }

    // Makes a box or sphere shape again where it stands, as MakeShape would make it (Bullet has no
    // way to resize a box); false for the shapes this does not do (they are rebuilt).
    static bool Remake(btCollisionShape& shape, const Collider& c, const Vector3& s) {
        if (c.shape() == Collider::Shape::Box && shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            auto* box = static_cast<btBoxShape*>(&shape);
            const Vector3 half = BoxHalf(static_cast<const BoxCollider&>(c), s);
            box->~btBoxShape();
            new (box) btBoxShape(ToBt(half));
            box->setMargin(BoxMargin(half));
            return true;
        }
        if (c.shape() == Collider::Shape::Sphere && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(static_cast<const SphereCollider&>(c), s));
            return true;
        }
        return false;
    }

    // Whether the entry is one shape of a collider on the object itself (no compound).
    static bool LoneShape(const Entry& e) {
        if (e.parts.empty() || !e.parts[0].ptr) return false;
        const Collider& first = *e.parts[0].ptr;
        return !e.isBody || (e.parts.size() == 1 && first.center == Vector3(0) && &first.gameObject() == e.go.Get());
    }

    // A part's pose in its body's frame (its centre included, scaled with its own object).
    static btTransform PartLocal(const Entry& e, const Collider& c) {
        const Transform& body = e.go->transform();
        const Transform& own = c.gameObject().transform();
        const Quaternion inv = glm::inverse(body.rotation());
        const Vector3 centre = own.TransformPoint(c.center);
        return btTransform(ToBt(inv * own.rotation()), ToBt(inv * (centre - body.position())));
    }

    static Vector3 BoxHalf(const BoxCollider& b, const Vector3& s) {
        return glm::max(glm::abs(b.size) * s * 0.5f, Vector3(1e-4f));
    }
    // The default margin would swallow small boxes (cups are a few centimetres).
    static float BoxMargin(const Vector3& half) { return std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})); }
    static float SphereRadius(const SphereCollider& sp, const Vector3& s) {
        return std::max(1e-4f, std::fabs(sp.radius) * std::max({s.x, s.y, s.z}));
    }

    static std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& s) {
        if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
            const Vector3 half = BoxHalf(*b, s);
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            shape->setMargin(BoxMargin(half));
            return shape;
        }
        if (auto* sp = dynamic_cast<const SphereCollider*>(&c))
            return std::make_unique<btSphereShape>(SphereRadius(*sp, s));
        auto* cp = dynamic_cast<const CapsuleCollider*>(&c);
        assert(cp && "unknown collider shape");
        const float r = std::max(1e-4f, std::fabs(cp->radius) * std::max(s.x, s.z));
        const float h = std::max(0.f, std::fabs(cp->height) * s.y - 2 * r);
        return std::make_unique<btCapsuleShape>(r, h);
    }

    btTransform PoseOf(const Entry& e) const {
        btTransform t(ToBt(e.rot), ToBt(e.pos));
        if (!e.isBody) t.setOrigin(t.getOrigin() + quatRotate(t.getRotation(), ToBt(e.centerOffset)));
        return t;
    }

    // (Re)creates the entry's Bullet object from the components' current settings.
    void Build(Entry& e) {
        Vector3 linVel{0}, angVel{0};
        if (auto* body = e.object && e.dynamic ? btRigidBody::upcast(e.object.get()) : nullptr) {
            linVel = FromBt(body->getLinearVelocity());
            angVel = FromBt(body->getAngularVelocity());
        }
        RemoveFromWorld(e);
        e.movedStep = dispatcher.step;
        GameObject* go = e.go.Get();
        Remember(e);
        if (!go || e.parts.empty() || (e.isBody && !e.rb)) return;
        const Vector3 s = AbsScale(*go);
        e.layer = go->layer();
        e.parked = Parked(*go);
        if (e.parked) {
            e.dynamic = false;
            if (Rigidbody* rb = e.isBody ? e.rb.Get() : nullptr) rb->sleeping_ = true;  // nothing simulates it
            return;
        }
        e.pos = go->transform().position();
        e.rot = go->transform().rotation();
        e.poseChanges = go->transform().changeCount();
        btCollisionShape* root = nullptr;
        for (const Part& p : e.parts)
            if (!p.ref) return;  // a collider went without leaving (never expected): build nothing
        const Collider& first = *e.parts[0].ptr;
        if (LoneShape(e)) {
            e.shapes.push_back(MakeShape(first, s));
            root = e.shapes.back().get();
            e.centerOffset = first.center * s;
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
            for (const Part& p : e.parts) {
                e.shapes.push_back(MakeShape(*p.ptr, AbsScale(p.ptr->gameObject())));
                compound->addChildShape(PartLocal(e, *p.ptr), e.shapes.back().get());
            }
            root = compound.get();
            e.shapes.push_back(std::move(compound));
            e.centerOffset = Vector3(0);
        }
        e.trigger = !e.isBody && first.isTrigger;
        e.ownerRb = e.isBody ? nullptr : first.attachedRigidbody();
        const int group = static_cast<int>(1u << e.layer);
        if (e.isBody) {
            Rigidbody& rb = *e.rb.Get();
            const bool kinematic = rb.isKinematic;
            const float mass = kinematic ? 0.f : std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (!kinematic) root->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, root, inertia);
            info.m_startWorldTransform = PoseOf(e);
            info.m_friction = kFriction;
            info.m_rollingFriction = kRollingFriction;
            info.m_spinningFriction = kRollingFriction;
            auto body = std::make_unique<btRigidBody>(info);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (kinematic) {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setActivationState(DISABLE_DEACTIVATION);
                if (!rb.velocityDirty_) rb.velocity_ = rb.angularVelocity_ = Vector3(0);
            } else {
                if (rb.velocityDirty_ || !e.dynamic) {
                    linVel = rb.velocity_;
                    angVel = rb.angularVelocity_;
                }
                if (rb.freezeRotation) {
                    body->setAngularFactor(0);
                    // Nothing turns it, and no turn of its own is integrated either.
                    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
                    angVel = Vector3(0);
                }
                body->setLinearVelocity(ToBt(linVel));
                body->setAngularVelocity(ToBt(angVel));
                rb.velocity_ = linVel;
                rb.angularVelocity_ = angVel;
                rb.velocityDirty_ = false;
            }
            e.dynamic = !kinematic;
            e.boundsPad = root->getContactBreakingThreshold(gContactBreakingThreshold) + kBodyBoundsSlack;
            e.object = std::move(body);
            e.object->setUserPointer(&e);
            e.object->setUserIndex(e.layer);
            dynamics.addRigidBody(static_cast<btRigidBody*>(e.object.get()), group, -1);
        } else {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(root);
            obj->setWorldTransform(PoseOf(e));
            obj->setFriction(kFriction);
            obj->setRollingFriction(kRollingFriction);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            e.dynamic = false;
            e.object = std::move(obj);
            e.object->setUserPointer(&e);
            e.object->setUserIndex(e.layer);
            dynamics.addCollisionObject(e.object.get(), group, -1);
        }
    }

    // Brings one entry up to date with its components and transform. `forStep` also hands the
    // body's pending forces and velocity changes to Bullet.
    void Sync(Entry& e, bool forStep) {
        GameObject* go = e.go.Get();
        if (!go) return;
        if (e.parked) {
            if (Parked(*go)) {
                // Nothing simulates it: what the game asks of it is let go, not kept for later.
                if (Rigidbody* rb = e.isBody ? e.rb.Get() : nullptr) {
                    rb->force_ = Vector3(0);
                    rb->wake_ = false;
                }
                return;
            }
            Build(e);  // its layer changed: it joins the world
        }
        if (!Still(e, *go)) Resync(e, *go, forStep);
        if (!e.dynamic || !e.object) return;
        auto* body = btRigidBody::upcast(e.object.get());
        Rigidbody* rbp = e.rb.Get();
        if (!body || !rbp) return;
        Rigidbody& rb = *rbp;
        if (rb.velocityDirty_) {
            if (e.frozen) rb.angularVelocity_ = Vector3(0);
            body->setLinearVelocity(ToBt(rb.velocity_));
            body->setAngularVelocity(ToBt(rb.angularVelocity_));
            rb.velocityDirty_ = false;
        }
        if (rb.wake_) {
            body->activate(true);
            rb.wake_ = false;
        }
        if (!forStep) return;
        body->setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        body->setDamping(std::clamp(rb.drag, 0.f, 1.f), std::clamp(rb.angularDrag, 0.f, 1.f));
        if (rb.force_ != Vector3(0)) body->applyCentralForce(ToBt(rb.force_));
        rb.force_ = Vector3(0);
    }

    // Whether nothing the entry was built from has changed since it was last looked at: its layer,
    // its body's settings, its colliders' settings and every transform's change count. This is
    // what most entries are at most steps, so it is told apart in a few comparisons.
    static bool Still(const Entry& e, const GameObject& go) {
        const uint32_t count = go.transform().changeCount();
        if (count != e.changes || count != e.poseChanges || !SettingsHold(e, go)) return false;
        for (const Part& p : e.parts) {
            const Collider* c = p.ref.Get();
            if (c && &c->gameObject() != &go && c->gameObject().transform().changeCount() != p.changes) return false;
        }
        return true;
    }

    // Whether the object's layer, the body's settings and every collider's settings are those the
    // entry was built from.
    static bool SettingsHold(const Entry& e, const GameObject& go) {
        if (go.layer() != e.builtLayer) return false;
        if (const Rigidbody* rb = e.isBody ? e.rb.Get() : nullptr;
            rb && (rb->isKinematic != e.kinematic || rb->mass != e.mass || rb->freezeRotation != e.frozen))
            return false;
        for (const Part& p : e.parts)
            if (const Collider* c = p.ref.Get(); c && !Holds(*c, p.settings)) return false;
        return true;
    }

    // Builds, rescales or moves the entry's Bullet object after whatever changed.
    void Resync(Entry& e, const GameObject& go, bool forStep) {
        switch (Changed(e, &go)) {
            case Change::Shape: Build(e); break;
            case Change::Scale: Rescale(e, forStep); break;
            case Change::None: break;
        }
        if (!e.object) return;
        if (go.transform().changeCount() != e.poseChanges && Moved(e, go)) {
            e.object->setWorldTransform(PoseOf(e));
            e.movedStep = dispatcher.step;
            if (auto* body = btRigidBody::upcast(e.object.get())) {
                // A transform set by the game is a teleport: no velocity from the jump.
                body->setInterpolationWorldTransform(PoseOf(e));
                body->activate(true);
            }
            // The step itself bounds every awake dynamic body again before it looks for contacts
            // (kinematic bodies are static to Bullet: only this bounds them).
            if (!e.dynamic || !forStep) dynamics.updateSingleAabb(e.object.get());
        }
    }

    // Whether the transform stands elsewhere than the entry last saw it (read clean: the count
    // tells of the next change).
    static bool Moved(Entry& e, const GameObject& go) {
        const Vector3 p = go.transform().position();
        const Quaternion q = go.transform().rotation();
        e.poseChanges = go.transform().changeCount();
        if (p == e.pos && q == e.rot) return false;
        e.pos = p;
        e.rot = q;
        return true;
    }

    Vector3 gravity{0, -9.81f, 0};

    bool Parked(const GameObject& go) const { return !world.drawn() && ((cosmetic >> go.layer()) & 1u); }

    void RebuildAll() {
        for (auto& e : entries) Build(*e);
    }

    void SyncAll(bool forStep) {
        if (world.drawn() != drawn) {
            drawn = world.drawn();
            RebuildAll();  // the cosmetic layers join or leave the world
        }
        // Build() never adds or removes entries, so plain iteration is safe.
        for (auto& e : entries) Sync(*e, forStep);
    }

    Entry* NewEntry(GameObject& go) {
        auto e = std::make_unique<Entry>();
        e->go = &go;
        e->seq = nextSeq++;
        entries.push_back(std::move(e));
        return entries.back().get();
    }

    void DropEntry(Entry* e) {
        RemoveFromWorld(*e);
        if (e->rbPtr) byBody.erase(e->rbPtr);
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::unique_ptr<Entry>& p) { return p.get() == e; }),
                      entries.end());
    }

    void Add(Collider& c) {
        if (byCollider.count(&c)) return;
        Rigidbody* rb = c.isTrigger ? nullptr : c.attachedRigidbody();
        Entry* e = nullptr;
        if (rb) {
            auto it = byBody.find(rb);
            if (it != byBody.end()) {
                e = it->second;
            } else {
                e = NewEntry(rb->gameObject());
                e->isBody = true;
                e->rb = *rb;
                e->rbPtr = rb;
                byBody[rb] = e;
            }
        } else {
            e = NewEntry(c.gameObject());
        }
        Part part;
        part.ref = Ref<Collider>(&c);
        part.ptr = &c;
        part.seq = nextSeq++;
        e->parts.push_back(part);
        byCollider[&c] = e;
        Build(*e);
    }

    // Takes a collider out; with `notify`, the other side of each of its trigger pairs is told.
    void Remove(Collider& c, bool notify) {
        auto it = byCollider.find(&c);
        if (it == byCollider.end()) return;
        Entry* e = it->second;
        byCollider.erase(it);
        uint64_t seq = 0;
        for (auto p = e->parts.begin(); p != e->parts.end(); ++p)
            if (p->ptr == &c) {
                seq = p->seq;
                e->parts.erase(p);
                break;
            }
        if (e->parts.empty())
            DropEntry(e);
        else
            Build(*e);
        if (!notify) return;
        std::vector<Ref<Collider>> others;
        std::erase_if(pairs, [&](const std::pair<PairKey, Pair>& p) {
            if (p.first.trigger != seq && p.first.other != seq) return false;
            others.push_back(p.first.trigger == seq ? p.second.other : p.second.trigger);
            return true;
        });
        // The collider is still alive here (we are inside its OnDisable or destruction).
        for (auto& o : others)
            if (Collider* other = o.Get()) Deliver(other->gameObject(), c, false);
    }

    // Calls OnTriggerEnter / OnTriggerExit on the enabled components of an active object.
    static void Deliver(GameObject& go, Collider& other, bool enter) {
        if (go.isDestroyed() || !go.activeInHierarchy()) return;
        std::vector<Ref<Component>> targets;
        for (auto& c : go.components()) targets.emplace_back(c.get());
        Ref<Collider> otherRef(&other);
        for (auto& r : targets) {
            Component* c = r.Get();
            Collider* o = otherRef.Get();
            if (!o) return;
            if (!c || !c->isActiveAndEnabled()) continue;
            if (enter)
                c->OnTriggerEnter(*o);
            else
                c->OnTriggerExit(*o);
        }
    }

    // ---- overlap queries and triggers ----

    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        int mask = kAllLayers;
        bool skipTriggers = true;
        std::map<uint64_t, const btCollisionObject*> hits;  // seq -> object
        std::map<uint64_t, int> childOf;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, !skipTriggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 1e-3f) return 0;
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
            int child = firstIsSelf ? index1 : index0;
            if (child < 0) child = w->m_index;
            const uint64_t seq = SeqOf(w->getCollisionObject(), child);
            if (seq && !hits.count(seq)) {
                hits[seq] = w->getCollisionObject();
                childOf[seq] = child;
            }
            return 0;
        }
    };

    // Whether the trigger entry `t` may report the object `o`: never another trigger, nor its own
    // object or the body it belongs to.
    static bool TriggerSees(const Entry& t, const btCollisionObject* o) {
        const Entry* theirs = EntryOf(o);
        if (!theirs || theirs->trigger || theirs->go == t.go) return false;
        return !(theirs->isBody && t.ownerRb && t.ownerRb.Get() == theirs->rbPtr);
    }

    // Who is inside which trigger, read off the contacts the step itself found: triggers take part
    // in the narrow phase with no response, so nothing is tested twice.
    void UpdateTriggers() {
        if (!dispatcher.triggersStirred) return;  // the same pairs touch: nothing enters or leaves
        dispatcher.triggersStirred = false;  // a hook told below may stir them again
        touching.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int side = 0; side < 2; ++side) {
                const btCollisionObject* self = side == 0 ? m->getBody0() : m->getBody1();
                const btCollisionObject* other = side == 0 ? m->getBody1() : m->getBody0();
                const Entry* t = EntryOf(self);
                if (!t || !t->trigger || t->parts.empty() || !TriggerSees(*t, other)) continue;
                for (int k = 0; k < m->getNumContacts(); ++k) {
                    const btManifoldPoint& cp = m->getContactPoint(k);
                    if (cp.getDistance() > 1e-3f) continue;
                    const int child = side == 0 ? cp.m_index1 : cp.m_index0;
                    const uint64_t seq = SeqOf(other, child);
                    Collider* c = seq ? ColliderOf(other, child) : nullptr;
                    if (c) touching.push_back({PairKey{t->parts[0].seq, seq}, c, t});
                }
            }
        }
        std::sort(touching.begin(), touching.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
        // Walk the pairs of the last step and those of this one side by side, both sorted by key.
        left.clear();
        entered.clear();
        nextPairs.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < touching.size()) {
            if (j > 0 && j < touching.size() && touching[j].key == touching[j - 1].key) {
                ++j;  // the same pair through another contact point
                continue;
            }
            if (j >= touching.size() || (i < pairs.size() && pairs[i].first < touching[j].key)) {
                left.push_back(pairs[i++].second);
            } else if (i >= pairs.size() || touching[j].key < pairs[i].first) {
                Pair p{touching[j].trigger->parts[0].ref, Ref<Collider>(*touching[j].other)};
                entered.push_back(p);
                nextPairs.emplace_back(touching[j++].key, std::move(p));
            } else {
                nextPairs.push_back(std::move(pairs[i++]));
                ++j;
            }
        }
        std::swap(pairs, nextPairs);
        // What left is told before what entered, each in key order; a hook may take colliders out
        // (Remove edits `pairs`, never these lists).
        for (const Pair& p : left) Tell(p, false);
        for (const Pair& p : entered) Tell(p, true);
    }

    static void Tell(const Pair& p, bool entered) {
        Collider* t = p.trigger.Get();
        Collider* o = p.other.Get();
        if (!t || !o) return;
        Deliver(t->gameObject(), *o, entered);
        t = p.trigger.Get();
        o = p.other.Get();
        if (t && o) Deliver(o->gameObject(), *t, entered);
    }

    // Whether a body of the Bullet world moves by itself. A headless run has none (every dynamic
    // body there is cosmetic), and then the step needs none of the solving, islands and integration.
    bool HasDynamicBody() {
        const btAlignedObjectArray<btRigidBody*>& bodies = dynamics.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
            if (!bodies[i]->isStaticOrKinematicObject()) return true;
        return false;
    }

    void Step(float dt) {
        ++dispatcher.step;
        SyncAll(true);
        if (HasDynamicBody())
            dynamics.stepSimulation(dt, 0, dt);
        else
            dynamics.performDiscreteCollisionDetection();  // nothing to move: the triggers' contacts only
        for (auto& e : entries) {
            if (!e->dynamic || !e->object) continue;
            GameObject* go = e->go.Get();
            Rigidbody* rb = e->rb.Get();
            if (!go || !rb) continue;
            auto* body = static_cast<btRigidBody*>(e->object.get());
            const bool wasSleeping = rb->sleeping_;
            rb->sleeping_ = !body->isActive();
            if (wasSleeping && rb->sleeping_) continue;  // nothing moved
            const btTransform& t = body->getWorldTransform();
            go->transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
            // Remember what the transform reads back, so only a real move by the game teleports.
            e->pos = go->transform().position();
            e->rot = go->transform().rotation();
            e->poseChanges = go->transform().changeCount();
            rb->velocity_ = FromBt(body->getLinearVelocity());
            rb->angularVelocity_ = FromBt(body->getAngularVelocity());
        }
        dynamics.updateAabbs();
        UpdateTriggers();
    }
};

// ---- the system ----

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {}
Physics::~Physics() = default;

void Physics::Add(Collider& c) { impl_->Add(c); }
void Physics::Remove(Collider& c) { impl_->Remove(c, true); }

void Physics::BodyChanged(Rigidbody& rb) {
    GameObject& go = rb.gameObject();
    if (go.isDestroyed() || !go.activeInHierarchy()) return;  // its colliders leave on their own
    for (Collider* c : go.GetComponentsInChildren<Collider>()) {
        if (!impl_->byCollider.count(c)) continue;
        impl_->Remove(*c, false);  // trigger pairs are kept by collider, so nothing enters or leaves
        impl_->Add(*c);
    }
}

void Physics::OnComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) impl_->Remove(*col, true);
    if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        auto it = impl_->byBody.find(rb);
        if (it == impl_->byBody.end()) return;
        // Its colliders stay (as static ones) while they live.
        std::vector<Collider*> cols;
        for (auto& p : it->second->parts)
            if (Collider* col = p.ref.Get()) cols.push_back(col);
        for (Collider* col : cols) impl_->Remove(*col, false);
        for (Collider* col : cols)
            if (col->isActiveAndEnabled()) impl_->Add(*col);
    }
}

void Physics::OnFixedStep(float dt) {
    impl_->gravity = gravity;
    impl_->Step(dt);
}

void Physics::SyncTransforms() { impl_->SyncAll(false); }

int Physics::colliderCount() const { return static_cast<int>(impl_->byCollider.size()); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        impl_->matrix[a] &= ~bitB;
        impl_->matrix[b] &= ~bitA;
    } else {
        impl_->matrix[a] |= bitB;
        impl_->matrix[b] |= bitA;
    }
    // Existing contact pairs were made under the old matrix: rebuild every object.
    impl_->RebuildAll();
}

void Physics::SetCosmeticLayer(int layer, bool cosmetic) {
    assert(layer >= 0 && layer < 32);
    const uint32_t bit = 1u << layer;
    impl_->cosmetic = cosmetic ? impl_->cosmetic | bit : impl_->cosmetic & ~bit;
    impl_->RebuildAll();
}

bool Physics::IsCosmeticLayer(int layer) const {
    assert(layer >= 0 && layer < 32);
    return (impl_->cosmetic >> layer) & 1u;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    return !((impl_->matrix[a] >> b) & 1u);
}

// ---- queries ----

namespace {

// Our own filter decides (Bullet's group/mask test is two-sided); the nearest hit, or all of them
// without lowering the search distance.
struct RayCallback : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    int layerMask;
    bool hitTriggers;
    bool all;
    std::vector<Hit> hits;
    RayCallback(int mask, bool triggers, bool collectAll) : layerMask(mask), hitTriggers(triggers), all(collectAll) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Hit h{r.m_collisionObject, child, static_cast<float>(r.m_hitFraction), n};
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        hits.assign(1, h);
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 point, normal;
    };
    int layerMask;
    bool hitTriggers;
    std::vector<Hit> hits;
    SweepCallback(int mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_hitCollisionObject, child, static_cast<float>(r.m_hitFraction), r.m_hitPointLocal, n});
        return m_closestHitFraction;  // keep looking: every hit along the sweep counts
    }
};

void SortHits(std::vector<RaycastHit>& hits, std::vector<uint64_t>& seqs) {
    std::vector<size_t> order(hits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (hits[a].distance != hits[b].distance) return hits[a].distance < hits[b].distance;
        return seqs[a] < seqs[b];
    });
    std::vector<RaycastHit> sorted;
    std::vector<uint64_t> sortedSeqs;
    for (size_t i : order) {
        sorted.push_back(hits[i]);
        sortedSeqs.push_back(seqs[i]);
    }
    hits = std::move(sorted);
    seqs = std::move(sortedSeqs);
}

}  // namespace

int Physics::BeginQuery(int layerMask) {
    if (autoSyncTransforms) SyncTransforms();
    return layerMask & ~static_cast<int>(impl_->cosmetic);  // nothing in play may see them
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
    layerMask = BeginQuery(layerMask);
    if (!(maxDistance > 0) || glm::length(ray.direction) < 1e-9f) return false;
    const float len = QueryLength(maxDistance);
    const Vector3 dir = glm::normalize(ray.direction);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * len);
    RayCallback cb(layerMask, queriesHitTriggers, false);
    impl_->dynamics.rayTest(from, to, cb);
    if (cb.hits.empty()) return false;
    const auto& h = cb.hits[0];
    Collider* c = Impl::ColliderOf(h.object, h.child);
    if (!c) return false;
    hit.collider = *c;
    hit.distance = h.fraction * len;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = FromBt(h.normal.fuzzyZero() ? btVector3(0, 0, 0) : h.normal.normalized());
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    layerMask = BeginQuery(layerMask);
    std::vector<RaycastHit> out;
    if (!(maxDistance > 0) || glm::length(ray.direction) < 1e-9f) return out;
    const float len = QueryLength(maxDistance);
    const Vector3 dir = glm::normalize(ray.direction);
    RayCallback cb(layerMask, queriesHitTriggers, true);
    impl_->dynamics.rayTest(ToBt(ray.origin), ToBt(ray.origin + dir * len), cb);
    std::vector<uint64_t> seqs;
    for (const auto& h : cb.hits) {
        Collider* c = Impl::ColliderOf(h.object, h.child);
        if (!c) continue;
        RaycastHit r;
        r.collider = *c;
        r.distance = h.fraction * len;
        r.point = ray.origin + dir * r.distance;
        r.normal = FromBt(h.normal.fuzzyZero() ? btVector3(0, 0, 0) : h.normal.normalized());
        out.push_back(r);
        seqs.push_back(Impl::SeqOf(h.object, h.child));
    }
    SortHits(out, seqs);  // Bullet reports them in no particular order
    return out;
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& rotation,
                                            float maxDistance, int layerMask, int maxHits) {
    layerMask = BeginQuery(layerMask);
    std::vector<RaycastHit> out;
    if (maxHits <= 0) return out;
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
    btBoxShape box(ToBt(half));
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    const btTransform start(ToBt(rotation), ToBt(center));

    std::map<uint64_t, RaycastHit> best;  // by collider, its nearest hit
    // Colliders the box already overlaps where it starts.
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(start);
    Impl::OverlapCallback overlap;
    overlap.self = &probe;
    overlap.mask = layerMask;
    overlap.skipTriggers = !queriesHitTriggers;
    impl_->dynamics.contactTest(&probe, overlap);
    for (auto& [seq, obj] : overlap.hits)
        if (Collider* c = Impl::ColliderOf(obj, overlap.childOf[seq])) {
            RaycastHit r;
            r.collider = *c;
            r.point = center;
            r.distance = 0;
            best[seq] = r;
        }

    const float len = glm::length(direction) > 1e-6f ? QueryLength(maxDistance) : 0.f;
    if (len > 0) {
        const Vector3 dir = glm::normalize(direction);
        const btTransform end(ToBt(rotation), ToBt(center + dir * len));
        SweepCallback cb(layerMask, queriesHitTriggers);
        impl_->dynamics.convexSweepTest(&box, start, end, cb, 0);
        for (const auto& h : cb.hits) {
            Collider* c = Impl::ColliderOf(h.object, h.child);
            if (!c) continue;
            const uint64_t seq = Impl::SeqOf(h.object, h.child);
            const float d = h.fraction * len;
            auto it = best.find(seq);
            if (it != best.end() && it->second.distance <= d) continue;
            RaycastHit r;
            r.collider = *c;
            r.distance = d;
            r.point = FromBt(h.point);
            r.normal = FromBt(h.normal.fuzzyZero() ? btVector3(0, 0, 0) : h.normal.normalized());
            best[seq] = r;
        }
    }
    std::vector<uint64_t> seqs;
    for (auto& [seq, r] : best) {
        out.push_back(r);
        seqs.push_back(seq);
    }
    SortHits(out, seqs);
    if (static_cast<int>(out.size()) > maxHits) out.resize(maxHits);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& rotation, int layerMask) {
    layerMask = BeginQuery(layerMask);
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
    btBoxShape box(ToBt(half));
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    Impl::OverlapCallback overlap;
    overlap.self = &probe;
    overlap.mask = layerMask;
    overlap.skipTriggers = !queriesHitTriggers;
    impl_->dynamics.contactTest(&probe, overlap);
    std::vector<Collider*> out;
    for (auto& [seq, obj] : overlap.hits)
        if (Collider* c = Impl::ColliderOf(obj, overlap.childOf[seq])) out.push_back(c);
    return out;
}

}  // namespace platform
