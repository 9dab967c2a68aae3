// The customers section of the play scene: the shipped data builds the three lines and their signs,
// and bad data is refused with the file, the field and what was expected.
#include <gtest/gtest.h>

#include "customers/CustomerManager.h"
#include "customers/PurchaseSign.h"
#include "scenes/PlayScene.h"
#include "scenes/customers_section.h"

namespace {

// Checks the customers data in two stages: ReadCustomersSetup turns JSON into a plain
// CustomersSetup, and BuildCustomersSection makes the manager and signs in a world. The shipped
// file goes through both stages with the same reader. The table of bad data needs only the first
// stage and no world: each row's text is read, and the errors gathered in the reader are searched
// for the expected path and wording. The macros below assemble those texts.
TEST(CustomersSection, TheShippedSceneHasThreeLinesWithTheMiddleOneOpen) {
    auto reader = SceneReader::FromFile(DefaultScenesDir() + "/play.json", "scenes/play.json");
    const CustomersSetup setup = ReadCustomersSetup(reader->root()["customers"]);
    for (const SceneError& e : reader->errors()) ADD_FAILURE() << e.Message();
    ASSERT_EQ(setup.lines.size(), 3u);
    EXPECT_TRUE(setup.lines[0].unlocked);
    EXPECT_FALSE(setup.lines[1].unlocked);
    EXPECT_FALSE(setup.lines[2].unlocked);
    EXPECT_EQ(setup.lines[1].routeID, 1);
    EXPECT_EQ(setup.lines[2].routeID, 2);
    // In every line the customer orders first and takes the order at a later spot, so the second
    // index must be the greater one.
    for (const LineSetup& line : setup.lines) {
        EXPECT_GT(line.takaOrderSpotIndex, line.orderingSpotIndex);
        EXPECT_TRUE(line.spots[line.orderingSpotIndex].canWait) << "customers wait at the ordering spot";
    }
    EXPECT_EQ(setup.signs.size(), 2u);
    EXPECT_FALSE(setup.exitPoints.empty());

    platform::World world;
    // The context wraps the reader that was just checked, so the world is built from the same
    // document.
    SceneContext ctx(world, *reader);
    BuildCustomersSection(ctx);
    world.Step(1.f / 60.f);
    CustomerManager* manager = CustomerManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->availableRoutes.size(), 1u);
    EXPECT_EQ(manager->purchaseSign_1->txt->text, "100$");
    EXPECT_EQ(manager->purchaseSign_2->txt->text, "200$");
    EXPECT_EQ(manager->purchaseSign_1->gameObject().layer(), 13) << "taps find signs on their layer";
}

// One refused text and the error it must cause. GoogleTest uses name unchanged as part of the
// test's name, so it has to be unique and made of letters and digits.
struct BadData {
    const char* name;
    const char* section;  // the "customers" object
    const char* path;     // of the refused field
    const char* expected;  // part of the message
};

class CustomersSectionErrors : public ::testing::TestWithParam<BadData> {};

// The returned setup is ignored; what counts is the reader's error list. Path and wording must
// match within the same error, the path exactly and the wording as a part of the text.
TEST_P(CustomersSectionErrors, AreReportedWithTheirField) {
    const BadData& c = GetParam();
    auto reader = SceneReader::FromText(std::string("{\"customers\": ") + c.section + "}", "scenes/play.json");
    ReadCustomersSetup(reader->root()["customers"]);
    bool found = false;
    for (const SceneError& e : reader->errors())
        if (e.path == c.path && e.expected.find(c.expected) != std::string::npos) found = true;
    std::string all;
    for (const SceneError& e : reader->errors()) all += e.Message() + "\n";
    EXPECT_TRUE(found) << "reported:\n" << all;
}

// The # operator turns the first four arguments into text, so LINE(0, true, 1, 0, SPOTS3) yields
// "routeID": 0, "unlocked": true and the indices 1 and 0. The last argument is joined as it is and
// must therefore be a string literal or a macro that expands to one.
#define LINE(id, open, order, take, n) \
    "{\"routeID\": " #id ", \"unlocked\": " #open ", \"orderingSpotIndex\": " #order ", \"takaOrderSpotIndex\": " #take \
    ", \"spots\": " n "}"
// The shortest list that is accepted: ordering at index 0 and taking at index 1 fit it exactly.
#define SPOTS2 "[{\"position\": [0,0,2]}, {\"position\": [0,0,1]}]"
#define SPOTS3 "[{\"position\": [0,0,3]}, {\"position\": [0,0,2], \"canWait\": true}, {\"position\": [0,0,1]}]"
// Starts with a comma, so it can only follow another key of the object.
#define EXITS ", \"exitPoints\": [[0,0,9]]"

INSTANTIATE_TEST_SUITE_P(
    Refused, CustomersSectionErrors,
    ::testing::Values(
        BadData{"NoLines", "{\"exitPoints\": [[0,0,9]]}", "customers.lines", "expected"},
        BadData{"OneSpot", "{\"lines\": [" LINE(0, true, 0, 0, "[{\"position\": [0,0,1]}]") "]" EXITS "}",
                "customers.lines[0].spots", "at least two spots"},
        BadData{"TakeBeforeOrder", "{\"lines\": [" LINE(0, true, 1, 0, SPOTS3) "]" EXITS "}",
                "customers.lines[0].takaOrderSpotIndex", "after the ordering spot"},
        BadData{"OrderingOutOfRange", "{\"lines\": [" LINE(0, true, 5, 6, SPOTS3) "]" EXITS "}",
                "customers.lines[0].orderingSpotIndex", "expected"},
        BadData{"SameId", "{\"lines\": [" LINE(0, true, 0, 1, SPOTS2) ", " LINE(0, false, 0, 1, SPOTS2) "]" EXITS "}",
                "customers.lines[1].routeID", "a line id of its own"},
        BadData{"NothingOpen", "{\"lines\": [" LINE(1, false, 0, 1, SPOTS2) "]" EXITS "}", "customers.lines",
                "at least one line open"},
        BadData{"NoExit", "{\"lines\": [" LINE(0, true, 0, 1, SPOTS2) "], \"exitPoints\": []}",
                "customers.exitPoints", "at least one exit point"},
        BadData{"PausesOutOfOrder",
                "{\"minSpawnIntervalWaitTime\": 9, \"maxSpawnIntervalWaitTime\": 3, \"lines\": [" LINE(0, true, 0, 1, SPOTS2) "]" EXITS "}",
                "customers.maxSpawnIntervalWaitTime", "at least the shortest"},
        BadData{"SignForAFreeLine",
                "{\"lines\": [" LINE(0, true, 0, 1, SPOTS2) "]" EXITS ", \"signs\": [{\"routeID\": 0, \"position\": [0,0,0]}]}",
                "customers.signs[0].routeID", "1 or 2"},
        BadData{"SignForAMissingLine",
                "{\"lines\": [" LINE(0, true, 0, 1, SPOTS2) "]" EXITS ", \"signs\": [{\"routeID\": 2, \"position\": [0,0,0]}]}",
                "customers.signs[0].routeID", "a line in the list"},
        BadData{"NoFigures",
                "{\"customer\": {\"figures\": []}, \"lines\": [" LINE(0, true, 0, 1, SPOTS2) "]" EXITS "}",
                "customers.customer.figures", "at least one figure"}),
    [](const ::testing::TestParamInfo<BadData>& info) { return std::string(info.param.name); });

}  // namespace
