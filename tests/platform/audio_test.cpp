// The mixer, the synthesised cues and the audio system: determinism, the limiter and voice limit,
// seamless loops, volumes against settings, pause and focus, panning, and a device that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/World.h"
#include "support/audio_device.h"
#include "support/support.h"

using namespace platform;
using testing_support::FakeAudioDevice;
using testing_support::LogCapture;
using testing_support::Rms;
using testing_support::StepFrames;
using testing_support::TempDir;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float x : s) m = std::max(m, std::abs(x));
    return m;
}

// A short scene of cues written to a WAV file through the audio of a world of `seed`.
std::string RenderScene(uint64_t seed, const std::string& path) {
    World world(seed);
    Audio& audio = Audio::instance();
    std::string error;
    audio.SetOutput(std::make_unique<WavFileOutput>(path, error));
    EXPECT_EQ(error, "");
    audio.StartMusic();
    for (int i = 0; i < 40; ++i) {
        if (i % 8 == 0) audio.PlayFlat(Cue::Coin);
        if (i == 5) audio.Hold(Cue::Pour, Vector3(0, 0, 0), 0.4f);
        if (i == 20) audio.PlayFlat(Cue::ServeHappy);
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(audio.SetOutput(nullptr), "");
    return ReadAll(path);
}

}  // namespace

TEST(Mixer, SameSeedSameBytesAndTheFileIsAsLongAsTheGameTime) {
    TempDir dir;
    const std::string a = RenderScene(7, dir.File("a.wav"));
    const std::string b = RenderScene(7, dir.File("b.wav"));
    const std::string c = RenderScene(8, dir.File("c.wav"));
    ASSERT_EQ(a.size(), 44u + 40u * 800u * 4u);  // 40 frames of 1/60 s at 48 kHz, 16-bit stereo
    EXPECT_EQ(a.substr(0, 4), "RIFF");
    EXPECT_TRUE(a == b);
    // Another seed varies the cues' pitch (the same calls, other samples).
    EXPECT_FALSE(a == c);
    // Not silence: the scene is heard.
    std::vector<int16_t> samples((a.size() - 44) / 2);
    std::memcpy(samples.data(), a.data() + 44, samples.size() * 2);
    EXPECT_GT(Rms(samples, 0, samples.size()), 300.0);
}

TEST(Mixer, FiftyCuesAtOnceStayUnderFullScale) {
    const SoundBank& bank = SoundBank::Get();
    auto render = [&](bool limiter, int& voices) {
        Mixer mixer;
        mixer.SetLimiterEnabled(limiter);
        const Cue loud[] = {Cue::LevelUp, Cue::Coin, Cue::ServeAngry, Cue::Blender, Cue::LineBought};
        for (int i = 0; i < 50; ++i) {
            VoiceParams p;
            p.sound = &bank.Sound(loud[i % 5]);
            p.loop = true;
            p.fadeIn = 0;
            p.pan = (i % 3) - 1.0f;
            mixer.Start(p);
        }
        voices = mixer.voicesSounding();
        std::vector<float> out(48000 * 2);
        mixer.Render(out.data(), 48000);
        return out;
    };
    int voices = 0;
    const std::vector<float> limited = render(true, voices);
    EXPECT_LE(voices, Mixer::kMaxVoices);
    EXPECT_LE(Peak(limited), Mixer::kCeiling + 1e-6f);
    EXPECT_GT(Peak(limited), 0.5f);  // quieter, not silenced
    // Without the limiter the same crowd goes far past full scale: the limiter is what holds it.
    EXPECT_GT(Peak(render(false, voices)), 1.5f);
}

TEST(Mixer, LoopsHaveNoJumpAtTheSeam) {
    const SoundBank& bank = SoundBank::Get();
    for (Cue cue : {Cue::Music, Cue::Pour, Cue::Grinder, Cue::Brew, Cue::Blender, Cue::Steam}) {
        const std::vector<float>& s = bank.Sound(cue).samples;
        ASSERT_GT(s.size(), 1000u) << CueName(cue);
        // The step from the last sample to the first is no bigger than the steps the sound makes
        // inside itself (a click would stand far out).
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const float typicalLoud = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), typicalLoud) << CueName(cue);
    }
    // Played by the mixer across the seam of the music, the output is as smooth there as elsewhere.
    Mixer mixer;
    VoiceParams p;
    p.sound = &bank.Sound(Cue::Music);
    p.loop = true;
    p.fadeIn = 0;
    mixer.Start(p);
    const int len = static_cast<int>(p.sound->samples.size());
    std::vector<float> out(static_cast<size_t>(len + 4800) * 2);
    mixer.Render(out.data(), len + 4800);
    float inside = 0, seam = 0;
    for (int i = 1; i < len + 4800; ++i) {
        const float step = std::abs(out[2 * i] - out[2 * i - 2]);
        if (std::abs(i - len) < 48) seam = std::max(seam, step);
        else inside = std::max(inside, step);
    }
    EXPECT_LE(seam, inside);
}

TEST(Mixer, CueSynthesisGivesEveryCueASoundOfItsOwn) {
    const SoundBank& bank = SoundBank::Get();
    for (int i = 0; i < kCueCount; ++i) {
        const Cue cue = static_cast<Cue>(i);
        const SoundBuffer& b = bank.Sound(cue);
        EXPECT_GT(b.seconds(), 0.04f) << CueName(cue);
        EXPECT_NEAR(Peak(b.samples), 0.9f, 1e-3f) << CueName(cue);
        // One-shots start and end quietly (no click when they begin or run out).
        if (!StyleOf(cue).sustained && cue != Cue::Music) {
            EXPECT_LT(std::abs(b.samples.front()), 0.05f) << CueName(cue);
            EXPECT_LT(std::abs(b.samples.back()), 0.05f) << CueName(cue);
        }
        for (int j = 0; j < i; ++j) EXPECT_NE(b.samples, bank.Sound(static_cast<Cue>(j)).samples) << CueName(cue);
    }
    // The same sound on every call.
    EXPECT_EQ(SynthesiseCue(Cue::Refused).samples, bank.Sound(Cue::Refused).samples);
}

TEST(Audio, GainsFollowSettingsMutePauseAndFocus) {
    World world(1);
    Audio& audio = Audio::instance();
    SetVolume(world.settings(), AudioBus::Sound, 50);
    SetVolume(world.settings(), AudioBus::Music, 100);
    struct Case {
        const char* what;
        bool muted, paused, menu, focused;
        float sound, music;
    };
    const Case cases[] = {
        {"playing", false, false, false, true, 0.25f, 1.0f},
        {"paused", false, true, false, true, 0, 0},
        {"pause menu", false, true, true, true, 0.25f, Audio::kMenuMusicGain},
        {"out of focus", false, false, false, false, 0, 0},
        {"menu out of focus", false, true, true, false, 0, 0},
        {"muted", true, false, false, true, 0, 0},
        {"resumed", false, false, false, true, 0.25f, 1.0f},
    };
    for (const Case& c : cases) {
        audio.SetMuted(c.muted);
        world.Pause(c.paused);
        world.Focus(c.focused);
        audio.SetMenuPause(c.menu);
        EXPECT_FLOAT_EQ(audio.soundGain(), c.sound) << c.what;
        EXPECT_FLOAT_EQ(audio.musicGain(), c.music) << c.what;
    }
    SetVolume(world.settings(), AudioBus::Music, 0);
    EXPECT_EQ(audio.musicGain(), 0);
}

TEST(Audio, PausedOutputFadesToSilenceAndComesBack) {
    World world(1);
    std::vector<int16_t> heard;
    Audio& audio = Audio::instance();
    audio.SetOutput(std::make_unique<FakeAudioDevice>(&heard));
    audio.StartMusic();
    StepFrames(world, 90);  // the music's fade-in
    const size_t perFrame = 800 * 2;
    const double playing = Rms(heard, heard.size() - perFrame * 10, heard.size());
    EXPECT_GT(playing, 100.0);
    world.Focus(false);
    StepFrames(world, 10);
    EXPECT_LT(Rms(heard, heard.size() - perFrame * 5, heard.size()), 1.0);
    world.Focus(true);
    StepFrames(world, 10);
    EXPECT_GT(Rms(heard, heard.size() - perFrame * 5, heard.size()), playing * 0.5);
}

TEST(Audio, PlacedCuesPanWithTheCamera) {
    World world(1);
    GameObject* eye = world.CreateObject("camera");
    eye->AddComponent<Camera>()->isMainCamera = true;
    eye->transform().SetPosition(Vector3(0, 0, -10));
    std::vector<int16_t> heard;
    Audio& audio = Audio::instance();
    audio.SetOutput(std::make_unique<FakeAudioDevice>(&heard));
    // Each placed cue's loudness, left and right.
    auto sides = [&](Vector3 at) {
        heard.clear();
        audio.Play(Cue::CupSet, at);
        StepFrames(world, 12);
        double l = 0, r = 0;
        for (size_t i = 0; i + 1 < heard.size(); i += 2) {
            l += std::abs(heard[i]);
            r += std::abs(heard[i + 1]);
        }
        return std::make_pair(l, r);
    };
    const Vector3 right = eye->transform().right() * 4.0f;
    auto [rl, rr] = sides(right);
    EXPECT_GT(rr, rl * 2);
    auto [ll, lr] = sides(right * -1.0f);
    EXPECT_GT(ll, lr * 2);
    // The camera turns round: what was on the right is now on the left.
    eye->transform().SetPosition(Vector3(0, 0, 10));
    eye->transform().SetEulerAngles(Vector3(0, 180, 0));
    auto [tl, tr] = sides(right);
    EXPECT_GT(tl, tr * 2);
    auto [cl, cr] = sides(Vector3(0, 0, 0));
    EXPECT_NEAR(cl / cr, 1.0, 0.05);
}

TEST(Audio, ADeviceLostMidGamePlaysOnSilentlyWithOneLogLine) {
    LogCapture log;
    World world(1);
    std::vector<int16_t> heard;
    Audio& audio = Audio::instance();
    audio.SetCueLogEnabled(true);
    audio.SetOutput(std::make_unique<FakeAudioDevice>(&heard, 800 * 30));
    audio.StartMusic();
    for (int i = 0; i < 120; ++i) {
        if (i % 10 == 0) audio.Play(Cue::Coin, Vector3(0, 0, 0));
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(heard.size(), 800u * 30u * 2u);  // nothing was written after it went
    EXPECT_EQ(log.Count(LogLevel::Warning, "fake device was lost"), 1) << log.Dump();
    EXPECT_FALSE(audio.output().mixes());
    EXPECT_EQ(audio.cueLog().size(), 13u);  // the music and twelve coins, asked for all along
}

TEST(Audio, TheNullOutputMixesNothingButLogsTheCues) {
    World world(3);
    Audio& audio = Audio::instance();
    audio.SetCueLogEnabled(true);
    world.Step(0.5f);
    EXPECT_EQ(audio.Play(Cue::Button, Vector3(1, 2, 3)), 0u);
    EXPECT_EQ(audio.Hold(Cue::Steam, Vector3(0, 0, 0), 1.0f), 0u);
    world.Step(0.25f);
    EXPECT_EQ(audio.PlayFlat(Cue::DayFinished), 0u);
    EXPECT_EQ(audio.mixer().voicesSounding(), 0);
    ASSERT_EQ(audio.cueLog().size(), 3u);
    EXPECT_EQ(audio.cueLog()[0].cue, Cue::Button);
    EXPECT_TRUE(audio.cueLog()[0].placed);
    EXPECT_DOUBLE_EQ(audio.cueLog()[2].time, 0.75);
    EXPECT_FALSE(audio.cueLog()[2].placed);
}

TEST(Audio, APourRisesInPitchForTheLengthItIsHeldAndASteadyCueDoesNot) {
    struct Case {
        Cue cue;
        float seconds;
        bool rises;
    };
    const Case cases[] = {{Cue::Pour, 0.6f, true}, {Cue::Pour, 1.5f, true}, {Cue::Steam, 1.5f, false}};
    for (const Case& c : cases) {
        const std::string what = std::string(CueName(c.cue)) + " held " + std::to_string(c.seconds) + " s";
        World world(1);
        std::vector<int16_t> heard;
        Audio& audio = Audio::instance();
        audio.SetOutput(std::make_unique<FakeAudioDevice>(&heard));
        audio.Hold(c.cue, Vector3(0, 0, 0), c.seconds);
        testing_support::StepSeconds(world, c.seconds + 0.5);
        // The left channel's samples from `from` to `to` seconds.
        auto at = [&](double t) { return std::min(heard.size(), 2 * static_cast<size_t>(t * kAudioSampleRate)); };
        auto crossingsPerSecond = [&](double from, double to) {
            int n = 0;
            for (size_t i = at(from) + 2; i < at(to); i += 2) n += (heard[i] >= 0) != (heard[i - 2] >= 0);
            return n / (to - from);
        };
        // Heard to its end, silent after its short fade.
        EXPECT_GT(Rms(heard, at(c.seconds - 0.15), at(c.seconds - 0.05)), 300.0) << what;
        EXPECT_LT(Rms(heard, at(c.seconds + 0.15), at(c.seconds + 0.5)), 5.0) << what;
        // Its pitch, as the rate its waveform crosses zero, over the first and the last third.
        const double early = crossingsPerSecond(0.05, c.seconds / 3), late = crossingsPerSecond(c.seconds * 2 / 3, c.seconds - 0.05);
        if (c.rises)
            EXPECT_GT(late, early * 1.15) << what;
        else
            EXPECT_NEAR(late / early, 1.0, 0.1) << what;
    }
}
