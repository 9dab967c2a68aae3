// Render data: materials, blend shapes, the particle simulation and animation triggers.
#include "platform/Render.h"

#include <algorithm>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace platform {

// ---- materials and renderers ----

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

TextureId Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? TextureId() : it->second;
}

Material& Renderer::material() {
    // The list is public and may have been emptied. The reference holds only until the list is
    // next resized.
    if (materials.empty()) materials.emplace_back();
    return materials[0];
}

Material* Renderer::materialAt(int index) {
    if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
    return &materials[index];
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("SkinnedMeshRenderer on " + gameObject().name + ": no blend shape " + std::to_string(index));
        return 0;
    }
    return blendShapes[index].weight;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("SkinnedMeshRenderer on " + gameObject().name + ": no blend shape " + std::to_string(index));
        return;
    }
    blendShapes[index].weight = std::clamp(weight, 0.f, 100.f);
}

Vector3 SkinnedMeshRenderer::BlendScale() const {
    Vector3 s{1};
    // Weight 0 gives `emptyScale` and 100 gives 1, so the default {1, 0, 1} at weight 25 scales
    // the mesh by {1, 0.25, 1}. Several shapes multiply.
    for (const BlendShape& b : blendShapes) s *= glm::mix(b.emptyScale, Vector3(1), b.weight / 100.f);
    return s;
}

// ---- particles ----

float ParticleSystem::Next01() {
    // xorshift32: the effect's own deterministic source.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result reaches 0 but stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    if (!seeded_) {
        // Each effect its own sequence, the same on every run.
        seeded_ = true;
        // The creation index sets effects apart; the cast keeps the low 32 bits of the product.
        rng_ ^= static_cast<uint32_t>(gameObject().creationIndex() * 2654435761u);
        // Xorshift never leaves zero, so every draw would come out as 0.
        if (rng_ == 0) rng_ = 1;
    }
    // Playing again during a play keeps its clock and its fraction of a particle; only a fresh
    // start resets them.
    if (!playing_) {
        time_ = 0;
        emitCarry_ = 0;
    }
    playing_ = true;
    played_ = true;
    if (burstCount > 0 && time_ == 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    // At the cap the remaining particles are dropped, not saved for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        // A direction in the upper half sphere around the effect's up axis.
        Vector3 d{Next01() * 2 - 1, Next01(), Next01() * 2 - 1};
        // Normalizing a vector of almost no length would divide by about zero.
        if (glm::length(d) < 1e-4f) d = kUp;
        p.velocity = transform().rotation() * glm::normalize(d) * startSpeed;
        // One `t` serves all four channels, so the colour lies on the line between the two. With a
        // single colour no random number is used.
        const float t = startColor.randomBetweenTwoColors ? Next01() : 0.f;
        const Color& a = startColor.min;
        const Color& b = startColor.max;
        p.color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        p.size = startSize;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Existing particles move first, velocity before position. Those emitted further down start at
    // age 0 and first move on the next call.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += Vector3(0, -9.81f * gravityModifier, 0) * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_) {
        const float before = time_;
        time_ += dt;
        // Emit over the part of this frame that lies inside the play's duration.
        const float emitting = loop ? dt : std::clamp(duration - before, 0.f, dt);
        // The carry keeps the fraction of a particle between frames: at a rate of 10 and a dt of
        // 0.25 the sum is 2.5, so 2 come out now and 0.5 stays, and the next frame gives 3.
        emitCarry_ += emissionRate * emitting;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        if (loop) {
            // A long frame can pass several ends: with a duration of 1, a time of 2.5 gives two
            // bursts and leaves 0.5. Without the check for a positive duration, a zero one would
            // loop forever.
            while (duration > 0 && time_ >= duration) {
                time_ -= duration;
                if (burstCount > 0) Emit(burstCount);
            }
        } else if (time_ >= duration) {
            playing_ = false;
        }
    }
    // This also holds after Stop, once the last live particle has died. `played_` is cleared
    // first, so the stop action runs once per play.
    if (!playing_ && played_ && particles_.empty()) {
        played_ = false;
        if (stopAction == ParticleStopAction::Disable)
            gameObject().SetActive(false);
        else if (stopAction == ParticleStopAction::Destroy)
            gameObject().world().Destroy(&gameObject());
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        // Marked as not playing so that Play resets the clock and fires the burst, even if the
        // object was disabled halfway through a play.
        playing_ = false;
        particles_.clear();
        Play();
    }
}

void ParticleSystem::Update() { Simulate(gameObject().world().deltaTime()); }

// ---- animation triggers ----

namespace {
// Shared by all animators and built on first use, so hashing a name works even during static
// initialization.
std::unordered_map<int, std::string>& Names() {
    static std::unordered_map<int, std::string> names;
    return names;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    const int id = static_cast<int>(h);
    // emplace keeps the entry already there, so if two names share a hash, the first one hashed is
    // reported.
    Names().emplace(id, std::string(name));
    return id;
}

std::string Animator::NameOf(int id) {
    auto it = Names().find(id);
    return it == Names().end() ? std::string() : it->second;
}

void Animator::SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }

void Animator::SetTrigger(int id) {
    // Firing the same trigger again is recorded too and restarts the pose's time. The history
    // drops its oldest entry beyond the limit, while the count goes on rising.
    history_.push_back(id);
    if (history_.size() > kHistory) history_.erase(history_.begin());
    ++count_;
    stateTime_ = 0;
}

std::string Animator::state() const { return NameOf(lastTrigger()); }

void Animator::Update() { stateTime_ += gameObject().world().deltaTime(); }

}  // namespace platform
