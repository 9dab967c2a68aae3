// A customer's figure: looks drawn from their own seeded source (different customers, the same
// ones for a seed, the game's random draws untouched), blinking, and the face and reaction a
// judged cup gives, drawn only.
#include <gtest/gtest.h>

#include <vector>

#include "customers/Character.h"
#include "customers/CustomerBuilders.h"
#include "customers/CustomerController.h"
#include "platform/World.h"

namespace {

// The frame counts below take 60 frames to the second, so they change meaning if this step does.
constexpr float kDt = 1.f / 60.f;
using Face = Character::Face;

// What tells two figures apart: every mesh's kind, size and place.
std::vector<float> LooksOf(const Character& c) {
    std::vector<float> out;
    // Each mesh adds five numbers in component order, so figures with different mesh counts differ
    // by length alone. Colours are not compared.
    for (const platform::MeshRenderer* r : c.gameObject().GetComponents<platform::MeshRenderer>())
        out.insert(out.end(), {static_cast<float>(r->mesh), r->size.x, r->size.y, r->offset.y, r->offset.z});
    return out;
}

// Reads each figure, shown or not, straight after Instantiate and without a step, so the dressing
// has to be complete by the time a customer is made. With three figures each, four customers give
// twelve entries.
std::vector<std::vector<float>> CustomersLooks(platform::World& world, const platform::Template& customer, int n) {
    std::vector<std::vector<float>> out;
    for (int i = 0; i < n; ++i)
        for (const auto& figure : world.Instantiate(customer)->GetComponent<CustomerController>()->characters)
            out.push_back(LooksOf(*figure));
    return out;
}

// A shown figure that has run its first frame.
Character* ShownFigure(platform::World& world) {
    platform::GameObject* customer = world.Instantiate(MakeCustomerTemplate(CustomerLook{}));
    Character* figure = customer->GetComponent<CustomerController>()->characters.at(0).Get();
    // Switched on by hand, since the customer's random pick may have shown another figure.
    figure->gameObject().SetActive(true);
    world.Step(kDt);
    return figure;
}

}  // namespace

TEST(CharacterLooks, CustomersDifferAndASeedGivesTheSameOnesWithoutTouchingTheGameDraws) {
    const platform::Template customer = MakeCustomerTemplate(CustomerLook{});
    std::vector<std::vector<float>> first;
    float gameDraw = 0;
    {
        platform::World world(5);
        first = CustomersLooks(world, customer, 4);
        // Drawn after the customers are made: its value tells how far they moved the game's random
        // stream.
        gameDraw = world.random().Value();
    }
    {
        platform::World world(5);
        EXPECT_EQ(CustomersLooks(world, MakeCustomerTemplate(CustomerLook{}), 4), first) << "same seed, same customers";
    }
    {
        // The game's own draws while making them: each customer picks one of its three figures.
        platform::World plain(5);
        for (int i = 0; i < 4; ++i) (void)plain.random().Range(0, 3);
        EXPECT_EQ(plain.random().Value(), gameDraw) << "dressing the customers drew from the game's source";
    }
    int distinct = 0;
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j) distinct += first[i] != first[j];
    // Twelve figures make 12 * 11 / 2 = 66 pairs; at least 64 must differ, which leaves room for
    // two chance matches.
    EXPECT_GE(distinct, static_cast<int>(first.size() * (first.size() - 1) / 2) - 2) << "nearly every pair differs";
    platform::World other(6);
    EXPECT_NE(CustomersLooks(other, MakeCustomerTemplate(CustomerLook{}), 4), first) << "another seed, other looks";
}

TEST(CharacterFace, EyesBlinkBrieflyEveryFewSeconds) {
    platform::World world(3);
    Character* figure = ShownFigure(world);
    const float open = figure->leftEye->size.y;
    int blinks = 0, shutFrames = 0;
    bool wasShut = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Step(kDt);
        const bool shut = figure->leftEye->size.y < open * 0.5f;
        EXPECT_EQ(shut, figure->blinking());
        EXPECT_EQ(figure->leftEye->size.y, figure->rightEye->size.y);
        // Counts the change from open to shut, so a blink lasting several frames counts once.
        blinks += shut && !wasShut;
        shutFrames += shut;
        wasShut = shut;
    }
    // In 20 seconds a gap of five gives 4 blinks and a gap of two gives 10; the upper bound leaves
    // one more.
    EXPECT_GE(blinks, 4);   // one every two to five seconds
    EXPECT_LE(blinks, 11);
    // 0.12 s is 7.2 frames, so the average blink may last from 5.7 to 8.7. The tolerance covers
    // rounding to whole frames.
    EXPECT_NEAR(static_cast<float>(shutFrames) / static_cast<float>(blinks), 0.12f * 60, 1.5f);
}

struct FaceCase {
    Face face;
    bool wider;      // mouth wider than at rest
    int browTurn;    // sign of the left brow's tilt
    bool hops;       // rises, drawn only
    bool slumps;     // leans forward and sinks, drawn only
};

class CharacterFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CharacterFaceTest, AJudgedCupShowsOnTheFaceAndInAReactionThatEnds) {
    const FaceCase& c = GetParam();
    platform::World world(3);
    Character* figure = ShownFigure(world);
    const float restWidth = figure->mouth->size.x;
    const platform::Vector3 standing = figure->transform().position();
    figure->ShowFace(c.face);
    EXPECT_EQ(figure->face(), c.face);
    EXPECT_EQ(figure->mouth->size.x > restWidth, c.wider);
    const float tilt = platform::EulerAngles(figure->leftBrow->transform().localRotation()).z;
    // A small negative tilt is read as an angle just under 360: 350 counts as -1 and 10 as 1,
    // while anything within a degree of level counts as 0.
    const int turn = tilt > 1 && tilt < 180 ? 1 : (tilt > 180 && tilt < 359 ? -1 : 0);
    EXPECT_EQ(turn, c.browTurn);

    float highest = 0, leanest = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        world.Step(kDt);
        highest = std::max(highest, figure->animator->poseShift.y);
        leanest = std::max(leanest, figure->animator->poseLean);
        // Checked on each frame, since a figure that moved and came back would pass a check at the
        // end.
        EXPECT_EQ(figure->transform().position(), standing) << "the reaction moves nothing in the world";
    }
    // Comparing both truth values also proves the absence: a neutral face must neither hop nor
    // slump.
    EXPECT_EQ(highest > 0.1f, c.hops);
    EXPECT_EQ(leanest > 5, c.slumps);
    EXPECT_EQ(figure->animator->poseShift, platform::Vector3(0)) << "back at rest";
    EXPECT_EQ(figure->animator->poseLean, 0);

    figure->ShowFace(Face::Neutral);
    EXPECT_FLOAT_EQ(figure->mouth->size.x, restWidth);
}

// Happy and angry both widen the mouth, so the brows and the reaction are what tell them apart.
INSTANTIATE_TEST_SUITE_P(Faces, CharacterFaceTest,
                         ::testing::Values(FaceCase{Face::Neutral, false, 0, false, false},
                                           FaceCase{Face::Happy, true, 0, true, false},
                                           FaceCase{Face::Sad, false, 1, false, true},
                                           FaceCase{Face::Angry, true, -1, false, true}));
