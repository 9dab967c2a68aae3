// Wiring the bot, the replayer and the recorder into a run.
#include "bot/RunInputs.h"

#include "bot/SceneFingerprint.h"

namespace bot {

bool RunInputs::Open(const RunInputOptions& options, std::string& error) {
    damaged_ = false;
    seed_ = options.seed;
    const std::string fingerprint = SceneFingerprint(options.scenesDir);
    if (!options.replayFile.empty()) {
        replayer_ = std::make_unique<InputReplayer>();
        if (!replayer_->Load(options.replayFile, fingerprint, error)) {
            damaged_ = replayer_->damaged();
            return false;
        }
        seed_ = replayer_->seed();
    }
    if (options.bot) pendingBotSeed_ = seed_;
    botMistakes_ = options.botMistakes;
    if (!options.recordFile.empty()) {
        recorder_ = std::make_unique<InputRecorder>(seed_, fingerprint);
        if (!recorder_->Open(options.recordFile, error)) return false;
    }
    return true;
}

void RunInputs::BeforeFrame(platform::World& world) {
    if (pendingBotSeed_) {
        bot_ = std::make_unique<Bot>(world, *pendingBotSeed_, botMistakes_);
        pendingBotSeed_.reset();
    }
    // The bot waits while the pause menu is open, as a player would; a replay feeds the taps that
    // closed it.
    if (bot_ && !world.frozen()) bot_->Tick();
    if (replayer_) replayer_->Feed(world);
}

void RunInputs::AfterFrame(platform::World& world) {
    if (recorder_) recorder_->Capture(world);
    ledger_.Observe(world);
}

bool RunInputs::Finish(platform::World& world, std::string& error) {
    ledger_.Close(world);
    if (recorder_ && !recorder_->Save(error)) return false;
    return true;
}

}  // namespace bot
