// Sound synthesis: mono sample buffers made from oscillators, noise, envelopes and simple filters.
// Everything is computed from numbers in code, so a sound is the same on every machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// The mixer's rate: 800 frames per 1/60 s frame, so a headless frame renders a whole number of them.
inline constexpr int kAudioSampleRate = 48000;

/// A mono sound at kAudioSampleRate, samples in [-1, 1].
struct SoundBuffer {
    std::vector<float> samples;
    float seconds() const { return static_cast<float>(samples.size()) / kAudioSampleRate; }
};

namespace synth {

/// A small deterministic noise source (its own state, never the game's random source).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    /// White noise in [-1, 1].
    float Next();

private:
    uint32_t state_;
};

/// One-pole low-pass filter; `cutoff` in Hz may change per sample.
class LowPass {
public:
    float Process(float x, float cutoff);

private:
    float y_ = 0;
    float cutoff_ = -1, a_ = 0;  // the coefficient is worked out again only when the cutoff moves
};

/// A band-pass (two-pole resonator) around `centre` Hz with quality `q`.
class BandPass {
public:
    float Process(float x, float centre, float q);

private:
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    float centre_ = -1, q_ = -1, b0_ = 0, a1_ = 0, a2_ = 0;
};

/// A phase accumulator: sine, triangle, square or saw at a frequency that may change per sample.
class Oscillator {
public:
    float Sine(float hz);
    float Triangle(float hz);
    float Square(float hz, float duty = 0.5f);
    float Saw(float hz);

private:
    float Advance(float hz);
    double phase_ = 0;
};

/// Attack-decay-sustain-release gain at time `t` of a note held `held` seconds.
float Adsr(float t, float attack, float decay, float sustain, float held, float release);
/// A gain that rises over `in` seconds and falls over the last `out` seconds of `length`.
float Fade(float t, float length, float in, float out);
/// The frequency of MIDI note `note` (69 = A 440 Hz).
float NoteHz(float note);

/// A silent buffer of `seconds`.
SoundBuffer Silence(float seconds);
/// Scales `buffer` so that its peak is `peak` (a silent buffer stays silent).
void Normalise(SoundBuffer& buffer, float peak);
/// Adds `source` into `target` from sample `at` times `gain`, wrapping past the end when `wrap` is
/// true (a loop's tails continue at its start), else growing the target.
void MixInto(SoundBuffer& target, const SoundBuffer& source, size_t at, float gain, bool wrap);

}  // namespace synth
}  // namespace platform
