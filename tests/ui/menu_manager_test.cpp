// The play scene's interface: panels and their buttons through pointer events, the displays, the day
// cursor that ends the day, the recipe book and the pop-up card, and the money collect point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "ingredients/IngredientManager.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "recipes/RecipeManager.h"
#include "scenes/Wiring.h"
#include "support/audio_device.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "ui/MenuInterface.h"
#include "ui/PanelSlide.h"
#include "ui/PauseMenu.h"
#include "platform/FileTransfer.h"
#include "core/TextResources.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using platform::World;

// One simulated frame. World steps in these tests use it, so a time can only be exact to about a
// frame, and tolerances are written in multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a small play scene for each test: the managers, a main camera, two catalogues and the
// menu, wired together. Tests drive it either by calling the menu directly or by sending pointer
// events through Click, and then step the world, because slides, counting displays and delayed
// calls move on only with simulated time.
class MenuTest : public testing::Test {
protected:
    // The order matters: WireScene is given nothing but the world, so the managers, the camera and
    // the menu must already be in it. The closing frame lets the new components run once before a
    // test looks at them.
    void SetUp() override {
        // The builder is empty, so a reload builds nothing here and tests see it through
        // sceneLoadCount(). The id has to match mainSceneId below.
        world.RegisterScene(1, "play", [](World&) {});
        world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
        world.CreateObject("Data")->AddComponent<DataManager>();
        gameplay = world.CreateObject("Gameplay")->AddComponent<GameplayManager>();
        flow = world.CreateObject("Flow")->AddComponent<GameManager>();
        flow->mainSceneId = 1;
        GameObject* eye = world.CreateObject("Camera");
        eye->AddComponent<platform::Camera>()->isMainCamera = true;
        eye->transform().SetPosition({0, 5, -10});
        BuildCatalogues();
        ui = BuildMenuInterface(world);
        menu = ui.menu.Get();
        WireScene(world);
        testing_support::StepFrames(world, 1, kFrame);
    }

    // Fills both catalogues with values that follow from the index, so that expected names, row
    // counts and cup sizes can be worked out. Recipe i is called "Recipe i", and recipe 0 is the
    // only locked one.
    void BuildCatalogues() {
        auto* ingredients = world.CreateObject("Ingredients")->AddComponent<IngredientManager>();
        const char* names[] = {"Coffee beans", "Milk", "Sugar"};
        for (int i = 0; i < 3; ++i) {
            Ingredient& in = ingredients->AddCatalogueIngredient();
            // The index becomes the enum value, so the order of the names must follow that of
            // IngredientType: tests expect CoffeeBeans to be called "Coffee beans" and Milk to
            // have "icon-Milk".
            in.ingredientType = static_cast<IngredientType>(i);
            in.ingredientName = names[i];
            in.ingredientSprite = std::string("icon-") + names[i];
        }
        recipes = world.CreateObject("Recipes")->AddComponent<RecipeManager>();
        for (int i = 0; i < 6; ++i) {
            Recipe& r = recipes->recipes.emplace_back();
            r.recipeID = i;
            r.recipeName = "Recipe " + std::to_string(i);
            r.description = "Description " + std::to_string(i);
            r.recipeSprite = "drink-" + std::to_string(i);
            r.isUnlocked = i >= 1;  // five unlocked
            // The lengths run 1, 2, 3, 1, 2, 3 for recipes 0 to 5. Several tests count rows by
            // this: recipe 2 has three ingredients, recipe 3 has one.
            r.requiredIngredientTypes.assign(static_cast<size_t>(1 + i % 3), IngredientType::Milk);
            // The first entry is replaced after the fill, so recipe 2 needs coffee beans, milk and
            // milk. The repeated type is kept and gets a row of its own on the card.
            r.requiredIngredientTypes.front() = IngredientType::CoffeeBeans;
            // The cup sizes start at value 1 and repeat every three recipes; recipe 3 gets value
            // 1, which the pop-up test reads as "Small cup".
            r.cupType = static_cast<CupType>(1 + i % 3);
        }
    }

    // Presses and releases at the button's centre through the input queue, so that hit testing and
    // covering panels count as they do in play. A failed ASSERT here leaves only this helper, not
    // the test that called it. A click takes at least two frames.
    void Click(platform::Button* button) {
        ASSERT_NE(button, nullptr);
        // Checks the parents too: a button on a hidden panel fails here by name, instead of as a
        // puzzling expectation later on.
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name;
        // As a player does, wait for a panel on its way in to stand still.
        for (int i = 0; i < 60 && !PanelSlide::Settled(button->gameObject()); ++i) world.Step(kFrame);
        // Read only after the wait, since a centre taken during the slide would be stale by the
        // time the press arrives.
        const platform::Vector2 at = button->gameObject().GetComponent<platform::RectTransform>()->screenRect().center();
        world.input().QueueDown(at);
        // Press and release get a frame each, so the interface sees the button held before it is
        // let go.
        world.Step(kFrame);
        world.input().QueueUp(at);
        world.Step(kFrame);
    }
    // Looks at the panel's own flag and not at its parents; an empty reference counts as not
    // shown. A panel that is still sliding out can count as shown, which is why some tests settle
    // before they expect it gone.
    bool Shown(const platform::Ref<GameObject>& panel) const { return panel && panel->activeSelf(); }
    /// Lets panels finish sliding and displays finish counting.
    void Settle() { testing_support::StepSeconds(world, 0.7, kFrame); }
    // Collects the names in the order of recipeUIList, so a comparison checks the order of the
    // cards as well as their contents.
    std::vector<std::string> CardNames() const {
        std::vector<std::string> out;
        for (const auto& card : menu->recipeUIList) out.push_back(card->recipeNameText->text);
        return out;
    }

    // Declared first and therefore destroyed last, after the references in `ui`. The raw pointers
    // below point at components living in this world and are filled during SetUp.
    World world;
    MenuInterface ui;
    MenuManager* menu = nullptr;
    GameplayManager* gameplay = nullptr;
    GameManager* flow = nullptr;
    RecipeManager* recipes = nullptr;
};

// With true, the named panel comes in and the menu leaves after its slide; with false, the named
// panel goes and the others keep their state.
TEST_F(MenuTest, TogglePanelShowsOneAndHidesOnlyWhatItNames) {
    EXPECT_TRUE(Shown(menu->menuPanel));
    menu->TogglePanel(PanelType::GamePlay, true);
    EXPECT_TRUE(Shown(menu->gamePlayPanel));
    Settle();
    EXPECT_FALSE(Shown(menu->menuPanel));
    // Switched on directly, past TogglePanel, so that three panels are active at once and hiding
    // one can be told from hiding them all.
    menu->gameOverPanel->SetActive(true);
    menu->gameFinishedPanel->SetActive(true);
    menu->TogglePanel(PanelType::GameFinished, false);
    EXPECT_FALSE(Shown(menu->gameFinishedPanel));
    EXPECT_TRUE(Shown(menu->gameOverPanel));
    EXPECT_TRUE(Shown(menu->gamePlayPanel));
    menu->TogglePanel(static_cast<PanelType>(7), true);  // no such panel: nothing changes
    EXPECT_TRUE(Shown(menu->gamePlayPanel));
}

// Runs from the play button to the reload, using clicks for the player's part and a direct call
// for the end of the day.
TEST_F(MenuTest, PlayButtonStartsTheDayAndNextReloadsForTheNextDay) {
    Click(ui.playButton.Get());
    EXPECT_EQ(flow->gameState, GameState::Started);
    EXPECT_TRUE(Shown(menu->gamePlayPanel));
    Settle();
    EXPECT_FALSE(Shown(menu->menuPanel));

    // Ends the day without serving anyone; the route through ten serves has its own test below.
    flow->GameFinished();
    EXPECT_TRUE(Shown(menu->gameFinishedPanel));
    // Counted just before the click, so that the test depends on the difference and not on earlier
    // loads.
    const int loads = world.sceneLoadCount();
    Click(ui.nextButton.Get());
    EXPECT_EQ(world.sceneLoadCount(), loads + 1);
    // The flag is stored in the settings, which is how the next scene can learn that it was
    // reached by the next button.
    EXPECT_EQ(world.settings().GetInt(GameManager::KEY_IS_GAME_FROM_NEXT), 1);
}

TEST_F(MenuTest, ReplayButtonAlsoReloads) {
    // No day is played: the panel is brought in only because Click demands that the button be
    // active.
    menu->TogglePanel(PanelType::GameFinished, true);
    const int loads = world.sceneLoadCount();
    Click(ui.replayButton.Get());
    EXPECT_EQ(world.sceneLoadCount(), loads + 1);
}

// The arguments are the slider's share, the level, the points, the points needed and the day. The
// next level is derived as level plus one, so 4 gives "5".
TEST_F(MenuTest, UpdateXPUIShowsEveryElement) {
    menu->UpdateXPUI(0.25f, 4, 250, 1000, 7);
    // The displays count towards their new values, so the final texts can be read only after the
    // time has passed.
    Settle();
    EXPECT_EQ(menu->xpText->text, "250 / 1000");
    EXPECT_FLOAT_EQ(menu->levelSlider->value(), 0.25f);
    EXPECT_EQ(menu->currentLevelText->text, "4");
    EXPECT_EQ(menu->nextLevelText->text, "5");
    EXPECT_EQ(menu->dayText->text, "Day: 7");
    menu->xpText = nullptr;  // an element the scene left out is skipped
    menu->UpdateXPUI(0.5f, 5, 500, 1000, 8);
    // Read without settling: the day is written at once and does not count up.
    EXPECT_EQ(menu->dayText->text, "Day: 8");
}

// Projects the collect point back to the screen and compares it with the icon. The depth must come
// out as cameraOnZ, which shows that the point was placed at that distance from the camera and not
// just anywhere on the line of sight.
TEST_F(MenuTest, MoneyCollectPointSitsUnderTheIconInFrontOfTheCamera) {
    const Vector3 icon = menu->moneyIcone->transform().position();
    const Vector3 screen = platform::Camera::main()->WorldToScreenPoint(menu->moneyCollectTr->transform().position());
    EXPECT_NEAR(screen.x, icon.x, 0.01f);
    EXPECT_NEAR(screen.y, icon.y, 0.01f);
    EXPECT_NEAR(screen.z, menu->cameraOnZ, 0.001f);
    // The same transform has to be handed out as the coins' target, or the position checked above
    // would say nothing about where they fly.
    EXPECT_EQ(menu->GetCoinCollectTarget(), &menu->moneyCollectTr->transform());
}

// A tall phone screen: the session fits a wider view after the menu placed its money collect point,
// and the point must still lie under the money icon in the fitted view.
class TallScreenMenuTest : public MenuTest {
protected:
    void SetUp() override {
        // Resized before the base SetUp, so that the interface is built and its collect point
        // first placed on the tall screen.
        world.screen().Resize(1080, 2400);
        MenuTest::SetUp();
    }
};

TEST_F(TallScreenMenuTest, MoneyCollectPointStaysUnderTheIconWhenTheViewIsFitted) {
    SessionManager* session = world.CreateObject("Session")->AddComponent<SessionManager>();
    session->SetEnabled(false);  // only its camera fit, not the start-up
    // Wiring again brings the new session into a scene that was wired without one. It must come
    // before the camera fit, which the menu has to hear about in order to move its point.
    WireScene(world);            // as when the play scene is built under the start-up's session
    session->AdaptCameraForAndroid();
    // Guards the test: unless the view really is wide here, the checks below would pass for a
    // point that never moved.
    ASSERT_GT(platform::Camera::main()->fieldOfView, 65);
    const Vector3 icon = menu->moneyIcone->transform().position();
    const Vector3 screen = platform::Camera::main()->WorldToScreenPoint(menu->moneyCollectTr->transform().position());
    EXPECT_NEAR(screen.x, icon.x, 0.05f);
    EXPECT_NEAR(screen.y, icon.y, 0.05f);
    EXPECT_NEAR(screen.z, menu->cameraOnZ, 0.001f);
}

// The day cursor ends the day two seconds after the serve that brings it to 0.98.
class DayCursorTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Set after the base SetUp, because `menu` is null until then. It replaces the wired
        // handler, so the end of the day is only recorded and the game's flow stays where it is.
        menu->dayFinishedHandler = [this] { finishedAt.push_back(world.time()); };
    }
    // Serves n customers of a day of `clientsPerDay`, half a second apart; returns the last serve's time.
    double Serve(int n, int clientsPerDay) {
        // Counts from 1, because the menu is told the share served so far: with ten clients the
        // first serve reports 0.1 and the tenth 1.0.
        for (int i = 1; i <= n; ++i) {
            menu->UpdateCustomerUI(static_cast<float>(i) / static_cast<float>(clientsPerDay));
            // No time passes after the last serve, so the returned time is that of the last serve
            // itself and the two seconds can be measured from it.
            if (i < n) testing_support::StepSeconds(world, 0.5, kFrame);
        }
        return world.time();
    }
    // One entry for each call of the handler, so its size shows a day ended twice and its values
    // show when.
    std::vector<double> finishedAt;
};

TEST_F(DayCursorTest, TheTenthServeOfTenEndsTheDayTwoSecondsLater) {
    const double last = Serve(10, 10);
    // Stops just short of the two seconds; with the 0.2 below, 2.1 seconds have passed, just
    // beyond them.
    testing_support::StepSeconds(world, 1.9, kFrame);
    EXPECT_TRUE(finishedAt.empty());
    testing_support::StepSeconds(world, 0.2, kFrame);
    ASSERT_EQ(finishedAt.size(), 1u);
    // Time moves in whole frames, so the call may come a little after the exact moment; two
    // frames, about 0.033 seconds, are allowed.
    EXPECT_NEAR(finishedAt[0] - last, 2.0, 2 * kFrame);
    // Waits well past another two seconds, to show that the end is reported once and not repeated.
    testing_support::StepSeconds(world, 3, kFrame);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(DayCursorTest, TheNinthServeOfTenDoesNot) {
    // 9 / 10 is 0.9, below the 0.98 that starts the countdown, so even five seconds later nothing
    // has happened.
    Serve(9, 10);
    testing_support::StepSeconds(world, 5, kFrame);
    EXPECT_TRUE(finishedAt.empty());
}

TEST_F(DayCursorTest, FortyNineOfFiftyReachTheThreshold) {
    // 49 / 50 is exactly the threshold of 0.98, so this pins down that reaching it is enough and
    // that it need not be passed.
    Serve(49, 50);
    testing_support::StepSeconds(world, 2.1, kFrame);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(DayCursorTest, WithoutADayCursorNoServeEndsTheDay) {
    menu->dayCursor = nullptr;
    Serve(10, 10);
    testing_support::StepSeconds(world, 5, kFrame);
    EXPECT_TRUE(finishedAt.empty());
}

TEST_F(DayCursorTest, TheCursorTurnsFromMorningToEveningWithTheServedShare) {
    menu->morningCursorRotation = {0, 0, 90};
    menu->eavningCursorRotation = {0, 0, -90};
    // Half the share stands for half the turn, and at 0.5 the end of the day is not yet due.
    menu->UpdateCustomerUI(0.5f);
    // The hand turns gradually, so the test waits until it has come to rest before comparing
    // angles.
    testing_support::StepSeconds(world, 3.1, kFrame);
    const platform::Quaternion expected = platform::Slerp(platform::Euler({0, 0, 90}), platform::Euler({0, 0, -90}), 0.5f);
    EXPECT_LT(platform::Angle(menu->dayCursor->transform().localRotation(), expected), 0.1f);
    menu->UpdateCustomerUI(1.7f);  // past the end: the evening, no further
    testing_support::StepSeconds(world, 3.1, kFrame);
    EXPECT_LT(platform::Angle(menu->dayCursor->transform().localRotation(), platform::Euler({0, 0, -90})), 0.1f);
}

// The hand of the dial stands at the morning before the first serve, and turns about its inner end,
// which stays on the dial's centre.
TEST(DayCursor, StartsAtTheMorningAndTurnsAboutItsInnerEnd) {
    // Uses a world of its own instead of the fixture, because the morning rotation has to be in
    // the layout when the interface is built.
    World fresh;
    fresh.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
    GameObject* eye = fresh.CreateObject("Camera");
    eye->AddComponent<platform::Camera>()->isMainCamera = true;
    MenuLayout layout;
    // The evening keeps the layout's own value, and the last check expects it to point the hand to
    // the right.
    layout.morningCursorRotation = {0, 0, 90};
    MenuManager* dawn = BuildMenuInterface(fresh, layout).menu.Get();
    testing_support::StepFrames(fresh, 1, kFrame);
    platform::RectTransform& hand = *dawn->dayCursor;
    EXPECT_LT(platform::Angle(hand.transform().localRotation(), platform::Euler({0, 0, 90})), 0.1f);

    // Reads the corners anew on each call, since it is used both before and after the turn. The
    // two results are the middles of the bottom and top edges.
    auto ends = [&hand] {
        Vector3 c[4];  // bottom-left, top-left, top-right, bottom-right
        hand.GetWorldCorners(c);
        // The bottom edge is the inner end and the top edge the outer. Turned by 90 degrees about
        // z, a hand of length L that pointed to (0, L) points to (-L, 0), hence the offset
        // expected at dawn.
        return std::pair<Vector3, Vector3>((c[0] + c[3]) * 0.5f, (c[1] + c[2]) * 0.5f);
    };
    const platform::Vector2 centre =
        hand.transform().parent()->gameObject().GetComponent<platform::RectTransform>()->screenRect().center();
    // The height comes from the hand's own rectangle, which does not change as it turns, so one
    // value serves for both ends of the day.
    const float length = hand.rect().height;
    const auto [innerAtDawn, outerAtDawn] = ends();
    EXPECT_NEAR(glm::distance(platform::Vector2(innerAtDawn), centre), 0, 0.01f);
    EXPECT_NEAR(glm::distance(platform::Vector2(outerAtDawn), centre + platform::Vector2(-length, 0)), 0, 0.01f)
        << "pointing left";
    // A share of 1 starts the two-second countdown and the test runs for 3.1 seconds, so the
    // handler will be called; an empty one takes that call without any flow behind it.
    dawn->dayFinishedHandler = [] {};
    dawn->UpdateCustomerUI(1);
    testing_support::StepSeconds(fresh, 3.1, kFrame);
    const auto [innerAtDusk, outerAtDusk] = ends();
    EXPECT_NEAR(glm::distance(platform::Vector2(innerAtDusk), centre), 0, 0.01f);
    EXPECT_NEAR(glm::distance(platform::Vector2(outerAtDusk), centre + platform::Vector2(length, 0)), 0, 0.01f)
        << "pointing right";
}

// A recipe of three ingredients with long names: the rows stand side by side inside the card, each
// name in a box as wide as the text.
TEST_F(MenuTest, ThreeIngredientRowsStandSideBySideInsideTheCard) {
    // The names are changed before the pop-up is asked for, because the rows take their texts from
    // this catalogue when the card is filled.
    IngredientManager* catalogue = IngredientManager::instance();
    catalogue->GetIngredientByType(IngredientType::CoffeeBeans)->ingredientName = "Espresso";
    catalogue->GetIngredientByType(IngredientType::Milk)->ingredientName = "Blueberry Smoothie";
    catalogue->GetIngredientByType(IngredientType::Sugar)->ingredientName = "Warm Milk";
    Recipe& recipe = recipes->recipes[2];
    // Three different types replace the beans, milk and milk of the catalogue, so that each row
    // carries a different long name.
    recipe.requiredIngredientTypes = {IngredientType::CoffeeBeans, IngredientType::Milk, IngredientType::Sugar};
    menu->ShowUnlockedRecipePopUp(recipe);
    // The card is filled on the frame after the request, so there is nothing to measure before
    // this step.
    world.Step(kFrame);

    const RecipeUI& card = *menu->popUpRecipeUI;
    const platform::Rect cardRect = card.gameObject().GetComponent<platform::RectTransform>()->screenRect();
    const std::vector<platform::Transform*> rows = card.ingredientsContainer->transform().children();
    ASSERT_EQ(rows.size(), 3u);
    // Starting from the card's left edge makes the first comparison check that the first row lies
    // inside the card; from then on it holds the right edge of the row before.
    float previousRight = cardRect.x;
    for (platform::Transform* row : rows) {
        const auto* ui = row->gameObject().GetComponent<RecipeIngredientUI>();
        SCOPED_TRACE(ui->ingredientNameText->text);
        const platform::Rect r = row->gameObject().GetComponent<platform::RectTransform>()->screenRect();
        EXPECT_GE(r.x, previousRight) << "apart from the row before";
        EXPECT_LE(r.x + r.width, cardRect.x + cardRect.width) << "inside the card";
        EXPECT_GE(r.y, cardRect.y);
        previousRight = r.x + r.width;

        const platform::Text& name = *ui->ingredientNameText;
        const platform::Rect n = name.rectTransform()->screenRect();
        const platform::Rect icon = ui->iconImage->rectTransform()->screenRect();
        EXPECT_GE(n.x, icon.x + icon.width) << "the name after its icon";
        // The small allowance is for rounding when two edges meet exactly.
        EXPECT_LE(n.x + n.width, r.x + r.width + 0.01f);
        // DejaVu Sans averages a little over half an em per character.
        EXPECT_LE(static_cast<float>(name.text.size()) * 0.55f * name.fontSize, n.width) << "the name fits its box";
        EXPECT_GE(name.fontSize, 13) << "still legible";
    }
}

// The whole day through the flow: ten serves of the progression end it and show the finished panel.
TEST_F(MenuTest, TenServesOfTheDayShowTheFinishedPanel) {
    flow->StartGame();
    const int dayBefore = gameplay->currentDay;
    GameObject* holder = world.CreateObject("ServingHolder");
    // Each serve is followed by half a second, the last one included.
    for (int i = 0; i < 10; ++i) {
        gameplay->CustomerServed(holder->transform(), 1.0f, 10);
        testing_support::StepSeconds(world, 0.5, kFrame);
    }
    // Together with the half second after the tenth serve this makes 2.5 seconds, past the
    // two-second delay and with time left for the old panel to leave.
    testing_support::StepSeconds(world, 2.0, kFrame);
    EXPECT_EQ(flow->gameState, GameState::GameFinished);
    EXPECT_TRUE(Shown(menu->gameFinishedPanel));
    EXPECT_FALSE(Shown(menu->gamePlayPanel));
    // The day moves on when it is finished, before any reload.
    EXPECT_EQ(gameplay->currentDay, dayBefore + 1);
}

TEST_F(MenuTest, RecipeBookReusesItsCardsAndDestroysTheExtraOnes) {
    // The book's button sits on the play panel, so it cannot be clicked until that panel is in.
    menu->TogglePanel(PanelType::GamePlay, true);
    Click(ui.recipeBookButton.Get());
    ASSERT_TRUE(Shown(menu->recipePanel));
    // The flag covers the recipe book as well as the unlocked-recipe card.
    EXPECT_TRUE(menu->popUpIsOn);
    ASSERT_EQ(menu->recipeUIList.size(), 5u);
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Recipe 1", "Recipe 2", "Recipe 3", "Recipe 4", "Recipe 5"}));
    // Recipe 2 needs three ingredients: its card has three rows, named after the catalogue.
    GameObject& rows = menu->recipeUIList[1]->ingredientsContainer->transform().gameObject();
    ASSERT_EQ(rows.transform().childCount(), 3);
    EXPECT_EQ(rows.transform().GetChild(0)->gameObject().GetComponent<RecipeIngredientUI>()->ingredientNameText->text,
              "Coffee beans");
    // The third ingredient repeats the second, so this also shows that a duplicate gets its own
    // row and icon.
    EXPECT_EQ(rows.transform().GetChild(2)->gameObject().GetComponent<RecipeIngredientUI>()->iconImage->sprite,
              "icon-Milk");
    // Cards draw only inside the list, and the close button lies outside it: it covers no card.
    const platform::Rect list = ui.recipeScroll->gameObject().GetComponent<platform::RectTransform>()->screenRect();
    const platform::Rect close = ui.recipeBookCloseButton->gameObject().GetComponent<platform::RectTransform>()->screenRect();
    // Y grows upwards on the screen: the top edge of the button must not rise above the bottom
    // edge of the list.
    EXPECT_LE(close.y + close.height, list.y);
    platform::Rect clip;
    // The last card is the one most likely to lie beyond the list, and its clip must be exactly
    // the list's rectangle.
    ASSERT_TRUE(menu->recipeUIList.back()->gameObject().GetComponent<platform::Image>()->ClipRect(clip));
    EXPECT_EQ(clip, list);
    Click(ui.recipeBookCloseButton.Get());
    Settle();
    EXPECT_FALSE(Shown(menu->recipePanel));
    EXPECT_FALSE(menu->popUpIsOn);

    // The copy holds references that do not keep the cards alive, so it can show later which of
    // them were reused and which destroyed.
    std::vector<platform::Ref<RecipeUI>> before = menu->recipeUIList;
    // Locking recipes 1 and 4 leaves 2, 3 and 5. Taking one from the front moves every remaining
    // recipe to another card, so the reused cards really have to be refilled.
    recipes->recipes[1].isUnlocked = false;
    recipes->recipes[4].isUnlocked = false;
    menu->ToggleRecipePanel(true);
    // The list is already short at this point, while the surplus cards themselves are checked only
    // after the next step, when their destruction has taken effect.
    ASSERT_EQ(menu->recipeUIList.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->recipeUIList[i].Get(), before[i].Get());  // reused
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Recipe 2", "Recipe 3", "Recipe 5"}));
    world.Step(kFrame);
    EXPECT_FALSE(before[3]);  // destroyed
    EXPECT_FALSE(before[4]);
    // The rows of a reused card are those of its new recipe only.
    EXPECT_EQ(menu->recipeUIList[0]->ingredientsContainer->transform().childCount(), 3);
    // The first card went from two rows to three and the second from three to one, so both adding
    // and removing rows on a reused card are covered.
    EXPECT_EQ(menu->recipeUIList[1]->ingredientsContainer->transform().childCount(), 1);
    // Cards are stacked, not piled on one another.
    const float y0 = menu->recipeUIList[0]->gameObject().transform().position().y;
    const float y1 = menu->recipeUIList[1]->gameObject().transform().position().y;
    // The first card must be higher by more than 100; merely different heights would still allow
    // overlapping cards.
    EXPECT_GT(y0 - y1, 100.0f);
}

// The request only schedules the card, so neither the holder nor the flag may change until a frame
// has passed.
TEST_F(MenuTest, UnlockedRecipePopUpShowsOnTheNextFrameAndCloses) {
    const Recipe& recipe = recipes->recipes[3];
    menu->ShowUnlockedRecipePopUp(recipe);
    EXPECT_FALSE(Shown(menu->popUpRecipeUIHolder));
    EXPECT_FALSE(menu->popUpIsOn);
    world.Step(kFrame);
    ASSERT_TRUE(Shown(menu->popUpRecipeUIHolder));
    EXPECT_TRUE(menu->popUpIsOn);
    EXPECT_EQ(menu->popUpRecipeUI->recipeNameText->text, "Recipe 3");
    EXPECT_EQ(menu->popUpRecipeUI->iconImage->sprite, "drink-3");
    // The text may be missing from a card, so it is checked before the next line reads through it.
    ASSERT_TRUE(menu->popUpRecipeUI->cupSizeText);
    EXPECT_EQ(menu->popUpRecipeUI->cupSizeText->text, "Small cup") << "the size the drink is made in";
    // Recipe 3 needs 1 + 3 % 3 = 1 ingredient.
    EXPECT_EQ(menu->popUpIngredientHolder->transform().childCount(), 1);
    Click(ui.popUpCloseButton.Get());
    // Expected right after the click without settling: this card leaves at once.
    EXPECT_FALSE(Shown(menu->popUpRecipeUIHolder));
    EXPECT_FALSE(menu->popUpIsOn);
}

// Book and card share one flag, not a count: closing the card clears it although the book stays
// open.
TEST_F(MenuTest, ClosingThePopUpOverTheOpenBookClearsTheFlag) {
    menu->ToggleRecipePanel(true);
    menu->ShowUnlockedRecipePopUp(recipes->recipes[2]);
    world.Step(kFrame);
    menu->DisableUnlockedRecipePopUp();
    EXPECT_FALSE(menu->popUpIsOn);
    EXPECT_TRUE(Shown(menu->recipePanel));
}

TEST_F(MenuTest, WaypointsAreFoundByMachine) {
    GameObject* a = world.CreateObject("A");
    auto* rectA = a->AddComponent<platform::RectTransform>();
    menu->movingSpiteMiddlePositions.clear();
    // Two entries name the blender, and the first is the one that must be found. The rectangle
    // only fills the fields; its position plays no part.
    menu->movingSpiteMiddlePositions.push_back({MachineType::Blender, *rectA, nullptr});
    menu->movingSpiteMiddlePositions.push_back({MachineType::CoffeeMachine, nullptr, *rectA});
    menu->movingSpiteMiddlePositions.push_back({MachineType::Blender, nullptr, nullptr});
    const MovingSpiteMiddlePosition* found = menu->GetIngredientUISpriteMiddlePosition(MachineType::Blender);
    ASSERT_NE(found, nullptr);
    // Compared by address, because the result points into the list itself and is not a copy. Such
    // a pointer holds only until the list changes.
    EXPECT_EQ(found, &menu->movingSpiteMiddlePositions[0]);
    // A machine without an entry gives null, so callers have to check before they use the result.
    EXPECT_EQ(menu->GetIngredientUISpriteMiddlePosition(MachineType::None), nullptr);
}

}  // namespace

namespace {

TEST_F(MenuTest, ALongDescriptionBreaksAtAWordOntoTheSecondLine) {
    Recipe& recipe = recipes->recipes[2];
    recipe.description = "A double shot over warm milk, finished with a spoon of sugar and a smile";
    menu->ShowUnlockedRecipePopUp(recipe);
    world.Step(kFrame);
    RecipeUI& card = *menu->popUpRecipeUI;
    // Copied, because the same card is filled again further down.
    const std::string first = card.recipeDescriptionText->text;
    const std::string second = card.recipeDescriptionSecondLine->text;
    ASSERT_FALSE(second.empty());
    // The space at the break belongs to neither line. Putting one back must give the whole
    // description, which also shows that no word was lost or cut.
    EXPECT_EQ(first + " " + second, recipe.description);  // broken between two words
    // A short one stays on the first line, at the full size again.
    recipe.description = "Short and sweet.";
    // Shown again without closing first, so what the long text left on the card has to be cleared
    // by the refill itself.
    menu->ShowUnlockedRecipePopUp(recipe);
    world.Step(kFrame);
    EXPECT_EQ(card.recipeDescriptionText->text, "Short and sweet.");
    // The second line must be emptied explicitly, or the tail of the long description would still
    // stand under the short one.
    EXPECT_EQ(card.recipeDescriptionSecondLine->text, "");
    EXPECT_FLOAT_EQ(card.recipeDescriptionText->fontSize, 17.0f);
}

}  // namespace

namespace {

TEST_F(MenuTest, ThePauseMenuFreezesTheGameAndTheBackKeyWalksOutOfIt) {
    Click(ui.playButton.Get());
    PauseMenu& pause = *ui.pauseMenu;
    Click(ui.pauseButton.Get());
    EXPECT_TRUE(pause.isOpen());
    EXPECT_TRUE(world.frozen());
    // Taken while frozen, as the reference both for the standstill and for the restart further
    // down.
    const double time = world.time();
    auto& router = world.system<platform::UiSystem>();
    world.input().QueueDown({270, 880});  // the counter's HUD under the menu: the menu takes it
    world.Step(kFrame);
    // Valid only for the frame that handled the press, so it is read before the release is
    // stepped.
    EXPECT_TRUE(router.pressTakenThisFrame());
    world.input().QueueUp({270, 880});
    world.Step(kFrame);
    // Exact equality is right here, since a frozen world adds nothing to its time although its
    // frames, and with them the menu's buttons, go on.
    EXPECT_EQ(world.time(), time) << "time stands still";

    Click(ui.startOverButton.Get());
    EXPECT_TRUE(Shown(pause.confirmPanel));
    // The back key closes one layer per press: question, then menu, and with neither open it
    // brings the menu up.
    world.backPressed();  // Esc: out of the question first
    EXPECT_FALSE(Shown(pause.confirmPanel));
    EXPECT_TRUE(pause.isOpen());
    world.backPressed();  // then out of the menu
    EXPECT_FALSE(pause.isOpen());
    EXPECT_FALSE(world.frozen());
    world.backPressed();  // and in again
    EXPECT_TRUE(pause.isOpen());
    Click(ui.resumeButton.Get());
    EXPECT_FALSE(pause.isOpen());
    world.Step(kFrame);
    // Time must have moved again, which shows that the resume button also thaws the world and does
    // not merely hide the menu.
    EXPECT_GT(world.time(), time);

    int guides = 0;
    // The menu knows the guide only as a function to be filled in, so a counter can stand in its
    // place.
    pause.showGuideAgain.Fill([&] { ++guides; });
    pause.Open();
    Click(ui.guideAgainButton.Get());
    EXPECT_EQ(guides, 1);
    EXPECT_FALSE(pause.isOpen()) << "the guide shows over the game, not over the menu";

    pause.Open();
    Click(ui.quitButton.Get());
    // Only a request is recorded, so the test can go on to its end.
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(MenuTest, ThePauseMenusVolumeRowsStepTheStoredVolumesWithinTheirRange) {
    ui.pauseMenu->Open();
    ASSERT_EQ(ui.pauseMenu->volumeRows.size(), 2u);
    // The rows are known by position: sound first, music second.
    const PauseMenu::VolumeRow& sound = ui.pauseMenu->volumeRows[0];
    const PauseMenu::VolumeRow& music = ui.pauseMenu->volumeRows[1];
    EXPECT_EQ(sound.value->text, "100");
    EXPECT_EQ(music.value->text, "70");
    Click(sound.plus.Get());  // already at the top
    Click(sound.minus.Get());
    // A step is 10, so the music goes from 70 to 80 while the sound, held at 100 by the first
    // click, goes down to 90.
    Click(music.plus.Get());
    EXPECT_EQ(world.settings().GetInt(platform::kSoundVolumeKey), 90);
    EXPECT_EQ(world.settings().GetInt(platform::kMusicVolumeKey), 80);
    EXPECT_EQ(sound.value->text, "90");
    EXPECT_FLOAT_EQ(sound.bar->normalizedValue(), 0.9f);
    // From 80 eight clicks reach zero; the other four must leave it there.
    for (int i = 0; i < 12; ++i) Click(music.minus.Get());
    EXPECT_EQ(world.settings().GetInt(platform::kMusicVolumeKey), 0) << "never below silence";
    EXPECT_EQ(music.value->text, "0");
}

TEST_F(MenuTest, InThePauseMenuTheMusicIsLoweredAndAVolumeButtonsClickIsHeardAtTheNewVolume) {
    // The fake device writes its samples in here, so the size at any moment marks a point in the
    // sound from which later samples can be examined.
    std::vector<int16_t> heard;
    platform::Audio& audio = platform::Audio::instance();
    audio.SetOutput(std::make_unique<testing_support::FakeAudioDevice>(&heard));  // the music starts with it
    Click(ui.playButton.Get());
    testing_support::StepFrames(world, 90, kFrame);  // the music's fade-in
    const float playing = audio.musicGain();
    // With a gain of zero the comparison in the menu would be 0 against 0 and prove nothing.
    ASSERT_GT(playing, 0.0f);
    Click(ui.pauseButton.Get());
    ASSERT_TRUE(world.frozen());
    // The frozen game still plays its music, lowered.
    EXPECT_FLOAT_EQ(audio.musicGain(), playing * platform::Audio::kMenuMusicGain);
    testing_support::StepFrames(world, 30, kFrame);
    // Measures the samples at the end of the recording and not the gain, which could be right
    // while nothing is played.
    EXPECT_GT(testing_support::Rms(heard, heard.size() - 20 * 1600, heard.size()), 20.0) << "the music went silent";
    // The music row down to silence, so that the sound row's clicks stand alone.
    const PauseMenu::VolumeRow& sound = ui.pauseMenu->volumeRows[0];
    const PauseMenu::VolumeRow& music = ui.pauseMenu->volumeRows[1];
    // Seven steps of 10 take the music from its 70 to zero.
    for (int i = 0; i < 7; ++i) Click(music.minus.Get());
    testing_support::StepFrames(world, 30, kFrame);
    // Clicks and returns the loudest sample written since. The extra frames let the click's sound
    // reach the device before the search starts.
    auto clickPeak = [&](platform::Button* button) {
        const size_t from = heard.size();
        Click(button);
        testing_support::StepFrames(world, 6, kFrame);
        int peak = 0;
        for (size_t i = from; i < heard.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
        return peak;
    };
    const int at90 = clickPeak(sound.minus.Get());  // 100 -> 90
    for (int i = 0; i < 4; ++i) Click(sound.minus.Get());  // down to 50
    const int at40 = clickPeak(sound.minus.Get());  // 50 -> 40
    // Also keeps the division below meaningful, as the first peak is its denominator.
    EXPECT_GT(at90, 1000) << "the click was not heard";
    // Loudness follows the square of the volume: the click of the step to 40 is heard at 40, not at 50.
    EXPECT_NEAR(static_cast<double>(at40) / at90, (0.4 * 0.4) / (0.9 * 0.9), 0.02);
    Click(ui.resumeButton.Get());
    EXPECT_FLOAT_EQ(audio.musicGain(), 0.0f) << "the music stays where the player set it";
    // The sound stands at 40, whose square is 0.16, so the gain must lie just above this bound
    // once the menu is closed.
    EXPECT_GT(audio.soundGain(), 0.15f);
}

TEST_F(MenuTest, StartOverAsksFirstThenReloadsTheSceneThawed) {
    // Stored as a trace of earlier progress, so that the end of the test can tell whether starting
    // over erased it.
    world.settings().SetInt(TextResources::KEY_GAME_LEVEL, 5);
    ui.pauseMenu->Open();
    const int loads = world.sceneLoadCount();
    Click(ui.startOverButton.Get());
    EXPECT_EQ(world.sceneLoadCount(), loads) << "only once the player confirms";
    // Declining closes the question alone, so the same button can be clicked again right away.
    Click(ui.startOverNoButton.Get());
    EXPECT_TRUE(ui.pauseMenu->isOpen());
    Click(ui.startOverButton.Get());
    Click(ui.startOverYesButton.Get());
    EXPECT_EQ(world.sceneLoadCount(), loads + 1);
    // The menu froze the world, so confirming has to thaw it, or the new day would stand still.
    EXPECT_FALSE(world.frozen());
    // The key is removed altogether and not set to a starting value.
    EXPECT_FALSE(world.settings().HasKey(TextResources::KEY_GAME_LEVEL));
}

TEST_F(MenuTest, TheMenuTellsWhereThePlayerIsBeforePlay) {
    // Sets the level and the day; the line shown before play joins them with the money that
    // arrives in a separate call.
    menu->UpdateXPUI(0.5f, 3, 500, 1000, 4);
    const auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
    menu->UpdateMoneyUI(1234, whole, false);
    // Read without a step: the line gives the final amount at once, while the money display is
    // still counting.
    EXPECT_EQ(menu->progressText->text, "Day: 4    Money: 1234    Level: 3") << "the amount it counts to";
    // The new format is used from the next update on. It names no money, so the 7 passed below
    // appears nowhere, and level and day are those remembered from before.
    menu->progressFormat = "{level}/{level} on {day}";  // each field as often as the format names it
    menu->UpdateMoneyUI(7, whole, false);
    EXPECT_EQ(menu->progressText->text, "3/3 on 4");
}

TEST_F(MenuTest, FullScreenPanelsTakeTheTapsMeantForTheCounter) {
    // This local name hides the fixture's `ui`; here it is the system that routes the presses.
    auto& ui = world.system<platform::UiSystem>();
    const platform::Vector2 empty{270, 800};  // on the menu, away from its button
    world.input().QueueDown(empty);
    world.Step(kFrame);
    EXPECT_TRUE(ui.pressTakenThisFrame());
    world.input().QueueUp(empty);
    world.Step(kFrame);
    // The next press follows without settling, so a menu that is still sliding out must already
    // let taps through.
    menu->TogglePanel(PanelType::GamePlay, true);
    world.input().QueueDown(empty);  // during the day the counter gets it
    world.Step(kFrame);
    EXPECT_FALSE(ui.pressTakenThisFrame());
    world.input().QueueUp(empty);
    world.Step(kFrame);
}

}  // namespace

namespace {

// The player's side of a file transfer: what was offered, and the picker's question waiting.
struct FakeFiles : platform::FileTransfer {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> offered;
    // The answer the menu is waiting for. A test calls it with a name and bytes, as if the player
    // had just picked that file.
    Picked asked;
    void Offer(const std::string& name, const std::vector<uint8_t>& bytes) override { offered.emplace_back(name, bytes); }
    // Nothing is answered here, so a test decides when the choice is made; the second argument is
    // ignored.
    void Pick(Picked picked, size_t) override { asked = std::move(picked); }
};

// A platform where the player's files come and go (a browser page).
class TransferMenuTest : public MenuTest {
protected:
    void SetUp() override {
        auto installed = std::make_unique<FakeFiles>();
        // Ownership goes to Install on the next line, so a plain pointer is kept to look at what
        // was offered. Installing comes before the base SetUp, so the interface is built with a
        // transfer in place.
        files = installed.get();
        platform::FileTransfer::Install(std::move(installed));
        MenuTest::SetUp();
    }
    // The installed transfer is shared beyond this fixture; left in place, it would make the test
    // that expects no export or import fail.
    void TearDown() override { platform::FileTransfer::Install(nullptr); }
    std::string Message() const {
        std::string text;
        // A message may be broken over several lines; joined by spaces, it can be searched as one
        // sentence.
        for (const auto& line : ui.pauseMenu->messageLines) text += line->text + " ";
        return text;
    }
    FakeFiles* files = nullptr;
};

}  // namespace

TEST_F(MenuTest, WithoutAFileTransferThePauseMenuOffersNoExportOrImport) {
    // The menu must be open, or the buttons would be inactive simply because their parent is.
    ui.pauseMenu->Open();
    EXPECT_FALSE(ui.exportButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(ui.importButton->gameObject().activeInHierarchy());
}

TEST_F(TransferMenuTest, ExportOffersTheSaveFileAndAnImportThatIsNoSaveIsToldOnTheMenu) {
    DataManager::instance()->LoadDataAndGetCurrentMoney();  // a first launch: the starting state is the save
    ui.pauseMenu->Open();
    Click(ui.exportButton.Get());
    ASSERT_EQ(files->offered.size(), 1u);
    EXPECT_EQ(files->offered[0].first, "loc_gd_v2.dat");
    // Kept because the same bytes are handed back as the import at the end, making it a full round
    // trip.
    const std::vector<uint8_t> save = files->offered[0].second;
    std::string error;
    EXPECT_TRUE(DataManager::ReadsAsSave(save, error)) << error;
    EXPECT_NE(Message().find("loc_gd_v2.dat"), std::string::npos) << Message();

    const int loads = world.sceneLoadCount();
    Click(ui.importButton.Get());
    // Shows that the button really opened the picker before the stored answer is called.
    ASSERT_TRUE(files->asked);
    files->asked("holiday.jpg", {0xFF, 0xD8, 0xFF, 0xE0});
    // The answer is acted on by the next frame, so the message and the load count are read after
    // it.
    world.Step(kFrame);
    EXPECT_NE(Message().find("\"holiday.jpg\" is not a save of this game"), std::string::npos) << Message();
    // A refused file changes nothing: no reload, and the menu stays open for another try.
    EXPECT_EQ(world.sceneLoadCount(), loads);
    EXPECT_TRUE(ui.pauseMenu->isOpen());

    Click(ui.importButton.Get());
    files->asked("loc_gd_v2.dat", save);
    world.Step(kFrame);
    EXPECT_EQ(world.sceneLoadCount(), loads + 1) << "the game goes on from the import";
}
