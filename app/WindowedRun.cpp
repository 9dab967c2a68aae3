// The windowed run: the same world and scenes as a headless run, drawn by the window backend.
#include "app/WindowedRun.h"

#include <iostream>

#include "app/DataFolderSetup.h"
#include "app/SaveStatus.h"
#include "bot/RunInputs.h"
#include "flow/GameManager.h"
#include "input/FirstDayGuide.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"

#ifdef BREWLINE_HAS_WINDOW
#include "platform/sdl/WindowLoop.h"
#endif
#ifdef BREWLINE_HAS_AUDIO_DEVICE
#include "platform/openal/OpenAlOutput.h"
#endif

namespace brewline {

namespace {
[[maybe_unused]] void OpenAudioDevice(platform::Audio& audio) {
#ifdef BREWLINE_HAS_AUDIO_DEVICE
    platform::openal::PlayOnDevice(audio);
#else
    (void)audio;
    platform::Log::Warning("Audio: this build has no audio device output; the game plays on silently");
#endif
}
}

bool HasWindow() {
#ifdef BREWLINE_HAS_WINDOW
    return true;
#else
    return false;
#endif
}

int RunWindowedGame(const Options& options) {
#ifdef BREWLINE_HAS_WINDOW
    constexpr int kDefaultScreenshotFrames = 60;  // one second: the play scene is up after half of it
    std::string dataFolder;
    platform::DataFolderLock folderLock;
    if (!OpenDataFolder(options, dataFolder, folderLock)) return kExitDataFolderInUse;
    // The bot or a replay may drive the pointer beside the window's own; a recorder writes it down.
    bot::RunInputs inputs;
    std::string inputError;
    if (!inputs.Open({options.bot, options.record, options.replay, options.seed, DefaultScenesDir(),
                     options.botMistakes},
                    inputError)) {
        std::cerr << "brewline: " << inputError << "\n";
        return inputs.replayDamaged() ? 2 : 1;
    }
    platform::World world(inputs.seed(), dataFolder);
    platform::Audio& audio = platform::Audio::instance();
    audio.SetMuted(options.mute);
    // A screenshot is a picture: it opens no audio device. Without a device the game plays silently.
    if (options.screenshot.empty()) OpenAudioDevice(audio);
    FirstDayGuide::SetOffForThisRun(options.noGuide);
    RegisterGameScenes(world, DefaultScenesDir());
    if (options.insets) world.screen().insets = *options.insets;  // the window's fit applies them
    world.LoadScene(0);

    platform::sdl::WindowRunOptions run;
    if (!options.size.empty()) {
        const auto x = options.size.find('x');
        run.width = std::stoi(options.size.substr(0, x));
        run.height = std::stoi(options.size.substr(x + 1));
    }
    if (!options.screenshot.empty()) {
        run.offscreen = true;
        run.fixedStep = true;  // the same picture on every machine
        run.frames = options.frames.value_or(kDefaultScreenshotFrames);
        run.screenshotPath = options.screenshot;
    }
    // A recorded or replayed run steps 1/60 s per frame, so that it repeats exactly.
    if (!options.record.empty() || !options.replay.empty()) run.fixedStep = true;
    // The bot's presses, drags and releases travel through the window system as mouse events, the
    // way a player's mouse does.
    run.scriptThroughWindow = options.bot;
    platform::Ref<GameManager> day;
    bool dayCounted = false;
    int daysFinished = 0;
    run.beforeFrame = [&](platform::World& w) {
        inputs.AfterFrame(w);  // the frame before this one (nothing is recorded twice)
        // --days N: stop once N days have reached the finished panel.
        GameManager* flow = w.FindObjectOfType<GameManager>();
        if (flow != day.Get()) {
            day = flow ? platform::Ref<GameManager>(*flow) : nullptr;
            dayCounted = false;
        }
        if (flow && flow->gameState == GameState::GameFinished && !dayCounted) {
            dayCounted = true;
            ++daysFinished;
        }
        if (options.days && daysFinished >= *options.days) return false;
        if (inputs.ReplayEnded(w)) {
            std::cerr << "brewline: the recording ended at frame " << inputs.replayEndFrame() << "; the run ends with it\n";
            return false;
        }
        inputs.BeforeFrame(w);
        return true;
    };
    int code = platform::sdl::RunWindowed(world, run);  // quits the world (the quit step saves)
    if (const int failed = SaveFailureExit()) code = failed;
    inputs.AfterFrame(world);
    if (!inputs.Finish(world, inputError)) {
        std::cerr << "brewline: " << inputError << "\n";
        return code ? code : 1;
    }
    return code;
#else
    (void)options;
    std::cerr << "brewline: this build has no window backend\n";
    return 2;
#endif
}

}  // namespace brewline
