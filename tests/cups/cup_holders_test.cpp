// Holders and the drag, driven through the pointer: press, drag and release at the screen points of
// the counter, then frames.
#include <gtest/gtest.h>

#include "support/cup_scene.h"
#include "ui/MenuManager.h"

using cups_test::CupScene;
using platform::LogLevel;
using platform::Vector3;
using testing_support::LogCapture;

namespace {

// Compares world positions, since a cup's parent may change with its holder. The tolerance leaves
// room for the end of a drag or glide.
void ExpectAt(const CupController& cup, const Vector3& p, float eps = 1e-4f) {
    const Vector3 q = cup.transform().position();
    EXPECT_NEAR(q.x, p.x, eps);
    EXPECT_NEAR(q.y, p.y, eps);
    EXPECT_NEAR(q.z, p.z, eps);
}

}  // namespace

// A successful drop updates both sides, the holder's cup and the cup's holder, and emptying the
// spawn holder is what makes it put out another.
TEST(CupDrag, MovingTheSpawnedCupToAWorkingHolderPutsOutTheNext) {
    CupScene scene;
    CupController* first = scene.SpawnCup();
    ASSERT_NE(first, nullptr);
    scene.Step();
    const Vector3 target = scene.work->transform().position();
    scene.DragAndDrop(*first, target);
    EXPECT_EQ(scene.work->GetCupController(), first);
    EXPECT_EQ(first->currCupHolder.Get(), scene.work);
    ExpectAt(*first, target);
    EXPECT_FALSE(first->_grabController->isDraggingCup);
    EXPECT_FALSE(first->_grabController->currentlyHeldCup);
    CupController* next = scene.spawn->GetCupController();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_TRUE(scene.spawn->isOccupied);
    // The moved cup and its replacement, and no more.
    EXPECT_EQ(scene.ActiveCups(), 2);
}

// Covers the glide home, including a press made during it, and shows that the spawn holder still
// counts as occupied the whole time.
TEST(CupDrag, DropOnItsOwnHolderGlidesBackAndPutsOutNoCup) {
    CupScene scene;
    CupController* cup = scene.SpawnCup();
    scene.Step();
    const Vector3 home = scene.spawn->transform().position();
    // Drag a little way off, then let go above the holder it came from.
    scene.PressAndDrag(*cup, home + Vector3(0.6f, 0, 0.3f), 40);
    // More than half of the 0.6 offset, so the cup has really left before it is let go.
    EXPECT_GT(cup->transform().position().x, home.x + 0.3f);
    scene.Release(home + Vector3(0.6f, 0, 0.3f));
    EXPECT_TRUE(cup->_grabController->currentlyHeldCup);  // gliding
    // A press during the glide is ignored: the glide ends where the cup was picked up.
    scene.world.input().QueueDown(scene.ScreenOfCup(*cup));
    scene.Step();
    EXPECT_FALSE(cup->_grabController->isDraggingCup);
    // Had the press started a drag, the cup would follow the pointer here and would not end at
    // home.
    scene.world.input().QueueMove(scene.ScreenOf({2, 0, 2}));
    scene.Seconds(0.5);
    scene.world.input().QueueUp(scene.ScreenOf({2, 0, 2}));
    scene.Step(2);
    ExpectAt(*cup, home);
    EXPECT_FALSE(cup->_grabController->currentlyHeldCup);
    EXPECT_FALSE(cup->_grabController->isDraggingCup);
    EXPECT_EQ(scene.spawn->GetCupController(), cup);
    // The spawn holder was never emptied, so no second cup came out.
    EXPECT_EQ(scene.ActiveCups(), 1);
}

// A serving holder takes only cups with something in them, so a refused drop must return the cup
// and leave both holders as they were.
TEST(CupDrag, EmptyCupRefusedByAServingHolderGlidesBack) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    const Vector3 home = scene.work->transform().position();
    const Vector3 servingAt = scene.serving->transform().position();
    scene.PressAndDrag(*cup, servingAt);
    const Vector3 released = cup->transform().position();
    // Makes sure the cup got close to the serving holder, or the refusal below would prove
    // nothing.
    EXPECT_GT(released.z, 2.5f);
    scene.Release(servingAt);
    EXPECT_FALSE(scene.serving->isOccupied);
    // Half-way through the glide the cup is half-way home.
    scene.Seconds(0.25 - CupScene::kDt);
    // The glide lasts about 0.5 s, so at 0.25 s the cup should be near the midpoint. The tolerance
    // covers a frame or so of difference.
    EXPECT_NEAR(cup->transform().position().z, (released.z + home.z) * 0.5f, 0.15f);
    // 0.25 + 0.3 = 0.55 s, just past the end of the glide.
    scene.Seconds(0.3);
    ExpectAt(*cup, home);
    EXPECT_EQ(scene.work->GetCupController(), cup);
    EXPECT_EQ(cup->currCupHolder.Get(), scene.work);
}

// One dry ingredient is enough to count as filled, and the old holder must be freed when the new
// one takes the cup.
TEST(CupDrag, FilledCupIsTakenByTheServingHolder) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.sugar);
    scene.DragAndDrop(*cup, scene.serving->transform().position());
    EXPECT_EQ(scene.serving->GetCupController(), cup);
    EXPECT_FALSE(scene.work->isOccupied);
}

// The pointer goes beyond two opposite corners, so all four limits are tested, and the height must
// not change with it.
TEST(CupDrag, DraggedPastTheBoundsStopsAtThemAndKeepsItsHeight) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    const float height = cup->transform().position().y;
    // Bounds: x in [-4, 4], z in [-1.5, 3.5].
    scene.PressAndDrag(*cup, {9, 0, 6}, 240);
    const Vector3 p = cup->transform().position();
    EXPECT_NEAR(p.x, 4.f, 1e-3f);
    EXPECT_NEAR(p.z, 3.5f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, height);
    // The button is still held, so this continues the same drag to the opposite corner.
    scene.world.input().QueueMove(scene.ScreenOf({-9, 0, -6}));
    scene.Step(240);
    EXPECT_NEAR(cup->transform().position().x, -4.f, 1e-3f);
    EXPECT_NEAR(cup->transform().position().z, -1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(cup->transform().position().y, height);
}

// The press gets a frame of its own, so the single step measured afterwards holds only following
// and not the pick-up.
TEST(CupDrag, FollowsAFractionOfTheWayEachFrame) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    scene.world.input().QueueDown(scene.ScreenOfCup(*cup));
    scene.Step();
    const Vector3 target{2, 0, 1};
    scene.world.input().QueueMove(scene.ScreenOf(target));
    const Vector3 before = cup->transform().position();
    scene.Step();
    const Vector3 after = cup->transform().position();
    // speed 5 at 60 frames a second: one twelfth of the remaining way.
    EXPECT_NEAR(after.x, before.x + (target.x - before.x) / 12.f, 1e-3f);
    EXPECT_NEAR(after.z, before.z + (target.z - before.z) / 12.f, 1e-3f);
}

// The same drag is tried during the pour and after it, so only the pour can explain the
// difference.
TEST(CupDrag, APouringCupCannotBePickedUp) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.milk);
    const Vector3 home = cup->transform().position();
    scene.PressAndDrag(*cup, {2, 0, 2}, 30);
    EXPECT_FALSE(cup->_grabController->currentlyHeldCup);
    ExpectAt(*cup, home);
    scene.Release({2, 0, 2});
    ExpectAt(*cup, home);
    // Once the pour is over the cup can be moved again.
    for (int i = 0; i < 600 && cup->isBeingFilled; ++i) scene.Step();
    scene.PressAndDrag(*cup, {2, 0, 2}, 30);
    EXPECT_TRUE(cup->_grabController->isDraggingCup);
}

// Two separate locks are tested, one on the menu and one on the cup. A drag that works in between
// shows that the first lock, once lifted, leaves nothing behind.
TEST(CupDrag, NoGrabWhileAPopUpIsShownOrAfterACustomerAccepted) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    // The menu manager's flag.
    MenuManager* menus = scene.menu;
    menus->popUpIsOn = true;
    scene.PressAndDrag(*cup, {2, 0, 2}, 10);
    EXPECT_FALSE(cup->_grabController->currentlyHeldCup);
    scene.Release({2, 0, 2});
    menus->popUpIsOn = false;
    scene.PressAndDrag(*cup, {2, 0, 2}, 10);
    EXPECT_TRUE(cup->_grabController->isDraggingCup);
    scene.Release({2, 0, 2});
    // The glide home takes about half a second and blocks a new press, so it must be over before
    // the next lock is tested.
    scene.Seconds(0.6);
    cup->_grabController->canBeGrabbed = false;
    scene.PressAndDrag(*cup, {2, 0, 2}, 10);
    EXPECT_FALSE(cup->_grabController->currentlyHeldCup);
    ExpectAt(*cup, scene.work->transform().position());
}

// Calls TryToPlaceCup directly and removes the reasons for refusal one by one until the last
// attempt succeeds.
TEST(CupHolders, PlacementRefusals) {
    CupScene scene;
    CupController* a = scene.CupOnWorkingHolder();
    CupController* b = scene.spawn->GetCupController();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(scene.work->TryToPlaceCup(*b)) << "occupied";
    EXPECT_FALSE(scene.serving->TryToPlaceCup(*a)) << "empty";
    // With something in the cup, the next refusal can only come from the served flag.
    a->AddIngredient(scene.sugar);
    a->isServed = true;
    EXPECT_FALSE(scene.serving->TryToPlaceCup(*a)) << "served";
    a->isServed = false;
    // Turned on purpose, so that the reset of the rotation on placement can be seen.
    a->transform().SetLocalEulerAngles({0, 30, 0});
    EXPECT_TRUE(scene.serving->TryToPlaceCup(*a));
    EXPECT_FALSE(scene.work->isOccupied);
    EXPECT_EQ(a->transform().localEulerAngles(), Vector3(0));
}

// The handler refuses 149 offers and accepts the 150th. The 200 frames leave 50 more in which a
// further offer would be noticed.
TEST(CupHolders, ServingHolderOffersItsCupEveryFrameUntilTaken) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.sugar);
    cup->AddIngredient(scene.beans);
    int offers = 0;
    int acceptOnOffer = 150;
    std::vector<int> routes;
    scene.manager->serveClient.Fill([&](int32_t route, CupController& c) {
        EXPECT_EQ(&c, cup);
        routes.push_back(route);
        return ++offers >= acceptOnOffer;
    });
    ASSERT_TRUE(scene.serving->TryToPlaceCup(*cup));
    LogCapture log;
    scene.Step(200);
    EXPECT_EQ(offers, 150);  // offered every frame, then no more once served
    EXPECT_TRUE(cup->isServed);
    EXPECT_EQ(routes.front(), 0);
    // The per-frame line is kept to about one a second.
    const int noClient = log.Count(LogLevel::Debug, "There is no client to serve");
    EXPECT_GE(noClient, 2);
    EXPECT_LE(noClient, 3);
    EXPECT_EQ(log.Count(LogLevel::Debug, "Did serve the Customer with \n[Sugar], [Coffee beans], "), 1);
    // Being served does not clear the holder; the cup stands there until it is removed.
    EXPECT_EQ(scene.serving->GetCupController(), cup);
}

// The handler would accept the first offer, so a single one would change both the count and the
// served flag.
TEST(CupHolders, ServingHolderWithoutARouteNeverOffers) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.sugar);
    int offers = 0;
    scene.manager->serveClient.Fill([&](int32_t, CupController&) { return ++offers > 0; });
    // A negative index means the holder belongs to no route.
    scene.serving->routeIndex = -1;
    scene.serving->TryToPlaceCup(*cup);
    scene.Step(10);
    EXPECT_EQ(offers, 0);
    EXPECT_FALSE(cup->isServed);
}

// The cup still belongs to the serving holder while it is dragged, so it goes on being offered and
// can be taken out of the player's hand.
TEST(CupDrag, CupTakenByACustomerMidDragComesBackFromTheSupplyWithoutTheOldDrag) {
    CupScene scene;
    CupController* cup = scene.CupOnWorkingHolder();
    cup->AddIngredient(scene.sugar);
    ASSERT_TRUE(scene.serving->TryToPlaceCup(*cup));
    // Captured by reference, so the test decides during the drag when the customer arrives.
    bool customerWaits = false;
    scene.manager->serveClient.Fill([&](int32_t, CupController& c) {
        if (!customerWaits) return false;
        c._grabController->canBeGrabbed = false;  // what an accepting customer does
        c.MakeReadyForCustomer();
        return true;
    });
    // The player picks the cup up again; while it is held a customer arrives and takes it.
    scene.PressAndDrag(*cup, {1, 0, 2}, 20);
    ASSERT_TRUE(cup->_grabController->isDraggingCup);
    customerWaits = true;
    scene.Step();
    EXPECT_TRUE(cup->isServed);
    // The pointer now moves away with the button still down; the cup must stay at the place where
    // it was taken.
    const Vector3 taken = cup->transform().position();
    scene.world.input().QueueMove(scene.ScreenOf({-2, 0, -1}));
    scene.Step(10);
    ExpectAt(*cup, taken);  // no longer follows the pointer
    scene.Release({-2, 0, -1});

    // The customer walks out; the cup goes back to the supply and is put out again.
    scene.serving->RemoveCup();
    cup->ReleseCupToPool();
    CupController* again = scene.manager->RequestCup(CupType::SmallCup);
    ASSERT_EQ(again, cup);
    ASSERT_TRUE(scene.work2->TryToPlaceCup(*again));
    // No button is held now, so only a drag left over from before the release could pull the cup
    // off its new holder.
    scene.world.input().QueueMove(scene.ScreenOf({-3, 0, 3}));
    scene.Step(30);
    ExpectAt(*again, scene.work2->transform().position());
    EXPECT_FALSE(again->_grabController->isDraggingCup);
    EXPECT_FALSE(again->_grabController->currentlyHeldCup);
}
