// The shelf and the effects of the shipped play scene.
#include <gtest/gtest.h>

#include <map>

#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "effects/EffectsManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

TEST(ShippedPlayScene, ShelfShowsTheWholeCatalogueAndTheEffectsHaveTheirTemplates) {
    testing_support::LogCapture log;
    platform::World world;
    world.BeginBuild();
    const SceneBuildResult r = BuildPlayScene(world, DefaultScenesDir());
    world.EndBuild();
    // Only errors whose path starts with "shelf" or "effects" fail this test; errors elsewhere in
    // the scene are left to the tests below. With a start position of 0, rfind can match at index
    // 0 alone, so "shelf.x" gives 0 and fails while "lamp.shelf" gives npos and passes.
    for (const SceneError& e : r.errors) {
        EXPECT_NE(e.path.rfind("shelf", 0), 0u) << e.Message();
        EXPECT_NE(e.path.rfind("effects", 0), 0u) << e.Message();
    }
    testing_support::StepFrames(world, 2);

    IngredientManager* ingredients = world.FindObjectOfType<IngredientManager>();
    ASSERT_NE(ingredients, nullptr);
    ASSERT_EQ(ingredients->ingredientUIHandlerCount(), static_cast<int>(ingredients->ingredients.size()));
    ASSERT_TRUE(ingredients->spriteObjectPool);
    EXPECT_EQ(ingredients->spriteObjectPool->pooledSprites.size(), 10u);
    EXPECT_EQ(static_cast<int32_t>(ingredients->ingredientControllers.size()), ingredients->ingredientsStartAmount);
    for (const Ingredient& i : ingredients->ingredients) {
        IngredientUIHandler* button = ingredients->GetIngredientUIHandler(i.ingredientType);
        ASSERT_NE(button, nullptr);
        // The expected label is made by AmountText from the catalogue's own amount, so changing a
        // start amount in the scene data does not break the check.
        EXPECT_EQ(button->ingredientAmountText->text, IngredientUIHandler::AmountText(i.amount));
    }

    EffectsManager* effects = EffectsManager::Instance();
    ASSERT_NE(effects, nullptr);
    for (EffectType kind : {EffectType::ingredientSolidEffect, EffectType::ingredientPowderEffect,
                            EffectType::QueueLineUnlocked})
        EXPECT_EQ(effects->Pool(kind).size(), static_cast<size_t>(effects->effectPerType)) << EnumName(kind);
}

// Beans, sugar and berries add no layer, but a cup takes them only with room left: a full cup of each
// shipped model refuses every one it would otherwise accept, and one free layer is enough.
TEST(ShippedPlayScene, AFullCupRefusesTheSolidsAndPowders) {
    platform::World world;
    world.BeginBuild();
    const SceneBuildResult r = BuildPlayScene(world, DefaultScenesDir());
    world.EndBuild();
    // Unlike the test above, an error in any section stops this one. The message is streamed only
    // when the assertion fails, so front() is never called on an empty list.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().Message();
    testing_support::StepFrames(world, 2);

    CupHolder* working = nullptr;
    // The loop does not stop at the first match, so with several free working holders the last one
    // found is used.
    for (CupHolder* h : world.FindObjectsOfType<CupHolder>())
        if (h->cupHolderType == CupHolderType::WorkingHolder && !h->isOccupied) working = h;
    ASSERT_NE(working, nullptr);
    int checked = 0;
    for (CupController* cup : world.FindObjectsOfType<CupController>(true)) {
        cup->gameObject().SetActive(true);
        ASSERT_TRUE(working->TryToPlaceCup(*cup));
        for (const Ingredient& i : IngredientManager::instance()->ingredients) {
            // Liquids and types the cup does not accept are skipped, so a refusal below can come
            // from the lack of room and not from the ingredient's type.
            if (i.ingredientPhysicalState == IngredientPhysicalState::Liquid || !cup->CanAddIngredient(i.ingredientType))
                continue;
            SCOPED_TRACE(i.ingredientName + " in " + cup->gameObject().name);
            // The layer count is written directly, with no pouring. For a cup of 10 layers the
            // first check runs at 10 and must refuse, the second at 9 and must accept.
            cup->currentLiquidCount = cup->liquidBlandShapesAmount;
            EXPECT_FALSE(cup->GetIfCupCanBeFilled(static_cast<float>(i.blandShapeAmount)));
            cup->currentLiquidCount = cup->liquidBlandShapesAmount - 1;
            EXPECT_TRUE(cup->GetIfCupCanBeFilled(static_cast<float>(i.blandShapeAmount)));
            ++checked;
        }
        // The count goes back to 0 and the holder is emptied before the next cup, because one
        // holder serves the whole loop.
        cup->currentLiquidCount = 0;
        working->RemoveCup();
    }
    // Without this the test would pass with nothing checked if the skip above dropped every
    // ingredient.
    EXPECT_GT(checked, 0) << "no cup of the shipped scene takes a solid or a powder";
}

// What tells the shipped cups apart and where a cup goes to be thrown away.
TEST(ShippedPlayScene, TheSizesDifferInShapeAndTheBinIsWithinADraggedCupsReach) {
    platform::World world;
    world.BeginBuild();
    const SceneBuildResult r = BuildPlayScene(world, DefaultScenesDir());
    world.EndBuild();
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().Message();
    testing_support::StepFrames(world, 2);

    std::map<CupType, std::pair<bool, bool>> parts;  // handle, sleeve
    // Cups of the same type share one entry, so the last one found decides what is recorded for
    // its size.
    for (CupController* cup : world.FindObjectsOfType<CupController>(true))
        parts[cup->cupType] = {cup->transform().Find("Handle") != nullptr, cup->transform().Find("Sleeve") != nullptr};
    // The size is checked before the lookups because operator[] adds a {false, false} entry for a
    // missing type, which would look just like a medium cup.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[CupType::SmallCup], std::make_pair(true, false)) << "the small cup is a mug";
    EXPECT_EQ(parts[CupType::MediumCup], std::make_pair(false, false));
    EXPECT_EQ(parts[CupType::LargeCup], std::make_pair(false, true)) << "the large cup wears a sleeve";

    const CupBin* bin = world.FindObjectOfType<CupBin>();
    ASSERT_NE(bin, nullptr);
    const platform::Vector3 at = bin->transform().position();
    const CupGrabController* grab = world.FindObjectOfType<CupGrabController>(true);
    ASSERT_NE(grab, nullptr);
    // The bin has to lie inside the drag limits on x and z, edges included; its height is not
    // compared.
    EXPECT_GE(at.x, grab->cupBoundaries.xMin);
    EXPECT_LE(at.x, grab->cupBoundaries.xMax);
    EXPECT_GE(at.z, grab->cupBoundaries.zMin);
    EXPECT_LE(at.z, grab->cupBoundaries.zMax);
    for (const CupHolder* h : world.FindObjectsOfType<CupHolder>(true)) {
        const platform::Vector3 d = h->transform().position() - at;
        // Squared distances on the counter plane are compared, so no root is needed and height is
        // ignored. A holder 0.3 away on both x and z gives 0.18, below 0.25, and fails.
        EXPECT_GT(d.x * d.x + d.z * d.z, 0.5f * 0.5f) << h->gameObject().name << " stands too close to the bin";
    }
}
