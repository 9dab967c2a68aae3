// The machine base: the button's two looks and their transitions (which move on their very first
// frame), the flags that choose what a look changes, batches and the holder check.
#include <gtest/gtest.h>

#include "machines/MachineButton.h"
#include "support/machines_fixture.h"

using namespace platform;
using machines_test::MachinesCorner;

namespace {

// Finds the button by its child name; the machine must have a BrewButton child with a
// MachineButton on it, since the result of Find is used directly.
MachineButton* Brew(CoffeeMachine& m) {
    return m.transform().Find("BrewButton")->gameObject().GetComponent<MachineButton>();
}

}  // namespace

TEST(MachineButtonLook, TransitionsAdvanceTimeBeforeTheirFirstWriteAndEndExactly) {
    MachinesCorner c;
    Transform& button = Brew(*c.coffee)->transform();
    const Quaternion startRot = button.localRotation();
    const Vector3 startPos = button.localPosition();
    const Vector3 goalPos = startPos + Vector3(0, 0, 0.1f);
    const float duration = 0.2f;
    // Rotation and position run as two separate routines on the same object and must not disturb
    // each other.
    c.world.scheduler().Start(Machine::RotationTransition(&button.gameObject(), {0, 0, 90}, duration));
    c.world.scheduler().Start(Machine::PositionTransition(&button.gameObject(), goalPos, duration));
    // The first step ran inside Start with this frame's delta time already added.
    const float first = c.world.deltaTime() / duration;
    // The expected turn and shift are the elapsed share of the goal. With a frame of 0.02 s, first
    // is 0.02 / 0.2 = 0.1, which means 9 degrees and 0.01 units.
    EXPECT_NEAR(Angle(startRot, button.localRotation()), 90 * first, 0.5f);
    EXPECT_NEAR(button.localPosition().z - startPos.z, 0.1f * first, 1e-4f);
    // Roughly half of the 0.2 s has passed, so an even turn would be near 45 degrees; 30 leaves
    // room for the frame steps.
    c.RunUntil(c.world.time(), 0.1);
    EXPECT_GT(Angle(startRot, button.localRotation()), 30.f);
    // Another 0.15 s makes about 0.25 s in total, past the end. The tight tolerances then show
    // that the last write lands on the goal and does not stop short or overshoot.
    c.RunUntil(c.world.time(), 0.15);
    EXPECT_LT(Angle(button.localRotation(), Euler({0, 0, 90})), 1e-3f);
    EXPECT_NEAR(glm::distance(button.localPosition(), goalPos), 0, 1e-6f);
}

TEST(MachineButtonLook, EachFlagChoosesWhatTheWorkingAndIdleLooksChange) {
    struct Case {
        bool color, rotation, position;
    };
    // No flag, each flag alone and all together: a look that ignored its flag, or followed another
    // one, fails at least one of these.
    for (const Case k : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "color " << k.color << " rotation " << k.rotation << " position " << k.position);
        // A new corner for every case, so no colour or pose carries over from the one before.
        MachinesCorner c;
        CoffeeMachine& m = *c.coffee;
        MachineButton* button = Brew(m);
        m.changeButtonColor = k.color;
        m.changeButtonRotation = k.rotation;
        m.changeButtonPosition = k.position;
        // The 30 degree turn and the 0.02 shift are both slightly above the limits checked below,
        // 29 degrees and 0.019, so a finished transition passes and a missing one does not.
        m.enabledRotation = {30, 0, 0};
        m.enabledPosition = button->transform().localPosition() + Vector3(0, 0, 0.02f);
        // The look at rest is recorded before anything changes and serves as the reference for the
        // flags that are off.
        const Color color = button->gameObject().GetComponent<MeshRenderer>()->material().color();
        const Quaternion rot = button->transform().localRotation();
        const Vector3 pos = button->transform().localPosition();

        m.EnableButton();  // before any press: no current button, nothing happens
        c.RunUntil(c.world.time(), 0.5);
        EXPECT_EQ(button->gameObject().GetComponent<MeshRenderer>()->material().color(), color);

        // Sets by hand what a tap would set, because EnableButton acts on the current button.
        m.currentButton = *button;
        m.EnableButton();
        c.RunUntil(c.world.time(), 0.5);
        const Material& look = button->gameObject().GetComponent<MeshRenderer>()->material();
        // Comparing with the flag tests both directions: the colour must change when the flag is
        // set and must not when it is clear.
        EXPECT_EQ(look.color() == m.enabledColor, k.color);
        EXPECT_EQ(look.GetColor(Material::kEmissionColor) == m.enabledColor, k.color);
        EXPECT_EQ(Angle(rot, button->transform().localRotation()) > 29.f, k.rotation);
        EXPECT_EQ(glm::distance(pos, button->transform().localPosition()) > 0.019f, k.position);
        m.DisableButton();
        c.RunUntil(c.world.time(), 0.5);
        // As look is a reference, this reads the material as it is after DisableButton. With the
        // flag off, the original colour must have survived both calls.
        EXPECT_EQ(look.color(), k.color ? m.disableColor : color);
        // The disabled pose is checked only where the flag lets the machine move the button;
        // otherwise the button keeps its own pose, which need not equal the disabled one.
        if (k.rotation) {
            EXPECT_LT(Angle(button->transform().localRotation(), Euler(m.disabledRotation)), 1e-3f);
        }
        if (k.position) {
            EXPECT_NEAR(glm::distance(button->transform().localPosition(), m.disabledPosition), 0, 1e-6f);
        }
    }
}

TEST(MachineBatches, AnEmptyBatchOnlyWaitsAndTheHolderCheckFollowsThePieces) {
    MachinesCorner c(0);
    BlenderMachine& b = *c.blender;
    EXPECT_FALSE(b.HasIngredients()) << "before the first batch";
    // A batch of zero pieces still takes its time: isSpawning is set at once, holds at 0.95 s and
    // is cleared by 1.05 s, a wait of one second.
    b.SpawnObjectsWithRigidbody(c.berries->ingredientRigidBody, 0);
    const double t0 = c.world.time();
    EXPECT_TRUE(b.isSpawning);
    c.RunUntil(t0, 0.95);
    EXPECT_TRUE(b.isSpawning);
    c.RunUntil(t0, 1.05);
    EXPECT_FALSE(b.isSpawning);
    EXPECT_FALSE(b.HasIngredients());

    b.SpawnObjectsWithRigidbody(c.berries->ingredientRigidBody, 2);
    c.RunUntil(c.world.time(), 3.6);
    ASSERT_TRUE(b.HasIngredients());
    // The loop below removes child 0 until none is left. It needs DestroyImmediate, as a removal
    // put off to the end of the frame would leave childCount unchanged and the loop would never
    // end.
    Transform& holder = b.currentObjectHolder->transform();
    while (holder.childCount() > 0) c.world.DestroyImmediate(&holder.GetChild(0)->gameObject());
    // The holder still exists here, so the check has to look at its children and not just at the
    // holder.
    EXPECT_FALSE(b.HasIngredients()) << "every piece gone";
    b.SpawnObjectsWithRigidbody(c.berries->ingredientRigidBody, 1);
    // A short run starts the batch, so that the holder disappears while the routine is still at
    // work.
    c.RunUntil(c.world.time(), 0.1);
    c.world.DestroyImmediate(b.currentObjectHolder.Get());
    EXPECT_FALSE(b.HasIngredients()) << "the holder itself gone";
    c.RunUntil(c.world.time(), 6.5);  // the batch routine ends quietly without its holder
    EXPECT_FALSE(b.isSpawning);

    // With an empty list of accepted types, each type tried must be refused.
    b.interactableIngredientsType.clear();
    for (IngredientType t : {IngredientType::BlueBerry, IngredientType::CoffeeBeans, IngredientType::Milk})
        EXPECT_FALSE(b.CheckIfCanInterectWithIngredientByType(t));
}

TEST(MachineBatches, PiecesAreRealBodiesPushedTowardsPositiveAxes) {
    MachinesCorner c(10);
    bool took = false;
    c.coffee->HandleInteraction(*c.beans, took);
    ASSERT_TRUE(took);
    c.world.Step(MachinesCorner::kDt);
    Transform& hopper = c.coffee->currentObjectHolder->transform();
    // The first piece appears within one step, while its push is still fresh in its velocity.
    ASSERT_EQ(hopper.childCount(), 1);
    auto* body = hopper.GetChild(0)->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The push is an impulse of up to one unit along each positive axis: a piece that no push reached
    // would stand still sideways.
    const Vector3 v = body->velocity();
    // An impulse changes velocity by impulse / mass, so one unit on a mass of 0.5 would give at
    // most 2. The factor 1.001 below allows for rounding.
    const float most = 1.0f / body->mass;
    // Only x and z are checked, since gravity also acts on y.
    EXPECT_GT(v.x, 0.f);
    EXPECT_LE(v.x, most * 1.001f);
    EXPECT_GT(v.z, 0.f);
    EXPECT_LE(v.z, most * 1.001f);
    c.RunUntil(c.world.time(), 7);
    ASSERT_EQ(hopper.childCount(), 10);
    const Vector3 spout = c.coffee->spawnTransform->transform().position();
    for (Transform* piece : hopper.children()) {
        const Vector3 p = piece->position();
        EXPECT_LT(p.y, spout.y) << "it fell";
        // Height is set to zero on both points, so this measures the sideways distance from the
        // spout alone.
        EXPECT_LT(glm::distance(Vector3(p.x, 0, p.z), Vector3(spout.x, 0, spout.z)), 0.2f) << "it stayed in the hopper";
    }
}

// A piece falls from the spout at over 5 cm a step: wherever in a step it meets the hopper floor
// (on the collar, at 0.85 of the machine's height), the floor holds it instead of letting it through.
TEST(MachineBatches, TheHopperFloorHoldsPiecesFallingFromTheSpout) {
    MachinesCorner c(10);
    const Transform& machine = c.coffee->transform();
    const Vector3 spout = c.coffee->spawnTransform->transform().position();
    // Ref lets the later check notice a piece that was destroyed in the meantime, which a plain
    // pointer could not.
    std::vector<Ref<GameObject>> pieces;
    // Four columns by three rows. Piece 5 is in column 1 and row 1, so its offset is x = 0.06 -
    // 0.09 = -0.03, y = 0.004 * 5 = 0.02 and z = 0.08 - 0.08 = 0.
    for (int i = 0; i < 12; ++i) {
        // Apart, so that none lands on another, and from heights a fraction of a step apart.
        const Vector3 at = spout + Vector3(0.06f * static_cast<float>(i % 4) - 0.09f, 0.004f * static_cast<float>(i),
                                           0.08f * static_cast<float>(i / 4) - 0.08f);
        pieces.emplace_back(*c.world.Instantiate(c.beans->ingredientRigidBody, at, Quaternion(1, 0, 0, 0),
                                                 &c.coffee->objectsHolder->transform()));
    }
    c.RunUntil(c.world.time(), 3);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pieces[i]);
        // Measured in the machine's own space, where the floor is at 0.85. A piece at rest has its
        // centre one radius above that; one that fell through would be far below.
        const Vector3 local = machine.InverseTransformPoint(pieces[i]->transform().position());
        EXPECT_NEAR(local.y, 0.85f + PieceDesign{}.radius, 0.005f) << "on the floor";
    }
}
