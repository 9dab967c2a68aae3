// The shelf through the player's finger: building the buttons, presses, drags and drops on the
// counter and on cups, and the glide home.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <set>

#include "platform/Audio.h"
#include "support/shelf_scene.h"
#include "ui/FloatingNotes.h"

using platform::Vector2;
using shelf_test::ShelfScene;

namespace {

/// A drop target whose kind names nothing the drag image knows.
class PlainTarget : public InteractableController {
public:
    // One counter serves all four ways of adding, so a count of 0 proves that none of them was
    // called.
    int adds = 0;
    void AddIngredient(Ingredient&) override { ++adds; }
    void AddSolidIngredient(Ingredient&, float) override { ++adds; }
    void AddPowderIngredient(Ingredient&, float) override { ++adds; }
    void AddLiquidIngredient(Ingredient&, float) override { ++adds; }
};

// Measured between anchored positions, in the units of the image's RectTransform. The initial
// position is the point the image glides back to.
float DistanceHome(const IngredientController& image) {
    return glm::length(image.ingredientRectTransform->anchoredPosition() - image.initialPosition);
}

}  // namespace

TEST(ShelfSetUp, OneButtonPerRecordInCatalogueOrderAlongTheBottomEdge) {
    ShelfScene s;
    ASSERT_EQ(s.manager->ingredientUIHandlerCount(), 5);
    const auto buttons = s.shelf.row->GetComponentsInChildren<IngredientUIHandler>();
    ASSERT_EQ(buttons.size(), 5u);
    // Starts below zero so that a first button placed exactly at x = 0 still passes the strict
    // comparison. After that it holds the right edge of the previous button, so the same check
    // also rules out overlap.
    float lastX = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->ingredientType, s.manager->ingredients[i].ingredientType) << i;
        const platform::Rect r = buttons[i]->gameObject().GetComponent<platform::RectTransform>()->screenRect();
        EXPECT_GT(r.x, lastX) << "left to right in catalogue order";
        EXPECT_GE(r.x, 0.f);
        EXPECT_LE(r.x + r.width, static_cast<float>(s.world.screen().width));
        // The rectangle's y grows upwards from the bottom of the screen, so a small top edge means
        // the button sits low.
        EXPECT_LT(r.y + r.height, 120.f) << "along the bottom edge";
        lastX = r.x + r.width;
    }
    EXPECT_EQ(s.ShownAmount(IngredientType::CoffeeBeans), "5");
    EXPECT_EQ(s.ShownAmount(IngredientType::Milk), "*");
    EXPECT_EQ(s.ShownAmount(IngredientType::WarmMilk), "0");
    EXPECT_EQ(s.Button(IngredientType::Espresso)->iconeImage->sprite, "icon_Espresso");
}

TEST(ShelfSetUp, IconLooksOfTheSceneSetTheIngredientsApart) {
    platform::World world;
    world.BeginBuild();
    auto* manager = world.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
    manager->AddCatalogueIngredient().ingredientType = IngredientType::Milk;
    manager->AddCatalogueIngredient().ingredientType = IngredientType::Sugar;
    ShelfDesign design;
    // Only Sugar gets a look. Milk is left out on purpose, to show that a missing entry leaves the
    // icon without a sprite and does not borrow another ingredient's look.
    design.iconLooks = {{IngredientType::Sugar, "diamond", {1, 0.9f, 0.5f, 1}}};
    BuildShelfInterface(world, *manager, design);
    world.EndBuild();
    world.Step(1.f / 60);
    auto* sugar = manager->GetIngredientUIHandler(IngredientType::Sugar);
    auto* milk = manager->GetIngredientUIHandler(IngredientType::Milk);
    ASSERT_TRUE(sugar && milk);
    EXPECT_EQ(sugar->iconeImage->sprite, "diamond");
    EXPECT_FLOAT_EQ(sugar->iconeImage->color.b, 0.5f);
    EXPECT_EQ(milk->iconeImage->sprite, "");  // no look, no catalogue sprite: a plain icon
}

TEST(ShelfSetUp, ALongCatalogueOnANarrowScreenIsShrunkToFitAndStillTakesPresses) {
    platform::World world;
    world.screen().Resize(360, 640);
    world.BeginBuild();
    auto* manager = world.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
    // Walks the enum by number from 0 to WarmMilk and so relies on its values having no gaps. The
    // count of seven below would change if a type were added before WarmMilk.
    for (int t = 0; t <= static_cast<int>(IngredientType::WarmMilk); ++t) {
        Ingredient& i = manager->AddCatalogueIngredient();
        i.ingredientType = static_cast<IngredientType>(t);
        i.amount = Ingredient::kUnlimited;
    }
    BuildShelfInterface(world, *manager, ShelfDesign{});
    world.EndBuild();
    world.Step(1.f / 60);
    ASSERT_EQ(manager->ingredientUIHandlerCount(), 7);
    float lastRight = 0;
    for (int t = 0; t <= static_cast<int>(IngredientType::WarmMilk); ++t) {
        auto* button = manager->GetIngredientUIHandler(static_cast<IngredientType>(t));
        const platform::Rect r = button->gameObject().GetComponent<platform::RectTransform>()->screenRect();
        // Shrinking the row leaves fractional positions, so neighbours may touch and a hundredth
        // of a pixel is allowed for rounding, here and at the right edge of the screen.
        EXPECT_GE(r.x, lastRight - 0.01f) << "no overlap";
        EXPECT_LE(r.x + r.width, 360.01f) << "inside the screen";
        lastRight = r.x + r.width;
    }
    auto* last = manager->GetIngredientUIHandler(IngredientType::WarmMilk);
    // Presses the middle of the last button's shrunken rectangle through the real input queue.
    // This shows that hit testing follows the scale and does not use the button's full-size place.
    world.input().QueueDown(last->gameObject().GetComponent<platform::RectTransform>()->screenRect().center());
    world.Step(1.f / 60);
    EXPECT_TRUE(last->currentIngredientController);
}

TEST(ShelfGesture, PressAndReleaseWithoutMovingShowsTheEnlargedImageAndDropsNothing) {
    ShelfScene s;
    s.Press(IngredientType::Espresso);
    IngredientController* image = s.ActiveDragImage();
    ASSERT_NE(image, nullptr);
    // The image is enlarged to 1.2 while held and goes back to 1 on release, as checked again
    // further down. Without that, a reused image would start out too big.
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.2f);
    EXPECT_EQ(image->image->sprite, "icon_Espresso");
    const Vector2 centre = s.ButtonCentre(IngredientType::Espresso);
    EXPECT_NEAR(image->transform().position().x, centre.x, 0.5f);
    EXPECT_NEAR(image->transform().position().y, centre.y, 0.5f);

    IngredientUIHandler& button = *s.Button(IngredientType::Espresso);
    ASSERT_TRUE(button.nameTag && button.nameText);
    EXPECT_TRUE(button.nameTag->activeSelf()) << "a pressed button names its ingredient";
    EXPECT_EQ(button.nameText->text, s.manager->GetIngredientByType(IngredientType::Espresso)->ingredientName);
    EXPECT_FALSE(button.nameText->text.empty());

    // Releasing where the press began is not a drop: the image goes away at once instead of
    // gliding, the name tag closes and the stock of 3 is untouched.
    s.ReleaseAt(centre);
    EXPECT_FALSE(button.nameTag->activeSelf());
    EXPECT_EQ(s.ActiveDragImages(), 0);
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.f);
    EXPECT_EQ(s.manager->GetIngredientByType(IngredientType::Espresso)->amount, 3);
    EXPECT_TRUE(s.cup->ingredients.empty());
}

// No stock is taken when the drag starts. A missed drop therefore has nothing to give back, and
// the amount is still 5 at the end.
TEST(ShelfGesture, DropOnTheEmptyCounterGlidesHomeInHalfASecondFrom250Units) {
    ShelfScene s;
    const Vector2 home = s.ButtonCentre(IngredientType::CoffeeBeans);
    s.Press(IngredientType::CoffeeBeans);
    s.MoveTo(home + Vector2(0, 120));
    s.MoveTo(home + Vector2(0, 250));
    IngredientController* image = s.ActiveDragImage();
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(DistanceHome(*image), 250.f, 0.5f) << "the image follows the finger";
    s.ReleaseAt(home + Vector2(0, 250));
    ASSERT_TRUE(image->gameObject().activeSelf()) << "a missed drop glides, it does not vanish";
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.f);

    s.Seconds(0.4);
    ASSERT_TRUE(image->gameObject().activeSelf());
    // At 500 units per second the image covers 200 of its 250 units in 0.4 s, which leaves 50. The
    // tolerance allows for the flight advancing in whole frames.
    EXPECT_NEAR(DistanceHome(*image), 50.f, 10.f) << "500 units per second";
    // The last 50 units take 0.1 s. Two more frames are added so that rounding to whole steps
    // cannot leave the image just short of home.
    s.Seconds(0.1 + 2 * ShelfScene::kDt);
    EXPECT_FALSE(image->gameObject().activeSelf());
    // The image ends exactly on its initial position, not merely near it, so the last step must
    // not overshoot.
    EXPECT_FLOAT_EQ(DistanceHome(*image), 0.f);
    EXPECT_EQ(s.manager->GetIngredientByType(IngredientType::CoffeeBeans)->amount, 5);
    EXPECT_TRUE(s.cup->ingredients.empty());
}

TEST(ShelfGesture, RefusedDropsGlideHomeAndKeepTheStock) {
    struct Case {
        const char* name;
        IngredientType type;
        // Puts the fresh scene into the state that causes the refusal and returns the cup to aim
        // at. It runs before the drag, so the cup is already unwilling when the ingredient
        // arrives.
        std::function<CupController*(ShelfScene&)> target;
        const char* note;  // what the player reads above the cup
    };
    const Case cases[] = {
        // No cup supply in this scene: no size could take it.
        {"sugar on a cup whose list lacks it", IngredientType::Sugar, [](ShelfScene& s) { return s.cup; },
         "not for cups"},
        {"espresso on a cup still pouring", IngredientType::Espresso,
         [](ShelfScene& s) {
             s.cup->isBeingFilled = true;
             return s.cup;
         },
         "still pouring"},
        {"espresso on a cup on a saving holder", IngredientType::Espresso, [](ShelfScene& s) { return s.savedCup; },
         "put it on a working holder"},
        {"espresso on a full cup", IngredientType::Espresso,
         [](ShelfScene& s) {
             s.cup->currentLiquidCount = 9;  // one layer left, espresso needs two
             return s.cup;
         },
         "cup full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps one case's filled or pouring cup, stock and gliding
        // image out of the next.
        ShelfScene s;
        // The audio object is reached through a shared instance, while the count below is meant
        // for this case alone, so no refusal from an earlier case may still be in the log.
        platform::Audio::instance().SetCueLogEnabled(true);
        // The notes component must exist before the drop, since the refusal is announced while the
        // drop is handled.
        auto* notes = s.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
        CupController* target = c.target(s);
        const int32_t before = s.manager->GetIngredientByType(c.type)->amount;
        s.DragAndDrop(c.type, s.ScreenOfCup(*target));
        // Its flight home is heard, once.
        const auto& cues = platform::Audio::instance().cueLog();
        EXPECT_EQ(std::count_if(cues.begin(), cues.end(), [](const auto& q) { return q.cue == platform::Cue::Refused; }), 1);
        EXPECT_EQ(notes->Showing(), std::vector<std::string>{c.note});
        const FloatingNotes::Note* note = notes->Find(c.note);
        ASSERT_NE(note, nullptr);
        // Compares world positions: the note has to start at the cup that refused, not at the
        // shelf button or the finger.
        EXPECT_LT(glm::distance(note->from, target->transform().position()), 1.f) << "said at the cup";
        IngredientController* image = s.ActiveDragImage();
        ASSERT_NE(image, nullptr) << "gliding home";
        EXPECT_GT(DistanceHome(*image), 50.f);
        // Two seconds cover up to 1000 units at 500 units per second, more than enough for the
        // flight home.
        s.Seconds(2);
        EXPECT_EQ(s.ActiveDragImages(), 0);
        EXPECT_TRUE(target->ingredients.empty());
        EXPECT_EQ(s.manager->GetIngredientByType(c.type)->amount, before);
    }
}

// The tray sits on the interactable layer and has a collider, so the drop can find it like a cup.
// It must still be turned down, because its kind matches nothing the image can deliver to.
TEST(ShelfGesture, DropOnAnInteractableOfNoKindGlidesHome) {
    ShelfScene s;
    platform::GameObject* go = s.world.CreateObject("Tray");
    go->SetLayer(TextResources::LAYER_INTERACTABLE);
    go->transform().SetPosition({-4, 0, 0});
    go->AddComponent<platform::BoxCollider>()->size = {2, 2, 2};
    auto* tray = go->AddComponent<PlainTarget>();
    s.DragAndDrop(IngredientType::CoffeeBeans, s.ScreenOf({-4, 0.5f, 0}));
    EXPECT_EQ(s.ActiveDragImages(), 1);
    // Zero shows that the image refused by itself, without first trying one of the add methods on
    // the target.
    EXPECT_EQ(tray->adds, 0);
}

TEST(ShelfGesture, AcceptedDropOnACupTakesOneUnitAndTheImageVanishes) {
    ShelfScene s;
    platform::Audio::instance().SetCueLogEnabled(true);
    s.DragAndDrop(IngredientType::CoffeeBeans, s.ScreenOfCup(*s.cup));
    for (const auto& q : platform::Audio::instance().cueLog()) EXPECT_NE(q.cue, platform::Cue::Refused) << "taken, not refused";
    EXPECT_EQ(s.ActiveDragImages(), 0) << "an accepted drop ends at once";
    ASSERT_EQ(s.cup->ingredients.size(), 1u);
    EXPECT_EQ(s.cup->ingredients[0]->ingredientType, IngredientType::CoffeeBeans);
    // The unit is paid for at the accepted drop, 5 - 1 = 4, and the number on the button follows
    // in the same scene without a rebuild.
    EXPECT_EQ(s.manager->GetIngredientByType(IngredientType::CoffeeBeans)->amount, 4);
    EXPECT_EQ(s.ShownAmount(IngredientType::CoffeeBeans), "4");
}

// With a stock of 0 the press names the ingredient but creates no image. The move and release over
// the cup are then played out as well, to show that the rest of the gesture cannot deliver
// anything or push the stock below 0.
TEST(ShelfGesture, ButtonAtZeroRefusesThePress) {
    ShelfScene s;
    s.Press(IngredientType::WarmMilk);
    EXPECT_EQ(s.ActiveDragImages(), 0);
    EXPECT_TRUE(s.Button(IngredientType::WarmMilk)->nameTag->activeSelf()) << "what ran out is named too";
    s.MoveTo(s.ScreenOfCup(*s.cup));
    s.ReleaseAt(s.ScreenOfCup(*s.cup));
    EXPECT_EQ(s.ActiveDragImages(), 0);
    EXPECT_TRUE(s.cup->ingredients.empty());
    EXPECT_EQ(s.manager->GetIngredientByType(IngredientType::WarmMilk)->amount, 0);
}

TEST(ShelfGesture, ANewPressWhileAnImageGlidesHomeTakesAnotherImage) {
    ShelfScene s;
    const Vector2 home = s.ButtonCentre(IngredientType::CoffeeBeans);
    // From 300 units away the glide takes 300 / 500 = 0.6 s, so the first image is still in the
    // air when Sugar is pressed straight afterwards.
    s.DragAndDrop(IngredientType::CoffeeBeans, home + Vector2(0, 300));
    IngredientController* gliding = s.ActiveDragImage();
    ASSERT_NE(gliding, nullptr);
    s.Press(IngredientType::Sugar);
    // The gliding image is still switched on and so counts as busy. The new press must get a
    // second image and not pull the first one out of its flight.
    EXPECT_EQ(s.ActiveDragImages(), 2);
    s.ReleaseAt(s.ButtonCentre(IngredientType::Sugar));
    // The Sugar image ends with the release in place, and one second outlasts the 0.6 s flight of
    // the other, so none is left active.
    s.Seconds(1);
    EXPECT_EQ(s.ActiveDragImages(), 0);
}
