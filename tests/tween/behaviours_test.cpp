// The small self-driven behaviours: the constant spin and the trigger-driven container scaling.
#include <gtest/gtest.h>

#include "core/TextResources.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "support/support.h"
#include "tween/SpinObj.h"
#include "tween/TriggerScaleChange.h"

using namespace platform;

TEST(SpinObj, TurnsAboutItsLocalAxesAtItsSpeedTimesTheFrameTime) {
    World world;
    GameObject* base = world.CreateObject("Stand");
    base->transform().SetLocalRotation(Euler({0, 0, 90}));  // tipped over: local y is world -x
    GameObject* sign = world.CreateObject("Sign", &base->transform());
    auto* spin = sign->AddComponent<SpinObj>();
    spin->direction = {0, 1, 0};
    spin->spinSpeed = 90.f;
    testing_support::StepFrames(world, 4, 0.25f);  // 90 degrees in all
    EXPECT_NEAR(Angle(sign->transform().localRotation(), Euler({0, 90, 0})), 0.f, 1e-3f);

    spin->direction = {2, 0, 0};  // a weight scales the rate on its axis
    testing_support::StepFrames(world, 2, 0.25f);
    const Quaternion expected = Euler({0, 90, 0}) * Euler({90, 0, 0});
    EXPECT_NEAR(Angle(sign->transform().localRotation(), expected), 0.f, 1e-3f);
}

namespace {
// A trigger volume at the origin whose component scales the "Ring" child, and a box body outside it.
struct ScaleZone {
    World& world;
    GameObject* zone;
    GameObject* ring;
    TriggerScaleChange* change;
    explicit ScaleZone(World& w) : world(w) {
        zone = world.CreateObject("Zone");
        auto* volume = zone->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = Vector3(2);
        ring = world.CreateObject("Ring", &zone->transform());
        world.BeginBuild();  // fields are set before the component wakes, as a scene does
        change = zone->AddComponent<TriggerScaleChange>();
        change->container = *ring;
        change->targetScale = {1, 1, 3};  // 2 scale units away: 1 s at the default 2 per second
        world.EndBuild();
    }
    Collider* Body(int layer) {
        GameObject* body = world.CreateObject("Body");
        body->SetLayer(layer);
        body->transform().SetPosition({5, 0, 0});
        return body->AddComponent<BoxCollider>();
    }
};
}  // namespace

TEST(TriggerScaleChange, ACupHolderBodyEnteringAndLeavingTheVolumeScalesTheContainerOutAndBack) {
    World world;
    ScaleZone z(world);
    Collider* holder = z.Body(TextResources::LAYER_CUP_HOLDER);
    Collider* cup = z.Body(TextResources::LAYER_INTERACTABLE);
    z.ring->transform().SetLocalScale({1, 1, 1.5f});  // captured on the first frame, returned to later
    world.Step(0.1f);
    cup->transform().SetPosition({0, 0, 0});
    testing_support::StepSeconds(world, 1.5, 0.1f);
    EXPECT_FALSE(z.change->playerInside) << "only the cup-holder layer counts";
    EXPECT_EQ(z.ring->transform().localScale(), Vector3(1, 1, 1.5f));

    holder->transform().SetPosition({0, 0.5f, 0});
    world.Step(0.1f);
    EXPECT_TRUE(z.change->playerInside);
    EXPECT_GT(z.ring->transform().localScale().z, 1.5f);
    testing_support::StepSeconds(world, 1.2, 0.1f);
    EXPECT_EQ(z.ring->transform().localScale(), Vector3(1, 1, 3));

    holder->transform().SetPosition({5, 0, 0});
    testing_support::StepSeconds(world, 1.2, 0.1f);
    EXPECT_FALSE(z.change->playerInside);
    EXPECT_EQ(z.ring->transform().localScale(), Vector3(1, 1, 1.5f));
}

TEST(TriggerScaleChange, ScalesAtAConstantRateAdvancingTimeBeforeEachWriteAndTurnsBackMidway) {
    World world;
    ScaleZone z(world);
    z.ring->transform().SetLocalScale(Vector3(1));
    Collider* holder = z.Body(TextResources::LAYER_CUP_HOLDER);
    world.Step(0.25f);
    z.change->OnTriggerEnter(*holder);
    EXPECT_FLOAT_EQ(z.ring->transform().localScale().z, 1.5f);  // 0.25 s already counted at the first write
    z.change->OnTriggerEnter(*holder);                          // already inside: no restart
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(z.ring->transform().localScale().z, 2.f);
    // Leaving half-way shrinks from where it is, 1 unit at 2 per second: 0.5 s.
    z.change->OnTriggerExit(*holder);
    EXPECT_FLOAT_EQ(z.ring->transform().localScale().z, 1.5f);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(z.ring->transform().localScale().z, 1.f);
    world.Step(0.25f);
    EXPECT_FALSE(IsTaskRunning(z.change->scaleTask));
    z.change->OnTriggerExit(*holder);  // not inside: ignored
    EXPECT_FALSE(IsTaskRunning(z.change->scaleTask));
    EXPECT_EQ(z.ring->transform().localScale(), Vector3(1));
}
