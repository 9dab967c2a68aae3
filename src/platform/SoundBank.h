// The game's sounds, synthesised once per process the first time a mixing output needs them.
#pragma once
#include <cstdint>

#include "platform/Synth.h"

namespace platform {

/// Every sound the game plays. Sustained cues (pour, grinder, brew, blender, steam) are loops that
/// play for the length their event gives.
enum class Cue : uint8_t {
    Pour,
    Grinder,
    Brew,
    Blender,
    Steam,
    CupSet,
    Bin,
    Refused,
    ServeHappy,
    ServeNeutral,
    ServeSad,
    ServeAngry,
    Coin,
    LineBought,
    NotEnoughMoney,
    Button,
    NewRecipe,
    LevelUp,
    DayFinished,
    Music,
    Count
};
inline constexpr int kCueCount = static_cast<int>(Cue::Count);

/// The cue's name as logs and tests show it ("pour", "serve_happy", ...).
const char* CueName(Cue cue);

/// How a cue plays.
struct CueStyle {
    float gain = 1;
    bool sustained = false;  // a loop held for its event's length
    int maxAtOnce = 0;       // 0: only the mixer's voice limit
    float pitchSpread = 0;   // each play varies its pitch by up to this fraction
};
const CueStyle& StyleOf(Cue cue);

class SoundBank {
public:
    /// The sounds, made on the first call (thread-safe).
    static const SoundBank& Get();
    const SoundBuffer& Sound(Cue cue) const { return sounds_[static_cast<int>(cue)]; }
    /// How long the synthesis took, in milliseconds.
    double buildMilliseconds() const { return buildMs_; }

private:
    SoundBank();
    SoundBuffer sounds_[kCueCount];
    double buildMs_ = 0;
};

/// Synthesises one cue (what the bank holds; exposed for tests and tools).
SoundBuffer SynthesiseCue(Cue cue);

}  // namespace platform
