// The run's report.
#include "app/RunReport.h"

#include "app/PoolStats.h"
#include "bot/Bot.h"
#include "bot/RunInputs.h"
#include "economy/MoneyManager.h"
#include "flow/DataManager.h"

namespace brewline {

void RunStats::Observe(platform::World& world) {
    GameplayManager* gameplay = world.FindObjectOfType<GameplayManager>();
    // A changed manager means the old day's last counts are final and join the totals. If day one
    // ends with 12 served and day two stands at 9, `served_` holds 12 and the report says 21.
    if (gameplay != gameplay_.Get()) {
        served_ += lastServed_;
        perfect_ += lastPerfect_;
        // Without this reset, a frame with no manager between two days would make the next change
        // add the same counts twice.
        lastServed_ = lastPerfect_ = 0;
        gameplay_ = gameplay ? platform::Ref<GameplayManager>(*gameplay) : nullptr;
    }
    if (gameplay) {
        lastServed_ = gameplay->customersServed;
        lastPerfect_ = gameplay->perfectServes();
        level_ = gameplay->currentLevel;
        experience_ = gameplay->totalXP;
        day_ = gameplay->currentDay;
    }
    GameManager* flow = world.FindObjectOfType<GameManager>();
    if (flow != flow_.Get()) {
        flow_ = flow ? platform::Ref<GameManager>(*flow) : nullptr;
        countedFinish_ = false;
    }
    // The finished state can last for many frames; the flag counts it once for each GameManager.
    if (flow && flow->gameState == GameState::GameFinished && !countedFinish_) {
        countedFinish_ = true;
        ++daysFinished_;
    }
}

nlohmann::json RunStats::ToJson(const platform::World& world, double wallSeconds, uint64_t seed) const {
    nlohmann::json j;
    j["daysFinished"] = daysFinished_;
    // The running day is added here without being folded in, so asking for the report changes
    // nothing.
    j["customersServed"] = served_ + lastServed_;
    j["perfectServes"] = perfect_ + lastPerfect_;
    // Money is read from the live world, so the report must be made before the world goes; without
    // a manager it is 0.
    const MoneyManager* money = world.FindObjectOfType<MoneyManager>();
    j["money"] = money ? money->currentMoney : 0.0f;
    j["level"] = level_;
    j["experience"] = experience_;
    j["day"] = day_;
    j["frames"] = world.frameCount();
    j["gameSeconds"] = world.time();
    j["wallSeconds"] = wallSeconds;
    j["seed"] = seed;
    return j;
}

nlohmann::json RunReport(const RunStats& stats, const platform::World& world, double wallSeconds,
                         const bot::RunInputs& inputs, const PoolStats& pools) {
    nlohmann::json report = stats.ToJson(world, wallSeconds, inputs.seed());
    report["days"] = inputs.ledger().ToJson();
    report["pools"] = pools.ToJson();
    // The "bot" part is there just when the inputs have a player.
    if (const bot::Bot* player = inputs.player()) {
        const bot::BotStats& b = player->stats();
        report["bot"] = {{"mistakes", b.mistakes},
                         {"binnedCups", b.binnedCups},
                         {"refusedDrops", b.refusedDrops},
                         {"wrongServes", b.wrongServes}};
    }
    // The money shown is the game's; whether the disk got it is said beside it.
    report["saveFailed"] = DataManager::SaveFailed();
    // The reason is added on failure alone, so readers should test "saveFailed" first.
    if (DataManager::SaveFailed()) report["saveFailure"] = DataManager::FirstSaveFailure();
    return report;
}

}  // namespace brewline
