// Dressing an ingredient burst.
#include "ingredients/IngredientEffectHandler.h"

#include "recipes/Ingredient.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

// Fetches the particle system and its renderer afresh on each call, then pushes the ingredient's
// look into them. The two references are shared state: ChangeMaterialTexture and
// ChangeParticleColors read them and do not search themselves, so they have an effect only once
// the references have been filled here.
void IngredientEffectHandler::InitEffectConfig(const Ingredient& ingredient) {
    _particleSystem = gameObject().GetComponent<platform::ParticleSystem>();
    platform::ParticleSystem* particles = _particleSystem.Get();
    _particleSystemRenderer =
        particles ? particles->gameObject().GetComponent<platform::ParticleSystemRenderer>() : nullptr;
    ChangeMaterialTexture(ingredient.mainTexture, ingredient.normalMapTexture);
    ChangeParticleColors(ingredient.textureStartColor, ingredient.textureEndColor);
}

void IngredientEffectHandler::ChangeMaterialTexture(const platform::TextureId& texture,
                                                    const platform::TextureId& normalMap) {
    // The renderer is looked up through the particle system, so a missing system would leave it
    // null as well; testing the system first makes the warning name the real cause.
    if (!_particleSystem) {
        platform::Log::Warning("Particle System component not found.");
        return;
    }
    platform::ParticleSystemRenderer* renderer = _particleSystemRenderer.Get();
    if (!renderer) {
        platform::Log::Warning("Particle System Renderer component not found.");
        return;
    }
    platform::Material* material = renderer->materialAt(0);
    if (!material) {
        platform::Log::Warning("Material in Particle System Renderer is null.");
        return;
    }
    // The two maps are set independently. An ingredient with a texture but no normal map replaces
    // the main texture and leaves the normal map the material already had.
    if (!texture.empty())
        material->SetTexture(platform::Material::kMainTex, texture);
    else
        platform::Log::Warning("Texture is null.");
    if (!normalMap.empty())
        material->SetTexture(platform::Material::kBumpMap, normalMap);
    else
        platform::Log::Warning("Normal Map Texture is null.");
}

void IngredientEffectHandler::ChangeParticleColors(platform::Color startColor, platform::Color endColor) {
    platform::ParticleSystem* particles = _particleSystem.Get();
    if (!particles) {
        platform::Log::Warning("Particle System component not found.");
        return;
    }
    particles->startColor = platform::ParticleColor(startColor, endColor);
}
