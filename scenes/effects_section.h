// The effects of the play scene (key "effects"): the EffectsManager and one template per effect kind
// the game asks for — the solid and powder bursts of a cup's add (dressed after the ingredient) and
// the confetti of a bought queue line. Every effect switches its object off once it has played.
#pragma once
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/SceneContext.h"

class EffectsManager;

/// One particle effect template.
struct ParticleEffectDesign {
    EffectType effectType = EffectType::Sparkles;
    std::string name = "Effect";
    float duration = 0.3f;  // seconds of emission
    int burstCount = 16;
    float emissionRate = 0;
    float startLifetime = 0.7f;
    float startSpeed = 2;
    float startSize = 0.08f;
    float gravityModifier = 1;
    platform::Color startColor{1, 1, 1, 1};
    platform::Color secondColor{1, 1, 1, 1};  // with startColor: a random pick between the two
    platform::MeshKind mesh = platform::MeshKind::Sphere;
    /// The solid and powder kinds carry the handler that dresses them after the ingredient.
    bool dressedByIngredient() const {
        return effectType == EffectType::ingredientSolidEffect || effectType == EffectType::ingredientPowderEffect;
    }
};

/// The three effects the game requests, as shipped.
std::vector<ParticleEffectDesign> DefaultEffectDesigns();
/// A particle effect that plays when switched on and switches itself off once played.
platform::Template ParticleEffectTemplate(const ParticleEffectDesign& design);
/// An "EffectsManager" object holding one template per design (its pools are filled on creation).
EffectsManager* BuildEffectsManager(platform::World& world, int effectPerType,
                                    const std::vector<ParticleEffectDesign>& designs);

/// Reads the "effects" section (its templates default to DefaultEffectDesigns when it lists none).
void BuildEffectsSection(SceneContext& ctx);
