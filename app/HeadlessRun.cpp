// The headless runner and its report.
#include "app/HeadlessRun.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/DataFolderSetup.h"
#include "app/PoolStats.h"
#include "app/RunReport.h"
#include "app/SaveStatus.h"
#include "bot/RunInputs.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "input/FirstDayGuide.h"
#include "flow/GameplayManager.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"

namespace brewline {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kDefaultSeconds = 60.0;
constexpr float kAudioTailSeconds = 2.0f;
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

}  // namespace

int RunHeadless(const Options& options) {
    std::string dataFolder;
    platform::DataFolderLock folderLock;
    if (!OpenDataFolder(options, dataFolder, folderLock)) return kExitDataFolderInUse;

    // The flow's log lines go to stderr with the game time, so a run shows what happened when.
    const platform::World* worldForLog = nullptr;
    platform::Log::SetDebugEnabled(true);
    platform::Log::SetSink([&worldForLog](platform::LogLevel level, const std::string& line) {
        const double t = worldForLog ? worldForLog->time() : 0.0;
        const char* tag = level == platform::LogLevel::Error ? "error: " : level == platform::LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "[%8.3f] %s%s\n", t, tag, line.c_str());
    });

    // The bot or a replay drives the pointer; a recorder writes it down.
    bot::RunInputs inputs;
    {
        std::string inputError;
        if (!inputs.Open({options.bot, options.record, options.replay, options.seed, DefaultScenesDir(),
                     options.botMistakes},
                    inputError)) {
            std::cerr << "brewline: " << inputError << "\n";
            return inputs.replayDamaged() ? 2 : 1;
        }
    }

    // Headless runs mix nothing unless asked to write what would have played.
    std::unique_ptr<platform::WavFileOutput> wav;
    if (!options.audioOut.empty()) {
        std::string audioError;
        wav = std::make_unique<platform::WavFileOutput>(options.audioOut, audioError);
        if (!audioError.empty()) {
            std::cerr << "brewline: " << audioError << "\n";
            platform::Log::SetSink({});
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const auto wallStart = std::chrono::steady_clock::now();
    int exitCode = 0;
    {
        platform::World world(inputs.seed(), dataFolder);
        // Nothing draws a headless run: what only shapes the picture is skipped, unless asked for.
        world.SetDrawn(options.asDrawn);
        FirstDayGuide::SetOffForThisRun(options.noGuide);
        worldForLog = &world;
        platform::Audio& audio = platform::Audio::instance();
        audio.SetMuted(options.mute);
        if (wav) audio.SetOutput(std::move(wav));
        RegisterGameScenes(world, DefaultScenesDir());
        platform::Log::Debug("Data folder: " + dataFolder);
        if (options.insets) world.screen().SetInsets(*options.insets);
        world.LoadScene(0);  // the start-up scene; it loads the play scene (1)

        // Without a limit a headless run lasts a minute of game time, and a replay as long as its recording.
        const std::optional<int> days = options.days;
        const std::optional<double> seconds =
            options.seconds ? options.seconds
                            : (options.days || inputs.replaying() ? std::nullopt : std::optional<double>(kDefaultSeconds));
        if (days && !seconds && !options.bot && options.replay.empty())
            platform::Log::Warning("--days without --bot: nobody plays, so the run ends only when interrupted");
        RunStats stats;
        PoolStats pools;
        while (!world.quitRequested() && !interrupted) {
            if (seconds && world.time() + 1e-9 >= *seconds) break;
            if (days && stats.daysFinished() >= *days) break;
            if (inputs.ReplayEnded(world)) {
                std::cerr << "brewline: the recording ended at frame " << inputs.replayEndFrame() << "; the run ends with it\n";
                break;
            }
            inputs.BeforeFrame(world);
            world.Step(kFrame);
            inputs.AfterFrame(world);
            stats.Observe(world);
            if (!options.reportFile.empty()) pools.Observe(world);  // only the report reads it
        }
        if (interrupted) platform::Log::Debug("Interrupted: quitting");
        // The pay still flying lands at once, so that the report, the day account and the save
        // written by the quit all hold the same balance.
        if (MoneyBunchManager* decks = world.FindObjectOfType<MoneyBunchManager>()) decks->CreditPendingRewards();
        // A file of the run's sound ends with what its last moment set going (the day's closing jingle).
        if (!options.audioOut.empty()) audio.PlayOut(kAudioTailSeconds);
        world.Quit();
        if (const std::string audioError = audio.SetOutput(nullptr); !audioError.empty()) {
            std::cerr << "brewline: " << audioError << "\n";
            exitCode = 1;
        }
        std::string recordError;
        if (!inputs.Finish(world, recordError)) {
            std::cerr << "brewline: " << recordError << "\n";
            exitCode = 1;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        platform::Log::Debug("Run ended after " + std::to_string(world.frameCount()) + " frames");

        if (!options.reportFile.empty()) {
            std::ofstream out(options.reportFile);
            out << RunReport(stats, world, wall, inputs, pools).dump(2) << "\n";
            if (!out) {
                std::cerr << "brewline: cannot write the report " << options.reportFile << "\n";
                exitCode = 1;
            }
        }
        if (const int failed = SaveFailureExit()) exitCode = failed;
        worldForLog = nullptr;
    }
    platform::Log::SetSink({});
    return exitCode;
}

}  // namespace brewline
