// Render data: what the window backend draws and tests read. Plain data; nothing here draws.
//
//   auto* r = go->AddComponent<MeshRenderer>();  r->mesh = MeshKind::Cylinder;
//   r->material().SetColor("_BaseColor", {1, 0, 0, 1});
//
// Renderers of active objects are listed with world.FindObjectsOfType<MeshRenderer>() and friends.
// Textures and sprites are names of procedural images (empty = none).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

using TextureId = std::string;

/// The procedural meshes, each of unit size (centred on the origin) before `Renderer::size`. A plane
/// lies flat (facing +y); a quad stands upright, facing -z, like a picture seen along +z. The props'
/// shapes: a cone (point up), a torus (a handle's loop: tube a fifth of its width) and a ring (a thin
/// torus, for rims), both lying flat; a tumbler (an open cup, wider at the top, with a rolled lip and
/// a floor inside), a dome (the upper half of a sphere stretched to the unit height, flat below) and
/// a box with bevelled edges.
enum class MeshKind { Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone, Torus, Ring, Tumbler, Dome, RoundedBox };

/// A renderer's own material: colours and textures by shader property name.
class Material {
public:
    Material() = default;
    explicit Material(Color baseColor) { SetColor(kBaseColor, baseColor); }

    static constexpr const char* kBaseColor = "_BaseColor";
    static constexpr const char* kEmissionColor = "_EmissionColor";
    static constexpr const char* kBaseMap = "_BaseMap";
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kBumpMap = "_BumpMap";
    /// The highlight: rgb its strength, alpha a rim of light at grazing angles (glass, liquid). A
    /// material without it gets a soft highlight and no rim.
    static constexpr const char* kSpecColor = "_SpecColor";

    std::string name;
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    /// The colour of a property; white when it was never set.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    /// The main colour ("_BaseColor").
    Color color() const { return GetColor(kBaseColor); }
    void SetTexture(const std::string& property, TextureId t) { textures_[property] = std::move(t); }
    /// The texture of a property; empty when none.
    TextureId GetTexture(const std::string& property) const;
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, TextureId>& textures() const { return textures_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, TextureId> textures_;
};

/// The base of everything drawn in 3D: a procedural mesh and its own materials. A base map may name
/// a procedural surface pattern ("tex_wood", "tex_tiles", "tex_plaster"), laid on by world position so
/// that it keeps its scale across pieces of any size.
class Renderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Vector3 size{1};    // mesh extents in the object's local units
    Vector3 offset{0};  // mesh centre in the object's local space
    std::vector<Material> materials{Material()};
    /// Blob shadows fall on the top of this mesh (floor, counter tops, holders).
    bool receivesShadows = false;

    /// The first material (created if the list is empty).
    Material& material();
    /// Material `index`, or nullptr when there is none.
    Material* materialAt(int index);
};

class MeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "MeshRenderer"; }
};

/// A mesh with blend shapes (weights 0..100). Blend shape i squeezes the mesh towards `emptyScale`
/// about `pivot` (in units of the mesh size) at weight 0 and leaves it whole at 100.
class SkinnedMeshRenderer : public Renderer {
public:
    struct BlendShape {
        std::string name;
        Vector3 emptyScale{1, 0, 1};
        Vector3 pivot{0, -0.5f, 0};
        float weight = 0;
    };
    std::vector<BlendShape> blendShapes{BlendShape{"Fill"}};

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    /// Logs an error and returns 0 for an index that does not exist.
    float GetBlendShapeWeight(int index) const;
    /// Clamped to 0..100; logs an error for an index that does not exist.
    void SetBlendShapeWeight(int index, float weight);
    /// The scale the blend shapes give the mesh (product over the shapes), for the renderer.
    Vector3 BlendScale() const;
    std::string TypeName() const override { return "SkinnedMeshRenderer"; }
};

/// A soft round shadow under the object, drawn on the highest shadow-receiving top below the object's
/// origin (which stands at its base), with a darker core where it touches that surface. Drawn only.
class BlobShadow : public Component {
public:
    float radius = 0.3f;   // world units
    float strength = 1;    // 0 none .. 1 the standard darkness
    std::string TypeName() const override { return "BlobShadow"; }
};

/// The start colour of particles: one colour, or a random pick between two per particle.
struct ParticleColor {
    Color min{1, 1, 1, 1};
    Color max{1, 1, 1, 1};
    bool randomBetweenTwoColors = false;
    ParticleColor() = default;
    ParticleColor(Color c) : min(c), max(c) {}  // NOLINT: a single colour reads naturally
    ParticleColor(Color a, Color b) : min(a), max(b), randomBetweenTwoColors(true) {}
};

enum class ParticleStopAction { None, Disable, Destroy };

/// A simple particle emitter, simulated every frame in world space (deterministic: its own random
/// source, so effects never disturb the game's random numbers).
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position{0};
        Vector3 velocity{0};
        Color color;
        float size = 0.1f;
        float age = 0;
        float lifetime = 1;
    };

    float duration = 1;  // seconds of emission per play
    bool loop = false;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.1f;
    float gravityModifier = 0;
    float emissionRate = 10;  // particles per second while emitting
    int burstCount = 10;      // particles emitted at once when play starts
    int maxParticles = 200;
    ParticleColor startColor;
    /// What happens to the object once a play has finished and the last particle has died.
    ParticleStopAction stopAction = ParticleStopAction::None;

    void Play();
    /// Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && (loop || time_ < duration); }
    /// Seconds since the current play started.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances the simulation (called by Update; tests may call it directly).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;
    std::string TypeName() const override { return "ParticleSystem"; }

private:
    void Emit(int count);
    float Next01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool played_ = false;  // a play started since the object was enabled
    float time_ = 0;
    float emitCarry_ = 0;
    uint32_t rng_ = 0x9E3779B9u;
    bool seeded_ = false;
};

/// The particle system's drawing settings: each particle is drawn as this renderer's mesh, turned as
/// the particle system's object is.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() { mesh = MeshKind::Sphere; }
    std::string TypeName() const override { return "ParticleSystemRenderer"; }
};

/// An animation controller fired by trigger name; the renderer turns the triggers into procedural
/// poses (`controller` names the animation set, `state()` the current pose).
class Animator : public Component {
public:
    std::string controller;

    /// A stable identifier of a trigger or state name (FNV-1a, 32 bits).
    static int StringToHash(std::string_view name);

    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    /// The last trigger fired (its id), or 0 before the first.
    int lastTrigger() const { return history_.empty() ? 0 : history_.back(); }
    /// The name of the last trigger (empty if it was fired by an id never named), i.e. the pose.
    std::string state() const;
    /// The most recent triggers, oldest first (at most kHistory).
    const std::vector<int>& triggerHistory() const { return history_; }
    int triggerCount() const { return count_; }
    /// Seconds since the last trigger, for the pose's own animation.
    float stateTime() const { return stateTime_; }
    /// The name of an id hashed before, or empty.
    static std::string NameOf(int id);

    /// A cosmetic shift and forward lean (degrees about x) drawn on top of the pose, for the
    /// object and its children: it moves nothing in the world (no transform, no collider).
    Vector3 poseShift{0};
    float poseLean = 0;

    void Update() override;
    std::string TypeName() const override { return "Animator"; }
    static constexpr size_t kHistory = 16;

private:
    std::vector<int> history_;
    int count_ = 0;
    float stateTime_ = 0;
};

}  // namespace platform
