// The seeded random source: the same seed gives the same sequence on every machine.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Math.h"

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    /// A source of its own for `stream` (looks, sound, ...), derived from `seed`: the same seed and
    /// name give the same sequence, and drawing from it never moves any other stream.
    static Random Derived(uint64_t seed, std::string_view stream);

    /// An integer in [min, max): max is exclusive; returns min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max], both ends inclusive.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value();
    /// A point inside (or on) the unit sphere.
    Vector3 InsideUnitSphere();

private:
    uint64_t Next();
    uint64_t state_[4] = {};
};

}  // namespace platform
