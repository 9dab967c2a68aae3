// The mixer.
#include "platform/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {
namespace {
// Mixes a fixed array of voices into stereo. Start claims a slot, RenderBlock adds each voice to
// its bus, then ramps the bus and master gains and applies the limiter. An id of 0 marks a free
// slot; StopVoice only begins a fade, and rendering or Skip frees the slot once the fade or the
// sound ends. No lock guards this state, so calls from several threads need ordering by the
// caller.
constexpr float kPi = 3.14159265358979f;
// One-pole ramps: the gains reach their targets in about 15 ms, so a change never clicks.
const float kRamp = 1.0f - std::exp(-1.0f / (0.015f * kAudioSampleRate));
// The limiter lets go over about 150 ms after a loud moment.
const float kRelease = 1.0f - std::exp(-1.0f / (0.15f * kAudioSampleRate));

// Constant-power panning: -1..1 maps to an angle of 0..pi/2, so the squared gains sum to 1 and the
// centre gives about 0.707 per side.
void PanGains(float pan, float& l, float& r) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
    l = std::cos(a);
    r = std::sin(a);
}
}  // namespace

Mixer::Mixer() = default;

Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

void Mixer::StopVoice(Voice& v, float fade) {
    // A voice already fading keeps its first fade, so repeated calls neither restart nor lengthen
    // it.
    if (v.id == 0 || v.stopping) return;
    v.stopping = true;
    // The slope is for a fall from full level, so a voice still fading in goes silent sooner. The
    // minimum of one frame keeps a zero fade from dividing by zero.
    v.envStep = -1.0f / std::max(1.0f, fade * kAudioSampleRate);
}

Mixer::VoiceId Mixer::Start(const VoiceParams& params) {
    assert(params.sound && "a voice needs a sound");
    // The render loop indexes the samples and Skip takes a remainder by their count, so an empty
    // sound must not get a slot.
    if (!params.sound || params.sound->samples.empty()) return 0;
    // Make room: first within the voice's group, then among all sounds (music is never taken).
    auto oldest = [&](auto&& eligible) {
        Voice* found = nullptr;
        int count = 0;
        for (Voice& v : voices_) {
            if (v.id == 0 || v.stopping || !eligible(v)) continue;
            ++count;
            if (!found || v.started < found->started) found = &v;
        }
        return std::make_pair(found, count);
    };
    // Done before the overall limit: a voice stopped here no longer counts in voicesSounding, so
    // one start need not cost two voices.
    if (params.group >= 0 && params.groupLimit > 0) {
        auto [v, n] = oldest([&](const Voice& x) { return x.p.group == params.group; });
        // groupLimit is above 0 here, so reaching it means at least one voice was found and v is
        // not null.
        if (n >= params.groupLimit) StopVoice(*v, kStealFade);
    }
    if (voicesSounding() >= kMaxVoices) {
        auto [v, n] = oldest([](const Voice& x) { return x.p.bus == AudioBus::Sound; });
        if (!v) return 0;  // every voice is music: nothing to give up
        StopVoice(*v, kStealFade);
    }
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.id == 0) {
            slot = &v;
            break;
        }
    if (!slot) {  // every slot is fading out: the one that began first goes at once
        slot = &voices_[0];
        for (Voice& v : voices_)
            if (v.started < slot->started) slot = &v;
    }
    Voice v;
    v.id = nextId_++;
    // When the counter wraps it skips 0, which means no voice.
    if (nextId_ == 0) nextId_ = 1;
    v.p = params;
    v.env = params.fadeIn > 0 ? 0.0f : 1.0f;
    v.envStep = params.fadeIn > 0 ? 1.0f / (params.fadeIn * kAudioSampleRate) : 0.0f;
    PanGains(params.pan, v.gainL, v.gainR);
    v.started = ++starts_;
    v.durationFrames = params.duration > 0 ? params.duration * kAudioSampleRate : 0.0;
    *slot = v;
    return v.id;
}

float Mixer::RateAt(const Voice& v) {
    if (v.p.rateEnd <= 0 || v.durationFrames <= 0) return v.p.rate;
    // Linear in output frames: from rate 1 to rateEnd 2, halfway through gives 1.5. The min holds
    // the end rate during the closing fade.
    const double t = std::min(1.0, v.elapsed / v.durationFrames);
    return static_cast<float>(v.p.rate + (v.p.rateEnd - v.p.rate) * t);
}

void Mixer::Stop(VoiceId id, float fade) {
    if (Voice* v = Find(id)) StopVoice(*v, fade);
}

void Mixer::SetPan(VoiceId id, float pan) {
    if (Voice* v = Find(id)) v->p.pan = pan;
}

bool Mixer::Playing(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !v->stopping;
}

int Mixer::voicesSounding() const {
    int n = 0;
    // Fading voices are left out: they hold a slot but do not count towards kMaxVoices.
    for (const Voice& v : voices_) n += v.id != 0 && !v.stopping;
    return n;
}

void Mixer::Skip(int frames) {
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        const double len = static_cast<double>(v.p.sound->samples.size());
        v.position += frames * static_cast<double>(RateAt(v));
        v.elapsed += frames;
        // Comes before the fade test below, so a voice that reaches its duration in this span can
        // begin its fade and be freed in the same call.
        if (v.durationFrames > 0 && v.elapsed >= v.durationFrames) StopVoice(v, kEndFade);
        if (v.p.loop) v.position = std::fmod(v.position, len);
        const bool faded = v.stopping && v.env + v.envStep * frames <= 0;
        if ((!v.p.loop && v.position >= len) || faded) v.id = 0;
        else if (v.envStep > 0) v.env = std::min(1.0f, v.env + v.envStep * frames);
        else v.env = std::max(0.0f, v.env + v.envStep * frames);
    }
    // Nothing is heard during a skip, so the gains jump to their targets instead of ramping.
    busGain_[0] = busTarget_[0];
    busGain_[1] = busTarget_[1];
    masterGain_ = masterTarget_;
}

void Mixer::RenderBlock(float* out, int frames) {
    for (auto& b : bus_) std::fill(b.begin(), b.begin() + frames * 2, 0.0f);
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        const std::vector<float>& s = v.p.sound->samples;
        const size_t len = s.size();
        float targetL, targetR;
        PanGains(v.p.pan, targetL, targetR);
        targetL *= v.p.gain;
        targetR *= v.p.gain;
        float* acc = bus_[BusIndex(v.p.bus)].data();
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(len)) {
                if (!v.p.loop) {
                    v.id = 0;
                    break;
                }
                // Subtracting the length instead of resetting to 0 keeps the fractional position,
                // so the loop point does not shift the timing.
                v.position -= static_cast<double>(len);
            }
            const size_t at = static_cast<size_t>(v.position);
            // Position 3.25 reads three quarters of sample 3 and one quarter of sample 4.
            const float frac = static_cast<float>(v.position - static_cast<double>(at));
            // At the last sample a loop blends into the first and a one-shot repeats the last, so
            // no read passes the end.
            const size_t next = at + 1 < len ? at + 1 : (v.p.loop ? 0 : at);
            const float x = s[at] + (s[next] - s[at]) * frac;
            v.gainL += (targetL - v.gainL) * kRamp;
            v.gainR += (targetR - v.gainR) * kRamp;
            v.env += v.envStep;
            if (v.env >= 1.0f && v.envStep > 0) {
                v.env = 1.0f;
                v.envStep = 0;
            }
            if (v.env <= 0.0f && v.stopping) {
                v.id = 0;
                break;
            }
            acc[2 * i] += x * v.gainL * v.env;
            acc[2 * i + 1] += x * v.gainR * v.env;
            v.position += RateAt(v);
            v.elapsed += 1;
            // True on each frame after the duration too; StopVoice ignores a voice already
            // stopping, so the fade runs on undisturbed.
            if (v.durationFrames > 0 && v.elapsed >= v.durationFrames) StopVoice(v, kEndFade);
        }
    }
    for (int i = 0; i < frames; ++i) {
        busGain_[0] += (busTarget_[0] - busGain_[0]) * kRamp;
        busGain_[1] += (busTarget_[1] - busGain_[1]) * kRamp;
        masterGain_ += (masterTarget_ - masterGain_) * kRamp;
        float l = (bus_[0][2 * i] * busGain_[0] + bus_[1][2 * i] * busGain_[1]) * masterGain_;
        float r = (bus_[0][2 * i + 1] * busGain_[0] + bus_[1][2 * i + 1] * busGain_[1]) * masterGain_;
        if (limiterOn_) {
            // Instant attack, slow release: the gain drops at once to keep this sample under the
            // ceiling, then recovers, so a crowd of sounds gets quieter instead of clipping.
            const float raw = std::max(std::abs(l), std::abs(r));
            limiterGain_ += (1.0f - limiterGain_) * kRelease;
            // A peak of 1.78 sets the gain to 0.5 and comes out at 0.89. Both channels share the
            // gain, which preserves the stereo balance.
            if (raw * limiterGain_ > kCeiling) limiterGain_ = kCeiling / raw;
            l *= limiterGain_;
            r *= limiterGain_;
        }
        out[2 * i] = l;
        out[2 * i + 1] = r;
    }
}

void Mixer::Render(float* out, int frames) {
    while (frames > 0) {
        // The bus buffers hold kBlock frames, so longer requests are split; voice and gain state
        // carries over between blocks.
        const int n = std::min(frames, kBlock);
        RenderBlock(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void Mixer::Render(int16_t* out, int frames) {
    float block[kBlock * 2];
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        RenderBlock(block, n);
        // The clamp matters when the limiter is off, since louder samples would not fit in 16
        // bits; full scale maps to 32767, the largest value that does.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace platform
