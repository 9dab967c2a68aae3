// What drives the pointer of a run besides a person at the window: the bot, or a recording fed
// back; and, with either or with a person, the recorder that writes every pointer event to a file.
// The headless and the windowed loop both call BeforeFrame and AfterFrame around each frame.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bot/Bot.h"
#include "bot/DayLedger.h"
#include "bot/InputRecording.h"
#include "platform/World.h"

namespace bot {

struct RunInputOptions {
    bool bot = false;
    std::string recordFile;  // empty: no recording
    std::string replayFile;  // empty: no replay
    uint64_t seed = 1;
    std::string scenesDir;   // the scene files of the run (their fingerprint goes into a recording)
    float botMistakes = 0;   // the bot's share of orders with a mistake (0 to 1)
};

class RunInputs {
public:
    /// Reads the replay (if any) and checks its scene data, and opens the recording's file (if any);
    /// false with `error` when either is refused.
    bool Open(const RunInputOptions& options, std::string& error);
    /// The last Open failed on a damaged recording (the command line's fault: exit status 2).
    bool replayDamaged() const { return damaged_; }
    /// A replay has played its recorded run's last frame.
    bool ReplayEnded(const platform::World& world) const { return replayer_ && replayer_->ended(world); }
    bool replaying() const { return replayer_ != nullptr; }
    /// The replayed recording's last frame (0 without a replay).
    int64_t replayEndFrame() const { return replayer_ ? replayer_->endFrame() : 0; }
    /// The seed the run must use: a replay's own, otherwise the one asked for.
    uint64_t seed() const { return seed_; }

    /// Before each World::Step: the bot plays or the recording is fed.
    void BeforeFrame(platform::World& world);
    /// After each World::Step: the frame's events are recorded and the day account kept.
    void AfterFrame(platform::World& world);
    /// At the end of the run: settles the account and writes the recording; false with `error`
    /// when the recording cannot be written.
    bool Finish(platform::World& world, std::string& error);

    const DayLedger& ledger() const { return ledger_; }
    const Bot* player() const { return bot_.get(); }

private:
    uint64_t seed_ = 1;
    bool damaged_ = false;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputReplayer> replayer_;
    std::optional<uint64_t> pendingBotSeed_;
    float botMistakes_ = 0;
    DayLedger ledger_;
};

}  // namespace bot
