// Floating texts (rise and fade, fly to a target) and the typewriter text.
#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "support/support.h"
#include "ui/AnimatedTextEffectController.h"
#include "ui/TextWritingEffect.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using platform::World;

// Plays the floating text and the typewriter text in a stepped world and checks them at chosen
// moments. InitText without a target makes the text rise and fade for a second; with a target it
// flies there at animSpeed and shrinks near the end. Either way the object ends inactive with its
// look restored, ready to be used again. On an inactive object the call is only remembered until
// the next enabling. The typewriter tests log when the shown text changes and when its coroutine
// ends.
constexpr float kFrame = 1.0f / 60.0f;

// A pooled text effect: an effect root with the text object under it, made inactive first as a pool
// would, so that the first enabling is the pool's own.
class TextEffectTest : public testing::Test {
protected:
    void SetUp() override {
        // The effect sits on the child, so a test can switch off this parent and leave the child's
        // own active flag alone.
        root = world.CreateObject("CoinsText");
        GameObject* go = world.CreateObject("Label", &root->transform());
        go->transform().SetPosition({1, 2, 3});
        text = go->AddComponent<platform::Text>();
        text->color = {1, 0.8f, 0.2f, 1};
        effect = go->AddComponent<AnimatedTextEffectController>();
    }

    World world;
    GameObject* root = nullptr;
    platform::Text* text = nullptr;
    AnimatedTextEffectController* effect = nullptr;
};

TEST_F(TextEffectTest, RiseAndFadeTakesOneSecondAndRestoresTheLook) {
    world.Step(kFrame);
    effect->InitText("+5", nullptr);
    EXPECT_EQ(text->text, "+5");
    testing_support::StepSeconds(world, 0.5, kFrame);
    // Half of the second gives half of the 8 unit rise. One frame moves the text about 0.13 units,
    // so the tolerance of 0.2 forgives a frame more or less.
    EXPECT_NEAR(effect->transform().position().y, 2 + 4, 0.2f);
    EXPECT_NEAR(text->color.a, 0.5f, 0.03f);
    EXPECT_NEAR(effect->transform().localScale().x, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(text->color.r, 1);  // only the alpha fades

    // Brings the total to 0.96 seconds, just short of the end; the 0.06 after it reaches 1.02,
    // just past it.
    testing_support::StepSeconds(world, 0.46, kFrame);
    EXPECT_TRUE(effect->gameObject().activeSelf());
    testing_support::StepSeconds(world, 0.06, kFrame);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    // The text stays where the rise ended; only alpha and scale go back to their starting values.
    EXPECT_NEAR(effect->transform().position().y, 2 + 8, 1e-4f);
    EXPECT_FLOAT_EQ(text->color.a, 1);
    EXPECT_EQ(effect->transform().localScale(), Vector3(1));
    EXPECT_FALSE(effect->playOnActivation);
}

TEST_F(TextEffectTest, FirstEnablingPlaysNothingEvenWithAutoActivate) {
    // A fresh copy, made inactive as the pool makes it, with autoActivate set by its template.
    GameObject* copy = world.CreateObject("Copy");
    // Switched off before the components are added, so that the enabling below is the first one
    // the effect sees.
    copy->SetActive(false);
    copy->AddComponent<platform::Text>()->text = "+1";
    auto* fresh = copy->AddComponent<AnimatedTextEffectController>();
    fresh->autoActivate = true;
    copy->SetActive(true);  // the first enabling
    EXPECT_FALSE(fresh->firstActivation);
    testing_support::StepSeconds(world, 0.5, kFrame);
    EXPECT_EQ(copy->transform().position(), Vector3(0));
    EXPECT_EQ(copy->transform().localScale(), Vector3(1));

    copy->SetActive(false);
    copy->SetActive(true);  // the second plays
    testing_support::StepSeconds(world, 0.5, kFrame);
    // Half a second of rising is about 4 units, so 3 leaves room for the frame it starts on.
    EXPECT_GT(copy->transform().position().y, 3.0f);
}

TEST_F(TextEffectTest, InitTextOnAnInactiveObjectPlaysOnItsNextEnabling) {
    world.Step(kFrame);
    root->SetActive(false);
    effect->InitText("+20 XP", nullptr);
    EXPECT_TRUE(effect->playOnActivation);
    testing_support::StepSeconds(world, 0.3, kFrame);
    root->SetActive(true);
    testing_support::StepSeconds(world, 0.5, kFrame);
    EXPECT_GT(effect->transform().position().y, 2 + 3.0f);
    // 1.1 seconds since the enabling, past the one second the effect lasts.
    testing_support::StepSeconds(world, 0.6, kFrame);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_FALSE(effect->playOnActivation);
}

TEST_F(TextEffectTest, FlyModeShrinksOnArrivalAndEndsAtTheTarget) {
    world.Step(kFrame);
    GameObject* target = world.CreateObject("Target");
    target->transform().SetPosition({1, 2, 13});  // 10 units away
    effect->animSpeed = 5;
    effect->InitText("+3", &target->transform());
    testing_support::StepSeconds(world, 1.0, kFrame);
    // One second at speed 5 covers 5 of the 10 units.
    EXPECT_NEAR(effect->transform().position().z, 3 + 5, 0.2f);
    EXPECT_EQ(effect->transform().localScale(), Vector3(1));  // still far: full size
    EXPECT_FLOAT_EQ(text->color.a, 1);                         // and no fade in this mode
    bool shrank = false;
    // The remaining 5 units take about a second; the limit of 120 frames, two seconds, keeps a
    // text that never arrives from looping forever.
    for (int i = 0; i < 120 && effect->gameObject().activeSelf(); ++i) {
        world.Step(kFrame);
        // Noted during the flight, because the scale is back to 1 once the effect has ended.
        shrank = shrank || effect->transform().localScale().x < 1;
    }
    EXPECT_TRUE(shrank);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_EQ(effect->transform().localScale(), Vector3(1));
}

TEST_F(TextEffectTest, FlyModeCloseToTheTargetEndsOnTheSecondFrame) {
    world.Step(kFrame);
    GameObject* target = world.CreateObject("Target");
    target->transform().SetPosition({1, 2, 3.2f});
    effect->animSpeed = 0.01f;  // barely moves: the distance alone ends it
    effect->InitText("+3", &target->transform());
    // A distance of 0.2 is close enough to end the flight, yet InitText itself does not end it;
    // the next frame does.
    EXPECT_TRUE(effect->gameObject().activeSelf());
    world.Step(kFrame);
    EXPECT_FALSE(effect->gameObject().activeSelf());
}

TEST_F(TextEffectTest, NoWorldTextSwitchesTheWholeEffectOff) {
    GameObject* effectRoot = world.CreateObject("Broken");
    GameObject* child = world.CreateObject("NoText", &effectRoot->transform());
    // With the child inactive the effect can be added without being enabled, so its look for a
    // text happens at the SetActive(true) below.
    child->SetActive(false);
    child->AddComponent<AnimatedTextEffectController>();
    child->SetActive(true);
    EXPECT_FALSE(effectRoot->activeSelf());
}

TEST(TextWritingEffectTest, TypesOneCharacterPerDelay) {
    World world;
    GameObject* go = world.CreateObject("Typewriter");
    auto* display = go->AddComponent<platform::Text>();
    display->text = "old";
    auto* writer = go->AddComponent<TextWritingEffect>();
    writer->WriteText(display, "abc", 0.1f);
    EXPECT_EQ(display->text, "a");
    // Starts with the character WriteText shows at once, so the loop records only later changes.
    std::vector<std::pair<double, std::string>> seen{{0.0, "a"}};
    double endedAt = -1;
    while (world.time() < 0.45) {
        world.Step(0.01f);
        if (seen.back().second != display->text) seen.emplace_back(world.time(), display->text);
        // -1 means still running; the first frame without a coroutine sets the time once and later
        // frames leave it.
        if (endedAt < 0 && writer->runner().Count() == 0) endedAt = world.time();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].second, "ab");
    // The tolerance is a little over one step of 0.01, the finest moment the loop can see.
    EXPECT_NEAR(seen[1].first, 0.1, 0.011);
    EXPECT_EQ(seen[2].second, "abc");
    EXPECT_NEAR(seen[2].first, 0.2, 0.011);
    EXPECT_NEAR(endedAt, 0.3, 0.011);  // after the wait that follows the last character
}

TEST(TextWritingEffectTest, NeverShowsHalfACharacter) {
    World world;
    GameObject* go = world.CreateObject("Typewriter");
    auto* display = go->AddComponent<platform::Text>();
    // The accented letter takes two bytes in UTF-8, so a writer going byte by byte would first
    // show a broken half. The string has three characters in five bytes.
    go->AddComponent<TextWritingEffect>()->WriteText(display, "\u00e9t\u00e9", 0.1f);
    EXPECT_EQ(display->text, "\u00e9");
    // 0.15 seconds is past the first wait of 0.1 but before the second ends at 0.2, so two
    // characters show.
    testing_support::StepSeconds(world, 0.15, 0.01f);
    EXPECT_EQ(display->text, "\u00e9t");
}

}  // namespace
