// One day played by the built-in player in-process, with the audio's cue log against the game's own
// events: every serve, coin, level, cup set down, pour, refusal and the day's end sounds in the very
// frame it happens, and nothing sounds that did not happen.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "bot/RunInputs.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "cups/MilkCupController.h"
#include "economy/MoneyManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "platform/Audio.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

using platform::Cue;
using testing_support::TempDir;

namespace {

// Frames at which each kind of event happened, as the game's state shows it after each frame.
using Frames = std::multiset<int64_t>;

struct DayWatch {
    std::map<std::string, Frames> events;
    int lastServed = 0, lastLevel = -1;
    float lastMoney = -1;
    GameState lastState = GameState::NotStarted;
    std::set<std::pair<const void*, const void*>> occupied;
    std::set<const void*> filling, on;

    // `kind` happened at frame f if `now` is true and was not after the frame before.
    void Edge(const char* kind, const void* who, bool now, std::set<const void*>& seen, int64_t f) {
        if (now && !on.count(who)) events[kind].insert(f);
        if (now) seen.insert(who);
    }

    void Observe(platform::World& world) {
        const int64_t f = world.frameCount();
        auto* gameplay = world.FindObjectOfType<GameplayManager>();
        auto* money = world.FindObjectOfType<MoneyManager>();
        auto* flow = world.FindObjectOfType<GameManager>();
        if (!gameplay || !money || !flow) return;
        for (int i = lastServed; i < gameplay->customersServed; ++i) events["serve"].insert(f);
        lastServed = gameplay->customersServed;
        if (lastLevel >= 0 && gameplay->currentLevel > lastLevel) events["level_up"].insert(f);
        lastLevel = gameplay->currentLevel;
        if (lastMoney >= 0 && money->currentMoney > lastMoney) events["money"].insert(f);
        lastMoney = money->currentMoney;
        if (flow->gameState == GameState::GameFinished && lastState != GameState::GameFinished) events["day_finished"].insert(f);
        lastState = flow->gameState;
        const CupControllerManager* supply = CupControllerManager::Existing();
        const CupHolder* spawn = supply ? supply->spawnCupHolder.Get() : nullptr;
        std::set<const void*> nowFilling;
        // A cup newly on a holder (the supply's own holder, where new cups appear, is not set down on).
        std::set<std::pair<const void*, const void*>> nowOccupied;
        for (CupHolder* h : world.FindObjectsOfType<CupHolder>(true)) {
            if (!h->isOccupied || h == spawn) continue;
            const std::pair<const void*, const void*> key(h, h->currentCupController.Get());
            nowOccupied.insert(key);
            if (!occupied.count(key)) events["cup_set"].insert(f);
        }
        for (CupController* c : world.FindObjectsOfType<CupController>(true))
            if (c->isBeingFilled) {
                nowFilling.insert(c);
                if (!filling.count(c)) events["pour"].insert(f);
            }
        // Each machine's busy flags, the jug's milk stream and steam: a sound starts with each.
        std::set<const void*> nowOn;
        for (MilkCupController* j : world.FindObjectsOfType<MilkCupController>(true)) {
            Edge("pour", &j->milkDrop, j->milkDrop && j->milkDrop->activeSelf(), nowOn, f);
            Edge("steam", &j->gasEffect, j->gasEffect && j->gasEffect->activeSelf(), nowOn, f);
        }
        for (CoffeeMachine* m : world.FindObjectsOfType<CoffeeMachine>(true)) {
            Edge("grinder", &m->isBrewing, m->isBrewing, nowOn, f);
            Edge("brew", &m->isMakingCoffee, m->isMakingCoffee, nowOn, f);
        }
        for (BlenderMachine* m : world.FindObjectsOfType<BlenderMachine>(true)) Edge("blender", &m->isBlending, m->isBlending, nowOn, f);
        on = nowOn;
        occupied = nowOccupied;
        filling = nowFilling;
    }
};

// The cue log turned into the same kinds of event.
std::map<std::string, Frames> CueFrames(const std::vector<platform::Audio::LoggedCue>& log) {
    std::map<std::string, Frames> out;
    for (const auto& c : log) {
        std::string kind = platform::CueName(c.cue);
        if (kind.rfind("serve_", 0) == 0) kind = "serve";
        if (kind == "coin") kind = "money";
        out[kind].insert(c.frame);
    }
    return out;
}

}  // namespace

TEST(DaySounds, EveryEventSoundsInItsOwnFrame) {
    TempDir data;
    bot::RunInputs inputs;
    std::string error;
    bot::RunInputOptions in;
    in.bot = true;
    in.seed = 5;
    in.scenesDir = BREWLINE_SCENES_DIR;
    ASSERT_TRUE(inputs.Open(in, error)) << error;
    platform::World world(in.seed, data.path());
    platform::Audio& audio = platform::Audio::instance();
    audio.SetCueLogEnabled(true);
    RegisterGameScenes(world, BREWLINE_SCENES_DIR);
    world.LoadScene(0);
    DayWatch watch;
    while (!watch.events.count("day_finished") && world.time() < 1200) {
        inputs.BeforeFrame(world);
        world.Step(1.0f / 60.0f);
        inputs.AfterFrame(world);
        watch.Observe(world);
    }
    ASSERT_EQ(watch.events["day_finished"].size(), 1u) << "the bot did not finish its day";
    std::map<std::string, Frames> cues = CueFrames(audio.cueLog());
    ASSERT_GT(watch.events["serve"].size(), 3u);
    for (const char* kind : {"serve", "level_up", "day_finished", "cup_set", "pour", "grinder", "brew", "blender", "steam"})
        EXPECT_EQ(cues[kind], watch.events[kind]) << kind;
    // Money: a coin for each deck that lands, so a frame where the balance rose holds at least one
    // coin, and no coin sounds in a frame where nothing landed.
    Frames coinFrames, moneyFrames(watch.events["money"]);
    for (int64_t f : cues["money"]) coinFrames.insert(f);
    EXPECT_EQ(std::set<int64_t>(coinFrames.begin(), coinFrames.end()), std::set<int64_t>(moneyFrames.begin(), moneyFrames.end()));
    EXPECT_GE(coinFrames.size(), watch.events["serve"].size());
    // The day played its machines and its interface: each of these was heard at least once.
    for (const char* kind : {"grinder", "brew", "button", "music"}) EXPECT_FALSE(cues[kind].empty()) << kind;
    EXPECT_EQ(cues["music"].size(), 1u);
}
