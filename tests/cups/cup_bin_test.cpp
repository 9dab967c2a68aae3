// The bin on the counter and what a cup says when it refuses an ingredient.
#include <gtest/gtest.h>

#include "cups/CupBin.h"
#include "support/cup_scene.h"
#include "ui/FloatingNotes.h"

using cups_test::CupScene;
using platform::Vector3;

namespace {

// Differs from the small design in what it accepts by a single ingredient, so the smoothie is
// refused by a small cup yet has a size that takes it.
CupDesign LargeCupDesign() {
    CupDesign d = cups_test::SmallCupDesign();
    d.name = "LargeCup";
    d.cupType = CupType::LargeCup;
    d.ingredientsThatCanBeAdded.push_back(IngredientType::BlueBerrySmothie);
    return d;
}

}  // namespace

// Follows one cup from the working holder through the bin and back out of the pool, with one dry
// and one liquid ingredient inside so that both kinds of content must be cleared.
TEST(CupBin, ACupDroppedOnItGoesBackToTheSupplyEmptyWithNothingPaidOrGivenBack) {
    CupScene scene;
    auto* notes = scene.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    int offers = 0;
    // The comma expression counts the offer and then returns true. Any offer would therefore be
    // accepted as well as counted, and a count of zero shows that none was made.
    scene.manager->serveClient.Fill([&](int32_t, CupController&) { return ++offers, true; });
    CupController* cup = scene.CupOnWorkingHolder();
    ASSERT_NE(cup, nullptr);
    cup->AddIngredient(scene.sugar);
    // The pour has to finish first, because the bin refuses a cup that is still being filled.
    scene.PourAndWait(*cup, scene.espresso);
    // Read after both adds, so the later comparison is with stock already spent; a refund would
    // raise these numbers.
    const int32_t sugarLeft = scene.sugar.amount, espressoLeft = scene.espresso.amount;
    ASSERT_EQ(cup->ingredients.size(), 2u);
    // The cup comes from a working holder, so binning it should lower the count by exactly one,
    // with no replacement put out.
    const int activeBefore = scene.ActiveCups();

    scene.DragAndDrop(*cup, scene.bin->transform().position());

    EXPECT_EQ(scene.bin->binnedCups, 1);
    EXPECT_FALSE(cup->gameObject().activeSelf()) << "back in the pool";
    EXPECT_TRUE(cup->ingredients.empty());
    EXPECT_EQ(cup->currentLiquidCount, 0);
    EXPECT_FALSE(scene.work->isOccupied) << "its holder is free for the next cup";
    EXPECT_EQ(scene.ActiveCups(), activeBefore - 1);
    EXPECT_EQ(offers, 0) << "nobody was served";
    EXPECT_EQ(scene.sugar.amount, sugarLeft) << "no stock back";
    EXPECT_EQ(scene.espresso.amount, espressoLeft);
    ASSERT_TRUE(scene.bin->puff);
    EXPECT_TRUE(scene.bin->puff->isPlaying()) << "the bin shows it took something";
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{"binned"});
    EXPECT_FALSE(cup->_grabController->isDraggingCup);
    EXPECT_FALSE(cup->_grabController->currentlyHeldCup);

    // The cup is as good as new when the supply hands it out again.
    scene.Step(30);
    CupController* again = scene.manager->RequestCup(CupType::SmallCup);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ingredients.empty());
}

// Unlike a cup binned from a working holder, one binned from the spawn holder leaves a gap the
// supply must fill. The free working holder must not catch the cup on release either.
TEST(CupBin, BinningTheCupOnTheSpawnHolderPutsOutANewOne) {
    CupScene scene;
    CupController* shown = scene.SpawnCup();
    ASSERT_NE(shown, nullptr);
    scene.Step();
    // Let go over the bin, with a free working holder further along the release sweep.
    scene.DragAndDrop(*shown, scene.bin->transform().position());
    EXPECT_EQ(scene.bin->binnedCups, 1);
    EXPECT_FALSE(scene.work->isOccupied);
    CupController* next = scene.spawn->GetCupController();
    ASSERT_NE(next, nullptr) << "the counter never runs out of cups";
    EXPECT_TRUE(next->gameObject().activeSelf());
}

// Calls TryToBinCup directly, so the refusals come from the bin itself and not from the drag,
// which has its own checks.
TEST(CupBin, KeepsOutHandedOverAndPouringCups) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    // The flag is set by hand and cleared again, so the second refusal can only come from the
    // pour.
    cup->isServed = true;
    EXPECT_FALSE(scene.bin->TryToBinCup(*cup));
    cup->isServed = false;
    cup->AddIngredient(scene.milk);
    // The pour marks the cup as being filled in the same call, so no frame is needed before the
    // bin is tried.
    ASSERT_TRUE(cup->isBeingFilled);
    EXPECT_FALSE(scene.bin->TryToBinCup(*cup));
    EXPECT_EQ(scene.bin->binnedCups, 0);
    EXPECT_TRUE(cup->gameObject().activeSelf());
    EXPECT_EQ(scene.work->GetCupController(), cup);
}

// The large design is added to the supply because the answer depends on the other sizes: the
// smoothie is refused here but fits a large cup, while the ice fits neither.
TEST(CupRefusal, SaysWhyInThePlayersWords) {
    CupScene scene(cups_test::SmallCupDesign(), 3, {LargeCupDesign()});
    Ingredient smoothie, ice;
    CupScene::Liquid(smoothie, "Smoothie", IngredientType::BlueBerrySmothie, 2, {0.5f, 0.3f, 0.7f, 1});
    CupScene::Dry(ice, "Ice", IngredientType::BlueBerry, IngredientPhysicalState::Solid);

    CupController* cup = scene.CupOnWorkingHolder();
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->WhyRefused(scene.espresso), "") << "taken";
    EXPECT_EQ(cup->WhyRefused(smoothie), "needs a large cup");
    EXPECT_EQ(cup->WhyRefused(ice), "not for cups") << "no size takes it";
    // Leaves room for one layer without running a pour. The espresso needs more than that, so it
    // is refused although its type is accepted.
    cup->currentLiquidCount = cup->liquidBlandShapesAmount - 1;
    EXPECT_EQ(cup->WhyRefused(scene.espresso), "cup full");
    EXPECT_EQ(cup->WhyRefused(scene.sugar), "") << "one layer is room enough for sugar";
    // Emptied again so that the milk has room and its pour really starts.
    cup->currentLiquidCount = 0;
    cup->AddIngredient(scene.milk);
    EXPECT_EQ(cup->WhyRefused(scene.sugar), "still pouring");

    // Taking the first cup to a working holder made the spawn holder put out another, which is
    // used here as a cup in the wrong place.
    CupController* onSpawn = scene.spawn->GetCupController();
    ASSERT_NE(onSpawn, nullptr);
    EXPECT_EQ(onSpawn->WhyRefused(scene.espresso), "put it on a working holder");
}

TEST(CupRefusal, APressOnAPouringCupSaysItIsBusy) {
    CupScene scene;
    auto* notes = scene.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.milk);
    // The press is only queued here; the next step handles it, finds the cup pouring and shows the
    // note instead of starting a drag.
    scene.world.input().QueueDown(scene.ScreenOfCup(*cup));
    scene.Step();
    EXPECT_FALSE(cup->_grabController->isDraggingCup);
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{"still pouring"});
    // A note lasts a moment, then frees its text.
    scene.Seconds(notes->seconds + 0.1);
    EXPECT_TRUE(notes->Showing().empty());
}
