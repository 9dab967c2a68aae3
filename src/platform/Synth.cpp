// Sound synthesis.
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDt = 1.0f / kAudioSampleRate;
}  // namespace

float Noise::Next() {
    // xorshift32: cheap, and the same sequence everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float LowPass::Process(float x, float cutoff) {
    const float a = 1.0f - std::exp(-2.0f * kPi * std::max(cutoff, 1.0f) * kDt);
    y_ += a * (x - y_);
    return y_;
}

float BandPass::Process(float x, float centre, float q) {
    // The constant-peak band-pass of the usual biquad recipe.
    const float w = 2.0f * kPi * std::clamp(centre, 10.0f, 0.45f * kAudioSampleRate) * kDt;
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    const float a0 = 1.0f + alpha;
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2.0f * std::cos(w) / a0, a2 = (1.0f - alpha) / a0;
    const float y = b0 * x + b2 * x2_ - a1 * y1_ - a2 * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

float Oscillator::Advance(float hz) {
    const float p = static_cast<float>(phase_);
    phase_ += static_cast<double>(hz) * kDt;
    phase_ -= std::floor(phase_);
    return p;
}

float Oscillator::Sine(float hz) { return std::sin(2.0f * kPi * Advance(hz)); }
float Oscillator::Triangle(float hz) {
    const float p = Advance(hz);
    return 4.0f * std::abs(p - 0.5f) - 1.0f;
}
float Oscillator::Square(float hz, float duty) { return Advance(hz) < duty ? 1.0f : -1.0f; }
float Oscillator::Saw(float hz) { return 2.0f * Advance(hz) - 1.0f; }

float Adsr(float t, float attack, float decay, float sustain, float held, float release) {
    if (t < 0) return 0;
    auto level = [&](float u) {
        if (u < attack) return u / std::max(attack, 1e-6f);
        if (u < attack + decay) return 1.0f - (1.0f - sustain) * (u - attack) / std::max(decay, 1e-6f);
        return sustain;
    };
    if (t < held) return level(t);
    const float r = t - held;
    if (r >= release) return 0;
    return level(held) * (1.0f - r / std::max(release, 1e-6f));
}

float Fade(float t, float length, float in, float out) {
    if (t < 0 || t > length) return 0;
    float g = 1;
    if (in > 0 && t < in) g = t / in;
    if (out > 0 && t > length - out) g = std::min(g, (length - t) / out);
    return g;
}

float NoteHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

SoundBuffer Silence(float seconds) {
    SoundBuffer b;
    b.samples.assign(static_cast<size_t>(std::max(0.0f, seconds) * kAudioSampleRate), 0.0f);
    return b;
}

void Normalise(SoundBuffer& buffer, float peak) {
    float m = 0;
    for (float s : buffer.samples) m = std::max(m, std::abs(s));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& s : buffer.samples) s *= k;
}

void MixInto(SoundBuffer& target, const SoundBuffer& source, size_t at, float gain, bool wrap) {
    if (!wrap && target.samples.size() < at + source.samples.size()) target.samples.resize(at + source.samples.size(), 0.0f);
    const size_t n = target.samples.size();
    if (n == 0) return;
    for (size_t i = 0; i < source.samples.size(); ++i) target.samples[(at + i) % n] += gain * source.samples[i];
}

}  // namespace platform::synth
