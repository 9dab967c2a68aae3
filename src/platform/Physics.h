// Rigid bodies, colliders and the physics world (ray casts, box sweeps, triggers) at the fixed step.
//
//   auto* box = go->AddComponent<BoxCollider>();  box->size = {1, 0.2f, 1};
//   auto* rb = go->AddComponent<Rigidbody>();     rb->AddForce({0, 2, 0}, ForceMode::Impulse);
//   RaycastHit hit;
//   if (world.system<Physics>().Raycast(ray, kInfinity, LayerMask(8), hit)) hit.gameObject()->name;
//
// A collider is in the physics world while it is active and enabled, on its object's layer (read at
// every step and query). Colliders without a rigid body (static) and those of a kinematic body follow
// their transforms; a dynamic body writes its transform after each step (moving its transform by hand
// teleports it). A rigid body's shape is made of the solid colliders on its object and its children;
// triggers report bodies with or without a rigid body (never other triggers). Bodies on a cosmetic
// layer are simulated only where the world is drawn.
#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace platform {

class World;
class GameObject;
class Rigidbody;
class Physics;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Every layer.
inline constexpr int kAllLayers = ~0;
/// The mask of one layer (0..31).
constexpr int LayerMask(int layer) { return static_cast<int>(1u << layer); }

/// The base of the three collider shapes. `center` is in the object's local space (scaled with it).
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule };
    Vector3 center{0};
    /// A trigger takes part in no collisions; it reports bodies entering and leaving it.
    bool isTrigger = false;

    virtual Shape shape() const = 0;
    /// The rigid body this collider is part of (on its object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
};

/// A box of `size` (full extents, local units).
class BoxCollider : public Collider {
public:
    Vector3 size{1};
    Shape shape() const override { return Shape::Box; }
    std::string TypeName() const override { return "BoxCollider"; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
    std::string TypeName() const override { return "SphereCollider"; }
};

/// A capsule along the local y axis: total `height` (caps included) and `radius`.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    Shape shape() const override { return Shape::Capsule; }
    std::string TypeName() const override { return "CapsuleCollider"; }
};

enum class ForceMode {
    Force,           // mass * distance / s^2, applied over the next step
    Acceleration,    // distance / s^2, applied over the next step
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once
};

/// Makes the colliders of its object a moving body. Settings are read at every step.
class Rigidbody : public Component {
public:
    float mass = 1;
    /// Kinematic bodies are moved by their transform, not by forces (they still push dynamic ones).
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;            // linear damping, 0..1
    float angularDrag = 0.05f; // angular damping, 0..1
    /// The body never turns: it slides where it would roll or tip, and its contacts are solved
    /// without rolling or spinning friction (a plain ball looks the same turned; a heap of them is
    /// solved for a fraction of the cost).
    bool freezeRotation = false;

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const Vector3& w);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// True once the body has come to rest (the physics world stopped simulating it).
    bool IsSleeping() const { return sleeping_; }
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "Rigidbody"; }

private:
    friend class Physics;
    Vector3 velocity_{0}, angularVelocity_{0};
    Vector3 force_{0};  // accumulated for the next step (mass included)
    bool velocityDirty_ = false;
    bool sleeping_ = false;
    bool wake_ = false;
};

/// The result of a ray cast or sweep.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

/// The physics world of a World: `world.system<Physics>()`. Steps at every fixed step (0.02 s).
class Physics : public WorldSystem {
public:
    explicit Physics(World& world);
    ~Physics() override;

    Vector3 gravity{0, -9.81f, 0};
    /// Whether ray casts and sweeps also hit trigger colliders.
    bool queriesHitTriggers = true;
    /// Queries first bring static and kinematic colliders to their transforms, so moves made in the
    /// same frame are seen. Turn off for bulk queries and call SyncTransforms yourself.
    bool autoSyncTransforms = true;

    /// The nearest collider along the ray within `maxDistance` on a layer of `layerMask`.
    [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);
    /// Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);
    /// Sweeps a box (half extents, rotation) from `center` along `direction` and returns up to
    /// `maxHits` colliders it touches, nearest first; colliders it overlaps at the start come first
    /// with distance 0 and the start centre as the point.
    std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                       const Vector3& direction, const Quaternion& rotation,
                                       float maxDistance, int layerMask, int maxHits = 16);
    /// Colliders overlapping a box, in the order they joined the world.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& rotation, int layerMask);

    /// Layers whose colliders never collide with each other (triggers included).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// A layer whose bodies only show (the pieces in a hopper, the money decks' tumble): queries
    /// never hit it, triggers never report it, and its bodies push no body of another layer, so that
    /// nothing in play can depend on them. A world that is not drawn (`World::drawn`) therefore keeps
    /// its colliders out of the physics world altogether: they stay where the game puts them.
    void SetCosmeticLayer(int layer, bool cosmetic = true);
    bool IsCosmeticLayer(int layer) const;

    /// Brings the physics world up to date with the colliders' transforms, layers and shapes.
    void SyncTransforms();
    /// Number of colliders in the physics world.
    int colliderCount() const;

    // ---- the frame ----
    void OnFixedStep(float dt) override;
    void OnComponentDestroyed(Component& c) override;

    // ---- used by Collider and Rigidbody ----
    void Add(Collider& c);
    void Remove(Collider& c);
    void BodyChanged(Rigidbody& rb);

private:
    /// Brings the world up to date for a query (autoSyncTransforms) and gives the mask it may
    /// search: `layerMask` without the cosmetic layers.
    int BeginQuery(int layerMask);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
