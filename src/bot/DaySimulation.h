// Whole days played by the built-in player in-process, without a window, at the fixed 1/60 s frame:
// what the balance report and the day benchmark run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bot/DayLedger.h"

namespace bot {

struct SimulationOptions {
    std::string scenesDir;   // the scene files (their tunables) to play
    std::string dataDir;     // the data folder: settings and save (a fresh one starts a new game)
    uint64_t seed = 1;
    int days = 1;
    double maxSecondsPerDay = 1800;  // game time after which a day that does not end stops the run
};

struct SimulationResult {
    std::vector<DayRow> days;  // every day begun; the last may be unfinished when `complete` is false
    bool complete = false;     // all the days asked for finished
    int64_t frames = 0;
    double gameSeconds = 0;
    int levelUpXp = 1000;      // the scene's experience per level
};

SimulationResult SimulateDays(const SimulationOptions& options);

}  // namespace bot
