// The ingredient bursts of the effects manager: dressed after the ingredient, warnings for what is
// missing, and switching themselves off once played.
#include <gtest/gtest.h>

#include <functional>

#include "effects/EffectsManager.h"
#include "recipes/Ingredient.h"
#include "ingredients/IngredientEffectHandler.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "scenes/effects_section.h"
#include "support/support.h"

using platform::LogLevel;
using testing_support::LogCapture;

namespace {

// Follows the textures and colours of an ingredient into a particle burst, first through the pools
// of the EffectsManager and then on a single IngredientEffectHandler. DressAsBeans fills in the
// values that the burst should take over. The last test removes one part at a time, from the
// ingredient or from the burst's object, and expects a warning while the remaining parts are still
// applied.
void DressAsBeans(Ingredient& beans) {
    beans.ingredientType = IngredientType::CoffeeBeans;
    beans.ingredientPhysicalState = IngredientPhysicalState::Solid;
    beans.mainTexture = "fx_bean";
    beans.normalMapTexture = "fx_bean_normal";
    beans.textureStartColor = {0.4f, 0.2f, 0.1f, 1};
    beans.textureEndColor = {0.2f, 0.1f, 0.05f, 1};
}

}  // namespace

TEST(IngredientBurst, RequestedWithAnIngredientWearsItsTexturesAndColours) {
    platform::World world;
    // The 3 is the number of copies made for a kind, which the size check at the end of the test
    // relies on.
    EffectsManager* effects = BuildEffectsManager(world, 3, DefaultEffectDesigns());
    world.Step(1.f / 60);
    Ingredient beans;
    DressAsBeans(beans);
    effects->RequestEffect(EffectType::ingredientSolidEffect, {1, 2, 3}, {0, 0, 0}, &beans);
    // A reference into the pool's vector, good for as long as the pool does not grow. It stays at
    // three copies throughout this test.
    const EffectModel& used = effects->Pool(EffectType::ingredientSolidEffect).front();
    ASSERT_TRUE(used.obj && used.obj->activeSelf());
    auto* renderer = used.obj->GetComponent<platform::ParticleSystemRenderer>();
    EXPECT_EQ(renderer->material().GetTexture(platform::Material::kMainTex), "fx_bean");
    EXPECT_EQ(renderer->material().GetTexture(platform::Material::kBumpMap), "fx_bean_normal");
    const platform::ParticleColor colour = used.obj->GetComponent<platform::ParticleSystem>()->startColor;
    EXPECT_TRUE(colour.randomBetweenTwoColors);
    // The start colour becomes min and the end colour max, without sorting: min.r is 0.4 and max.r
    // is 0.2.
    EXPECT_FLOAT_EQ(colour.min.r, 0.4f);
    EXPECT_FLOAT_EQ(colour.max.r, 0.2f);

    // The burst plays by itself and switches itself off, freeing its copy.
    testing_support::StepSeconds(world, 2.0);
    EXPECT_FALSE(used.obj->activeSelf());
    effects->RequestEffect(EffectType::ingredientSolidEffect, {0, 0, 0}, {0, 0, 0}, &beans);
    // Still three, with the first one active again: the finished copy was reused instead of a
    // fourth being made.
    EXPECT_EQ(effects->Pool(EffectType::ingredientSolidEffect).size(), 3u);
    EXPECT_TRUE(effects->Pool(EffectType::ingredientSolidEffect).front().obj->activeSelf());
}

TEST(IngredientBurst, QueueLineConfettiIsAmongTheShippedEffects) {
    platform::World world;
    EffectsManager* effects = BuildEffectsManager(world, 2, DefaultEffectDesigns());
    world.Step(1.f / 60);
    // This kind is requested without an ingredient, so the burst has to play with the look of its
    // own design.
    effects->RequestEffect(EffectType::QueueLineUnlocked, {0, 0, 0}, {0, 0, 0});
    ASSERT_EQ(effects->Pool(EffectType::QueueLineUnlocked).size(), 2u);
    EXPECT_TRUE(effects->Pool(EffectType::QueueLineUnlocked).front().obj->activeSelf());
    testing_support::StepSeconds(world, 3.0);
    EXPECT_FALSE(effects->Pool(EffectType::QueueLineUnlocked).front().obj->activeSelf());
}

TEST(IngredientBurst, MissingPartsAreWarnedAndTheRestIsStillApplied) {
    // A case builds the burst's object, then changes the ingredient, then names the one warning to
    // look for.
    struct Case {
        const char* name;
        std::function<void(platform::GameObject&)> build;
        std::function<void(Ingredient&)> change;
        const char* warning;
        // Two for the object without a particle system: it has no renderer either, and the same
        // warning comes twice.
        int count;
        // Compared just when the object has a renderer with a material, so it decides nothing in
        // the last three cases.
        bool textureSet;
    };
    auto full = [](platform::GameObject& go) {
        go.AddComponent<platform::ParticleSystem>();
        go.AddComponent<platform::ParticleSystemRenderer>();
    };
    const Case cases[] = {
        {"no normal map", full, [](Ingredient& i) { i.normalMapTexture.clear(); }, "Normal Map Texture is null.", 1, true},
        {"no texture", full, [](Ingredient& i) { i.mainTexture.clear(); }, "Texture is null.", 1, false},
        {"no particle system", [](platform::GameObject&) {}, [](Ingredient&) {}, "Particle System component not found.",
         2, false},
        {"no renderer", [](platform::GameObject& go) { go.AddComponent<platform::ParticleSystem>(); },
         [](Ingredient&) {}, "Particle System Renderer component not found.", 1, false},
        {"a renderer without material",
         [](platform::GameObject& go) {
             go.AddComponent<platform::ParticleSystem>();
             // A new renderer brings a material of its own, so the list has to be emptied to get
             // this case.
             go.AddComponent<platform::ParticleSystemRenderer>()->materials.clear();
         },
         [](Ingredient&) {}, "Material in Particle System Renderer is null.", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps objects of one case out of the next.
        platform::World world;
        platform::GameObject* go = world.CreateObject("Burst");
        // The parts are added before the handler, so that it can find them whenever it looks for
        // them.
        c.build(*go);
        auto* handler = go->AddComponent<IngredientEffectHandler>();
        Ingredient beans;
        DressAsBeans(beans);
        c.change(beans);
        // Started after the setup, so the count covers the warnings of InitEffectConfig.
        LogCapture log;
        handler->InitEffectConfig(beans);
        // The text is matched as a part of the message. "Texture is null." is also the end of the
        // normal map's warning, so an ingredient lacking both textures would count two.
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), c.count) << log.Dump();
        if (auto* r = go->GetComponent<platform::ParticleSystemRenderer>(); r && !r->materials.empty()) {
            EXPECT_EQ(r->material().GetTexture(platform::Material::kMainTex) == "fx_bean", c.textureSet);
        }
        // Runs in the cases with a particle system: a missing texture, renderer or material must
        // not stop the colours.
        if (auto* p = go->GetComponent<platform::ParticleSystem>()) {
            EXPECT_FLOAT_EQ(p->startColor.min.r, 0.4f) << "the colours are set whatever the textures";
        }
    }
}
