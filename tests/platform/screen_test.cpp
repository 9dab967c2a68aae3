// The play area in a window: which shapes fill it, which are pillarboxed or letterboxed, where the
// safe area falls, and the insets given on the command line.
#include <gtest/gtest.h>

#include "platform/Screen.h"

using namespace platform;

namespace {

// Checks how a window is cut down to the play area and how insets then shrink the safe area inside
// it. A table of window sizes drives FitPlayArea directly; a Screen is then taken through the same
// fit with its point mapping and change counter. Insets run top, right, bottom, left, while the
// safe rectangle is measured from the play area's lower left corner.
struct FitCase {
    const char* name;
    int windowW, windowH;
    Insets insets;
    PlayArea expected;
};

}  // namespace

TEST(PlayArea, PortraitShapesFillTheWindowOthersAreBoxedAndTheInsetsCutTheSafeArea) {
    // A boxed axis is rounded to whole pixels: 1280x720 gives 720 * 9 / 16 = 405 wide with a 437
    // pixel left bar. Insets count from the window's edge, so a bar absorbs them first: 500 on the
    // left cuts only 500 - 437 = 63.
    for (const FitCase& c : {
             FitCase{"design screen", 540, 960, {}, {0, 0, 540, 960, {0, 0, 540, 960}}},
             FitCase{"tall phone", 1080, 2400, {}, {0, 0, 1080, 2400, {0, 0, 1080, 2400}}},
             FitCase{"9:21 exactly", 900, 2100, {}, {0, 0, 900, 2100, {0, 0, 900, 2100}}},
             FitCase{"3:4 exactly", 768, 1024, {}, {0, 0, 768, 1024, {0, 0, 768, 1024}}},
             FitCase{"landscape: pillarboxed to 9:16", 1280, 720, {}, {437, 0, 405, 720, {0, 0, 405, 720}}},
             FitCase{"square: pillarboxed to 9:16", 1000, 1000, {}, {218, 0, 563, 1000, {0, 0, 563, 1000}}},
             FitCase{"taller than 9:21: letterboxed", 900, 2500, {}, {0, 200, 900, 2100, {0, 0, 900, 2100}}},
             FitCase{"notch and home bar", 390, 844, {47, 0, 34, 0}, {0, 0, 390, 844, {0, 34, 390, 763}}},
             FitCase{"a side inset reaching into the pillarbox", 1280, 720, {0, 0, 30, 500},
                     {437, 0, 405, 720, {63, 30, 342, 690}}},
             FitCase{"insets inside the bars leave all of it safe", 1280, 720, {0, 100, 0, 100},
                     {437, 0, 405, 720, {0, 0, 405, 720}}},
             FitCase{"top inset beyond the letterbox", 900, 2500, {250, 0, 0, 0}, {0, 200, 900, 2100, {0, 0, 900, 2050}}},
         }) {
        SCOPED_TRACE(c.name);
        const PlayArea a = FitPlayArea(c.windowW, c.windowH, c.insets);
        EXPECT_EQ(a.x, c.expected.x);
        EXPECT_EQ(a.y, c.expected.y);
        EXPECT_EQ(a.width, c.expected.width);
        EXPECT_EQ(a.height, c.expected.height);
        EXPECT_EQ(a.safe, c.expected.safe);
    }
}

TEST(PlayArea, TheScreenMapsWindowPointsAndCentresItsSafeArea) {
    Screen s;
    // Set before Resize, which fits the area and applies them together.
    s.insets = {0, 0, 30, 500};
    s.Resize(1280, 720);
    const uint32_t fitted = s.version;
    EXPECT_EQ(s.width, 405);
    // The mapping shifts x by the 437 pixel bar: 437 becomes 0, and 404 goes back to 841.
    EXPECT_EQ(s.FromWindow({437, 10}), Vector2(0, 10));
    EXPECT_EQ(s.ToWindow({404, 0}), Vector2(841, 0));
    EXPECT_FALSE(s.Contains(s.FromWindow({400, 300}))) << "a point on the left bar";
    // The safe area [63, 405] x [30, 720] made symmetric: 63 off both sides, 30 off top and bottom.
    EXPECT_EQ(s.centredSafeArea(), (Rect{63, 30, 279, 660}));
    // New insets take effect without another Resize, and the version must rise with them.
    s.SetInsets({});
    EXPECT_GT(s.version, fitted) << "what follows the screen sees the change";
    EXPECT_EQ(s.safeArea(), (Rect{0, 0, 405, 720}));
}

TEST(Insets, ParsesFourPixelCountsAndRefusesAnythingElse) {
    Insets in;
    std::string error;
    ASSERT_TRUE(ParseInsets("47,0,34,2", in, error)) << error;
    EXPECT_EQ(in, (Insets{47, 0, 34, 2}));
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "-1,0,0,0", "a,b,c,d", "1,2,3,4 ", "1,,3,4", " 1,2,3,4", "1.5,0,0,0"}) {
        // Emptied each time, so the format hint found below must come from this very call.
        error.clear();
        EXPECT_FALSE(ParseInsets(bad, in, error)) << "\"" << bad << "\"";
        EXPECT_NE(error.find("TOP,RIGHT,BOTTOM,LEFT"), std::string::npos) << error;
    }
}
