// The customer manager: spawning through a day, the lines' room, the choice of line, the orders and
// the purchase of a line.
#include <algorithm>

#include "flow/DataManager.h"
#include "flow/SessionManager.h"
#include "customers/PurchaseSign.h"
#include "economy/MoneyManager.h"
#include "platform/Audio.h"
#include "effects/EffectsManager.h"
#include "customers_fixture.h"
#include "scenes/Wiring.h"

using namespace customers_test;
using platform::Vector3;

namespace {

// Drives the customer manager through its public calls and reads back its counters, pool, order
// list and line flags. The spawning tests fill the recipe catalogue, build lines from plain
// numbers, then either let timed attempts run or call SpawnCustomer directly. The purchase tests
// add money, effects and two closed lines, and act through a sign, whose purchase changes the
// balance, the open lines and the holders. The last test needs no fixture: it runs two worlds in
// turn on one data folder, so the only thing passed from the first to the second is what was
// saved.
int ActiveCustomers(platform::World& world) {
    return static_cast<int>(world.FindObjectsOfType<CustomerController>().size());
}

TEST_F(CustomersTest, ADayBringsExactlyItsCustomersAndTheDoorShutsAtTheNextAttempt) {
    AddRecipe(1, "Water", {IngredientType::Milk});
    AddRecipe(2, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    platform::GameObject* door = world.CreateObject("Door");
    door->transform().SetLocalRotation(platform::Euler({0, 90, 0}));
    gameplay->sceneDoor = *door;
    gameplay->openDoorRotation = {0, 90, 0};
    gameplay->closeDoorRotation = {0, 0, 0};
    gameplay->clientsPerDay = 3;
    CustomersSetup setup = Setup({Line(0, true, 12, 2)});
    // Equal minimum and maximum take the chance out of the interval, so the checks below can sit
    // between known attempts.
    setup.minSpawnIntervalWaitTime = setup.maxSpawnIntervalWaitTime = 5;  // attempts at 1, 5, 10, 15 s
    Build(setup);

    manager->OnStart();
    // The checks at 0.9 and 1.1 seconds bracket the first attempt.
    Seconds(0.9);
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 0);
    Seconds(0.2);
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 1);
    EXPECT_TRUE(spareCupHolder->isOccupied) << "the first customer comes with the first cup";
    Seconds(13.3);  // t = 14.5: the third came at 10 s
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 3);
    // Reaching the day's count is not enough to finish: the third spawn leaves the flag false and
    // the door open, and only the attempt at 15 s changes both.
    EXPECT_FALSE(manager->gameFinished);
    EXPECT_LT(platform::Angle(door->transform().localRotation(), platform::Euler({0, 90, 0})), 0.01f);

    Seconds(1.0);  // t = 15.5: the attempt after the last spawn shuts the door
    EXPECT_TRUE(manager->gameFinished);
    // The door turns over time, so the closed rotation is compared only after a further 2.1
    // seconds, and by angle with a tolerance rather than for equality.
    Seconds(2.1);
    EXPECT_LT(platform::Angle(door->transform().localRotation(), platform::Quaternion(1, 0, 0, 0)), 0.01f);

    // Forty seconds cover eight more intervals of 5 s. Nobody is served in this test, so the three
    // customers and their three orders all remain.
    Seconds(40);  // later attempts do nothing
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 3);
    EXPECT_EQ(manager->customerPool.size(), 3u);
    EXPECT_EQ(ActiveCustomers(world), 3);
    EXPECT_EQ(manager->customersOrders.size(), 3u);
}

TEST_F(CustomersTest, AFourSpotLineTakesCustomersUntilTwoStandOnItsWaitingPlaces) {
    AddRecipe(1, "Water", {IngredientType::Milk});
    AddRecipe(2, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    Build(Setup({Line(0, true, 6, 2)}));  // spots 2..5 are the four waiting places
    CustomerRoute& line = *manager->customerRoutes[0];
    ASSERT_EQ(line.CanWaitSpotCount(), 4);
    EXPECT_EQ(manager->totalCanWaitSpots, 4);

    EXPECT_TRUE(manager->CanSpawnForRoute(line)) << "nobody on the line";
    // Called directly, so no spawn timer is involved. The three seconds after it let the customer
    // walk up to the ordering spot before the line's room is asked for again.
    manager->SpawnCustomer();
    Seconds(3);
    ASSERT_EQ(Customer(0)->currentState, CustomerState::WaitingForOrder);
    EXPECT_TRUE(manager->CanSpawnForRoute(line)) << "one customer on the line";
    manager->SpawnCustomer();
    Seconds(3);
    // The ordering spot of this six-spot line is index 4, where the first customer stands, so the
    // second stops at index 3.
    EXPECT_EQ(Customer(1)->currentSpotIndex, 3) << "queued behind the first";

    // With four waiting places the answer is yes for zero and one customer and no for two, so a
    // line closes to newcomers while half of its waiting places are still free.
    EXPECT_FALSE(manager->CanSpawnForRoute(line)) << "two customers on two of the four waiting places";
    manager->SpawnCustomer();  // every open line is full: nobody comes, nothing is counted
    EXPECT_EQ(manager->totalSpawnedCustomersCount, 2);
    EXPECT_EQ(manager->spawnedCustomersCount, 2);
    EXPECT_EQ(manager->customersOrders.size(), 2u);
    EXPECT_EQ(manager->customerPool.size(), 2u);
}

TEST_F(CustomersTest, TheLineWithTheMostSpotsWinsAndTheEarlierOfEquals) {
    // A count of 0 goes through an empty setup instead of Line, which places the ordering and
    // take-order spots on the last two spots and so needs some to exist.
    auto line = [](int id, int spots) { LineSetup empty;
        empty.routeID = id;
        return spots ? MakeRoute(Line(id, true, spots, 0)) : MakeRoute(empty); };
    struct Case {
        std::vector<std::pair<int, int>> lines;  // (id, spots)
        int expectedID;                           // -1: none
    };
    // The two cases with equal lengths differ only in list order: {1, 2} gives 1 and {2, 1} gives
    // 2, so position in the list breaks the tie and not the id. A line without spots is not chosen
    // even when it is the only one.
    const Case cases[] = {
        {{{1, 6}, {2, 8}}, 2},
        {{{1, 8}, {2, 6}}, 1},
        {{{1, 8}, {2, 8}}, 1},
        {{{2, 8}, {1, 8}}, 2},
        {{{1, 0}}, -1},
        {{}, -1},
    };
    // No lines are needed here, since the method chooses from the list it is given.
    Build(Setup({}));
    for (const Case& c : cases) {
        CustomerManager::RouteList routes;
        for (auto [id, spots] : c.lines) routes.push_back(line(id, spots));
        auto best = manager->GetRouteWithClosestSpotToTheBar(routes);
        EXPECT_EQ(best ? best->routeID : -1, c.expectedID);
    }
}

TEST_F(CustomersTest, ACustomerGoesToTheLongerOpenLine) {
    AddRecipe(1, "Water", {IngredientType::Milk});
    AddRecipe(2, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    Build(Setup({Line(0, true, 6, 1, -3), Line(5, true, 8, 1, 0), Line(6, true, 8, 1, 3)}));
    manager->SpawnCustomer();
    ASSERT_EQ(manager->customerPool.size(), 1u);
    ASSERT_TRUE(Customer(0)->route());
    EXPECT_EQ(Customer(0)->route()->routeID, 5);
    // Checked before any frame is stepped, while the customer has not yet begun to walk.
    EXPECT_EQ(Customer(0)->transform().position(), Vector3(0, 0, 0)) << "placed on spot 0";
}

TEST_F(CustomersTest, TheNextOrderForACupIsTheOldestWithoutOne) {
    AddRecipe(1, "Water", {IngredientType::Milk});
    AddRecipe(2, "Latte", {IngredientType::Espresso, IngredientType::Milk});
    Build(Setup({Line(0, true, 12, 1)}));
    // An empty order list gives null, not an error.
    EXPECT_EQ(manager->GetNextOrderRecipe(), nullptr);
    manager->SpawnCustomer();
    // Three spawns with no frame between them fit because the line has 11 waiting places, from
    // spot 1 to spot 11.
    manager->SpawnCustomer();
    manager->SpawnCustomer();
    ASSERT_EQ(manager->customersOrders.size(), 3u);
    auto& orders = manager->customersOrders;
    EXPECT_EQ(orders[0]->recipe.Get(), &recipes->recipes[1]) << "orders are for catalogue entries after the first";

    EXPECT_EQ(manager->GetNextOrderRecipe(), orders[0]);
    orders[0]->SetDidSpawnCupForOrder(true);
    EXPECT_EQ(manager->GetNextOrderRecipe(), orders[1]);
    // Marking the newest order first shows that the search skips marked orders wherever they are:
    // orders[1] is still the answer, and only marking it too leaves null.
    orders[2]->SetDidSpawnCupForOrder(true);
    EXPECT_EQ(manager->GetNextOrderRecipe(), orders[1]);
    orders[1]->SetDidSpawnCupForOrder(true);
    EXPECT_EQ(manager->GetNextOrderRecipe(), nullptr);

    // Copied out of the list, so that the second removal names the same order even if slot 1 holds
    // another one by then. The size goes from 3 to 2 and must not drop to 1.
    auto served = orders[1];
    manager->RemoveCustomerOrder(served);
    manager->RemoveCustomerOrder(served);  // not there any more: nothing happens
    EXPECT_EQ(orders.size(), 2u);
}

// ---- buying a line ----

class LinePurchaseTest : public CustomersTest {
protected:
    platform::GameObject* holderOne = nullptr;
    platform::GameObject* holderTwo = nullptr;
    MoneyManager* money = nullptr;
    EffectsManager* effects = nullptr;

    // The base set-up runs first because it creates the recipe manager that AddRecipe writes to.
    void SetUp() override {
        CustomersTest::SetUp();
        AddRecipe(1, "Water", {IngredientType::Milk});
        AddRecipe(2, "Latte", {IngredientType::Espresso, IngredientType::Milk});
        money = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
        platform::GameObject* fx = world.CreateObject("Effects");
        fx->SetActive(false);  // the pools are made at creation, from the templates set here
        effects = fx->AddComponent<EffectsManager>();
        EffectModel tpl;
        tpl.effectType = EffectType::QueueLineUnlocked;
        tpl.templateObject = {"Unlock", [](platform::World& w) { return w.CreateObject("Unlock Effect"); }};
        effects->effectModels.push_back(tpl);
        fx->SetActive(true);
        holderOne = world.CreateObject("Serving Holder 1");
        holderTwo = world.CreateObject("Serving Holder 2");
    }

    // Only the middle line starts open. The side lines each own a serving holder, and each sign
    // carries the id of its line and a position, which the effect check relies on later.
    CustomersSetup ThreeLines() {
        LineSetup middle = Line(0, true, 6, 2, 0);
        LineSetup left = Line(1, false, 6, 2, -3);
        left.cupHolder = *holderOne;
        LineSetup right = Line(2, false, 6, 2, 3);
        right.cupHolder = *holderTwo;
        CustomersSetup s = Setup({middle, left, right});
        s.routeOnePrice = 250;
        s.routeTwoPrice = 600;
        s.signs = {{1, {-3, 0, 4}}, {2, {3, 0, 4}}};
        return s;
    }
};

/// The values of the queue-line design events sent so far.
std::vector<double> QueueUnlockedEvents(platform::World& world) {
    std::vector<double> values;
    // The kind is tested first, so eventId is read only from design events; std::get would throw
    // if a field held another type.
    for (const auto& e : world.analytics().captured())
        if (e.kind == "design" && std::get<std::string>(e.Get("eventId")) == "event_id_queue_unlocked")
            values.push_back(std::get<double>(e.Get("value")));
    return values;
}

// A sign may have no text object, and the placeholder turns that into a readable test failure
// instead of a null access.
std::string TextOf(const PurchaseSign& sign) { return sign.txt ? sign.txt->text : "(no text)"; }

TEST_F(LinePurchaseTest, BuyingLineOnePaysItsPriceOpensItAndHidesItsSign) {
    // A session manager in the scene, so the purchase is reported (its start-up is not run here).
    world.CreateObject("SessionManager")->AddComponent<SessionManager>()->SetEnabled(false);
    Build(ThreeLines());
    PurchaseSign& sign = *manager->purchaseSign_1;
    EXPECT_EQ(TextOf(sign), "250$");
    EXPECT_EQ(TextOf(*manager->purchaseSign_2), "600$");
    EXPECT_FALSE(holderOne->activeSelf()) << "a closed line's serving holder is hidden";
    EXPECT_EQ(manager->availableRoutes.size(), 1u);
    // Spots 2 to 5 of the middle line; the closed lines add nothing to the total.
    EXPECT_EQ(manager->totalCanWaitSpots, 4);

    platform::Audio& audio = platform::Audio::instance();
    audio.SetCueLogEnabled(true);
    money->currentMoney = 195.5f;
    // Read before the failed purchase, because the shake moves the text and the test later checks
    // that it returns to exactly this place.
    const Vector3 rest = sign.txt->transform().localPosition();
    sign.HanldeInterection();  // not enough money: the sign tells what is missing, nothing is bought
    EXPECT_EQ(money->currentMoney, 195.5f);
    ASSERT_EQ(audio.cueLog().size(), 1u);
    EXPECT_EQ(audio.cueLog().back().cue, platform::Cue::NotEnoughMoney);
    EXPECT_TRUE(sign.gameObject().activeSelf());
    EXPECT_FALSE(manager->routeOneUnlocked);
    EXPECT_EQ(TextOf(sign), "need 55$ more") << "rounded up: 54.5 more is not enough";
    testing_support::StepFrames(world, 6);
    EXPECT_NE(sign.txt->transform().localPosition(), rest) << "the price shakes";
    // The wait covers the whole shortfall time at 60 frames a second plus two frames, on top of
    // the six already stepped, so rounding cannot leave the message up.
    testing_support::StepFrames(world, static_cast<int>(PurchaseSign::kShortfallSeconds * 60) + 2);
    EXPECT_EQ(TextOf(sign), "250$");
    EXPECT_EQ(sign.txt->transform().localPosition(), rest);

    money->currentMoney = 1000;
    sign.HanldeInterection();
    EXPECT_FLOAT_EQ(money->currentMoney, 750) << "the full price the sign shows";
    // The log keeps the cue of the failed attempt, so a successful purchase adds exactly one more.
    ASSERT_EQ(audio.cueLog().size(), 2u);
    EXPECT_EQ(audio.cueLog().back().cue, platform::Cue::LineBought);
    const auto& pool = effects->Pool(EffectType::QueueLineUnlocked);
    // Pooled entries may have no object or an inactive one; the one that is active is the effect
    // just played.
    auto played = std::find_if(pool.begin(), pool.end(), [](const EffectModel& m) { return m.obj && m.obj->activeSelf(); });
    ASSERT_NE(played, pool.end());
    EXPECT_EQ(played->obj->transform().position(), Vector3(-3, 1, 4)) << "one unit above the sign";
    EXPECT_TRUE(holderOne->activeSelf());
    EXPECT_FALSE(sign.gameObject().activeSelf());
    EXPECT_TRUE(manager->purchaseSign_2->gameObject().activeSelf());
    EXPECT_TRUE(manager->routeOneUnlocked);
    EXPECT_TRUE(manager->GetCustomerManagerData().routeOneUnlockedData);
    EXPECT_FALSE(manager->GetCustomerManagerData().routeTwoUnlockedData);
    // The open lines are listed again from scratch: each once, each line's waiting places once.
    EXPECT_EQ(manager->availableRoutes.size(), 2u);
    // Four places for each of the two open lines. Adding a fresh listing onto the old total of 4
    // would give 12.
    EXPECT_EQ(manager->totalCanWaitSpots, 8);
    // One event in all, so the attempt without enough money reported nothing.
    EXPECT_EQ(QueueUnlockedEvents(world), std::vector<double>{1});
}

TEST_F(LinePurchaseTest, ASignWithoutALineDoesNothing) {
    Build(ThreeLines());
    // Far more than the price of 250, so a lack of money cannot be what stops the purchase.
    money->currentMoney = 1000;
    PurchaseSign& sign = *manager->purchaseSign_1;
    sign.routeID = -1;
    sign.HanldeInterection();
    EXPECT_EQ(money->currentMoney, 1000);
    EXPECT_TRUE(sign.gameObject().activeSelf());
    EXPECT_FALSE(manager->routeOneUnlocked);
    EXPECT_TRUE(QueueUnlockedEvents(world).empty());
}

TEST(PurchaseSignText, EveryPriceTheSceneMayGiveIsWrittenWithoutAnExponent) {
    // Default stream formatting keeps six significant digits and would turn 2500000 into 2.5e+06,
    // so the larger values guard against that. 12.5 shows that a fraction is kept without trailing
    // zeros.
    const std::pair<float, const char*> cases[] = {
        {0, "0$"},          {12.5f, "12.5$"},           {99999, "99999$"},
        {100000, "100000$"}, {2500000, "2500000$"}, {1e9f, "1000000000$"},  // the largest the scene reader takes
    };
    for (const auto& [price, shown] : cases) EXPECT_EQ(PurchaseSign::PriceText(price), shown) << price;
}

TEST_F(LinePurchaseTest, UnlockingAnUnknownLineOnlyRefreshesTheSigns) {
    Build(ThreeLines());
    // None of the three lines has id 9, so no flag changes and the list of open lines keeps its
    // one entry.
    manager->UnlockRoute(9);
    EXPECT_FALSE(manager->routeOneUnlocked);
    EXPECT_FALSE(manager->routeTwoUnlocked);
    EXPECT_EQ(manager->availableRoutes.size(), 1u);
    EXPECT_TRUE(manager->purchaseSign_1->gameObject().activeSelf());
}

}  // namespace

// A bought line survives a restart: the save file remembers it, and the next start opens it again.
TEST(LinePurchaseAcrossRestarts, ABoughtLineIsOpenAgainAfterARestart) {
    // Declared outside the lambda so that the folder outlives both runs.
    testing_support::TempDir dir;
    // Each run is a fresh world (a new launch) on the same data folder.
    auto run = [&](bool buy) {
        // Local to the run: it is destroyed on return, so the second run gets no objects from the
        // first.
        platform::World world(5, dir.path());
        auto* recipes = world.CreateObject("RecipeManager")->AddComponent<RecipeManager>();
        recipes->recipes.emplace_back().recipeID = 1;
        recipes->recipes.back().requiredIngredientTypes = {IngredientType::Milk};
        recipes->recipes.emplace_back().recipeID = 2;
        recipes->recipes.back().requiredIngredientTypes = {IngredientType::Milk};
        world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
        world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();
        world.CreateObject("DataManager")->AddComponent<DataManager>();
        auto* money = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
        platform::GameObject* holder = world.CreateObject("Serving Holder 1");
        CustomersSetup s;
        LineSetup middle = MakeStraightLine(0, true, {0, 0, 0}, {0, 0, 1}, 6, 2);
        // Described as closed in both runs, so finding it open in the second one can only come
        // from the save.
        LineSetup left = MakeStraightLine(1, false, {-3, 0, 0}, {0, 0, 1}, 6, 2);
        left.cupHolder = *holder;
        s.lines = {middle, left};
        s.exitPoints = {{0, 0, -6}};
        s.routeOnePrice = 250;
        s.signs = {{1, {-3, 0, 4}}};
        CustomerManager* manager = BuildCustomerManager(world, s);
        // Wiring comes after all the objects exist and before the first step, since that step
        // reads the save and has to reach the lines and the sign.
        WireScene(world);
        world.Step(kDt);  // first frame: the lines, the signs, and the save read
        if (buy) {
            // 300 less the price of 250 leaves 50, the balance the second run expects to read
            // back.
            money->currentMoney = 300;
            manager->purchaseSign_1->HanldeInterection();
            EXPECT_TRUE(manager->routeOneUnlocked);
            // Saved after the purchase, so the file holds both the open line and the reduced
            // balance.
            DataManager::instance()->Save();
        } else {
            EXPECT_TRUE(manager->routeOneUnlocked);
            EXPECT_TRUE(manager->FindRoute(1)->unlocked);
            EXPECT_TRUE(holder->activeSelf());
            EXPECT_FALSE(manager->purchaseSign_1->gameObject().activeSelf());
            EXPECT_EQ(manager->availableRoutes.size(), 2u);
            EXPECT_EQ(manager->totalCanWaitSpots, 8) << "the reopened line is counted once";
            EXPECT_FLOAT_EQ(money->currentMoney, 50);
        }
    };
    // The order matters: the buying run writes the file that the second run reads.
    run(true);
    run(false);
}
