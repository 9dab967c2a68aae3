// A cup's contents: the layer placements, the room and acceptance checks, pours and their timing, the
// dry adds, handing over and the release back to the supply.
#include <gtest/gtest.h>

#include <cmath>

#include "support/cup_scene.h"

using cups_test::CupScene;
using platform::LogLevel;
using platform::Vector3;
using testing_support::LogCapture;

namespace {

// Compares each component on its own, so a failure names the axis. The small default tolerance
// suits placements computed by the same formula as the expected values.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// Checks the placements against the design first, then pours nine layers and samples the surface
// frame by frame while the tenth grows.
TEST(CupLayers, TenLayerPlacementsAndTheSurfaceOfTheLastLayer) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    ASSERT_NE(cup, nullptr);
    ASSERT_EQ(cup->blandShapeConfigs.size(), 10u);
    // Ten layers have nine gaps between them, so the surface height of 2 is divided by 9 and not
    // by 10.
    EXPECT_FLOAT_EQ(cup->oneBlandShapeLengh, 2.f / 9.f);
    const CupDesign d = cups_test::SmallCupDesign();
    // Placements run evenly from start to end: k = 0 gives t = 0, k = 3 gives a third of the way,
    // and k = 9 gives exactly the end.
    for (int k = 0; k < 10; ++k) {
        const float t = static_cast<float>(k) / 9.f;
        ExpectNear(cup->blandShapeConfigs[k].blandShapePosition,
                   d.blandShapeStartPos + (d.blandShapeEndPos - d.blandShapeStartPos) * t);
        ExpectNear(cup->blandShapeConfigs[k].blandShapeScale,
                   d.blandShapeStartScale + (d.blandShapeEndScale - d.blandShapeStartScale) * t);
    }
    // The placements are made once per cup: a second call adds nothing.
    cup->InitCupBlandShapes();
    EXPECT_EQ(cup->blandShapeConfigs.size(), 10u);

    // Fill nine layers, then watch the last one grow.
    Ingredient nine, one;
    CupScene::Liquid(nine, "Nine", IngredientType::Milk, 9, {1, 1, 1, 1});
    CupScene::Liquid(one, "One", IngredientType::Milk, 1, {0.5f, 0.3f, 0.1f, 1});
    scene.PourAndWait(*cup, nine);
    // This count holds layers that have finished growing, while currentLiquidCount includes layers
    // already promised to a pour. Right after the next add they therefore differ, at 9 and 10.
    ASSERT_EQ(cup->currentBlandShapeCount, 9);
    cup->AddIngredient(one);
    ASSERT_EQ(cup->currentLiquidCount, 10);
    platform::Transform& effect = cup->effectHolder->transform();
    std::vector<float> heights;
    while (cup->isBeingFilled) {
        scene.Step();
        // Samples are taken only while the tenth layer is visible and unfinished, which leaves out
        // the tilt before it and the draining after it.
        if (cup->liquidShapes[9]->gameObject().activeInHierarchy() && cup->currentBlandShapeCount == 9)
            heights.push_back(effect.localPosition().y);
    }
    ASSERT_GE(heights.size(), 5u);
    // Nine finished layers put the surface at 9 * 2/9 = 2. The tenth raises it towards 10 * 2/9,
    // about 2.22, and the last sample before it finishes must lie between 2.15 and that.
    EXPECT_NEAR(heights.front(), 2.f, 1e-4f);
    EXPECT_LT(heights.back(), 10 * 2.f / 9.f);
    EXPECT_GT(heights.back(), 2.15f);
    // The surface must rise on every sampled frame; a pause or a step back would show as a jerk.
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i], heights[i - 1]);
    EXPECT_EQ(cup->currentBlandShapeCount, 10);
    // A blend shape weight of 100 is a fully grown layer.
    EXPECT_FLOAT_EQ(cup->liquidShapes[9]->GetBlendShapeWeight(0), 100.f);
    // Layer k stands at placement k, in the cup's own space.
    for (int k = 0; k < 10; ++k) {
        // The mesh may sit below other objects, so the loop climbs to the ancestor directly under
        // the cup. Only that one's local values are in the cup's space and comparable with the
        // placements.
        platform::Transform* layer = &cup->liquidShapes[k]->transform();
        while (layer->parent() != &cup->transform()) layer = layer->parent();
        ExpectNear(layer->localPosition(), cup->blandShapeConfigs[k].blandShapePosition);
        ExpectNear(layer->localScale(), cup->blandShapeConfigs[k].blandShapeScale);
    }
}

// With one layer the gap count, layers minus one, is zero, so both the layer height and the
// placement need their own answer instead of a division by it.
TEST(CupLayers, OneLayerCupUsesTheWholeSurfaceHeight) {
    CupDesign design = cups_test::SmallCupDesign();
    design.liquidBlandShapesAmount = 1;
    CupScene scene(design);
    CupController* cup = scene.CupOnWorkingHolder();
    ASSERT_EQ(cup->blandShapeConfigs.size(), 1u);
    // The single layer spans the full surface height of 2.
    EXPECT_FLOAT_EQ(cup->oneBlandShapeLengh, 2.f);
    // The only layer stands at the start placement.
    ExpectNear(cup->blandShapeConfigs[0].blandShapePosition, design.blandShapeStartPos);
    Ingredient one;
    CupScene::Liquid(one, "One", IngredientType::Milk, 1, {1, 1, 1, 1});
    EXPECT_TRUE(cup->GetIfCupCanBeFilled(1));
    scene.PourAndWait(*cup, one);
    EXPECT_EQ(cup->currentBlandShapeCount, 1);
    EXPECT_GT(cup->blandShapeCurrentPosition.y, 1.8f);
    // A zero divided by zero in the placement or surface formula would show up here as NaN.
    EXPECT_FALSE(std::isnan(cup->blandShapeCurrentPosition.y));
    // One layer fills this cup, so the same request that was accepted before the pour is now
    // refused.
    EXPECT_FALSE(cup->GetIfCupCanBeFilled(1));
}

// The room check with a cup of 10 layers, `used` of them filled by real pours.
struct RoomCase {
    // Layers filled by a real pour before the check, so the cup's counts and shapes agree with
    // each other.
    int used;
    IngredientPhysicalState state;
    // Layers asked for in the room check, set on dry ingredients too.
    int layers;
    bool fits;
    int layersAfterAdd;  // when it fits
};

class CupRoom : public testing::TestWithParam<RoomCase> {};

// Each row first compares the room check with the expected answer, then performs the add only if
// it should fit.
TEST_P(CupRoom, RoomCheckAndAdd) {
    const RoomCase c = GetParam();
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    // A row with no layers used would skip this pour, since a liquid of zero layers is refused as
    // an invalid amount.
    if (c.used > 0) {
        Ingredient base;
        CupScene::Liquid(base, "Base", IngredientType::Milk, c.used, {1, 1, 1, 1});
        scene.PourAndWait(*cup, base);
    }
    ASSERT_EQ(cup->currentLiquidCount, c.used);
    Ingredient added;
    if (c.state == IngredientPhysicalState::Liquid)
        CupScene::Liquid(added, "Added", IngredientType::Espresso, c.layers, {0.3f, 0.2f, 0.1f, 1});
    else
        CupScene::Dry(added, "Added", IngredientType::Sugar, c.state);
    // Written after the helpers so that a dry ingredient also carries the row's layer count.
    added.blandShapeAmount = c.layers;
    EXPECT_EQ(cup->GetIfCupCanBeFilled(static_cast<float>(c.layers)), c.fits);
    // A refused row ends here; its layersAfterAdd has no meaning.
    if (!c.fits) return;
    cup->AddIngredient(added);
    // The layers are reserved when the pour starts, so waiting shows that the counts still hold
    // afterwards.
    scene.Seconds(3);
    EXPECT_EQ(cup->currentLiquidCount, c.layersAfterAdd);
    EXPECT_EQ(static_cast<int>(cup->liquidShapes.size()), c.layersAfterAdd);
    // The base pour, when there is one, counts as an ingredient of its own beside the added one.
    EXPECT_EQ(cup->GetCupIngredients().size(), c.used > 0 ? 2u : 1u);
}

// Builds names such as 7LayersUsed_Liquid4. Test names may hold only letters, digits and
// underscores and must be unique within the suite, so two rows with the same layers, state and
// amount would clash.
std::string RoomCaseName(const testing::TestParamInfo<RoomCase>& info) {
    const RoomCase& c = info.param;
    // Indexed by the numeric value of the state, so the order must match the enum's.
    const char* states[] = {"Liquid", "Solid", "Powder", "Gas"};
    return std::to_string(c.used) + "LayersUsed_" + states[static_cast<int>(c.state)] + std::to_string(c.layers);
}

// A dry add is checked against the room like a liquid but takes none of it: on a full cup 10 + 1
// exceeds 10 and is refused, while 9 + 1 just fits and the count stays at 9.
INSTANTIATE_TEST_SUITE_P(
    Table, CupRoom,
    testing::Values(RoomCase{7, IngredientPhysicalState::Liquid, 4, false, 0},   // 7 + 4 > 10
                    RoomCase{6, IngredientPhysicalState::Liquid, 4, true, 10},   // exactly full
                    RoomCase{10, IngredientPhysicalState::Solid, 1, false, 0},   // a solid on a full cup
                    RoomCase{9, IngredientPhysicalState::Powder, 1, true, 9}),   // takes no layer
                    RoomCaseName);

// The type check and the room check are separate questions: while milk is pouring there is no room
// for more, yet milk remains an accepted type.
TEST(CupRoom, OnlyOnAWorkingHolderAndNotWhilePouring) {
    CupScene scene;
    CupController* cup = scene.SpawnCup();  // on the spawn holder, a saving holder
    ASSERT_NE(cup, nullptr);
    EXPECT_FALSE(cup->GetIfCupCanBeFilled(1));
    // The same empty cup is moved to a working holder, so the holder alone changes the answer.
    scene.work->TryToPlaceCup(*cup);
    EXPECT_TRUE(cup->GetIfCupCanBeFilled(1));
    cup->AddIngredient(scene.milk);
    EXPECT_FALSE(cup->GetIfCupCanBeFilled(1));
    EXPECT_TRUE(cup->CanAddIngredient(IngredientType::Milk));
    EXPECT_FALSE(cup->CanAddIngredient(IngredientType::BlueBerry));
}

// Calls AddLiquidIngredient directly to reach its three refusals in turn: too many layers for the
// room left, an amount of zero, and a cup already full.
TEST(CupPour, RefusalsWarnAndChangeNothing) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    Ingredient seven, four, none;
    CupScene::Liquid(seven, "Seven", IngredientType::Milk, 7, {1, 1, 1, 1});
    CupScene::Liquid(four, "Four", IngredientType::Milk, 4, {1, 1, 1, 1});
    CupScene::Liquid(none, "None", IngredientType::Milk, 0, {1, 1, 1, 1});
    scene.PourAndWait(*cup, seven);
    // Capture starts after the first pour, so the counts cover the refused adds and the pour of
    // three that follows.
    LogCapture log;
    // Seven layers are filled, so four more would make 11 of 10.
    cup->AddLiquidIngredient(four, 0.5f);
    cup->AddLiquidIngredient(none, 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Cup will not be able to fit the all the ingredient"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid ingredient percentage. Please provide a positive percentage."), 1);
    Ingredient three;
    CupScene::Liquid(three, "Three", IngredientType::Milk, 3, {1, 1, 1, 1});
    // 7 + 3 fills the cup exactly, which turns the next refusal into the full-cup one rather than
    // the one about not fitting.
    scene.PourAndWait(*cup, three);
    cup->AddLiquidIngredient(three, 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Cup is already full. Cannot add more ingredients."), 1);
    // Each ingredient starts with 20 portions. The refused ones keep all of them, and three has
    // lost only the one its successful pour used.
    EXPECT_EQ(four.amount, 20);
    EXPECT_EQ(none.amount, 20);
    EXPECT_EQ(three.amount, 19);
    EXPECT_EQ(cup->currentLiquidCount, 10);
    EXPECT_EQ(cup->GetCupIngredients().size(), 2u);
}

// Adds milk again on every frame of a running pour. None of those adds may change stock, layers or
// ingredients, and the first one after the end must work.
TEST(CupPour, SecondPourRefusedUntilTheFirstEnds) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    const double start = scene.world.time();
    cup->AddIngredient(scene.milk);  // 3 layers
    EXPECT_TRUE(cup->isBeingFilled);
    EXPECT_EQ(scene.milk.amount, 19);

    // T = 0.5, h = 0.25, D = 0.5: the pour lasts about 0.25 + 1 + 0.4 + 0.5 = 2.15 s.
    LogCapture log;
    int refusedWhilePouring = 0;
    // Negative until the pour has ended, so only the first frame without filling is recorded.
    double endedAt = -1;
    while (scene.world.time() - start < 4) {
        if (cup->isBeingFilled) {
            EXPECT_FALSE(cup->GetIfCupCanBeFilled(3));
            cup->AddIngredient(scene.milk);  // silently ignored
            ++refusedWhilePouring;
        } else if (endedAt < 0) {
            endedAt = scene.world.time() - start;
        }
        scene.Step();
    }
    // At 60 frames a second a pour of 2.15 s gives about 129 attempts; more than 100 shows that
    // the refusals ran through the whole pour.
    EXPECT_GT(refusedWhilePouring, 100);
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
    EXPECT_GE(endedAt, 2.15);
    // The end is seen only at a frame boundary and the pour has several stages, so a few frames of
    // slack are allowed.
    EXPECT_LE(endedAt, 2.15 + 6 * CupScene::kDt);
    EXPECT_EQ(cup->GetCupIngredients().size(), 1u);
    EXPECT_EQ(cup->liquidShapes.size(), 3u);
    EXPECT_EQ(scene.milk.amount, 19);

    EXPECT_TRUE(cup->GetIfCupCanBeFilled(3));
    cup->AddIngredient(scene.milk);
    EXPECT_EQ(cup->GetCupIngredients().size(), 2u);
    // The new layers exist as soon as the add returns, before any has grown: 3 + 3 = 6.
    EXPECT_EQ(cup->liquidShapes.size(), 6u);
    EXPECT_EQ(cup->currentLiquidCount, 6);
}

// Walks through the pour's timeline: nothing visible during the tilt, then one layer at a time,
// with all three full while the vessel is still busy.
TEST(CupPour, LayersGrowOneAfterAnotherAfterTheTilt) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    const double start = scene.world.time();
    cup->AddIngredient(scene.milk);  // 3 layers, d = 0.5 / 3 s each, from T = 0.5 s on
    auto layerShown = [&](int k) { return cup->liquidShapes[k]->gameObject().activeInHierarchy() &&
                                          cup->liquidShapes[k]->transform().parent()->gameObject().activeInHierarchy(); };
    // The small tolerance keeps rounding in the summed frame times from running one more frame at
    // the 0.5 s mark, where the first layer may already show.
    while (scene.world.time() - start < 0.5 - 1e-6) {
        EXPECT_FALSE(layerShown(0));
        EXPECT_EQ(cup->currentBlandShapeCount, 0);
        scene.Step();
    }
    // Two frames are about 0.03 s, well inside the first layer's 0.17 s, so the second cannot have
    // begun.
    scene.Step(2);
    EXPECT_TRUE(layerShown(0));
    EXPECT_FALSE(layerShown(1));
    while (scene.world.time() - start < 1.0 + 3 * CupScene::kDt) scene.Step();
    // Growth starts at 0.5 s and three layers of a third of 0.5 s end at 1.0 s; the three extra
    // frames absorb frame rounding.
    EXPECT_EQ(cup->currentBlandShapeCount, 3);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(cup->liquidShapes[k]->GetBlendShapeWeight(0), 100.f);
    EXPECT_TRUE(cup->isBeingFilled);  // the vessel is still draining and tilting back
    // The vessel shows the steam of a warm ingredient only.
    EXPECT_FALSE(cup->pouringCupGasEffect->activeSelf());
}

// The warm pour comes first so that the cold one would show any steam left switched on by it.
TEST(CupPour, WarmIngredientSteamsThenAColdOneDoesNot) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.espresso);
    EXPECT_TRUE(cup->pouringCupGasEffect->activeSelf());
    // Late enough for the liquid to be running into the cup, early enough that its steam has not
    // been switched off at the end of the pour.
    scene.Seconds(1.5);
    EXPECT_TRUE(cup->gasEffect->activeSelf());
    EXPECT_TRUE(cup->rippleEffect->activeSelf());
    // The frame limit, ten seconds at 60 a second, keeps a pour that never ends from hanging the
    // test.
    for (int i = 0; i < 600 && cup->isBeingFilled; ++i) scene.Step();
    EXPECT_FALSE(cup->gasEffect->activeSelf());
    EXPECT_FALSE(cup->pouringCup->activeSelf());
    cup->AddIngredient(scene.milk);
    scene.Seconds(1.5);
    EXPECT_FALSE(cup->pouringCupGasEffect->activeSelf());
    EXPECT_FALSE(cup->gasEffect->activeSelf());
}

// Dry ingredients take another path than liquids: a visual on the cup that hides itself after a
// delay, and a request to the manager for a burst, with no pour and no layer.
TEST(CupDryAdd, SolidAndPowderShowTheTegllaAndRequestTheirBurst) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    struct Request {
        EffectType type;
        Vector3 at;
        // A pointer, so the test can check that the very ingredient added was passed on and not a
        // look-alike.
        const Ingredient* ingredient;
    };
    std::vector<Request> requests;
    // Stands in for the listener that would play the burst and records each request in order.
    scene.manager->ingredientEffect.Fill([&](EffectType t, Vector3 at, Vector3, const Ingredient& i) {
        requests.push_back({t, at, &i});
    });
    cup->AddIngredient(scene.beans);
    EXPECT_TRUE(cup->tegllaHolder->activeSelf());
    // The visual takes its texture from the ingredient, in the second material slot, and the sugar
    // must replace it on its own add.
    EXPECT_EQ(cup->tegllaMesh->materialAt(1)->GetTexture("_BaseMap"), "Coffee beans_tex");
    // The sugar follows after 0.5 s, before the first add's 0.7 s hide, so the two visuals
    // overlap.
    scene.Seconds(0.5);
    cup->AddIngredient(scene.sugar);
    cup->AddIngredient(scene.steam);  // a gas goes nowhere
    EXPECT_EQ(cup->tegllaMesh->materialAt(1)->GetTexture("_BaseMap"), "Sugar_tex");
    // Two requests for three adds: the gas asked for none.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].type, EffectType::ingredientSolidEffect);
    EXPECT_EQ(requests[1].type, EffectType::ingredientPowderEffect);
    EXPECT_EQ(requests[1].ingredient, &scene.sugar);
    ExpectNear(requests[0].at, cup->cupEffectInitPosition->transform().position());
    // The first add's hide comes 0.7 s after it, although the second add showed the visual again.
    scene.Seconds(0.25);
    EXPECT_FALSE(cup->tegllaHolder->activeSelf());

    EXPECT_EQ(cup->currentLiquidCount, 0);
    EXPECT_FALSE(cup->isBeingFilled);
    EXPECT_EQ(scene.beans.amount, 19);
    EXPECT_EQ(scene.sugar.amount, 19);
    EXPECT_EQ(scene.steam.amount, 20);
    // Every name is followed by a comma and a space, the last one included, in the order added.
    EXPECT_EQ(cup->GetCupIngredientsToString(), "[Coffee beans], [Sugar], ");
}

// Takes one cup through its full life: filled, handed over, released and requested again. Whatever
// the release fails to reset would show on the next use.
TEST(CupLifecycle, HandOverThenReleaseAndReuseStartsAtLayerZero) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    EXPECT_EQ(cup->GetCupIngredientsToString(), "");
    scene.PourAndWait(*cup, scene.milk);
    cup->AddIngredient(scene.sugar);
    CupHolder* holder = cup->currCupHolder.Get();
    ASSERT_EQ(holder, scene.work);

    // Locks the cup as an accepting customer does, so the release has something to undo.
    cup->_grabController->canBeGrabbed = false;
    cup->MakeReadyForCustomer();
    EXPECT_TRUE(cup->cupLid->activeSelf());
    const CupDesign d = cups_test::SmallCupDesign();
    // Handing over recolours all of the cup's materials, so the release has to restore each of
    // them and not just one.
    for (const platform::Material& m : cup->cupMesh->materials) EXPECT_EQ(m.color(), d.cupEndColor);

    // These references turn false when their object is destroyed, which lets the test check the
    // old layers after the cup has let go of them.
    std::vector<platform::Ref<platform::GameObject>> oldLayers;
    for (auto& l : cup->liquidShapes) oldLayers.emplace_back(&l->gameObject());
    cup->isServed = true;
    cup->ReleseCupToPool();
    EXPECT_FALSE(cup->gameObject().activeSelf());
    // A pooled cup hangs under the manager again and no longer under the holder it stood on.
    EXPECT_EQ(cup->transform().parent(), &scene.manager->transform());
    EXPECT_FALSE(holder->isOccupied);
    EXPECT_EQ(holder->GetCupController(), nullptr);
    EXPECT_EQ(cup->currentLiquidCount, 0);
    EXPECT_EQ(cup->currentBlandShapeCount, 0);
    EXPECT_FALSE(cup->isServed);
    EXPECT_TRUE(cup->liquidShapes.empty());
    EXPECT_TRUE(cup->GetCupIngredients().empty());
    EXPECT_TRUE(cup->_grabController->canBeGrabbed);
    EXPECT_FALSE(cup->cupLid->activeSelf());
    EXPECT_EQ(cup->cupMesh->materials[1].color(), d.cupStartColor);
    EXPECT_EQ(cup->cupMesh->materials[0].color(), d.cupStartColor) << "a reused cup must not look handed over";
    // One frame is run before looking, as the layers need only be gone by then.
    scene.Step();
    for (auto& l : oldLayers) EXPECT_FALSE(l) << "released layers are not kept";

    // The same cup comes out again (the first free one of its pool) and its first layer grows at
    // placement 0, from height 0.
    CupController* again = scene.manager->RequestCup(CupType::SmallCup);
    ASSERT_EQ(again, cup);
    ASSERT_TRUE(scene.work2->TryToPlaceCup(*again));
    again->AddIngredient(scene.espresso);
    // Waits for the first layer's parent to be switched on. The count is a second way out, so the
    // loop also ends if the layer has already finished.
    while (again->currentBlandShapeCount == 0 && !again->liquidShapes[0]->transform().parent()->gameObject().activeSelf())
        scene.Step();
    scene.Step();
    // A fifth of one layer is about 0.04, so a surface left over from the earlier milk, three
    // layers high, would fail here.
    EXPECT_LT(again->effectHolder->transform().localPosition().y, again->oneBlandShapeLengh * 0.2f);
    platform::Transform* first = again->liquidShapes[0]->transform().parent();
    ExpectNear(first->localPosition(), again->blandShapeConfigs[0].blandShapePosition);
    // The colour must be the espresso's, which shows the layer was made for this pour.
    EXPECT_EQ(again->liquidShapes[0]->material().color(), scene.espresso.blandShapeColor);
}
