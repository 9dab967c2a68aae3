// The report of a run (--report, and the page's window.brewlineReport): what the days gave, counted
// frame by frame across the day's scenes.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "platform/World.h"

namespace bot {
class RunInputs;
}

namespace brewline {

class PoolStats;

/// Each next day is a new play scene with new managers, so the counts of the old one are added up
/// when it goes.
class RunStats {
public:
    /// After each frame.
    void Observe(platform::World& world);
    int daysFinished() const { return daysFinished_; }
    /// The run's totals, the money held and the game time.
    nlohmann::json ToJson(const platform::World& world, double wallSeconds, uint64_t seed) const;

private:
    platform::Ref<GameplayManager> gameplay_;
    platform::Ref<GameManager> flow_;
    bool countedFinish_ = false;
    int daysFinished_ = 0;
    int served_ = 0, perfect_ = 0, lastServed_ = 0, lastPerfect_ = 0;
    int level_ = 1, experience_ = 0, day_ = 0;
};

/// The whole report: the totals, the day account of `inputs`, the pools and whether saving failed.
nlohmann::json RunReport(const RunStats& stats, const platform::World& world, double wallSeconds,
                         const bot::RunInputs& inputs, const PoolStats& pools);

}  // namespace brewline
