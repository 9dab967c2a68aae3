// One customer's visit: the figure, the walk and its blocking rule, taking a cup, the judging of the
// cup, the pay-out, the walk out, and the introduction of a recipe met for the first time.
#include <algorithm>

#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "cups/CupControllerManager.h"
#include "customers_fixture.h"
#include "cups/CupTemplates.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "platform/Audio.h"
#include "ui/FloatingNotes.h"

using namespace customers_test;
using platform::Vector3;

namespace {

// Counts the captured design events with this id. lastValue receives the value of the latest match
// and is left alone when there is none, so the caller sets a start value.
int DesignEvents(platform::World& world, const std::string& id, double* lastValue = nullptr) {
    int n = 0;
    for (const auto& e : world.analytics().captured()) {
        // The kind is tested first, so eventId is read as a string from design events only;
        // std::get would throw on another type.
        if (e.kind != "design" || std::get<std::string>(e.Get("eventId")) != id) continue;
        ++n;
        if (lastValue) *lastValue = std::get<double>(e.Get("value"));
    }
    return n;
}

// Gives a readable text instead of following a null figure or animator, so a missing figure shows
// up as a plain mismatch.
std::string AnimationOf(const CustomerController& c) {
    const Character* figure = c.CurrentCharacter();
    return figure && figure->animator ? figure->animator->state() : "(no figure)";
}

class VisitTest : public CustomersTest {
protected:
    // Points at the entry AddRecipe returned, so the tests can see what a visit changes in it,
    // such as isUnlocked.
    Recipe* latte = nullptr;
    void SetUp() override {
        CustomersTest::SetUp();
        world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
        AddRecipe(1, "Water", {IngredientType::Milk});
        latte = &AddRecipe(7, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    }
    /// A session manager in the scene (design events are sent only then); its start-up is not run.
    void AddSessionManager() {
        world.CreateObject("SessionManager")->AddComponent<SessionManager>()->SetEnabled(false);
    }
};

TEST_F(VisitTest, EachVisitShowsExactlyOneFigure) {
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    CustomerController& c = *Customer(0);
    ASSERT_EQ(c.characters.size(), 3u);
    for (int visit = 0; visit < 4; ++visit) {
        int shown = 0;
        for (auto& figure : c.characters) shown += figure->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        ASSERT_NE(c.CurrentCharacter(), nullptr);
        EXPECT_TRUE(c.CurrentCharacter()->gameObject().activeSelf());
        EXPECT_EQ(AnimationOf(c), "Walk");
        // Off and on again starts a new visit without a spawn: a figure is picked anew, and the
        // one from before must not stay shown beside it.
        c.gameObject().SetActive(false);
        c.gameObject().SetActive(true);
    }
}

TEST_F(VisitTest, ABlockedCustomerWaitsAndWalksOnTheFrameAfterItsNextSpotFrees) {
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    // Gives the first customer time to reach the ordering spot, so the second finds it taken and
    // stops one spot short.
    Seconds(3);
    manager->SpawnCustomer();
    Seconds(3);
    CustomerController& first = *Customer(0);
    CustomerController& second = *Customer(1);
    CustomerRoute& line = *manager->customerRoutes[0];
    ASSERT_EQ(first.currentState, CustomerState::WaitingForOrder);
    ASSERT_EQ(first.currentSpotIndex, 4);
    ASSERT_EQ(second.currentSpotIndex, 3);
    EXPECT_EQ(line.spots[3].GetCustomerController(), &second);
    EXPECT_EQ(line.spots[4].GetCustomerController(), &first);

    const Vector3 standing = second.transform().position();
    EXPECT_LT(glm::distance(standing, line.spots[3].position), 0.1f) << "a spot is reached within 0.1";
    Frames(10);
    // An exact match: ten blocked frames may not creep forward even slightly, though the stop lies
    // up to 0.1 short of the spot.
    EXPECT_EQ(second.transform().position(), standing);
    EXPECT_EQ(AnimationOf(second), "Waiting");
    // Being blocked shows in the animation only; the state stays that of a customer on its way.
    EXPECT_EQ(second.currentState, CustomerState::MovingToOrderingSpot);

    line.spots[4].SetCustomerController(nullptr);  // the spot ahead frees between two frames
    Frames(1);
    EXPECT_EQ(AnimationOf(second), "Walk");
    // One whole frame of walking: the frame that finds the spot free also moves, rather than only
    // changing the animation.
    EXPECT_NEAR(second.transform().position().z, standing.z + second.moveSpeed * kDt, 1e-4f);
    EXPECT_EQ(second.currentSpotIndex, 3) << "a spot is taken on arrival, not before";
    Seconds(1);
    EXPECT_EQ(second.currentSpotIndex, 4);
    // Arriving at spot 4 gives up spot 3, so a third customer could move up.
    EXPECT_TRUE(line.spots[3].IsSpotAvailable());
    EXPECT_EQ(second.currentState, CustomerState::WaitingForOrder);
}

TEST_F(VisitTest, OrderReadyIsRefusedWhileWalkingAndAfterACupWasAccepted) {
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    CustomerController& c = *Customer(0);
    platform::GameObject* cupGo = world.CreateObject("Cup");
    auto* cup = cupGo->AddComponent<CupController>();
    cup->_grabController = cupGo->AddComponent<CupGrabController>();
    platform::GameObject* lid = world.CreateObject("Lid", &cupGo->transform());
    lid->SetActive(false);
    cup->cupLid = *lid;
    platform::GameObject* otherGo = world.CreateObject("Other Cup");
    auto* other = otherGo->AddComponent<CupController>();
    other->_grabController = otherGo->AddComponent<CupGrabController>();

    Frames(2);
    EXPECT_FALSE(c.OrderReady(cup)) << "still walking to the ordering spot";
    // A refusal has to leave state, grab and lid as they were, so that the same cup can be offered
    // again below.
    EXPECT_EQ(c.currentState, CustomerState::MovingToOrderingSpot);
    EXPECT_TRUE(cup->_grabController->canBeGrabbed);
    EXPECT_FALSE(lid->activeSelf());

    Seconds(3);
    ASSERT_EQ(c.currentState, CustomerState::WaitingForOrder);
    EXPECT_TRUE(c.OrderReady(cup));
    EXPECT_FALSE(cup->_grabController->canBeGrabbed);
    EXPECT_TRUE(lid->activeSelf()) << "the accepted cup gets its lid";
    EXPECT_EQ(c.currentState, CustomerState::MovingToTakeOrderSpot);
    EXPECT_FALSE(c.OrderReady(other)) << "one cup per visit";
    EXPECT_TRUE(other->_grabController->canBeGrabbed);
    EXPECT_EQ(c.currentCupController.Get(), cup);
}

TEST_F(VisitTest, AServedCustomerPaysFromTheHolderAndLeavesWithTheCup) {
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    CupController* cup = CupOnServingHolder({IngredientType::Espresso, IngredientType::Milk});
    // Kept here because the serve sets the cup's own link to null before the holder is checked.
    CupHolder* holder = cup->currCupHolder.Get();
    CustomerController& c = *Customer(0);
    Frames(1);
    // Called by hand while the customer is still walking: the refusal must not mark the cup
    // served, so the later offer from the holder can still succeed.
    EXPECT_FALSE(manager->TryToServeClient(0, cup)) << "nobody at the ordering spot yet";
    EXPECT_FALSE(cup->isServed);
    EXPECT_FALSE(manager->TryToServeClient(7, cup)) << "no such line";
    Seconds(2.5);  // walks in; the holder's offer is accepted as soon as the customer waits
    EXPECT_TRUE(cup->isServed);
    EXPECT_EQ(c.currentState, CustomerState::MovingToTakeOrderSpot);
    Seconds(0.6);  // one spot on, then the serve's two pauses
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], holder->transform().position()) << "paid from the holder";
    EXPECT_FALSE(holder->isOccupied);
    EXPECT_EQ(cup->currCupHolder.Get(), nullptr);
    EXPECT_EQ(cup->transform().parent(), &c.CurrentCharacter()->characterCupHolder->transform());
    EXPECT_EQ(cup->transform().localPosition(), Vector3(0));
    EXPECT_TRUE(manager->customersOrders.empty());
    EXPECT_EQ(c.currentState, CustomerState::MovingToLastPosition);
    EXPECT_EQ(manager->customerRoutes[0]->spots[5].GetCustomerController(), &c)
        << "a leaving customer holds the take-order spot until it is out";

    Seconds(7);  // out through the exit point
    EXPECT_FALSE(c.gameObject().activeSelf());
    EXPECT_EQ(c.route(), nullptr);
    EXPECT_EQ(manager->spawnedCustomersCount, 0);
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 1);
    EXPECT_TRUE(manager->customerRoutes[0]->spots[5].IsSpotAvailable());
    EXPECT_FALSE(cup->gameObject().activeSelf()) << "the cup went back to the supply";
    EXPECT_TRUE(cup->ingredients.empty());
    EXPECT_EQ(DesignEvents(world, TextResources::EVENT_ID_CUSTOMER_SERVED), 0) << "no session manager, no event";
}

TEST_F(VisitTest, TheServeStartsOncePerVisitWhenTheTakeOrderSpotIsFurtherOn) {
    AddSessionManager();
    LineSetup line = Line(0, true, 6, 2);
    line.orderingSpotIndex = 3;  // two spots between ordering and taking: two arrivals within the serve
    line.takaOrderSpotIndex = 5;
    Build(Setup({line}));
    manager->SpawnCustomer();
    CupOnServingHolder({IngredientType::Espresso, IngredientType::Milk});
    Seconds(5);
    // The customer passes spot 4 and then reaches spot 5, and a serve started at each arrival
    // would pay and report twice.
    EXPECT_EQ(served.size(), 1u);
    EXPECT_EQ(DesignEvents(world, TextResources::EVENT_ID_CUSTOMER_SERVED), 1);
    EXPECT_EQ(Customer(0)->currentSpotIndex, 5);
}

TEST_F(VisitTest, ARecipeIsIntroducedByItsFirstCustomerOnly) {
    AddSessionManager();
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    Seconds(3);
    ASSERT_EQ(Customer(0)->currentState, CustomerState::WaitingForOrder);
    EXPECT_TRUE(Customer(0)->iconeHolder->activeSelf());
    EXPECT_EQ(Customer(0)->iconeImage->sprite, "recipe_Latte");
    EXPECT_EQ(Customer(0)->recipeName->text, "Latte");
    // The icon and name are up as soon as the customer waits; the card gets half a second more to
    // appear.
    Frames(30);
    EXPECT_EQ(RecipeCardShown(), "Latte");
    EXPECT_TRUE(latte->isUnlocked);
    EXPECT_TRUE(latte->ReciepTutorialFinished());
    double value = 0;
    EXPECT_EQ(DesignEvents(world, TextResources::EVENT_ID_RECIPE_UNLOCKED, &value), 1);
    // The event carries the recipe's id, 7 for the Latte.
    EXPECT_EQ(value, 7);

    // The first customer is served and leaves; the next one with the same order is not an introduction.
    menu->DisableUnlockedRecipePopUp();
    CupOnServingHolder({IngredientType::Espresso, IngredientType::Milk});
    Seconds(2);
    manager->SpawnCustomer();
    Seconds(4);
    ASSERT_EQ(Customer(1)->currentState, CustomerState::WaitingForOrder);
    Frames(30);
    EXPECT_EQ(RecipeCardShown(), "");
    // The count covers the whole test, so it must still be the single event from the first
    // customer.
    EXPECT_EQ(DesignEvents(world, TextResources::EVENT_ID_RECIPE_UNLOCKED), 1);
}

TEST_F(VisitTest, TheServingHolderShowsTheSizeTheWaitingCustomersDrinkNeeds) {
    HolderDesign d;
    d.name = "Serving Holder";
    d.cupHolderType = CupHolderType::ServingHolder;
    d.routeIndex = 0;
    CupHolder* holder = MakeCupHolder(world, d);
    HolderDesign w;
    w.name = "Working Holder";
    CupHolder* working = MakeCupHolder(world, w);
    EXPECT_FALSE(working->sizeLabel) << "working holders show nothing";
    LineSetup line = Line(0, true, 6, 2);
    // The line has to know its holder before Build, since the waiting customer's size is shown
    // through it.
    line.cupHolder = &holder->gameObject();
    Build(Setup({line}));
    ASSERT_TRUE(holder->sizeLabel);
    EXPECT_FALSE(holder->sizeLabel->gameObject().activeSelf()) << "nobody waits yet";
    manager->SpawnCustomer();
    Seconds(3.5);
    ASSERT_EQ(Customer(0)->currentState, CustomerState::WaitingForOrder);
    EXPECT_TRUE(holder->sizeLabel->gameObject().activeSelf());
    EXPECT_EQ(holder->sizeLabel->text, "medium cup");
    menu->DisableUnlockedRecipePopUp();
    // The cup is accepted: the label goes.
    CupController* cup = CupOnServingHolder({IngredientType::Espresso, IngredientType::Milk});
    // Offered straight to the customer rather than through the holder, so the label must be gone
    // by the time the call returns, without a frame in between.
    ASSERT_TRUE(Customer(0)->OrderReady(cup));
    EXPECT_FALSE(holder->sizeLabel->gameObject().activeSelf());
}

TEST_F(VisitTest, TheNewRecipeCardWaitsForTheServeReactionAndForADragToEnd) {
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    // Stops on the first frame of waiting, which leaves the card no time to appear before the
    // serve time and the drag are set below; the limit of 600 frames keeps a stuck customer from
    // hanging the test.
    for (int i = 0; i < 600 && Customer(0)->currentState != CustomerState::WaitingForOrder; ++i) Frames(1);
    ASSERT_EQ(Customer(0)->currentState, CustomerState::WaitingForOrder);
    Frames(1);  // the customer shows its order
    EXPECT_TRUE(latte->ReciepTutorialFinished()) << "the recipe is introduced at once; only its card waits";
    // A serve was judged just now, and a cup is in the player's hand.
    manager->lastServeTime = world.time();
    auto* grab = world.CreateObject("Held Cup")->AddComponent<CupGrabController>();
    grab->isDraggingCup = true;
    // Ends 0.2 s before the wait after a serve is over, so both reasons still hold the card back
    // here. The second that follows carries the time 0.8 s past it and leaves the drag as the only
    // reason.
    Seconds(CustomerManager::kPopUpAfterServeSeconds - 0.2);
    EXPECT_EQ(RecipeCardShown(), "") << "the reaction and the money come first";
    Seconds(1);
    EXPECT_EQ(RecipeCardShown(), "") << "a drag in progress is never interrupted";
    grab->isDraggingCup = false;
    // A few frames are enough: the end of the drag must not start the wait anew.
    Frames(3);
    EXPECT_EQ(RecipeCardShown(), "Latte");
    EXPECT_EQ(manager->pendingPopUps(), 0);
}

TEST_F(VisitTest, TheServeLineShowsWhatThePayAddsToTheBalanceTipIncluded) {
    auto* notes = world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    auto* money = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
    money->culture = NumberCulture::Default();
    float before = 0;
    // The decks' money reaches the balance as the game's deck flight would hand it over.
    gameplay->payOut.Fill([&](Vector3, int decks, float value) {
        for (int i = 0; i < decks; ++i) money->AddMoney(value, false);
    });
    Build(Setup({Line(0, true, 6, 2)}));
    menu->DisableUnlockedRecipePopUp();
    struct Serve {
        std::vector<IngredientType> cup;
        const char* line;
    };
    // Latte at 10 with a tip of 5 for the first perfect cup: (5 + 10) / 2 = 7 decks, half of each
    // reaching the balance; the second perfect cup's tip grows with the streak.
    const Serve serves[] = {{{IngredientType::Espresso, IngredientType::Milk}, "Perfect! +3.5"},
                            {{IngredientType::Espresso, IngredientType::Milk}, "Perfect! +3.5"},
                            {{IngredientType::Sugar}, "Wrong drink"}};
    for (size_t i = 0; i < std::size(serves); ++i) {
        SCOPED_TRACE(serves[i].line);
        manager->SpawnCustomer();
        for (int f = 0; f < 600 && Customer(0)->currentState != CustomerState::WaitingForOrder; ++f) Frames(1);
        menu->DisableUnlockedRecipePopUp();
        // Read just before the cup is put down, so the difference below holds this serve's pay and
        // nothing earlier.
        before = money->currentMoney;
        CupOnServingHolder(serves[i].cup, 0, "Serving Holder " + std::to_string(i));
        Seconds(1.5);
        EXPECT_EQ(notes->Showing(), std::vector<std::string>{serves[i].line});
        EXPECT_NEAR(manager->lastServeTime, world.time(), 1.0);
        const std::string credited = serves[i].line;
        const size_t plus = credited.find('+');
        // "Perfect! +3.5" gives 3.5 from the text after the plus. "Wrong drink" has no plus and
        // gives 0, so the balance must not move at all.
        const float shown = plus == std::string::npos ? 0.f : std::stof(credited.substr(plus + 1));
        EXPECT_FLOAT_EQ(money->currentMoney - before, shown) << "the line says what the balance got";
        // The next round reads Customer(0) again, so this customer has to be gone before the next
        // one is spawned.
        Seconds(6);  // out of the door
    }
}

// ---- the judging of a served cup ----

struct JudgingCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool ordered;       // the catalogue's matching mode
    // 7 is an ordinary recipe. With -1 a complete cup still gets 0.5, in either matching mode.
    int recipeID;       // of the ordered [Espresso, Milk]
    std::vector<IngredientType> cup;
    // One right ingredient of two gives 0.5. Ordered mode gives 0.15 when the first ingredient is
    // already wrong, yet 0 when a right start is followed by a wrong one.
    float percentage;
    const char* bubble;  // what the bubble shows afterwards
    const char* line;    // the serve line over the customer (this scene has no money display)
    const char* sound;   // the cue the customer's reaction plays
};

class JudgingTest : public CustomersTest, public ::testing::WithParamInterface<JudgingCase> {};

TEST_P(JudgingTest, TheCupIsJudgedAgainstTheOrder) {
    const JudgingCase& c = GetParam();
    // Switched on before anything is served, or the reaction's cue would not be in the log to be
    // found.
    platform::Audio::instance().SetCueLogEnabled(true);
    world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
    auto* notes = world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    auto* catalogue = world.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
    // Named Warm Milk rather than Milk, so the text "Missing: Warm Milk" can only come from this
    // catalogue and not from the type.
    for (auto [type, name] : {std::pair{IngredientType::Espresso, "Espresso"}, std::pair{IngredientType::Milk, "Warm Milk"}}) {
        Ingredient& i = catalogue->AddCatalogueIngredient();
        i.ingredientType = type;
        i.ingredientName = name;
    }
    recipes->checkRecipeOrder = c.ordered;
    AddRecipe(1, "Water", {IngredientType::Milk});
    AddRecipe(c.recipeID, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    Build(Setup({Line(0, true, 6, 2)}));
    manager->SpawnCustomer();
    CupOnServingHolder(c.cup);
    // Long enough to walk in, take the cup and be judged, short enough that the bubble and the
    // line are still up.
    Seconds(4);
    // Exactly one serve, however bad the cup: a wrong drink changes the verdict and not the course
    // of the visit. The checks below need it to have happened.
    ASSERT_EQ(served.size(), 1u);
    CustomerController& customer = *Customer(0);
    EXPECT_FLOAT_EQ(customer.servedVerdict.percentage, c.percentage);
    EXPECT_EQ(customer.orderingRecipe->recipeID, c.recipeID);
    EXPECT_EQ(customer.iconeImage->sprite, c.bubble);
    EXPECT_TRUE(customer.iconeHolder->activeSelf());
    // The name goes with the order; it stays hidden even where the bubble still shows the recipe's
    // picture.
    EXPECT_FALSE(customer.recipeName->gameObject().activeSelf());
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{c.line});
    const auto& cues = platform::Audio::instance().cueLog();
    // rfind with position 0 is a test for the prefix: it passes over other cues and stops at the
    // first serve_ one.
    auto reaction = std::find_if(cues.begin(), cues.end(), [](const auto& q) { return std::string(platform::CueName(q.cue)).rfind("serve_", 0) == 0; });
    ASSERT_NE(reaction, cues.end());
    EXPECT_STREQ(platform::CueName(reaction->cue), c.sound);
    // Find gives null when the line is not up. The check of Showing has failed by then, so the
    // height is skipped instead of read through null.
    if (const FloatingNotes::Note* note = notes->Find(c.line)) {
        EXPECT_GT(note->from.y, customer.transform().position().y + 1.5f) << "over the customer's head";
    }
}

using IT = IngredientType;
// In ordered mode an ingredient added after a complete recipe does not count against the cup,
// while one in place of a needed ingredient does. The bubble does not always follow the sound:
// with nothing right in any order it keeps the recipe's picture and the cue is still serve_sad.
INSTANTIATE_TEST_SUITE_P(
    BothModes, JudgingTest,
    ::testing::Values(
        JudgingCase{"AnyOrderComplete", false, 7, {IT::Espresso, IT::Milk}, 1.0f, "mood_happy", "Perfect!", "serve_happy"},
        JudgingCase{"AnyOrderOtherWayRound", false, 7, {IT::Milk, IT::Espresso}, 1.0f, "mood_happy", "Perfect!", "serve_happy"},
        JudgingCase{"AnyOrderHalf", false, 7, {IT::Espresso}, 0.5f, "recipe_Latte", "Missing: Warm Milk", "serve_neutral"},
        JudgingCase{"AnyOrderNothingRight", false, 7, {IT::Sugar}, 0.0f, "recipe_Latte", "Wrong drink", "serve_sad"},
        JudgingCase{"OrderedWrongStart", true, 7, {IT::Milk, IT::Espresso}, 0.15f, "mood_angry", "Wrong drink", "serve_angry"},
        JudgingCase{"OrderedWrongAfterRightStart", true, 7, {IT::Espresso, IT::Sugar}, 0.0f, "mood_sad", "Wrong drink", "serve_sad"},
        JudgingCase{"OrderedComplete", true, 7, {IT::Espresso, IT::Milk}, 1.0f, "mood_happy", "Perfect!", "serve_happy"},
        JudgingCase{"OrderedExtraIgnored", true, 7, {IT::Espresso, IT::Milk, IT::Sugar}, 1.0f, "mood_happy", "Perfect!", "serve_happy"},
        JudgingCase{"OrderedCorrectBeginning", true, 7, {IT::Espresso}, 0.5f, "recipe_Latte", "Missing: Warm Milk", "serve_neutral"},
        JudgingCase{"HouseRecipeAnyOrder", false, -1, {IT::Espresso, IT::Milk}, 0.5f, "mood_normal", "Good", "serve_neutral"},
        JudgingCase{"HouseRecipeOrdered", true, -1, {IT::Espresso, IT::Milk}, 0.5f, "mood_normal", "Good", "serve_neutral"}),
    [](const ::testing::TestParamInfo<JudgingCase>& info) { return std::string(info.param.name); });

}  // namespace
