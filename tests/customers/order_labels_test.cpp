// Order labels of neighbouring customers: lifted apart, each straight over its own customer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/OrderLabels.h"
#include "customers_fixture.h"
#include "platform/Camera.h"
#include "platform/ScreenBounds.h"

namespace {

// LabelBox.x is the centre of a box, so two boxes meet across when twice the distance between
// their centres is less than the sum of their widths: centres 100 and 190 with widths of 120 give
// 180 < 240. Vertically, y is the lower edge and the lift is added to it. The comparisons are
// strict, so boxes that merely touch do not count as overlapping.
bool Overlap(const LabelBox& a, float liftA, const LabelBox& b, float liftB) {
    const bool acrossX = std::abs(a.x - b.x) * 2 < a.width + b.width;
    const float a0 = a.y + liftA, b0 = b.y + liftB;
    return acrossX && a0 < b0 + b.height && b0 < a0 + a.height;
}

}  // namespace

TEST(OrderLabels, NeighboursAreLiftedApartAndOthersStayPut) {
    constexpr float h = 20, gap = 4;
    struct Case {
        std::string name;
        std::vector<LabelBox> boxes;
        std::vector<float> lift;
    };
    // Lifts are listed in the order of the input boxes, not in the order of placement. In the case
    // with y 510 and 500, the second box keeps its place and the first must start at 500 + 20 + 4
    // = 524, which is a lift of 14, or h + gap - 10.
    const Case cases[] = {
        {"far apart", {{100, 500, 120, h}, {400, 500, 120, h}}, {0, 0}},
        {"one above the other already", {{100, 500, 120, h}, {110, 540, 120, h}}, {0, 0}},
        {"two neighbours: the second rises over the first", {{100, 500, 120, h}, {190, 500, 120, h}}, {0, h + gap}},
        {"three in a row: the middle one rises, the outer two never met", {{100, 500, 120, h}, {190, 500, 120, h}, {280, 500, 120, h}},
         {0, h + gap, 0}},
        {"a lower label is placed first and the higher one rises over it", {{100, 510, 120, h}, {150, 500, 120, h}},
         {h + gap - 10, 0}},
        {"three on one spot stack up", {{200, 500, 80, h}, {200, 500, 80, h}, {200, 500, 80, h}}, {0, h + gap, 2 * (h + gap)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> lift = SeparateLabels(c.boxes, gap);
        // A size mismatch must end the test here, because the loops below index both vectors and
        // the boxes by the same i.
        ASSERT_EQ(lift.size(), c.lift.size());
        for (size_t i = 0; i < lift.size(); ++i) EXPECT_FLOAT_EQ(lift[i], c.lift[i]) << "label " << i;
        // Checks every pair independently of the expected numbers, so a wrong entry in the table
        // that left two labels overlapping would still fail.
        for (size_t i = 0; i < lift.size(); ++i)
            for (size_t j = i + 1; j < lift.size(); ++j)
                EXPECT_FALSE(Overlap(c.boxes[i], lift[i], c.boxes[j], lift[j])) << i << " and " << j;
    }
}

using namespace customers_test;

namespace {

// The customers' day with the label layout and a camera at an eye point, run until the first
// customers wait in their lines.
class OrderLabelsDay : public CustomersTest {
protected:
    // Null until RunLabelledDay creates it; the tests then project through it to compare positions
    // in pixels.
    platform::Camera* camera = nullptr;

    /// The customers whose order label shows.
    std::vector<CustomerController*> RunLabelledDay(const platform::Vector3& eye) {
        // The camera and the layout are in place before the manager starts, so they are there for
        // the whole simulated run. Both tests call Build first, since this uses the manager.
        platform::GameObject* go = world.CreateObject("Camera");
        camera = go->AddComponent<platform::Camera>();
        camera->isMainCamera = true;
        go->transform().SetPosition(eye);
        manager->gameObject().AddComponent<OrderLabelLayout>();
        manager->OnStart();
        Seconds(8);
        std::vector<CustomerController*> labelled;
        // Skips empty pool slots, customers without a label and labels hidden by themselves or by
        // a parent. The result follows pool order, which need not be the order of the lines.
        for (const auto& c : manager->customerPool)
            if (c && c->recipeName && c->recipeName->gameObject().activeInHierarchy()) labelled.push_back(c.Get());
        return labelled;
    }
};

}  // namespace

TEST_F(OrderLabelsDay, TheLabelsOfCustomersOnNeighbouringLinesStayApartOverTheirOwnCustomers) {
    AddRecipe(0, "Never ordered", {IngredientType::Milk});
    AddRecipe(1, "Blueberry Smoothie Deluxe", {IngredientType::Milk});
    gameplay->clientsPerDay = 2;
    // Two open lines half a unit apart: the long names would cover each other.
    CustomersSetup setup = Setup({Line(0, true, 6, 2, 0), Line(1, true, 6, 2, 0.5f)});
    // Equal bounds leave the spawn interval no spread, so both customers can be expected within
    // the simulated 8 seconds.
    setup.minSpawnIntervalWaitTime = setup.maxSpawnIntervalWaitTime = 1;
    Build(setup);
    const std::vector<CustomerController*> owners = RunLabelledDay({0.25f, 3, -6});
    ASSERT_EQ(owners.size(), 2u);
    const platform::Text* labels[] = {owners[0]->recipeName.Get(), owners[1]->recipeName.Get()};
    const auto screen = [&](const platform::Vector3& p) { return camera->WorldToScreenPoint(p); };
    const platform::Vector3 a = screen(labels[0]->transform().position()), b = screen(labels[1]->transform().position());
    // Projects a point 0.28 world units above the label and takes the difference in screen y,
    // which gives the text height in pixels at that label's depth.
    const float height = screen(labels[0]->transform().position() + platform::Vector3(0, 0.28f, 0)).y - a.y;
    const float width = height * OrderLabelLayout::kCharWidth * static_cast<float>(labels[0]->text.size());
    // Guards the premise: if the labels were already apart sideways, no lift would be needed and
    // the height check below would prove nothing.
    ASSERT_LT(std::abs(a.x - b.x), width) << "the fixture's labels would overlap side by side";
    EXPECT_GE(std::abs(a.y - b.y), height) << "one was lifted over the other";
    // Only x is compared, because either label may have been lifted. The offset is local to the
    // customer, so TransformPoint gives the label's unlifted world position.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(screen(labels[i]->transform().position()).x, screen(owners[i]->transform().TransformPoint(owners[i]->recipeNameOffset)).x, 1)
            << "each stays straight over its customer";
}

TEST(OrderLabels, ALabelRunningOffASideIsMovedJustInsideIt) {
    struct Case {
        const char* name;
        LabelBox box;
        float shift;
    };
    // With a view from 10 to 510, a box centred at 30 and 100 wide starts at -20 and moves by 30.
    // One 600 wide cannot fit into 500, so its centre goes to the view's middle, 260.
    const Case cases[] = {
        {"inside: stays", {200, 500, 100, 20}, 0},
        {"over the left side", {30, 500, 100, 20}, 20 + 10},
        {"over the right side", {480, 500, 100, 20}, 510 - 530},
        {"wider than the view: centred", {100, 500, 600, 20}, 260 - 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(ShiftIntoView(c.box, 10, 510), c.shift);
    }
}

TEST_F(OrderLabelsDay, TheLabelOfACustomerAtTheScreensEdgeIsMovedIntoTheView) {
    AddRecipe(0, "Never ordered", {IngredientType::Milk});
    AddRecipe(1, "Blueberry Smoothie", {IngredientType::Milk});
    gameplay->clientsPerDay = 1;
    // A line near the left edge of the view: the long name, centred over its customer, would start
    // left of the screen.
    CustomersSetup setup = Setup({Line(0, true, 6, 2, -2.2f)});
    setup.minSpawnIntervalWaitTime = setup.maxSpawnIntervalWaitTime = 1;
    Build(setup);
    const std::vector<CustomerController*> labelled = RunLabelledDay({0, 3, -6});
    ASSERT_EQ(labelled.size(), 1u);
    CustomerController* owner = labelled[0];
    const platform::Text& label = *owner->recipeName;
    const auto screen = [&](const platform::Vector3& p) { return camera->WorldToScreenPoint(p); };
    // Where the label would be without any shift, the baseline for the checks below.
    const platform::Vector3 rest = screen(owner->transform().TransformPoint(owner->recipeNameOffset));
    const platform::Vector3 at = screen(label.transform().position());
    const std::optional<platform::Rect> drawn = platform::ScreenBounds(*camera, label);
    // The bounds are optional, so this must hold before drawn is dereferenced.
    ASSERT_TRUE(drawn);
    const float half = drawn->width * 0.5f;
    ASSERT_LT(rest.x - half, 0) << "the fixture's label would start left of the screen";
    ASSERT_GT(rest.x, 0) << "the customer stands inside the view";
    EXPECT_GE(drawn->x, 0) << "moved inside the left side...";
    EXPECT_LT(drawn->x, 2 * OrderLabelLayout::kSideMargin) << "...and no further than needed";
    EXPECT_NEAR(at.y, rest.y, 1) << "at its customer's height";
    // Less than half the label's width of sideways movement means the customer's resting point
    // still lies within the label's span.
    EXPECT_LT(std::abs(at.x - rest.x), half) << "still over its customer";
}
