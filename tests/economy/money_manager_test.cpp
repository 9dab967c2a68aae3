// The balance, income and spending, the multiplier step, and the short text of amounts.
#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameplayManager.h"
#include "economy/MoneyManager.h"
#include "platform/Camera.h"
#include "scenes/Wiring.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "ui/MenuInterface.h"

namespace {

using platform::GameObject;
using platform::World;

// Checks the money manager from three sides: the text of an amount, the balance read on the first
// frame, and the changes made to the balance in a running scene. The text needs just a world, a
// MoneyManager and a culture. The balance tests build a scene through BuildMoneyScene, which adds
// the menu interface, the tweens and the managers and then wires them. Tests of income and
// spending step one frame before they touch the money, because the first frame sets the balance
// from the save.
struct FormatCase {
    float target;
    const char* lowDecimalFormat;
    const char* expected;
};

class FormatEveryThirdPowerTest : public testing::TestWithParam<FormatCase> {
protected:
    // Declared before money, since members are initialised in this order and money's initialiser
    // creates its object in world.
    World world;
    MoneyManager* money = world.CreateObject("Money")->AddComponent<MoneyManager>();
};

TEST_P(FormatEveryThirdPowerTest, ShowsTheAmount) {
    // Fixed here, so that the expected separators do not depend on whatever culture the manager
    // would otherwise hold.
    money->culture = NumberCulture::Default();
    const FormatCase& c = GetParam();
    EXPECT_EQ(money->FormatEveryThirdPower(c.target, c.lowDecimalFormat), c.expected) << c.target;
}

// Thousands show one decimal and the later suffixes two: 1500 gives 1.5k, 2500000 gives 2.50M.
// Rounding can lift an amount to the next suffix from k on, but 999.6 stays without one and reads
// 1,000.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatEveryThirdPowerTest,
    testing::Values(FormatCase{0, "N0", "0"}, FormatCase{42, "N0", "42"}, FormatCase{999, "N0", "999"},
                    FormatCase{999.6f, "N0", "1,000"}, FormatCase{1000, "N0", "1.0k"}, FormatCase{1500, "N0", "1.5k"},
                    FormatCase{999499, "N0", "999.5k"},
                    FormatCase{999600, "N0", "1.00M"},  // 999.6 rounds to 1000: the next suffix
                    FormatCase{2500000, "N0", "2.50M"}, FormatCase{1e9f, "N0", "1.00B"},
                    FormatCase{99.5f, "N1", "99.5"},  // under 100: the caller's format
                    FormatCase{99.5f, "N0", "100"},   // half away from zero
                    FormatCase{100, "N2", "100"},     // from 100 on: always N0
                    FormatCase{232323, "N0", "232.3k"},
                    FormatCase{999500, "N0", "1.00M"},   // the suffix test rounds 999.5 to the even 1000
                    FormatCase{998500, "N0", "998.5k"},  // and 998.5 to the even 998
                    FormatCase{1e33f, "N0", "1.00Dc"},   // the last suffix of the table
                    FormatCase{1e36f, "N0", ""}),        // past the table
    [](const auto& info) {
        // The format belongs to the name because 99.5 occurs with both N0 and N1, and the names of
        // a suite must be unique.
        return testing_support::CaseNumber(info.param.target) + "_" + info.param.lowDecimalFormat;
    });

TEST(MoneyCultureTest, AmountsUseTheCultureSeparators) {
    World world;
    auto* money = world.CreateObject("Money")->AddComponent<MoneyManager>();
    // Find gives a pointer that is null for an unknown culture, so the plain dereference needs a
    // name known to be in its table.
    money->culture = *NumberCulture::Find("de-DE");
    EXPECT_EQ(money->FormatEveryThirdPower(232323, "N0"), "232,3k");
    EXPECT_EQ(money->FormatEveryThirdPower(999.6f, "N0"), "1.000");
    EXPECT_EQ(money->FormatEveryThirdPower(2500000, "N0"), "2,50M");
    money->culture = *NumberCulture::Find("fr-FR");
    EXPECT_EQ(money->FormatEveryThirdPower(1500, "N0"), "1,5k");
}

// A play scene's money side: the interface, the tweens, the save manager and the money manager.
struct MoneyScene {
    MenuInterface ui;
    MoneyManager* money = nullptr;
};

// WireScene comes last, when the objects it connects exist. No frame has run when this returns, so
// a caller can still set debugMode before the manager starts.
MoneyScene BuildMoneyScene(World& world) {
    world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
    world.CreateObject("Data")->AddComponent<DataManager>();
    world.CreateObject("Gameplay")->AddComponent<GameplayManager>();
    world.CreateObject("Camera")->AddComponent<platform::Camera>()->isMainCamera = true;
    MoneyScene scene;
    scene.ui = BuildMenuInterface(world);
    scene.money = world.CreateObject("Money")->AddComponent<MoneyManager>();
    scene.money->culture = NumberCulture::Default();
    WireScene(world);
    return scene;
}

class MoneyManagerTest : public testing::Test {
protected:
    void SetUp() override {
        MoneyScene scene = BuildMoneyScene(world);
        ui = scene.ui;
        money = scene.money;
    }
    platform::Vector3 IconScale() { return ui.menu->moneyIcone->transform().localScale(); }

    // First of the members, so it is destroyed last: ui and money point to objects that live in
    // it.
    World world;
    MenuInterface ui;
    MoneyManager* money = nullptr;
};

TEST(MoneyStartTest, TheBalanceOfTheSaveIsReadOnTheFirstFrame) {
    // Both worlds use this folder, and it is the one way for the balance to get from the first to
    // the second.
    testing_support::TempDir dir;
    {
        World world(1, dir.path());
        MoneyScene scene = BuildMoneyScene(world);
        // The load has to happen before the balance is set, or reading the save would replace
        // 1234.5.
        testing_support::StepFrames(world, 1);
        scene.money->currentMoney = 1234.5f;
        DataManager::instance()->Save();
    }
    World world(1, dir.path());
    MoneyScene scene = BuildMoneyScene(world);
    // Must be set before the first frame, because that is when the debug amount is added.
    scene.money->debugMode = true;
    testing_support::StepFrames(world, 1);
    // The debug amount comes on top of the stored one: 1234.5 + 232323 = 233557.5, shown as
    // 233.6k.
    EXPECT_FLOAT_EQ(scene.money->currentMoney, 1234.5f + 232323.0f);
    EXPECT_EQ(scene.ui.menu->moneyText->text, "233.6k");
}

TEST_F(MoneyManagerTest, FirstLaunchInDebugModeStartsWith232323) {
    money->debugMode = true;
    testing_support::StepFrames(world, 1);
    EXPECT_FLOAT_EQ(money->currentMoney, 232323.0f);
    EXPECT_EQ(ui.menu->moneyText->text, "232.3k");
    EXPECT_EQ(IconScale(), platform::Vector3(1));  // the first display does not pulse
}

TEST_F(MoneyManagerTest, IncomeIsScaledAndPulsesTheIcon) {
    testing_support::StepFrames(world, 1);
    ASSERT_FLOAT_EQ(money->currentMoney, 0.0f);
    money->AddMoney(1, true);  // one money deck
    EXPECT_FLOAT_EQ(money->currentMoney, 0.5f);
    // The multiplier starts at 0.5, so 1 brings 0.5 and 400 brings 200, with either value of the
    // flag. The sum of 200.5 is shown as 201, half away from zero.
    money->AddMoney(400, false);
    EXPECT_FLOAT_EQ(money->currentMoney, 200.5f);
    testing_support::StepSeconds(world, ui.menu->countSeconds + 0.05);  // the display counts up to it
    EXPECT_EQ(ui.menu->moneyText->text, "201");
    testing_support::StepFrames(world, 3);
    EXPECT_NE(IconScale(), platform::Vector3(1));
}

TEST_F(MoneyManagerTest, SpendingCostsThePriceTheSignShows) {
    testing_support::StepFrames(world, 1);
    // Set directly, since AddMoney would scale the amount.
    money->currentMoney = 150;
    ASSERT_TRUE(money->HasBalance(100));
    // A negative amount is not scaled: 150 - 100 = 50, where the multiplier of 0.5 would have left
    // 100.
    money->AddMoney(-100, false);
    EXPECT_FLOAT_EQ(money->currentMoney, 50.0f);
    testing_support::StepSeconds(world, ui.menu->countSeconds + 0.05);
    EXPECT_EQ(ui.menu->moneyText->text, "50");
}

// The day-complete panel tells the day's serves and income; spending on a queue line is not
// taken off, and money landing after the panel opened is counted as it arrives.
TEST_F(MoneyManagerTest, TheDaySummaryShowsServesAndIncomeAsTheyArrive) {
    testing_support::StepFrames(world, 1);
    auto* gameplay = world.FindObjectOfType<GameplayManager>();
    ASSERT_NE(gameplay, nullptr);
    gameplay->customersServed = 7;
    money->AddMoney(40, false);
    money->AddMoney(-15, false);
    // 40 x 0.5 = 20, and the 15 spent does not lower it.
    EXPECT_FLOAT_EQ(money->incomeThisDay(), 20.0f);
    GameObject* panel = world.FindObject("GameFinishedPanel", true);
    ASSERT_NE(panel, nullptr);
    // The text is checked without a frame in between, so the panel has to fill it on being
    // switched on.
    panel->SetActive(true);
    const platform::Text* summary = panel->transform().Find("Summary")->gameObject().GetComponent<platform::Text>();
    EXPECT_EQ(summary->text, "Served 7 (0 perfect), earned 20");
    // Adds 1.5, which makes 21.5 and rounds to 22. An open panel needs one frame to show it.
    money->AddMoney(3, false);
    testing_support::StepFrames(world, 1);
    EXPECT_EQ(summary->text, "Served 7 (0 perfect), earned 22");  // whole amounts, as the money display shows them
}

TEST_F(MoneyManagerTest, HasBalanceIncludesTheExactPrice) {
    money->currentMoney = 100;
    EXPECT_TRUE(money->HasBalance(100));
    EXPECT_FALSE(money->HasBalance(100.01f));
}

TEST_F(MoneyManagerTest, MultiplierStepsFromTheLowerClampToTen) {
    // From 0.5 a step of 0.2 would give 0.7, which the lower clamp lifts to 1. After that the
    // plain steps show: 1.2, then 1.4.
    money->IncreaseMoneyMultiplier();
    EXPECT_FLOAT_EQ(money->currentMoneyMultiplier, 1.0f);
    money->IncreaseMoneyMultiplier();
    EXPECT_FLOAT_EQ(money->currentMoneyMultiplier, 1.2f);
    money->IncreaseMoneyMultiplier();
    EXPECT_FLOAT_EQ(money->currentMoneyMultiplier, 1.4f);
    // 43 steps lead from 1.4 to 10, so the rest of the hundred push against the upper clamp.
    for (int i = 0; i < 100; ++i) money->IncreaseMoneyMultiplier();
    EXPECT_FLOAT_EQ(money->currentMoneyMultiplier, 10.0f);
}

}  // namespace
