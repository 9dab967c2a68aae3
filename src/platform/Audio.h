// The engine's audio: cues played at a place in the room or flat, sustained cues held for a length,
// the music loop, a volume per bus from the settings, and silence while the game is paused or out of
// focus. The game's own mixer renders into one output (a device, a WAV file, or nothing).
//
// Every subsystem calls it downward: platform::Audio::instance().Play(Cue::CupSet, position).
// Without a mixing output (headless runs, tests) nothing is synthesised or mixed; the cue log still
// records what was asked for. A device that fails or goes away leaves the game silent with one log line.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/Math.h"
#include "platform/Mixer.h"
#include "platform/Random.h"
#include "platform/SoundBank.h"
#include "platform/World.h"

namespace platform {

class Audio : public WorldSystem {
public:
    using Voice = Mixer::VoiceId;  // 0: nothing playing (a null output gives 0)

    explicit Audio(World& world);
    ~Audio() override;

    /// The current world's audio, made at the first call.
    static Audio& instance();
    /// The current world's audio, or nullptr when there is no world or it has none yet.
    static Audio* Existing();

    /// Replaces the output (the old one is closed; a file is completed). Returns the old one's error.
    std::string SetOutput(std::unique_ptr<AudioOutput> output);
    const AudioOutput& output() const { return *output_; }

    /// A cue at a place in the room: it pans with the camera.
    Voice Play(Cue cue, const Vector3& position);
    /// A cue without a place (the interface, the flow).
    Voice PlayFlat(Cue cue);
    /// A sustained cue held `seconds` (then it fades out), at a place.
    Voice Hold(Cue cue, const Vector3& position, float seconds);
    /// Fades a voice out; ending a finished voice or 0 does nothing.
    void Stop(Voice voice, float fadeSeconds = 0.05f);
    /// Starts the music loop (once; a second call keeps the one playing).
    void StartMusic();
    void StopMusic();

    /// --mute: silent for the whole run.
    void SetMuted(bool muted) { muted_ = muted; }
    /// The in-game pause menu: the music is lowered, interface sounds still play.
    void SetMenuPause(bool open) { menuPause_ = open; }
    /// The player just changed a volume (the pause menu's rows): the sound bus takes its new gain at
    /// once, so that the click of the button that changed it previews the new volume. The music,
    /// heard all along, glides to its new level.
    void PreviewVolume(AudioBus bus);

    /// What was asked for, in order, when the log is on (tests, tools).
    struct LoggedCue {
        double time;
        int64_t frame;
        Cue cue;
        bool placed;
        float seconds;  // how long a sustained cue is held (0 for the others)
    };
    void SetCueLogEnabled(bool on) { logCues_ = on; }
    const std::vector<LoggedCue>& cueLog() const { return cueLog_; }

    /// The gains the mixer is steered to this frame (0 to 1): for tests of volume, pause and focus.
    float soundGain() const;
    float musicGain() const;
    /// The music is lowered to this in the pause menu.
    static constexpr float kMenuMusicGain = 0.3f;

    /// Renders `seconds` more without the game moving on, so that the cues of a run's last moment
    /// (the day's closing jingle) are heard to their end in a file.
    void PlayOut(float seconds);

    void OnLateFrame(float dt) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void OnApplicationFocus(bool focused) override { focused_ = focused; }

    Mixer& mixer() { return mixer_; }

private:
    Voice Start(Cue cue, const Vector3* position, float seconds);
    float PanOf(const Vector3& position) const;
    void ApplyGains();
    void DropOutput(const std::string& why);
    World& world_;
    std::unique_ptr<AudioOutput> output_;
    const SoundBank* bank_ = nullptr;  // made when a mixing output arrives
    Mixer mixer_;
    Random variation_;
    struct Placed {
        Voice voice;
        Vector3 position;
    };
    std::vector<Placed> placed_;
    Voice music_ = 0;
    bool musicWanted_ = false;
    bool muted_ = false, menuPause_ = false, paused_ = false, focused_ = true;
    bool logCues_ = false;
    std::vector<LoggedCue> cueLog_;
    std::vector<int16_t> block_;
};

}  // namespace platform
