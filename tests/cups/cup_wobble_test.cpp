// A cup set down rocks on its base, drawn only: its transform stays put, the rock dies away, and how
// it rocks repeats for a seed from a stream of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cups/CupWobble.h"
#include "platform/Render.h"
#include "support/cup_scene.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"

using cups_test::CupScene;

namespace {

float Lean(const CupController& cup) {
    const auto* pose = cup.gameObject().GetComponent<platform::Animator>();
    return pose ? pose->poseLean : 0.f;
}

// The leans of a cup rocked in a world of `seed`, frame by frame.
std::vector<float> Rock(uint64_t seed) {
    platform::World world(seed);
    world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
    platform::GameObject* cup = world.CreateObject("Cup");
    world.Step(1.f / 60.f);
    CupWobble::SetDown(*cup);
    std::vector<float> leans;
    for (int i = 0; i < 12; ++i) {
        world.Step(1.f / 60.f);
        leans.push_back(cup->GetComponent<platform::Animator>()->poseLean);
    }
    return leans;
}

}  // namespace

TEST(CupWobble, ACupSetOnAHolderRocksInThePictureOnlyAndComesToRest) {
    CupScene scene;
    CupController* cup = scene.SpawnCup();
    scene.Step();
    const platform::Quaternion turn = cup->transform().rotation();
    scene.DragAndDrop(*cup, scene.work->transform().position());
    ASSERT_EQ(scene.work->GetCupController(), cup);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        scene.Step();
        most = std::max(most, std::abs(Lean(*cup)));
        EXPECT_EQ(cup->transform().rotation(), turn) << "the cup itself never tilts";
    }
    EXPECT_GT(most, 3.f);
    EXPECT_EQ(Lean(*cup), 0.f) << "at rest again";
}

TEST(CupWobble, ACupThatGlidesBackDoesNotRock) {
    CupScene scene;
    CupController* cup = scene.SpawnCup();
    scene.Step();
    scene.DragAndDrop(*cup, scene.spawn->transform().position() + platform::Vector3(0.1f, 0, 0));  // its own holder
    scene.Seconds(0.3);
    EXPECT_EQ(Lean(*cup), 0.f);
}

TEST(CupWobble, TheRockRepeatsForASeedAndDiffersBetweenSeeds) {
    EXPECT_EQ(Rock(7), Rock(7));
    EXPECT_NE(Rock(7), Rock(8));
}

TEST(CupWobble, TheLeanSwingsAndDiesAway) {
    CupWobble wobble;
    EXPECT_EQ(wobble.LeanAt(0, 9), 0.f);
    EXPECT_EQ(wobble.LeanAt(wobble.seconds, 9), 0.f);
    EXPECT_EQ(wobble.LeanAt(wobble.seconds + 1, 9), 0.f);
    const float quarter = 0.25f / wobble.swingsPerSecond;  // the first swing's peak
    EXPECT_GT(wobble.LeanAt(quarter, 9), 5.f);
    EXPECT_LT(wobble.LeanAt(3 * quarter, 9), 0.f) << "and back the other way";
    EXPECT_LT(std::abs(wobble.LeanAt(5 * quarter, 9)), wobble.LeanAt(quarter, 9)) << "each swing smaller";
}
