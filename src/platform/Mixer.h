// The game's mixer: a fixed set of voices summed into stereo, per-bus and master gains that ramp
// instead of jumping, and a limiter, so that many sounds at once never clip. It renders on demand
// (the output asks for frames), allocates nothing while it plays, and is deterministic: the same
// calls give the same samples.
#pragma once
#include <array>
#include <cstdint>

#include "platform/AudioSettings.h"
#include "platform/Synth.h"

namespace platform {

/// What a voice plays and how.
struct VoiceParams {
    const SoundBuffer* sound = nullptr;  // must outlive the voice
    AudioBus bus = AudioBus::Sound;
    float gain = 1;
    float pan = 0;    // -1 left .. 1 right
    float rate = 1;   // playback speed (pitch)
    float rateEnd = 0;      // when above 0, the rate glides to this over `duration` (a rising pour)
    float duration = 0;     // when above 0, the voice fades out by itself after this many seconds
    bool loop = false;
    float fadeIn = 0.003f;  // seconds
    int group = -1;         // voices of one group (one cue) share `groupLimit`
    int groupLimit = 0;     // at most this many of the group at once (0: no limit of its own)
};

class Mixer {
public:
    using VoiceId = uint32_t;  // 0 is no voice
    /// The most voices sounding at once; a new one past it fades out the oldest sound (music stays).
    static constexpr int kMaxVoices = 24;
    /// The limiter's ceiling: no output sample exceeds it.
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    /// The fade of a voice stopped to make room.
    static constexpr float kStealFade = 0.01f;

    Mixer();

    VoiceId Start(const VoiceParams& params);
    /// Fades the voice out over `fade` seconds and frees it; an ended or unknown id does nothing.
    void Stop(VoiceId id, float fade = 0.03f);
    void SetPan(VoiceId id, float pan);
    bool Playing(VoiceId id) const;
    int voicesSounding() const;

    /// Target gains (0 to 1); the mixer ramps to them over a few milliseconds.
    void SetBusGain(AudioBus bus, float gain) { busTarget_[BusIndex(bus)] = gain; }
    /// The same without the ramp (a sound starting now is heard at `gain` from its first sample).
    void SetBusGainNow(AudioBus bus, float gain) { busTarget_[BusIndex(bus)] = busGain_[BusIndex(bus)] = gain; }
    void SetMasterGain(float gain) { masterTarget_ = gain; }

    /// Renders `frames` stereo frames into `out` (interleaved left, right).
    void Render(float* out, int frames);
    void Render(int16_t* out, int frames);
    /// Moves every voice on by `frames` without computing any sound (an output that plays nothing).
    void Skip(int frames);

    /// Turns the limiter off (for tests that show what it prevents).
    void SetLimiterEnabled(bool on) { limiterOn_ = on; }

private:
    static int BusIndex(AudioBus bus) { return bus == AudioBus::Sound ? 0 : 1; }
    struct Voice {
        VoiceId id = 0;
        VoiceParams p;
        double position = 0;
        float env = 0, envStep = 0;  // fade in and out
        bool stopping = false;
        float gainL = 0, gainR = 0;  // current, ramping to the pan's
        uint64_t started = 0;        // order of starts, for choosing whom to steal from
        double elapsed = 0;          // output frames since the start
        double durationFrames = 0;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void StopVoice(Voice& v, float fade);
    static float RateAt(const Voice& v);
    static constexpr float kEndFade = 0.06f;  // the fade of a voice that reached its duration
    void RenderBlock(float* out, int frames);
    static constexpr int kSlots = kMaxVoices + 8;  // room for voices fading out
    static constexpr int kBlock = 512;
    std::array<Voice, kSlots> voices_{};
    VoiceId nextId_ = 1;
    uint64_t starts_ = 0;
    float busTarget_[2] = {1, 1}, busGain_[2] = {1, 1};
    float masterTarget_ = 1, masterGain_ = 1;
    float limiterGain_ = 1;
    bool limiterOn_ = true;
    std::array<float, kBlock * 2> bus_[2]{};
};

}  // namespace platform
