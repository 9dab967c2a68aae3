// Whole days of the real `brewline` binary played by the built-in player: three days end to end, the
// same report again for the same seed, a restart that continues from the save, a recorded day
// replayed without the bot, and the same day played with what only shows simulated.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "core/save/SaveFileStore.h"
#include "support/support.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// Runs brewline with `args`, stderr to `log`; returns the exit code.
int Brewline(const std::string& args, const std::string& log) {
    const std::string command =
        std::string("env -u BREWLINE_DATA_DIR '") + BREWLINE_BINARY + "' " + args + " >/dev/null 2>'" + log + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The report without its wall-clock time, the one field that differs between equal runs.
json Report(const std::string& path) {
    json j = json::parse(ReadText(path), nullptr, false);
    if (j.is_object()) j.erase("wallSeconds");
    return j;
}

GameData Saved(const std::string& dataDir) {
    save::LoadReport loaded = save::SaveFileStore(dataDir + "/loc_gd_v2.dat").Load();
    EXPECT_TRUE(loaded.data) << "no readable save in " << dataDir;
    return loaded.data.value_or(GameData{});
}

// Experience per serve is 5 x (1 + streak / 10) rounded up, the streak counting perfect cups in a row
// (this one included) up to 10; a cup that is not perfect gives 5 and ends the streak. So a day's
// experience lies between these bounds for its number of serves and perfect serves.
void ExpectExperienceOfADay(int gained, int served, int perfect) {
    EXPECT_GE(gained, 5 * served + perfect);
    EXPECT_LE(gained, 5 * served + 5 * perfect);
}

// Experience a level in the shipped scene data.
constexpr int kLevelUpXp = 150;

// ctest runs every test in a process of its own, so each run of the binary below belongs to exactly
// one test: the expensive days are played once.
struct BinaryRun {
    TempDir dir;
    int code = -1;
};

void ExpectTheAccountAddsUp(const BinaryRun& a);

TEST(ThreeDays, EveryCustomerIsServedTheAccountAddsUpAndTheSameSeedGivesTheSameReport) {
    BinaryRun a, b;
    for (BinaryRun* r : {&a, &b})
        r->code = Brewline("--headless --bot --days 3 --seed 1 --data-dir '" + r->dir.path() + "' --report '" +
                               r->dir.File("report.json") + "'",
                           r->dir.File("run.log"));
    ASSERT_EQ(a.code, 0) << ReadText(a.dir.File("run.log"));
    ASSERT_EQ(b.code, 0) << ReadText(b.dir.File("run.log"));
    ExpectTheAccountAddsUp(a);
    EXPECT_EQ(Report(a.dir.File("report.json")).dump(2), Report(b.dir.File("report.json")).dump(2));
    // Without mistakes asked for, the bot makes none and serves well.
    const json r = Report(a.dir.File("report.json"));
    EXPECT_EQ(r["bot"]["mistakes"], 0);
    EXPECT_EQ(r["bot"]["refusedDrops"], 0);
    EXPECT_GE(3 * r["perfectServes"].get<int>(), 2 * r["customersServed"].get<int>());
    EXPECT_EQ(ReadText(a.dir.path() + "/loc_gd_v2.dat"), ReadText(b.dir.path() + "/loc_gd_v2.dat"));
}

TEST(ThreeDays, ABotThatMakesMistakesRecoversAndStillServesEveryCustomer) {
    BinaryRun a;
    // A stuck counter would never finish the days: the time limit ends such a run, short of three.
    a.code = Brewline("--headless --bot --bot-mistakes 0.3 --days 3 --seconds 2400 --seed 1 --data-dir '" +
                          a.dir.path() + "' --report '" + a.dir.File("report.json") + "'",
                      a.dir.File("run.log"));
    ASSERT_EQ(a.code, 0) << ReadText(a.dir.File("run.log"));
    ExpectTheAccountAddsUp(a);
    const json bot = Report(a.dir.File("report.json"))["bot"];
    ASSERT_TRUE(bot.is_object());
    EXPECT_GE(bot["mistakes"].get<int>(), 4) << "about three orders in ten of 33";
    EXPECT_GT(bot["binnedCups"].get<int>(), 0) << "spoilt cups went to the bin";
    EXPECT_GT(bot["refusedDrops"].get<int>(), 0);
    EXPECT_GT(bot["wrongServes"].get<int>(), 0) << "a cup served early is judged less than perfect";
}

void ExpectTheAccountAddsUp(const BinaryRun& a) {
    const json r = Report(a.dir.File("report.json"));
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["daysFinished"], 3);
    ASSERT_EQ(r["days"].size(), 3u);
    int served = 0, perfect = 0, experience = 0, customersBefore = 0;  // experience: all of the game's
    double money = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        const json& d = r["days"][i];
        EXPECT_TRUE(d["finished"]);
        EXPECT_EQ(d["day"], static_cast<int>(i) + 1);
        EXPECT_GE(d["customers"].get<int>(), 10);
        EXPECT_GE(d["customers"].get<int>(), customersBefore) << "days grow, never shrink";
        customersBefore = d["customers"];
        EXPECT_EQ(d["served"], d["customers"]) << "every customer who came was served";
        // The report gives the level and the experience within it.
        const int total = (d["level"].get<int>() - 1) * kLevelUpXp + d["experience"].get<int>();
        EXPECT_LT(d["experience"].get<int>(), kLevelUpXp);
        ExpectExperienceOfADay(total - experience, d["served"], d["perfect"]);
        if (i == 0) {
            EXPECT_EQ(d["level"], 1) << "no level on the first day";
        }
        if (i == 2) {
            EXPECT_GE(d["level"], 2) << "a player who serves well has the first level by day 3";
        }
        // Each day starts with the balance the last one ended with (the save carried it over).
        EXPECT_DOUBLE_EQ(d["moneyStart"].get<double>(), money);
        // A serve pays whole decks of 0.5: half of (tip + price x share), rounded down, times 0.5.
        const double earned = d["moneyEarned"];
        EXPECT_DOUBLE_EQ(std::fmod(earned, 0.5), 0.0);
        EXPECT_GE(earned, 4.5 * d["perfect"].get<int>());  // a perfect cup pays at least (5 + 14) / 2 decks
        EXPECT_LE(earned, 11.5 * d["served"].get<int>());  // and none more than (10 + 36) / 2
        served += d["served"].get<int>();
        perfect += d["perfect"].get<int>();
        experience = total;
        money = d["moneyHeld"];
    }
    EXPECT_EQ(r["customersServed"], served);
    EXPECT_EQ(r["perfectServes"], perfect);
    EXPECT_EQ((r["level"].get<int>() - 1) * kLevelUpXp + r["experience"].get<int>(), experience);
    EXPECT_DOUBLE_EQ(r["money"].get<double>(), money);

    // The save written at the end holds what the report says.
    const GameData saved = Saved(a.dir.path());
    EXPECT_DOUBLE_EQ(saved.money, money);
    ASSERT_TRUE(saved.gameplayManagerData);
    EXPECT_EQ(saved.gameplayManagerData->currentDay, 3);
    EXPECT_EQ(saved.gameplayManagerData->currentLevel, r["level"].get<int>());
    EXPECT_EQ(saved.gameplayManagerData->totalXP, r["experience"].get<int>());
}

// One recorded day, then: the same data folder goes on from a save changed in between (a player far
// along), and the recording replayed in a fresh folder without the bot gives the same report.
void ExpectARestartContinuesFromTheSavedState();
void ExpectTheReplayGivesTheSameReport(const BinaryRun& recorded);
void ExpectAReplayOfOtherSceneDataIsRefused(const BinaryRun& recorded);
void ExpectTheSameDayAsDrawn(const BinaryRun& recorded);

TEST(RecordedDay, RestartAndReplay) {
    BinaryRun day;
    day.code = Brewline("--headless --bot --days 1 --seed 7 --data-dir '" + day.dir.path() + "' --report '" +
                            day.dir.File("day.json") + "' --record '" + day.dir.File("day.rec") + "'",
                        day.dir.File("day.log"));
    ASSERT_EQ(day.code, 0) << ReadText(day.dir.File("day.log"));
    {
        SCOPED_TRACE("a restart continues from the saved state");
        ExpectARestartContinuesFromTheSavedState();
    }
    {
        // The guide was on in the recorded run and is off in the replay: it changes nothing of a day.
        SCOPED_TRACE("the recorded day replayed without the bot and the guide gives the same report");
        ExpectTheReplayGivesTheSameReport(day);
    }
    {
        SCOPED_TRACE("a replay of other scene data or another simulation version is refused");
        ExpectAReplayOfOtherSceneDataIsRefused(day);
    }
    {
        SCOPED_TRACE("the bot plays the same day when what only shows is simulated, as in a window");
        ExpectTheSameDayAsDrawn(day);
    }
}

void ExpectARestartContinuesFromTheSavedState() {
    TempDir data;
    ASSERT_EQ(Brewline("--headless --bot --days 1 --seed 7 --data-dir '" + data.path() + "'", data.File("1.log")), 0);
    GameData far = Saved(data.path());
    far.money = 150;
    far.gameplayManagerData = GameplayManagerData{4, 3, kLevelUpXp - 10};
    far.customerManagerData = CustomerManagerData{true, false};
    ASSERT_TRUE(far.ingredientData);
    for (IngredientData& i : *far.ingredientData)
        if (i.ingredientAmount >= 0) i.ingredientAmount = 40;
    ASSERT_TRUE(far.recipData);
    ASSERT_TRUE(save::SaveFileStore(data.path() + "/loc_gd_v2.dat").Save(far).ok());

    ASSERT_EQ(Brewline("--headless --bot --days 1 --seed 8 --data-dir '" + data.path() + "' --report '" +
                           data.File("2.json") + "'",
                       data.File("2.log")),
              0)
        << ReadText(data.File("2.log"));
    const json r = Report(data.File("2.json"));
    ASSERT_EQ(r["days"].size(), 1u);
    const json& d = r["days"][0];
    EXPECT_EQ(d["day"], 5);
    EXPECT_DOUBLE_EQ(d["moneyStart"].get<double>(), 150.0);
    EXPECT_GE(d["linesBought"].get<int>(), 1) << "the bought line stays bought";
    EXPECT_EQ(d["served"], d["customers"]);
    // 140 + a day of serves (14 customers, 5 to 10 each: 70 to 140) crosses 150 once: level 4.
    EXPECT_EQ(d["level"], 4);
    const GameData after = Saved(data.path());
    ASSERT_TRUE(after.customerManagerData);
    EXPECT_TRUE(after.customerManagerData->routeOneUnlockedData);
    ASSERT_TRUE(after.gameplayManagerData);
    EXPECT_EQ(after.gameplayManagerData->currentDay, 5);
    EXPECT_EQ(after.gameplayManagerData->currentLevel, 4);
    // What the player had learnt stays learnt (a day may introduce more).
    ASSERT_TRUE(after.recipData);
    ASSERT_EQ(after.recipData->size(), far.recipData->size());
    for (size_t i = 0; i < far.recipData->size(); ++i) {
        const RecipeData& before = (*far.recipData)[i];
        const RecipeData& now = (*after.recipData)[i];
        EXPECT_TRUE(now.isUnlocked || !before.isUnlocked) << "recipe " << i;
        EXPECT_TRUE(now.ReciepTutorialFinished || !before.ReciepTutorialFinished) << "recipe " << i;
    }
    // The stock went on from 40 (a fresh start has 2 or 3 of each product): a day uses at most one of
    // a product per customer.
    ASSERT_TRUE(after.ingredientData);
    for (const IngredientData& i : *after.ingredientData) {
        if (i.ingredientAmount < 0) continue;
        EXPECT_GE(i.ingredientAmount, 40 - d["customers"].get<int>()) << "ingredient " << static_cast<int>(i.ingredientType);
    }
}

void ExpectTheReplayGivesTheSameReport(const BinaryRun& recorded) {
    TempDir fresh;
    ASSERT_EQ(Brewline("--headless --days 1 --no-guide --replay '" + recorded.dir.File("day.rec") + "' --data-dir '" + fresh.path() +
                           "' --report '" + fresh.File("replay.json") + "'",
                       fresh.File("replay.log")),
              0)
        << ReadText(fresh.File("replay.log"));
    // The bot's own account of its play is all a replay without it leaves out.
    json played = Report(recorded.dir.File("day.json"));
    EXPECT_TRUE(played.contains("bot"));
    played.erase("bot");
    EXPECT_EQ(Report(fresh.File("replay.json")).dump(2), played.dump(2));
}

// A window simulates the pieces in the machines and the money decks' tumble, a headless run does
// not: the taps the bot makes, the report and the save must not tell the two apart.
void ExpectTheSameDayAsDrawn(const BinaryRun& recorded) {
    TempDir drawn;
    ASSERT_EQ(Brewline("--headless --as-drawn --bot --days 1 --seed 7 --data-dir '" + drawn.path() + "' --report '" +
                           drawn.File("day.json") + "' --record '" + drawn.File("day.rec") + "'",
                       drawn.File("day.log")),
              0)
        << ReadText(drawn.File("day.log"));
    EXPECT_EQ(Report(drawn.File("day.json")).dump(2), Report(recorded.dir.File("day.json")).dump(2));
    EXPECT_EQ(ReadText(drawn.File("day.rec")), ReadText(recorded.dir.File("day.rec")));
    EXPECT_EQ(ReadText(drawn.path() + "/loc_gd_v2.dat"), ReadText(recorded.dir.path() + "/loc_gd_v2.dat"));
}

void ExpectAReplayOfOtherSceneDataIsRefused(const BinaryRun& recorded) {
    std::string text = ReadText(recorded.dir.File("day.rec"));
    const size_t at = text.find("scenes ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 7, 16, "0123456789abcdef");
    TempDir other;
    std::ofstream(other.File("other.rec")) << text;
    EXPECT_EQ(Brewline("--headless --days 1 --replay '" + other.File("other.rec") + "' --data-dir '" + other.path() + "'",
                       other.File("refused.log")),
              1);
    EXPECT_NE(ReadText(other.File("refused.log")).find("was made with other scene data"), std::string::npos);

    // A recording of another simulation version is refused the same way.
    text = ReadText(recorded.dir.File("day.rec"));
    const size_t version = text.find("\nsimulation ");
    ASSERT_NE(version, std::string::npos);
    const size_t lineEnd = text.find('\n', version + 1);
    std::ofstream(other.File("older.rec")) << text.substr(0, version) << "\nsimulation 1" << text.substr(lineEnd);
    EXPECT_EQ(Brewline("--headless --days 1 --replay '" + other.File("older.rec") + "' --data-dir '" + other.path() + "'",
                       other.File("older.log")),
              1);
    EXPECT_NE(ReadText(other.File("older.log")).find("was made with simulation version 1"), std::string::npos)
        << ReadText(other.File("older.log"));
}

}  // namespace
