// Sound synthesis.
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {
namespace {
// Produces sound one sample per call at kAudioSampleRate: the noise, oscillator and filter classes
// carry state from call to call, so an instance serves one signal and is called once per sample,
// in order. Adsr and Fade keep no state and give the gain for whatever time is asked. The buffer
// functions allocate, scale and mix whole sounds.
constexpr float kPi = 3.14159265358979f;
constexpr float kDt = 1.0f / kAudioSampleRate;
}  // namespace

float Noise::Next() {
    // xorshift32: cheap, and the same sequence everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The shifts never turn a non-zero state into zero, and the constructor swaps seed 0 for 1, so
    // the sequence cannot stick. Dividing by 2^31 gives 0 to 2, shifted to -1 to 1.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float LowPass::Process(float x, float cutoff) {
    if (cutoff != cutoff_) {
        cutoff_ = cutoff;
        // The share of the gap to the input that is closed per sample: a 1000 Hz cutoff gives
        // about 0.123.
        a_ = 1.0f - std::exp(-2.0f * kPi * std::max(cutoff, 1.0f) * kDt);
    }
    y_ += a_ * (x - y_);
    return y_;
}

float BandPass::Process(float x, float centre, float q) {
    if (centre != centre_ || q != q_) {
        // The constant-peak band-pass of the usual biquad recipe.
        centre_ = centre;
        q_ = q;
        // The clamp keeps w between 0 and pi, where its sine and so alpha stay positive; a
        // negative alpha would make the feedback grow.
        const float w = 2.0f * kPi * std::clamp(centre, 10.0f, 0.45f * kAudioSampleRate) * kDt;
        const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
        const float a0 = 1.0f + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0f * std::cos(w) / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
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

float Oscillator::Sine(float hz) {
    // A parabola refined once: within 0.1 % of a sine, at a fraction of its cost (start-up makes
    // millions of these).
    const float t = 2.0f * Advance(hz) - 1.0f;  // sin(2 pi p) = -sin(pi t)
    // At phase 0.125, t and y are both -0.75 and the refined result is 0.7078, against a true
    // 0.7071.
    const float y = 4.0f * t - 4.0f * t * std::abs(t);
    return -(0.225f * (y * std::abs(y) - y) + y);
}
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
    // Release falls from the level reached at held, so a note let go during its attack does not
    // jump: attack 0.1, held 0.05 and release 0.2 give 0.25 at t = 0.15.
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
    float* out = target.samples.data();
    const float* in = source.samples.data();
    size_t left = source.samples.size();
    size_t pos = at % n;
    while (left > 0) {  // in runs up to the end of the target, then from its start again
        // A target of 100 samples, a source of 250 and at = 90 give runs of 10, 100, 100 and 40.
        const size_t run = std::min(left, n - pos);
        for (size_t i = 0; i < run; ++i) out[pos + i] += gain * in[i];
        in += run;
        left -= run;
        pos = 0;
    }
}

}  // namespace platform::synth
