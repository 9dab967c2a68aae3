// The shipped prices against the pay of a serve: buying the two queue lines is a goal of the first
// few days, not of the first hour or of the second week.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/PlayScene.h"
#include "scenes/SceneData.h"

namespace {

// The pay of one serve with the progression's standard settings: base tip 5 growing to 10 over a
// streak of 10, decks of value 1 credited at the income multiplier 0.5.
float MoneyOfServe(int price, float percentage, int streakBefore) {
    const bool perfect = percentage == 1.0f;
    const float tip = perfect ? (1.f + std::min(streakBefore, 10) / 10.f) * 5.f : 0.f;
    const int decks = static_cast<int>((tip + static_cast<float>(price) * percentage) * 0.5f);
    return static_cast<float>(decks) * 1.f * 0.5f;
}

TEST(ShippedBalance, LinesAreBoughtWithinTheFirstDays) {
    auto reader = SceneReader::FromFile(DefaultScenesDir() + "/play.json", "scenes/play.json");
    SceneNode recipes = reader->root()["recipes"].List("catalogue");
    ASSERT_GE(recipes.size(), 9u);
    std::vector<int> prices;
    for (size_t i = 1; i < recipes.size(); ++i) prices.push_back(recipes[i].Int("price", 0));  // entry 0 is never ordered

    // A day of ten customers, every drink picked as often as any other: a careful player (all
    // perfect, the streak growing through the day) and a hurried one (every other cup 75 % right).
    constexpr int kCustomers = 10;
    float careful = 0, hurried = 0;
    for (int c = 0; c < kCustomers; ++c)
        for (int price : prices) {
            careful += MoneyOfServe(price, 1.f, c) / static_cast<float>(prices.size());
            hurried += MoneyOfServe(price, c % 2 ? 0.75f : 1.f, 0) / static_cast<float>(prices.size());
        }
    const float first = reader->root()["customers"].Float("routeOnePrice", 0);
    const float second = reader->root()["customers"].Float("routeTwoPrice", 0);
    ASSERT_TRUE(reader->ok());
    ASSERT_GT(first, 0.f);
    ASSERT_GT(second, first);

    const auto days = [](float price, float perDay) { return std::ceil(price / perDay); };
    EXPECT_GE(days(first, careful), 2.f) << "the first line would be bought on day one";
    EXPECT_LE(days(first, hurried), 3.f);
    EXPECT_LE(days(first + second, hurried), 7.f) << "the second line would take more than a week";
    EXPECT_GE(days(first + second, careful), 3.f);
}

}  // namespace
