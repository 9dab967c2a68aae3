// The machines' routines on their timelines with the default durations: the coffee machine's hopper
// and brew, the blender's drops and blend, and the milk jug's batch, checked at the frames where
// things happen.
#include <gtest/gtest.h>

#include "machines/MachineButton.h"
#include "support/machines_fixture.h"

using namespace platform;
using machines_test::MachinesCorner;
using testing_support::LogCapture;

namespace {

// A name that finds no child gives null. The brew timeline asserts the result before pressing it,
// while the other tests hand it straight to the machine.
MachineButton* ButtonOf(Machine& m, const std::string& name) {
    Transform* t = m.transform().Find(name);
    return t ? t->gameObject().GetComponent<MachineButton>() : nullptr;
}

// The renderer is dereferenced without a check, so the button's own object must carry a
// MeshRenderer.
Color ButtonColor(MachineButton& b) { return b.gameObject().GetComponent<MeshRenderer>()->material().color(); }

// An empty reference counts as inactive, so a false result does not show that the object exists.
// Only a true result proves both.
bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }

}  // namespace

// ---- the coffee machine ----------------------------------------------------------------------------

TEST(CoffeeMachineTimeline, ThreePiecesInTheHopperMakeOneProductAfterAFullFill) {
    // The argument sets how many pieces one drop of beans brings: 3 here, 20 in the hopper test.
    MachinesCorner c(3);
    CoffeeMachine& m = *c.coffee;
    bool took = false;
    m.HandleInteraction(*c.beans, took);
    ASSERT_TRUE(took);
    // RunUntil takes a start time and the seconds since it, so the offsets below all count from
    // the drop and do not add up.
    const double drop = c.world.time();
    // The count jumps to the full 3 at the drop, while the holder gains its pieces one by one as
    // they fall.
    EXPECT_EQ(m.coffeePeacesCount, 3);
    EXPECT_TRUE(m.isSpawning);
    // Three pieces spread over the 5 s spawn time, one every 5/3 s, then one more second of stream.
    c.RunUntil(drop, 0.05);
    // Pieces appear at 0, 1.67 and 3.33 s. The checks sit just before or after those moments: one
    // at 0.05 and 1.6, two at 1.72, three at 3.4.
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 1);
    EXPECT_TRUE(m.tegllaMesh->gameObject().activeSelf());
    c.RunUntil(drop, 1.6);
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 1);
    c.RunUntil(drop, 1.72);
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 2);
    c.RunUntil(drop, 3.4);
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 3);
    c.RunUntil(drop, 5.95);
    // Spawning ends at 5 + 1 = 6 s, so 5.95 and 6.05 enclose the end within a few frames.
    EXPECT_TRUE(m.isSpawning);
    c.RunUntil(drop, 6.05);
    EXPECT_FALSE(m.isSpawning);
    EXPECT_FALSE(m.tegllaMesh->gameObject().activeSelf());
    EXPECT_EQ(m.currentObjectHolder.Get(), m.objectsHolder.Get()) << "the hopper keeps no batch holders";

    MachineButton* brew = ButtonOf(m, "BrewButton");
    ASSERT_NE(brew, nullptr);
    brew->Interact();
    const double t0 = c.world.time();
    // Read from the machine, so the offsets below follow the handle's duration if its default
    // changes.
    const double h = m.coffeeHandlerDuration;
    EXPECT_EQ(m.currentButton.Get(), brew);
    EXPECT_TRUE(m.isBrewing);
    // The two flags cover different spans. isBrewing runs from the press until the hopper is dry;
    // isMakingCoffee runs from handle down until just after the product has left.
    EXPECT_FALSE(m.isMakingCoffee);
    EXPECT_EQ(ButtonColor(*brew), m.enabledColor);

    c.RunUntil(t0, h - 0.05);  // the handle still turns
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 3);
    EXPECT_FALSE(Active(m.gasEffect));
    EXPECT_FALSE(m.isMakingCoffee);
    brew->Interact();  // a press during the brew is ignored
    // Had the second press restarted the brew, the handle would still be turning here and neither
    // steam nor a used piece would show.
    c.RunUntil(t0, h + 0.05);  // handle down: steam, the first piece, the cup starts filling
    EXPECT_TRUE(Active(m.gasEffect));
    EXPECT_TRUE(Active(m.coffeeDrop));
    EXPECT_TRUE(m.isMakingCoffee);
    // One piece is used every half second from handle down: 2 left at 0.05, 1 at 0.55, 0 at 1.05.
    // The holder and coffeePeacesCount must go down together.
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 2);
    EXPECT_EQ(m.coffeePeacesCount, 2);
    c.RunUntil(t0, h + 0.55);
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 1);
    c.RunUntil(t0, h + 1.05);
    EXPECT_EQ(c.Pieces(m.currentObjectHolder), 0);
    EXPECT_EQ(m.coffeePeacesCount, 0);
    EXPECT_TRUE(m.isBrewing);
    c.RunUntil(t0, h + 1.6);  // the hopper ran dry: brewing ends, the cup goes on filling
    EXPECT_FALSE(m.isBrewing);
    EXPECT_TRUE(m.isMakingCoffee);
    // The cup fills evenly over 5 s whatever the hopper holds, so 1.6 s gives 100 * 1.6 / 5 = 32,
    // with 3 allowed for frame steps.
    EXPECT_NEAR(m.liquidMesh->GetBlendShapeWeight(0), 100 * 1.6 / 5, 3);
    EXPECT_EQ(m.liquidMesh->material().color(), c.beans->blandShapeColor);

    c.RunUntil(t0, h + 4.95);
    // At 4.95 s the level is about 99, yet no product may leave before the cup is full.
    EXPECT_TRUE(c.flights.empty());
    EXPECT_GT(m.liquidMesh->GetBlendShapeWeight(0), 95);
    c.RunUntil(t0, h + 5.05);  // full: the product leaves from the cup, the handle turns back
    ASSERT_EQ(c.flights.size(), 1u);
    EXPECT_EQ(c.flights[0].product, IngredientType::Espresso);
    EXPECT_EQ(c.flights[0].machine, MachineType::CoffeeMachine);
    EXPECT_NEAR(glm::distance(c.flights[0].from, m.coffeeCup->transform().position()), 0, 1e-4);
    EXPECT_FALSE(m.liquidMesh->gameObject().activeSelf());
    EXPECT_FALSE(Active(m.gasEffect));
    // The product has left, but the machine still counts as making coffee, so the button keeps its
    // enabled state for another 0.1 s.
    EXPECT_TRUE(m.isMakingCoffee);
    c.RunUntil(t0, h + 5.2);  // 0.1 s later the machine is idle again
    EXPECT_FALSE(m.isMakingCoffee);
    EXPECT_EQ(ButtonColor(*brew), m.disableColor);
    c.RunUntil(t0, h + 6);
    // The angle between the two rotations is compared, because different Euler angles can describe
    // the same rotation.
    EXPECT_LT(Angle(m.coffeeHandler->transform().localRotation(), Euler(m.coffeeHandlerMakeCoffeRot)), 0.01f);
    EXPECT_EQ(c.flights.size(), 1u) << "one product per brew";
    EXPECT_EQ(c.ingredients->GetIngredientByType(IngredientType::CoffeeBeans)->amount, -1);
}

// Each refusal has its own cause here, so the drops are ordered to separate them: still falling,
// wrong kind, hopper full.
TEST(CoffeeMachineHopper, RefusesDropsWhilePiecesFallOfOtherKindsAndWhenFull) {
    MachinesCorner c(20);
    CoffeeMachine& m = *c.coffee;
    bool took = false;
    m.HandleInteraction(*c.beans, took);
    ASSERT_TRUE(took);
    // `took` is still true from the first drop, so the check below also proves that a refusal
    // writes false into it.
    m.HandleInteraction(*c.beans, took);
    EXPECT_FALSE(took) << "pieces are still falling";
    EXPECT_EQ(m.coffeePeacesCount, 20);
    m.HandleInteraction(*c.berries, took);
    EXPECT_FALSE(took);
    // Twenty pieces take the same 6 s as three, because the spawn time is fixed and only the gap
    // between pieces changes. With nothing falling any more, the next refusal can only be about
    // the kind.
    c.RunUntil(c.world.time(), 6.1);
    m.HandleInteraction(*c.berries, took);
    EXPECT_FALSE(took) << "not a coffee-machine ingredient";

    // Setting the count directly saves many drops. Fullness is judged on the count before the
    // drop, so 140 still accepts 20 more and ends at 160, which then refuses.
    m.coffeePeacesCount = 140;  // nearly full: one more drop may pass the capacity
    m.HandleInteraction(*c.beans, took);
    EXPECT_TRUE(took);
    EXPECT_EQ(m.coffeePeacesCount, 160);
    c.RunUntil(c.world.time(), 6.1);
    m.HandleInteraction(*c.beans, took);
    EXPECT_FALSE(took) << "the hopper is full";
    EXPECT_EQ(m.coffeePeacesCount, 160);
}

TEST(CoffeeMachineButtons, NoBrewWithoutPiecesAndUnknownIdsAreLogged) {
    MachinesCorner c;
    CoffeeMachine& m = *c.coffee;
    LogCapture log;
    MachineButton* brew = ButtonOf(m, "BrewButton");
    // The press is remembered in currentButton even though no brew can start.
    m.HandleButtonInteraction(0, brew);  // before any drop: no holder
    EXPECT_FALSE(m.isBrewing);
    EXPECT_EQ(m.currentButton.Get(), brew);
    m.HandleButtonInteraction(1, ButtonOf(m, "SteamButton"));
    EXPECT_EQ(m.currentButton.Get(), ButtonOf(m, "SteamButton"));
    EXPECT_FALSE(m.isBrewing);
    // The brew button is passed while the steam button is current, so storing it by mistake would
    // show in the check below.
    m.HandleButtonInteraction(7, brew);
    EXPECT_TRUE(log.Contains("The button ID is not one that has been considerd"));
    EXPECT_EQ(m.currentButton.Get(), ButtonOf(m, "SteamButton")) << "an unknown id changes nothing";
    c.RunUntil(c.world.time(), 1);
    EXPECT_TRUE(c.flights.empty());
}

// ---- the blender -----------------------------------------------------------------------------------

TEST(BlenderTimeline, TenPiecesFallThenBlendShrinkVanishAtNinetyFivePercentAndFly) {
    MachinesCorner c;
    BlenderMachine& b = *c.blender;
    LogCapture log;
    bool took = false;
    b.HandleInteraction(*c.berries, took);
    ASSERT_TRUE(took);
    const double drop = c.world.time();
    // Held as a Ref, which turns false once the object is destroyed; the check at 95 % depends on
    // that.
    Ref<GameObject> batch = b.currentObjectHolder;
    ASSERT_TRUE(batch);
    EXPECT_NE(batch.Get(), b.objectsHolder.Get()) << "each drop has a holder of its own";
    c.RunUntil(drop, 1);
    // A press while pieces fall is refused, and the log names the state of all four conditions.
    b.HandleButtonInteraction(0, ButtonOf(b, "BlendButton"));
    EXPECT_TRUE(log.Contains("isSpawning: True, isBlending: False, didBlend: False, HasIngredients: True"));
    EXPECT_FALSE(b.isBlending);
    // Ten pieces over 5 s fall every 0.5 s, the last at 4.5 s, so all are present at 4.6.
    c.RunUntil(drop, 4.6);
    EXPECT_EQ(c.Pieces(batch), 10);
    c.RunUntil(drop, 6.05);
    EXPECT_FALSE(b.isSpawning);

    b.HandleButtonInteraction(0, ButtonOf(b, "BlendButton"));
    const double t0 = c.world.time();
    EXPECT_TRUE(b.isBlending);
    EXPECT_TRUE(Active(b.blanderLid));
    EXPECT_TRUE(b.liquidMesh->gameObject().activeSelf());
    EXPECT_EQ(b.liquidMesh->material().color(), c.berries->blandShapeColor);
    EXPECT_EQ(ButtonColor(*ButtonOf(b, "BlendButton")), b.enabledColor);
    const Quaternion spinStart = b.objectsHolder->transform().localRotation();

    c.RunUntil(t0, 2.5);
    // The batch shrinks evenly from 1 to 0.5 over the 5 s blend: halfway, 1 - 0.5 * 0.5 = 0.75,
    // while the liquid has risen to 50.
    EXPECT_NEAR(batch->transform().localScale().x, 1 - 0.5f * 0.5f, 0.01f);
    EXPECT_NEAR(b.liquidMesh->GetBlendShapeWeight(0), 50, 2);
    EXPECT_GT(Angle(spinStart, b.objectsHolder->transform().localRotation()), 90.f) << "the pieces spin";
    c.RunUntil(t0, 4.7);
    ASSERT_TRUE(batch);
    // 4.7 s is 94 % of the blend, so the batch still exists at scale 0.53. The 95 % mark falls at
    // 4.75 s, between this check and the next.
    EXPECT_NEAR(batch->transform().localScale().x, 1 - 0.5f * 4.7f / 5, 0.01f);
    c.RunUntil(t0, 4.8);
    EXPECT_FALSE(batch) << "gone at 95 %";
    EXPECT_FALSE(b.HasIngredients());
    c.RunUntil(t0, 5.2);
    EXPECT_TRUE(c.flights.empty());
    EXPECT_TRUE(b.isBlending);
    c.RunUntil(t0, 5.32);  // 0.25 s after the last frame of the blend
    ASSERT_EQ(c.flights.size(), 1u);
    EXPECT_EQ(c.flights[0].product, IngredientType::BlueBerrySmothie);
    EXPECT_EQ(c.flights[0].machine, MachineType::Blender);
    EXPECT_NEAR(glm::distance(c.flights[0].from, b.movingSpriteSpawnTransform->transform().position()), 0, 1e-4);
    EXPECT_FALSE(b.isBlending);
    EXPECT_FALSE(Active(b.blanderLid));
    EXPECT_FALSE(b.liquidMesh->gameObject().activeSelf());
    // Hiding the liquid does not reset it: the weight stays at 100 after the blend.
    EXPECT_EQ(b.liquidMesh->GetBlendShapeWeight(0), 100);
    EXPECT_EQ(ButtonColor(*ButtonOf(b, "BlendButton")), b.disableColor);
}

TEST(BlenderDrops, ASecondDropDuringABlendIsTakenAndTheBlendRemovesTheNewestBatch) {
    MachinesCorner c;
    BlenderMachine& b = *c.blender;
    bool took = false;
    b.HandleInteraction(*c.berries, took);
    c.RunUntil(c.world.time(), 6.05);
    Ref<GameObject> first = b.currentObjectHolder;
    // Blends without going through a button.
    b.BlandObjects();
    const double t0 = c.world.time();
    ASSERT_TRUE(b.isBlending);

    c.RunUntil(t0, 1);
    LogCapture log;
    // The drop replaces currentObjectHolder in mid-blend. The running blend works on whatever
    // holder is current, so its shrinking and removal pass to the new batch.
    b.HandleInteraction(*c.berries, took);
    EXPECT_TRUE(took) << "the blender takes drops while blending";
    Ref<GameObject> second = b.currentObjectHolder;
    EXPECT_NE(first.Get(), second.Get());
    b.BlandObjects();
    EXPECT_TRUE(log.Contains("isSpawning: True, isBlending: True, didBlend: False, HasIngredients: True"));

    c.RunUntil(t0, 5.4);
    EXPECT_FALSE(second) << "the running blend shrank and removed the newest batch";
    ASSERT_TRUE(first) << "the earlier batch stays";
    EXPECT_EQ(c.Pieces(first), 10);
    // The new drop came after 1 of 5 s, which leaves this batch at 1 - 0.5 / 5 = 0.9.
    EXPECT_NEAR(first->transform().localScale().x, 1 - 0.5f * 1 / 5, 0.01f) << "it was shrunk only until the new drop";
    EXPECT_EQ(c.flights.size(), 1u) << "one product per blend";
    // The second drop came at 1 s and its spawning lasts 6 s, so 8 s is past its end at 7. The
    // flag must clear even though the holder was destroyed on the way.
    c.RunUntil(t0, 8);  // the second batch's spawn routine ends without its holder
    EXPECT_FALSE(b.isSpawning);
    b.BlandObjects();  // the earlier batch is no longer current: nothing to blend
    EXPECT_FALSE(b.isBlending);
    EXPECT_EQ(c.flights.size(), 1u);
}

// ---- the milk jug ----------------------------------------------------------------------------------

TEST(MilkJugTimeline, OneBatchOfMilkOnTheDefaultSecondsAndTheStockUnchanged) {
    MachinesCorner c;
    MilkCupController& jug = *c.jug;
    // The answer depends on both the ingredient and the jug being idle.
    ASSERT_TRUE(jug.GetCupCanBeFilled(IngredientType::Milk));
    EXPECT_FALSE(jug.GetCupCanBeFilled(IngredientType::CoffeeBeans));
    jug.AddIngredient(*c.milk);
    // The checks follow six stages of about a second each: carton in, pouring, carton out, jug to
    // the heater, heating, jug back. With 0.2 s more before the product leaves, that makes the 6.2
    // s used below.
    const double t0 = c.world.time();
    EXPECT_FALSE(jug.GetCupCanBeFilled(IngredientType::Milk)) << "a second drop is refused while busy";
    EXPECT_TRUE(Active(jug.milkPackage));
    Transform& carton = jug.milkPackage->transform();
    Transform& body = jug.milkCup->transform();
    Transform& needle = jug.thermometerChronograph->transform();

    c.RunUntil(t0, 0.5);  // the carton swings in
    EXPECT_FALSE(Active(jug.milkDrop));
    EXPECT_GT(Angle(carton.localRotation(), Euler(jug.milkPackageIdleRotation)), 20.f);
    c.RunUntil(t0, 1.5);  // pouring: half full, the ripple half way up
    EXPECT_TRUE(Active(jug.milkDrop));
    EXPECT_TRUE(Active(jug.rippleEffect));
    // The wide tolerance of 6 leaves room for stages that start a few frames late.
    EXPECT_NEAR(jug.milkSkinnedMesh->GetBlendShapeWeight(0), 50, 6);
    const Vector3 half = (jug.rippleEffectStartPos + jug.rippleEffectEndPos) * 0.5f;
    EXPECT_NEAR(jug.rippleEffect->transform().localPosition().y, half.y, 0.01f);
    c.RunUntil(t0, 2.5);  // the carton swings out
    EXPECT_FALSE(Active(jug.milkDrop));
    EXPECT_NEAR(jug.milkSkinnedMesh->GetBlendShapeWeight(0), 100, 0.01f);
    c.RunUntil(t0, 3.5);  // carton put away, the jug on its way to the heater
    EXPECT_FALSE(Active(jug.milkPackage));
    EXPECT_NEAR(glm::distance(carton.localPosition(), jug.milkPackageIdlePosition), 0, 1e-4);
    EXPECT_GT(glm::distance(body.localPosition(), jug.milkCupFillPosition), 0.05f);
    c.RunUntil(t0, 4.15);  // on the heater, the needle rising, no steam yet
    EXPECT_NEAR(glm::distance(body.localPosition(), jug.milkCupHeatingPosition), 0, 1e-4);
    EXPECT_FALSE(Active(jug.gasEffect));
    c.RunUntil(t0, 4.45);
    EXPECT_TRUE(Active(jug.gasEffect));
    c.RunUntil(t0, 4.75);  // the needle reached full heat at half the heating time
    EXPECT_LT(Angle(needle.localRotation(), Euler(jug.tempChronographEndRot)), 0.01f);
    EXPECT_NEAR(glm::distance(body.localPosition(), jug.milkCupHeatingPosition), 0, 1e-4);
    c.RunUntil(t0, 5.5);  // back to the filling place, the needle on its way down
    EXPECT_GT(glm::distance(body.localPosition(), jug.milkCupHeatingPosition), 0.05f);
    // The needle falls while the jug travels, so both are checked in the same frame.
    EXPECT_GT(Angle(needle.localRotation(), Euler(jug.tempChronographEndRot)), 5.f);
    EXPECT_FALSE(jug.isReadyToBeFilled);
    EXPECT_TRUE(c.flights.empty());
    // 0.2 s after the return the product leaves the jug; every step of the batch may end a frame late.
    while (c.flights.empty() && c.world.time() < t0 + 7) c.world.Step(MachinesCorner::kDt);
    ASSERT_EQ(c.flights.size(), 1u);
    // Later offsets count from the flight itself, so frames lost in the earlier stages do not
    // shift them.
    const double tf = c.flights[0].at;
    // The product may never leave early, apart from rounding; the 0.25 s above covers stages that
    // each end a frame late.
    EXPECT_GE(tf - t0, 6.2 - 1e-6);
    EXPECT_LE(tf - t0, 6.2 + 0.25);
    EXPECT_EQ(c.flights[0].product, IngredientType::WarmMilk);
    // The jug sends its product under the coffee machine's type.
    EXPECT_EQ(c.flights[0].machine, MachineType::CoffeeMachine);
    EXPECT_NEAR(glm::distance(c.flights[0].from, body.position()), 0, 1e-4);
    c.RunUntil(tf, 0.15);
    EXPECT_FALSE(jug.isReadyToBeFilled);
    c.RunUntil(tf, 0.25);  // emptied and idle 0.2 s later, still steaming
    EXPECT_TRUE(jug.isReadyToBeFilled);
    EXPECT_TRUE(jug.GetCupCanBeFilled(IngredientType::Milk));
    EXPECT_FALSE(jug.milkSkinnedMesh->gameObject().activeSelf());
    EXPECT_FALSE(Active(jug.rippleEffect));
    EXPECT_TRUE(Active(jug.gasEffect));
    c.RunUntil(tf, 0.35);
    EXPECT_TRUE(Active(jug.gasEffect));
    c.RunUntil(tf, 0.45);  // the steam goes 0.2 s after the jug is idle
    EXPECT_FALSE(Active(jug.gasEffect));
    EXPECT_EQ(c.milk->amount, 5) << "a batch takes no milk from the stock";
    EXPECT_EQ(c.flights.size(), 1u);
}

TEST(MilkJugTimeline, AddsWhileBusyAndSolidOrPowderAddsChangeNothing) {
    MachinesCorner c;
    MilkCupController& jug = *c.jug;
    LogCapture log;
    // Each of these two calls logs one error and leaves the jug idle, so the real batch below can
    // still start.
    jug.AddSolidIngredient(*c.beans, 1);
    jug.AddPowderIngredient(*c.beans, 1);
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_TRUE(log.Contains("not implemented"));
    EXPECT_TRUE(jug.isReadyToBeFilled);
    jug.AddIngredient(*c.milk);
    jug.AddLiquidIngredient(*c.milk, 1);  // busy: ignored
    // One batch needs at most 6.45 s, so a second one started alongside it would also have sent
    // its product by 7 s.
    c.RunUntil(c.world.time(), 7);
    EXPECT_EQ(c.flights.size(), 1u);
}
