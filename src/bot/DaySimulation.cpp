// Running days with the bot.
#include "bot/DaySimulation.h"

#include <algorithm>

#include "bot/RunInputs.h"
#include "flow/GameplayManager.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"

namespace bot {

// Plays whole days with the bot at a fixed 60 frames per second, without waiting for real time.
// Each pass lets the inputs act, steps the world, then lets them look at the outcome. The loop
// ends on enough finished days, a quit or the time limit.
SimulationResult SimulateDays(const SimulationOptions& options) {
    SimulationResult result;
    RunInputs inputs;
    std::string error;
    RunInputOptions in;
    in.bot = true;
    in.seed = options.seed;
    in.scenesDir = options.scenesDir;
    // On failure the caller gets a default result with no days.
    if (!inputs.Open(in, error)) return result;

    platform::World world(options.seed, options.dataDir);
    RegisterGameScenes(world, options.scenesDir);
    world.LoadScene(0);
    constexpr float kFrame = 1.0f / 60.0f;
    // One budget for the whole run: 600 seconds and 3 days allow 1800 in total, however they are
    // shared out.
    const double limit = options.maxSecondsPerDay * std::max(1, options.days);
    auto finishedDays = [&inputs] {
        const auto& days = inputs.ledger().days();
        return static_cast<int>(std::count_if(days.begin(), days.end(), [](const DayRow& d) { return d.finished; }));
    };
    while (!world.quitRequested() && world.time() < limit && finishedDays() < options.days) {
        inputs.BeforeFrame(world);
        world.Step(kFrame);
        inputs.AfterFrame(world);
        // Overwritten each frame, so the last value seen is kept.
        if (const GameplayManager* g = world.FindObjectOfType<GameplayManager>()) result.levelUpXp = g->levelUpXpAmount;
    }
    result.complete = finishedDays() >= options.days;
    world.Quit();
    inputs.Finish(world, error);
    result.days = inputs.ledger().days();
    result.frames = world.frameCount();
    result.gameSeconds = world.time();
    return result;
}

}  // namespace bot
