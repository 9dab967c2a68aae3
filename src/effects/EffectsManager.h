// Pools of ready-made visual effects (particle bursts, floating texts), one pool per kind. A request
// takes a free copy of its kind (or makes one more), places it and switches it on; each effect
// switches itself off when it has played, which frees its copy.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/World.h"

class Ingredient;

/// A template of the authored list, or an entry of a pool.
struct EffectModel {
    EffectType effectType = EffectType::Sparkles;
    platform::Template templateObject;       // authored list: what to instantiate
    platform::Ref<platform::GameObject> obj;  // pool entry: the pooled copy
    platform::Ref<platform::Component> effectController;  // pool entry: the copy's first component
};

class EffectsManager : public platform::Component {
public:
    static constexpr const char* kClassName = "EffectsManager";

    /// The live manager, or nullptr.
    static EffectsManager* Instance() { return instance_.Get(); }

    int effectPerType = 3;
    std::vector<EffectModel> effectModels;  // at most one template per kind

    void Awake() override;

    void RequestEffect(EffectType type, const platform::Vector3& atPos, const platform::Vector3& rot);
    /// Places the copy under `parent` (keeping its world pose) when one is given; the entry, or nullptr.
    const EffectModel* RequestEffect(EffectType type, const platform::Vector3& atPos, const platform::Vector3& rot,
                                     platform::Transform* parent);
    /// A floating text: sets the text (and what it moves towards) after switching the copy on.
    void RequestEffect(EffectType type, const platform::Vector3& atPos, const platform::Vector3& rot,
                       platform::Transform* parent, const std::string& textValue, platform::Transform* targetToMove);
    /// An ingredient burst dressed after the ingredient (solid and powder kinds need one).
    void RequestEffect(EffectType type, const platform::Vector3& atPos, const platform::Vector3& rot,
                       const Ingredient* ingredient);

    /// The pool of a kind (empty when the kind has no template).
    const std::vector<EffectModel>& Pool(EffectType type) const;

private:
    EffectModel* Take(EffectType type, const platform::Vector3& atPos, const platform::Vector3& rot,
                      platform::Transform* parent);
    EffectModel MakeCopy(const EffectModel& tpl);

    static inline platform::Ref<EffectsManager> instance_;
    std::map<EffectType, std::vector<EffectModel>> spawnedEffects;
};

/// True for the kinds whose effect is a floating text.
bool IsTextEffect(EffectType type);
