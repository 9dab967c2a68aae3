// Machine products flying to their shelf buttons: the seen and the unseen path, the landing's unit
// of stock, and the icon pool.
#include <gtest/gtest.h>

#include "support/shelf_scene.h"

using platform::Vector2;
using platform::Vector3;
using shelf_test::ShelfScene;

namespace {

// World point the flights start from; the machine type is passed separately and decides which path
// is taken.
const Vector3 kMachine{0, 1, 4};

int32_t Stock(ShelfScene& s, IngredientType type) { return s.manager->GetIngredientByType(type)->amount; }

// Icons stay in the pool after landing, so being active is what marks one as in flight.
int IconsInFlight(ShelfScene& s) {
    int n = 0;
    for (const auto& icon : s.shelf.iconPool->pooledSprites)
        if (icon && icon->gameObject().activeInHierarchy()) ++n;
    return n;
}

// Returns the first active icon in pool order, which is only unambiguous while a single icon
// flies. The pointer stays usable after landing because the pool keeps the icon.
MovingSprite* IconInFlight(ShelfScene& s) {
    for (const auto& icon : s.shelf.iconPool->pooledSprites)
        if (icon && icon->gameObject().activeInHierarchy()) return icon.Get();
    return nullptr;
}

}  // namespace

TEST(ProductFlight, SeenMachineFliesStraightToTheButtonInHalfTheFlightTime) {
    ShelfScene s;
    s.Button(IngredientType::Espresso)->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    MovingSprite* icon = IconInFlight(s);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image->sprite, "icon_Espresso");
    // No frame has been stepped yet, so the icon must be placed at launch and not by its first
    // update.
    const Vector2 from = s.ScreenOf(kMachine);
    EXPECT_NEAR(icon->transform().position().x, from.x, 1.f) << "starts at the machine on screen";
    EXPECT_NEAR(icon->transform().position().y, from.y, 1.f);

    // Stock starts at 3 and rises on landing, not at launch. The direct flight takes 1 s, so 0.9 s
    // is still too early.
    s.Seconds(0.9);
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 3);
    s.Seconds(0.1 + 2 * ShelfScene::kDt);
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 4);
    EXPECT_EQ(s.ShownAmount(IngredientType::Espresso), "4");
    EXPECT_EQ(IconsInFlight(s), 0);
    // The icon is inactive by now but keeps its last position, which must match the button's icon
    // image.
    const Vector3 landed = icon->transform().position();
    const Vector3 target = s.Button(IngredientType::Espresso)->iconeImage->transform().position();
    EXPECT_FLOAT_EQ(landed.x, target.x);
    EXPECT_FLOAT_EQ(landed.y, target.y);
}

TEST(ProductFlight, UnseenMachineEntersThroughItsMarkerAndPausesThereEvenIfTheCameraTurns) {
    ShelfScene s;
    // The view state is set directly, without turning a camera; it decides whether the machine
    // counts as seen.
    s.views->currentCameraState = CameraStateType::Left;  // looking at the blender
    s.Button(IngredientType::Espresso)->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    MovingSprite* icon = IconInFlight(s);
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->transform().position().x, -30.f, 0.5f) << "enters from the marker's screen edge";
    s.views->currentCameraState = CameraStateType::Front;  // the path was chosen at the start

    // The unseen path has three parts of 1 s each: to the marker, the pause, then on to the
    // button. The two extra frames absorb rounding at the first boundary.
    s.Seconds(1.0 + 2 * ShelfScene::kDt);
    EXPECT_FLOAT_EQ(icon->transform().position().x, 60.f);
    EXPECT_FLOAT_EQ(icon->transform().position().y, 600.f);
    EXPECT_TRUE(s.coffeeMarker->gameObject().activeSelf()) << "the marker shows during the pause";
    s.Seconds(1.0);
    EXPECT_FALSE(s.coffeeMarker->gameObject().activeSelf());
    // Two seconds in, the icon has only finished its pause, so the stock must not have changed.
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 3);
    s.Seconds(1.0);
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 4);
    EXPECT_EQ(IconsInFlight(s), 0);
}

TEST(ProductFlight, UnlimitedIngredientStaysStarAfterALanding) {
    ShelfScene s;
    s.Button(IngredientType::Milk)->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    s.Seconds(1.2);
    EXPECT_EQ(IconsInFlight(s), 0);
    // The landing must leave the unlimited marker value alone, or the button would start to show a
    // number.
    EXPECT_EQ(Stock(s, IngredientType::Milk), Ingredient::kUnlimited);
    EXPECT_EQ(s.ShownAmount(IngredientType::Milk), "*");
}

TEST(ProductFlight, ButtonAtZeroBecomesUsableWhenItsProductLands) {
    ShelfScene s;
    // With no stock the press starts no drag. It is still released, so that the later press counts
    // as a new one.
    s.Press(IngredientType::WarmMilk);
    EXPECT_EQ(s.ActiveDragImages(), 0);
    s.ReleaseAt(s.ButtonCentre(IngredientType::WarmMilk));

    s.Button(IngredientType::WarmMilk)->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    s.Seconds(1.2);
    EXPECT_EQ(s.ShownAmount(IngredientType::WarmMilk), "1");
    s.Press(IngredientType::WarmMilk);
    EXPECT_EQ(s.ActiveDragImages(), 1);
}

TEST(ProductFlight, TwoLandingsInOneFrameAddTwo) {
    ShelfScene s;
    IngredientUIHandler* espresso = s.Button(IngredientType::Espresso);
    espresso->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    espresso->MoveSpriteToPositions(kMachine + Vector3(1, 0, 0), MachineType::CoffeeMachine);
    EXPECT_EQ(IconsInFlight(s), 2);
    s.Seconds(0.9);
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 3);
    // Stops at the first frame in which the number in flight changes. Landings in separate frames
    // would leave 1 here, not 0.
    for (int i = 0; i < 30 && IconsInFlight(s) == 2; ++i) s.Step();
    EXPECT_EQ(IconsInFlight(s), 0) << "both landed in the same frame";
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 5);
    EXPECT_EQ(s.ShownAmount(IngredientType::Espresso), "5");
}

TEST(ProductFlight, MoreThanTenIconsInFlightGrowThePoolWhichKeepsThem) {
    ShelfScene s;
    ASSERT_EQ(s.shelf.iconPool->pooledSprites.size(), 10u);
    IngredientUIHandler* espresso = s.Button(IngredientType::Espresso);
    // The pool starts with ten icons, so the last two launches must each add one.
    for (int i = 0; i < 12; ++i) espresso->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    EXPECT_EQ(IconsInFlight(s), 12);
    EXPECT_EQ(s.shelf.iconPool->pooledSprites.size(), 12u);
    s.Seconds(1.2);
    // 3 in stock plus 12 landings.
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 15);
    espresso->MoveSpriteToPositions(kMachine, MachineType::CoffeeMachine);
    EXPECT_EQ(s.shelf.iconPool->pooledSprites.size(), 12u) << "a free icon is reused";
}

TEST(ProductFlight, MachineWithoutAMarkerFliesFromTheMachineWithAWarning) {
    // Capturing starts before the scene is built, so the count of one also shows that setup gives
    // no such warning.
    testing_support::LogCapture log;
    ShelfScene s;
    s.views->currentCameraState = CameraStateType::Front;  // shows the coffee machine, not the blender
    s.Button(IngredientType::Espresso)->MoveSpriteToPositions(kMachine, MachineType::Blender);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "no screen-edge marker"), 1);
    // 1.2 s is enough for the direct flight of 1 s but not for the 3 s marker path, so the stock
    // shows which one was taken.
    s.Seconds(1.2);
    EXPECT_EQ(Stock(s, IngredientType::Espresso), 4);
}
