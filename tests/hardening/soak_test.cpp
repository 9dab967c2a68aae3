// A long headless run with the built-in player, under the test build's sanitizers: day after day
// with no error line and no sanitizer report, every object pool bounded by the most objects it had
// in use at once, and memory flat once the first days are behind.
//
// By default the run plays ten days (a quarter to half a minute each in the sanitized build) within
// a wall-time budget of seven minutes. BREWLINE_SOAK_DAYS and BREWLINE_SOAK_SECONDS set the days and
// the budget of a longer run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "run_brewline.h"
#include "support/support.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The most memory in use while the given day (1 for the first) was being played.
long PeakDuringDay(const hardening::Run& run, int day) {
    long peak = 0;
    for (const auto& s : run.samples)
        if (s.daysStarted == day) peak = std::max(peak, s.rssKb);
    return peak;
}

TEST(Soak, ManyDaysWithTheBotStayCleanBoundedAndFlat) {
    const int minDays = std::max(10, EnvInt("BREWLINE_SOAK_DAYS", 10));
    const int budget = EnvInt("BREWLINE_SOAK_SECONDS", 420);
    const std::string seed = "7";
    testing_support::TempDir data, scratch;
    const std::string report = scratch.File("report.json");

    // A small quarantine so that memory settles within a day or two; leak detection stays on.
    hardening::Run run = hardening::RunBrewline(
        {"--headless", "--bot", "--days", std::to_string(minDays), "--seed", seed, "--data-dir", data.path(),
         "--report", report},
        {.env = {"ASAN_OPTIONS=quarantine_size_mb=16"}, .stopAfterSeconds = static_cast<double>(budget)});
    if (run.exitCode == 2 && run.err.find("not available") != std::string::npos)
        GTEST_SKIP() << "this build has no built-in player (--bot): " << run.err;
    ASSERT_EQ(run.signal, 0) << run.err.substr(run.err.size() > 8000 ? run.err.size() - 8000 : 0);
    EXPECT_EQ(run.exitCode, 0);
    const auto errors = hardening::ErrorLines(run.err);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    const nlohmann::json j = nlohmann::json::parse(hardening::Slurp(report), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "no report";
    const int days = j.value("daysFinished", 0);
    EXPECT_GE(days, minDays) << "days finished in " << budget << " s: " << j.value("days", nlohmann::json::array()).dump();
    const nlohmann::json rows = j.value("days", nlohmann::json::array());
    for (int i = 0; i < days && i < static_cast<int>(rows.size()); ++i) {
        EXPECT_TRUE(rows[i].value("finished", false)) << rows[i].dump();
    }

    // A pool grows only when every object in it is in use.
    ASSERT_TRUE(j.contains("pools"));
    for (const auto& [name, pool] : j["pools"].items()) {
        const int size = pool.value("size", 0), initial = pool.value("initial", 0), peak = pool.value("peakInUse", 0);
        EXPECT_LE(size, std::max(initial, peak)) << "pool " << name << ": " << pool.dump();
    }

    // Memory: the last full day takes no more than the third (ASan's quarantine and the first days'
    // caches have settled by then), give or take a little.
    ASSERT_GE(days, 4) << "too few days to judge memory";
    const long third = PeakDuringDay(run, 3), last = PeakDuringDay(run, days);
    ASSERT_GT(third, 0);
    EXPECT_LE(last, third + third / 10 + 16 * 1024) << "memory grew from " << third << " KB on day 3 to " << last << " KB on day "
                                                    << days;

    std::printf("soak: %d days, %d customers served, %.0f s of game time in %.0f s, peak RSS %ld KB (day 3: %ld KB, day %d: %ld KB)\n",
                days, j.value("customersServed", 0), j.value("gameSeconds", 0.0), j.value("wallSeconds", 0.0), run.peakRssKb, third,
                days, last);
    std::printf("soak pools: %s\n", j["pools"].dump().c_str());
    std::string perDay;
    for (int day = 1; day <= days; ++day) {
        if (day > 1) perDay += ' ';
        perDay += std::to_string(PeakDuringDay(run, day) / 1024);
    }
    std::printf("soak peak RSS per day (MB): %s\n", perDay.c_str());
    RecordProperty("days", days);
    RecordProperty("peakRssKb", static_cast<int>(run.peakRssKb));
}

}  // namespace
