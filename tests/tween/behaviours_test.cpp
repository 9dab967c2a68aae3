// The small self-driven behaviours: the constant spin.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "support/support.h"
#include "tween/SpinObj.h"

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
