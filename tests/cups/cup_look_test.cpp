// What a cup shows beyond its liquid: pieces of its solids and powders on the surface, in their
// colours, gone when the cup goes back to the supply; and the lid's look by the drink's warmth.
#include <gtest/gtest.h>

#include "cups/CupLook.h"
#include "support/cup_scene.h"

using cups_test::CupScene;
using platform::MeshRenderer;

namespace {

// A tally of one look at a cup. lowest and highest start beyond any real height so that the first
// piece replaces both; with no piece shown they keep those values, so read them only beside a
// non-zero count.
struct Shown {
    int solids = 0, powders = 0;
    platform::Color solidColor{0, 0, 0, 0};
    float lowest = 1e9f, highest = -1e9f;  // the shown pieces' heights in the cup's units
};

// Counts by activeInHierarchy, so a piece whose own flag is still on but whose cup has been
// switched off counts as hidden. Solids and powders share the one height range; the colour is kept
// for solids only, from the last one shown.
Shown ShownPieces(const CupLook& look) {
    Shown s;
    auto count = [&](const std::vector<platform::Ref<MeshRenderer>>& pieces, int& n, bool solid) {
        for (const auto& p : pieces)
            if (p->gameObject().activeInHierarchy()) {
                ++n;
                if (solid) s.solidColor = p->material().color();
                // Two local offsets add up to a height in the cup only while the piece sits
                // directly under contents and contents is neither turned nor scaled.
                const float y = look.contents->transform().localPosition().y + p->transform().localPosition().y;
                s.lowest = std::min(s.lowest, y);
                s.highest = std::max(s.highest, y);
            }
    };
    count(look.solids, s.solids, true);
    count(look.powders, s.powders, false);
    return s;
}

}  // namespace

TEST(CupLook, SolidsAndPowdersShowAtTheLiquidsSurfaceUntilTheCupGoesBack) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    ASSERT_NE(cup, nullptr);
    const CupLook* look = cup->gameObject().GetComponent<CupLook>();
    ASSERT_NE(look, nullptr);
    Ingredient sugar, berries, milk;
    CupScene::Dry(sugar, "Sugar", IngredientType::Sugar, IngredientPhysicalState::Powder);
    CupScene::Dry(berries, "Berries", IngredientType::BlueBerry, IngredientPhysicalState::Solid);
    berries.blandShapeColor = {0.2f, 0.25f, 0.7f, 1};
    CupScene::Liquid(milk, "Milk", IngredientType::Milk, 4, {1, 1, 1, 1});

    scene.Step();
    EXPECT_EQ(ShownPieces(*look).solids + ShownPieces(*look).powders, 0) << "an empty cup shows nothing";

    cup->AddIngredient(sugar);
    scene.Step();
    const Shown dry = ShownPieces(*look);
    EXPECT_EQ(dry.powders, CupLook::kPiecesPerPowder);
    // With nothing shown highest would be -1e9 and pass this, so the piece count above has to hold
    // for the bound to mean anything.
    EXPECT_LT(dry.highest, 0.5f) << "on the cup's floor while there is no liquid";

    scene.PourAndWait(*cup, milk);
    cup->ingredients.emplace_back(&berries);  // a solid added as the cup's own add would record it
    scene.Step();
    const Shown wet = ShownPieces(*look);
    EXPECT_EQ(wet.powders, CupLook::kPiecesPerPowder);
    EXPECT_EQ(wet.solids, CupLook::kPiecesPerSolid);
    EXPECT_EQ(wet.solidColor, berries.blandShapeColor) << "pieces take their ingredient's colour";
    EXPECT_GT(wet.lowest, dry.highest + 0.5f) << "the pieces rose with the milk's surface";
    EXPECT_LT(wet.highest, look->height) << "and stay inside the cup";

    cup->ReleseCupToPool();
    scene.Step();
    const Shown back = ShownPieces(*look);
    EXPECT_EQ(back.solids + back.powders, 0) << "a cup back in the supply shows nothing of its last drink";
}

// The cases fit a comparison of summed layers: 2 warm against 2 + 2 cold is cold, and 2 + 2 warm
// against 3 cold is hot although the smoothie is the largest single liquid. An even split has no
// case here.
TEST(CupLook, AColdDrinkGetsTheDomeAndStrawAndAHotOneTheSipLid) {
    struct Case {
        const char* drink;
        std::vector<std::pair<int, bool>> liquids;  // layers, warm
        bool cold;
    };
    const Case cases[] = {
        {"espresso over plenty of cold milk", {{2, true}, {2, false}, {2, false}}, true},
        {"espresso and warm milk", {{2, true}, {2, true}}, false},
        {"a smoothie", {{3, false}}, true},
        {"espresso, smoothie and warm milk", {{2, true}, {3, false}, {2, true}}, false},
    };
    for (const Case& c : cases) {
        CupScene scene;
        CupController* cup = scene.SpawnCup();
        ASSERT_NE(cup, nullptr);
        // Room for three liquids, the most a case lists; a longer case needs a larger array. The
        // cup's entries are built from these addresses, so the array must last through the step
        // below.
        Ingredient liquids[3];
        for (size_t i = 0; i < c.liquids.size(); ++i) {
            liquids[i].ingredientPhysicalState = IngredientPhysicalState::Liquid;
            liquids[i].blandShapeAmount = c.liquids[i].first;
            liquids[i].isIngredientWarm = c.liquids[i].second;
            cup->ingredients.emplace_back(&liquids[i]);
        }
        EXPECT_EQ(CupLook::IsColdDrink(*cup), c.cold) << c.drink;
        const CupLook* look = cup->gameObject().GetComponent<CupLook>();
        cup->MakeReadyForCustomer();
        scene.Step();
        EXPECT_EQ(look->coldLid->activeInHierarchy(), c.cold) << c.drink;
        EXPECT_EQ(look->hotLid->activeInHierarchy(), !c.cold) << c.drink;
    }
}
