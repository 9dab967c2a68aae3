// Reading the "effects" and "shelf" sections: values, defaults and refusals naming the field.
#include <gtest/gtest.h>

#include <memory>

#include "effects/EffectsManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/Render.h"
#include "scenes/SceneContext.h"
#include "scenes/effects_section.h"
#include "scenes/ingredients_section.h"
#include "scenes/shelf_section.h"

namespace {

// Feeds small "effects" and "shelf" texts to their section builders and compares both the refusals
// and the objects that result. Each test builds between BeginBuild and EndBuild, finishes the
// context, and only then reads the errors and managers. ErrorPaths reduces the errors to their
// paths, so a whole list can be compared at once.
std::vector<std::string> ErrorPaths(const SceneReader& reader) {
    std::vector<std::string> out;
    for (const SceneError& e : reader.errors()) out.push_back(e.path);
    return out;
}

}  // namespace

TEST(EffectsSection, OneTemplatePerKindAndKnownMeshes) {
    platform::World world;
    auto reader = SceneReader::FromText(R"({"effects": {"effectPerType": 2, "templates": [
        {"effectType": "QueueLineUnlocked", "burstCount": 5, "mesh": "Quad"},
        {"effectType": "QueueLineUnlocked"},
        {"effectType": "Confetti", "mesh": "Teapot"},
        {"burstCount": 3}
    ]}})", "scenes/play.json");
    SceneContext ctx(world, *reader);
    world.BeginBuild();
    BuildEffectsSection(ctx);
    world.EndBuild();
    ctx.Finish();
    // The full list is compared, so number and order count too: one error for each of the last
    // three templates, in the order of the data, and none for the first.
    EXPECT_EQ(ErrorPaths(*reader), (std::vector<std::string>{"effects.templates[1].effectType",
                                                             "effects.templates[2].mesh",
                                                             "effects.templates[3].effectType"}));
    EffectsManager* effects = EffectsManager::Instance();
    ASSERT_NE(effects, nullptr);
    // effectPerType is 2, and the repeated QueueLineUnlocked template adds nothing to the pool.
    ASSERT_EQ(effects->Pool(EffectType::QueueLineUnlocked).size(), 2u);
    auto* particles =
        effects->Pool(EffectType::QueueLineUnlocked).front().obj->GetComponent<platform::ParticleSystem>();
    EXPECT_EQ(particles->burstCount, 5) << "the first template of the kind is kept";
    // The data does not mention a stop action; Disable is what an effect gets without asking.
    EXPECT_EQ(particles->stopAction, platform::ParticleStopAction::Disable);
    EXPECT_EQ(effects->Pool(EffectType::Confetti).size(), 2u) << "an unknown mesh falls back to the default";
    EXPECT_TRUE(effects->Pool(EffectType::ingredientSolidEffect).empty()) << "listed templates replace the defaults";
}

// The shelf works with the ingredient manager, so both sections are built in the same world,
// ingredients first. The text holds one size that is refused and one icon look without its
// ingredient type; the remaining values must still be applied.
TEST(ShelfSection, ReadsItsValuesAndLinksTheIngredientManager) {
    platform::World world;
    auto reader = SceneReader::FromText(R"({
        "ingredients": {"catalogue": [{"ingredientType": "Sugar", "ingredientPhysicalState": "Powder"}]},
        "shelf": {"initialPoolSize": 4, "buttonSize": 1000,
                  "iconLooks": [{"ingredientType": "Sugar", "sprite": "diamond", "color": [1, 0, 0]}, {"sprite": "x"}]}
    })", "scenes/play.json");
    SceneContext ctx(world, *reader);
    world.BeginBuild();
    BuildIngredientsSection(ctx);
    BuildShelfSection(ctx);
    world.EndBuild();
    ctx.Finish();
    EXPECT_EQ(ErrorPaths(*reader), (std::vector<std::string>{"shelf.buttonSize", "shelf.iconLooks[1].ingredientType"}));
    world.Step(1.f / 60);
    IngredientManager* manager = world.FindObjectOfType<IngredientManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->spriteObjectPool);
    // Matches initialPoolSize in the shelf data, although the pool is reached through the
    // ingredient manager: this is the link between the two sections.
    EXPECT_EQ(manager->spriteObjectPool->pooledSprites.size(), 4u);
    EXPECT_TRUE(manager->ingredientControllerHolder);
    EXPECT_EQ(static_cast<int32_t>(manager->ingredientControllers.size()), manager->ingredientsStartAmount);
    auto* sugar = manager->GetIngredientUIHandler(IngredientType::Sugar);
    ASSERT_NE(sugar, nullptr);
    EXPECT_EQ(sugar->iconeImage->sprite, "diamond");
    // The colour is [1, 0, 0], so green must be 0; a white image would have 1 here and show that
    // the look was not applied.
    EXPECT_FLOAT_EQ(sugar->iconeImage->color.g, 0.f);
    EXPECT_FLOAT_EQ(sugar->gameObject().GetComponent<platform::RectTransform>()->sizeDelta().x, 70.f)
        << "a refused size keeps the default";
}
