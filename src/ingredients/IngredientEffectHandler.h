// Dresses the solid and powder particle bursts of the effects manager after the ingredient that went
// into the cup: its particle texture and normal map, and start colours picked between its two colours.
#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

class Ingredient;

class IngredientEffectHandler : public platform::Component {
public:
    platform::Ref<platform::ParticleSystem> _particleSystem;
    platform::Ref<platform::ParticleSystemRenderer> _particleSystemRenderer;

    /// Finds the particle system and its renderer, then applies the ingredient's textures and colours.
    /// Missing parts are logged as warnings; the burst still plays with what it had.
    void InitEffectConfig(const Ingredient& ingredient);
    void ChangeMaterialTexture(const platform::TextureId& texture, const platform::TextureId& normalMap);
    void ChangeParticleColors(platform::Color startColor, platform::Color endColor);

    std::string TypeName() const override { return "IngredientEffectHandler"; }
};
