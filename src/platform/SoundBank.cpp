// The game's sounds: each made from oscillators, noise and envelopes, short and recognisable.
#include "platform/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace platform {
namespace {
using namespace synth;
constexpr float kRate = static_cast<float>(kAudioSampleRate);
constexpr float kPi = 3.14159265358979f;

size_t Samples(float seconds) { return static_cast<size_t>(seconds * kRate); }

// Fills `seconds` of sound from f(t), t in seconds.
template <class F>
SoundBuffer Make(float seconds, F&& f) {
    SoundBuffer b;
    b.samples.resize(Samples(seconds));
    for (size_t i = 0; i < b.samples.size(); ++i) b.samples[i] = f(static_cast<float>(i) / kRate);
    return b;
}

// A loop of `seconds` whose end flows into its start: the last `cross` seconds are faded into the
// first ones, so the seam is as smooth as the sound itself.
SoundBuffer Loopable(SoundBuffer raw, float cross) {
    const size_t x = Samples(cross);
    if (raw.samples.size() <= 2 * x) return raw;
    const size_t n = raw.samples.size() - x;
    for (size_t i = 0; i < x; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(x);
        // Equal-power crossfade: the tail fades out over the loop's start as the start fades in.
        raw.samples[i] = raw.samples[i] * std::sin(a * kPi / 2) + raw.samples[n + i] * std::cos(a * kPi / 2);
    }
    raw.samples.resize(n);
    return raw;
}

// A bell-like note: a sine with a softer octave, struck and decaying.
SoundBuffer Bell(float hz, float seconds, float decay) {
    Oscillator a, b, c;
    const float fall = std::exp(-1.0f / (decay * kRate));  // the decay, one sample at a time
    float level = 1;
    return Make(seconds, [&](float t) {
        const float env = std::min(1.0f, t / 0.004f) * level * Fade(t, seconds, 0, 0.02f);
        level *= fall;
        return env * (0.7f * a.Sine(hz) + 0.25f * b.Sine(hz * 2.0f) + 0.08f * c.Sine(hz * 3.01f));
    });
}

// A soft note for melodies: a triangle with a gentle attack.
SoundBuffer Soft(float hz, float seconds, float attack = 0.01f) {
    Oscillator a, b;
    LowPass lp;
    return Make(seconds, [&](float t) {
        const float env = Adsr(t, attack, 0.08f, 0.6f, seconds - 0.06f, 0.06f);
        return env * lp.Process(0.7f * a.Triangle(hz) + 0.3f * b.Sine(hz * 2.0f), 3000.0f);
    });
}

// Notes (MIDI numbers) one after another every `step` seconds, each sounding `length`.
template <class Voice>
SoundBuffer Sequence(std::initializer_list<float> notes, float step, float length, Voice&& voice, float gain = 1) {
    SoundBuffer out;
    size_t at = 0;
    for (float n : notes) {
        if (n > 0) MixInto(out, voice(NoteHz(n), length), at, gain, false);
        at += Samples(step);
    }
    return out;
}

SoundBuffer Pour() {
    // Liquid into a vessel: a resonance over running water, with bubbles. The voice's rate glides
    // up over the pour, so the tone rises as the cup fills.
    Noise noise(11);
    BandPass body, high;
    LowPass lp;
    Oscillator wobble, bubble;
    Noise pops(12);
    float bubbleT = 1, bubbleHz = 0;
    SoundBuffer raw = Make(2.2f, [&](float t) {
        const float n = noise.Next();
        const float centre = 620.0f + 60.0f * wobble.Sine(5.5f);
        float s = 0.9f * body.Process(n, centre, 7.0f) + 0.25f * high.Process(n, 2400.0f, 2.0f);
        bubbleT += 1.0f / kRate;
        if (bubbleT > 0.05f && pops.Next() > 0.9994f) {
            bubbleT = 0;
            bubbleHz = 700.0f + 500.0f * (pops.Next() + 1.0f);
        }
        if (bubbleT < 0.04f) s += 0.35f * std::exp(-bubbleT / 0.012f) * bubble.Sine(bubbleHz * (1.0f + 8.0f * bubbleT));
        (void)t;
        return lp.Process(s, 5000.0f);
    });
    return Loopable(std::move(raw), 0.2f);
}

SoundBuffer Grinder() {
    // A small motor crunching beans: a buzzing saw with bursts of gritty noise.
    Oscillator motor, motor2, grain;
    Noise noise(21);
    LowPass lp, crunchLp;
    SoundBuffer raw = Make(2.0f, [&](float t) {
        const float hum = 0.5f * motor.Saw(118.0f + 3.0f * std::sin(2 * kPi * 1.5f * t)) + 0.25f * motor2.Square(236.5f, 0.3f);
        const float burst = 0.5f + 0.5f * grain.Sine(23.0f);
        const float crunch = crunchLp.Process(noise.Next(), 3500.0f) * burst * burst;
        return lp.Process(0.55f * hum + 0.9f * crunch, 4500.0f);
    });
    return Loopable(std::move(raw), 0.15f);
}

SoundBuffer Brew() {
    // Espresso running: a pump's low hum, a hiss and the gurgle of the shot.
    Oscillator pump, gurgle;
    Noise noise(31);
    LowPass pumpLp, hissLp;
    BandPass gurgleBand;
    SoundBuffer raw = Make(2.4f, [&](float t) {
        const float hum = pumpLp.Process(pump.Square(50.0f), 220.0f);
        const float n = noise.Next();
        const float hiss = n - hissLp.Process(n, 2500.0f);
        const float g = gurgleBand.Process(n, 380.0f + 160.0f * gurgle.Sine(3.1f + std::sin(t)), 9.0f);
        return 0.9f * hum + 0.12f * hiss + 0.8f * g;
    });
    return Loopable(std::move(raw), 0.2f);
}

SoundBuffer Blender() {
    // A blender's motor: a strong whine with a wobble as the blades catch the fruit.
    Oscillator motor, whine, wobble;
    Noise noise(41);
    LowPass lp, nLp;
    SoundBuffer raw = Make(2.0f, [&](float) {
        const float w = 1.0f + 0.03f * wobble.Sine(7.0f);
        const float s = 0.6f * motor.Saw(190.0f * w) + 0.3f * whine.Sine(1140.0f * w) + 0.4f * nLp.Process(noise.Next(), 1800.0f);
        return lp.Process(s, 3200.0f);
    });
    return Loopable(std::move(raw), 0.15f);
}

SoundBuffer Steam() {
    // A steam wand: a bright hiss that flutters, with a faint screech of the milk.
    Noise noise(51);
    LowPass low, flutter;
    BandPass screech;
    Noise flutterNoise(52);
    SoundBuffer raw = Make(2.0f, [&](float) {
        const float n = noise.Next();
        const float hiss = n - low.Process(n, 3000.0f);
        const float f = 0.75f + 0.25f * flutter.Process(flutterNoise.Next(), 12.0f) * 8.0f;
        return 0.7f * hiss * f + 0.3f * screech.Process(n, 5200.0f, 20.0f);
    });
    return Loopable(std::move(raw), 0.15f);
}

SoundBuffer CupSet() {
    // A cup put down: a dull knock and the short ring of porcelain.
    Oscillator thud, ring1, ring2;
    Noise noise(61);
    LowPass lp;
    return Make(0.22f, [&](float t) {
        const float knock = std::exp(-t / 0.018f) * (thud.Sine(170.0f - 60.0f * t) + 0.5f * lp.Process(noise.Next(), 1200.0f));
        const float ring = std::exp(-t / 0.05f) * (0.35f * ring1.Sine(2350.0f) + 0.2f * ring2.Sine(3710.0f));
        return (knock + ring) * Fade(t, 0.22f, 0.001f, 0.02f);
    });
}

SoundBuffer Bin() {
    // A cup thrown away: the lid's flap, a hollow thump at the bottom of the bin and a short rattle.
    Oscillator body, shake;
    Noise noise(101);
    LowPass flapLp, rattleLp;
    BandPass hollow;
    const float len = 0.34f;
    return Make(len, [&](float t) {
        const float n = noise.Next();
        const float flap = std::exp(-t / 0.008f) * flapLp.Process(n, 2500.0f);
        const float u = std::max(0.0f, t - 0.06f);  // the cup lands
        const float land = t < 0.06f ? 0.0f : 1.0f;
        const float thump = land * std::exp(-u / 0.045f) * (0.8f * body.Sine(95.0f - 40.0f * u) + 0.7f * hollow.Process(n, 320.0f, 4.0f));
        const float r = std::max(0.0f, u - 0.05f);
        const float rattle = land * (u > 0.05f ? std::exp(-r / 0.035f) : 0.0f) * rattleLp.Process(n, 4000.0f) * (0.5f + 0.5f * shake.Sine(38.0f));
        return Fade(t, len, 0.001f, 0.05f) * (0.45f * flap + thump + 0.4f * rattle);
    });
}

SoundBuffer Refused() {
    // An ingredient that does not belong flies home: a whoosh under a falling "boing".
    Oscillator tone, vib;
    Noise noise(71);
    BandPass whoosh;
    const float len = 0.45f;
    return Make(len, [&](float t) {
        const float u = t / len;
        const float hz = 520.0f * std::pow(0.45f, u) * (1.0f + 0.04f * vib.Sine(18.0f));
        const float boing = 0.6f * tone.Triangle(hz) + 0.2f * std::copysign(1.0f, tone.Sine(hz * 0.5f));
        const float air = whoosh.Process(noise.Next(), 900.0f + 1800.0f * (1.0f - u), 1.5f);
        return Fade(t, len, 0.005f, 0.12f) * (0.55f * boing + 0.5f * air * std::sin(kPi * u));
    });
}

SoundBuffer ServeHappy() {
    // Up a major chord, bright: C, E, G, high C.
    SoundBuffer s = Sequence({72, 76, 79, 84}, 0.075f, 0.45f, [](float hz, float l) { return Bell(hz, l, 0.16f); });
    return s;
}

SoundBuffer ServeNeutral() {
    // Two calm notes on one pitch: fine, nothing more.
    return Sequence({67, 67}, 0.16f, 0.2f, [](float hz, float l) { return Soft(hz, l); });
}

SoundBuffer ServeSad() {
    // A slow falling minor step with a droop at the end.
    Oscillator a, vib;
    const float len = 0.75f;
    return Make(len, [&](float t) {
        const float note = t < 0.3f ? 64.0f : 61.0f - 1.2f * std::max(0.0f, t - 0.5f);
        const float hz = NoteHz(note) * (1.0f + 0.012f * vib.Sine(5.0f));
        return Fade(t, len, 0.03f, 0.25f) * a.Triangle(hz);
    });
}

SoundBuffer ServeAngry() {
    // A low, harsh grumble: two buzzy tones a little apart, so they beat, falling.
    Oscillator a, b;
    LowPass lp;
    const float len = 0.5f;
    return Make(len, [&](float t) {
        const float hz = 120.0f - 30.0f * t;
        const float s = a.Square(hz, 0.4f) + b.Saw(hz * 1.06f);
        return Fade(t, len, 0.01f, 0.15f) * lp.Process(0.5f * s, 1400.0f);
    });
}

SoundBuffer Coin() {
    // One coin landing: a bright metallic ting, inharmonic partials decaying fast.
    Oscillator a, b, c;
    const float len = 0.3f;
    return Make(len, [&](float t) {
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.07f);
        return env * (0.5f * a.Sine(2093.0f) + 0.3f * b.Sine(3136.0f * 1.004f) + 0.2f * c.Sine(5274.0f)) * Fade(t, len, 0, 0.03f);
    });
}

SoundBuffer LineBought() {
    // A purchase: a register's "ka-ching" (a click and two coin rings) over a rising fifth.
    SoundBuffer out;
    Noise noise(81);
    MixInto(out, Make(0.03f, [&](float t) { return Fade(t, 0.03f, 0.001f, 0.005f) * std::exp(-t / 0.006f) * noise.Next(); }), 0, 0.6f, false);
    MixInto(out, Coin(), Samples(0.05f), 0.8f, false);
    MixInto(out, Coin(), Samples(0.13f), 0.9f, false);
    MixInto(out, Sequence({67, 74, 79}, 0.1f, 0.5f, [](float hz, float l) { return Bell(hz, l, 0.2f); }), Samples(0.18f), 0.6f, false);
    return out;
}

SoundBuffer NotEnoughMoney() {
    // A flat double "bup-bup", the second lower: no.
    Oscillator a;
    LowPass lp;
    const float len = 0.34f;
    return Make(len, [&](float t) {
        const bool first = t < 0.15f;
        const float local = first ? t : t - 0.18f;
        if (local < 0) return 0.0f;
        const float hz = first ? 233.0f : 185.0f;
        return Fade(local, 0.14f, 0.005f, 0.04f) * lp.Process(a.Square(hz, 0.5f), 1500.0f);
    });
}

SoundBuffer Button() {
    // A short soft click.
    Oscillator a;
    Noise noise(91);
    const float len = 0.05f;
    return Make(len, [&](float t) {
        return std::exp(-t / 0.01f) * (0.7f * a.Sine(1250.0f) + 0.2f * noise.Next()) * Fade(t, len, 0.001f, 0.01f);
    });
}

SoundBuffer NewRecipe() {
    // Something new: a sparkling run up a major scale ending on a held bell chord.
    SoundBuffer out = Sequence({72, 74, 76, 79, 81, 84}, 0.06f, 0.35f, [](float hz, float l) { return Bell(hz, l, 0.12f); }, 0.6f);
    const size_t end = Samples(0.36f);
    for (float n : {84.0f, 88.0f, 91.0f}) MixInto(out, Bell(NoteHz(n), 0.9f, 0.35f), end, 0.35f, false);
    return out;
}

SoundBuffer LevelUp() {
    // A little fanfare: a brassy pick-up and a bright major chord.
    auto brass = [](float hz, float l) {
        Oscillator a, b;
        LowPass lp;
        return Make(l, [&](float t) {
            const float env = Adsr(t, 0.02f, 0.1f, 0.7f, l - 0.12f, 0.12f);
            return env * lp.Process(0.6f * a.Saw(hz) + 0.3f * b.Saw(hz * 1.003f), 900.0f + 2500.0f * env);
        });
    };
    SoundBuffer out = Sequence({67, 67, 72}, 0.12f, 0.12f, brass, 0.5f);
    const size_t at = Samples(0.36f);
    for (float n : {72.0f, 76.0f, 79.0f}) MixInto(out, brass(NoteHz(n), 0.7f), at, 0.3f, false);
    MixInto(out, Bell(NoteHz(84), 0.8f, 0.25f), at, 0.3f, false);
    return out;
}

SoundBuffer DayFinished() {
    // The day's end: a gentle closing phrase resolving home, over a soft chord.
    SoundBuffer out = Sequence({79, 76, 74, 72}, 0.2f, 0.4f, [](float hz, float l) { return Bell(hz, l, 0.25f); }, 0.55f);
    const size_t at = Samples(0.6f);
    for (float n : {60.0f, 64.0f, 67.0f}) MixInto(out, Soft(NoteHz(n), 1.2f, 0.08f), at, 0.25f, false);
    return out;
}

SoundBuffer Music() {
    // A quiet café loop: four bars of soft chords, a walking bass and a plucked melody, 92 beats a
    // minute. Every note's tail that runs past the end is wrapped to the start, so the loop has no seam.
    constexpr float kBeat = 60.0f / 92.0f;
    constexpr int kBars = 8;
    SoundBuffer out = Silence(kBeat * 4 * kBars);
    const float chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    const float bass[4][4] = {{36, 40, 43, 40}, {33, 36, 40, 36}, {29, 33, 36, 33}, {31, 35, 38, 35}};
    const float melody[8][8] = {
        {76, 0, 79, 0, 77, 76, 74, 0}, {72, 0, 0, 74, 76, 0, 72, 0}, {69, 0, 72, 0, 74, 72, 69, 0}, {71, 0, 74, 0, 79, 0, 0, 0},
        {76, 0, 79, 81, 79, 0, 76, 0}, {72, 0, 76, 0, 74, 0, 72, 0}, {69, 72, 0, 74, 72, 0, 69, 0}, {67, 0, 71, 0, 74, 0, 0, 0}};
    auto pluck = [](float hz, float l) { return Bell(hz, l, 0.22f); };
    auto pad = [](float hz, float l) {
        Oscillator a, b;
        LowPass lp;
        return Make(l, [&](float t) {
            const float env = Adsr(t, 0.25f, 0.3f, 0.8f, l - 0.5f, 0.5f);
            return env * lp.Process(0.5f * a.Triangle(hz) + 0.5f * b.Triangle(hz * 1.004f), 1200.0f);
        });
    };
    // Each voice's notes recur: each pitch is made once (this keeps start-up quick).
    std::map<int, SoundBuffer> pads, basses, plucks;
    auto once = [](std::map<int, SoundBuffer>& made, float note, auto&& make) -> const SoundBuffer& {
        auto it = made.find(static_cast<int>(note));
        if (it == made.end()) it = made.emplace(static_cast<int>(note), make(NoteHz(note))).first;
        return it->second;
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const size_t barStart = Samples(bar * 4 * kBeat);
        const int c = bar % 4;
        for (float n : chords[c])
            MixInto(out, once(pads, n, [&](float hz) { return pad(hz, 4 * kBeat + 0.3f); }), barStart, 0.12f, true);
        for (int beat = 0; beat < 4; ++beat)
            MixInto(out, once(basses, bass[c][beat], [&](float hz) { return Soft(hz, kBeat * 0.9f, 0.005f); }),
                    barStart + Samples(beat * kBeat), 0.3f, true);
        for (int e = 0; e < 8; ++e)
            if (melody[bar][e] > 0)
                MixInto(out, once(plucks, melody[bar][e], [&](float hz) { return pluck(hz, 0.9f); }),
                        barStart + Samples(e * kBeat / 2), 0.16f, true);
    }
    return out;
}

}  // namespace

const char* CueName(Cue cue) {
    static const char* const names[kCueCount] = {
        "pour", "grinder", "brew", "blender", "steam", "cup_set", "bin", "refused", "serve_happy", "serve_neutral", "serve_sad",
        "serve_angry", "coin", "line_bought", "not_enough_money", "button", "new_recipe", "level_up", "day_finished", "music"};
    const int i = static_cast<int>(cue);
    return i >= 0 && i < kCueCount ? names[i] : "unknown";
}

const CueStyle& StyleOf(Cue cue) {
    static const CueStyle styles[kCueCount] = {
        /*pour*/ {0.45f, true, 4, 0.05f},
        /*grinder*/ {0.35f, true, 2, 0.03f},
        /*brew*/ {0.4f, true, 2, 0.03f},
        /*blender*/ {0.35f, true, 2, 0.03f},
        /*steam*/ {0.3f, true, 2, 0.03f},
        /*cup_set*/ {0.7f, false, 4, 0.06f},
        /*bin*/ {0.6f, false, 2, 0.05f},
        /*refused*/ {0.6f, false, 3, 0.04f},
        /*serve_happy*/ {0.55f, false, 2, 0},
        /*serve_neutral*/ {0.55f, false, 2, 0},
        /*serve_sad*/ {0.55f, false, 2, 0},
        /*serve_angry*/ {0.55f, false, 2, 0},
        /*coin*/ {0.3f, false, 3, 0.08f},
        /*line_bought*/ {0.7f, false, 1, 0},
        /*not_enough_money*/ {0.6f, false, 1, 0},
        /*button*/ {0.5f, false, 3, 0.03f},
        /*new_recipe*/ {0.6f, false, 1, 0},
        /*level_up*/ {0.65f, false, 1, 0},
        /*day_finished*/ {0.65f, false, 1, 0},
        /*music*/ {0.35f, false, 1, 0},
    };
    return styles[static_cast<int>(cue)];
}

SoundBuffer SynthesiseCue(Cue cue) {
    SoundBuffer b;
    switch (cue) {
        case Cue::Pour: b = Pour(); break;
        case Cue::Grinder: b = Grinder(); break;
        case Cue::Brew: b = Brew(); break;
        case Cue::Blender: b = Blender(); break;
        case Cue::Steam: b = Steam(); break;
        case Cue::CupSet: b = CupSet(); break;
        case Cue::Bin: b = Bin(); break;
        case Cue::Refused: b = Refused(); break;
        case Cue::ServeHappy: b = ServeHappy(); break;
        case Cue::ServeNeutral: b = ServeNeutral(); break;
        case Cue::ServeSad: b = ServeSad(); break;
        case Cue::ServeAngry: b = ServeAngry(); break;
        case Cue::Coin: b = Coin(); break;
        case Cue::LineBought: b = LineBought(); break;
        case Cue::NotEnoughMoney: b = NotEnoughMoney(); break;
        case Cue::Button: b = Button(); break;
        case Cue::NewRecipe: b = NewRecipe(); break;
        case Cue::LevelUp: b = LevelUp(); break;
        case Cue::DayFinished: b = DayFinished(); break;
        case Cue::Music: b = Music(); break;
        case Cue::Count: break;
    }
    // Each cue peaks at the same level; the style's gain sets how loud it plays.
    Normalise(b, 0.9f);
    return b;
}

SoundBank::SoundBank() {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCueCount; ++i) sounds_[i] = SynthesiseCue(static_cast<Cue>(i));
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const SoundBank& SoundBank::Get() {
    static const SoundBank bank;
    return bank;
}

}  // namespace platform
