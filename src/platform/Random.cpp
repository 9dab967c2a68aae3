// xoshiro256** seeded through splitmix64: fast, and identical across compilers (unlike std distributions).
#include "platform/Random.h"

namespace platform {
namespace {
// Expands a 64-bit seed into the generator's four state words and turns its output into integers,
// floats and points. Every value drawn comes from one step that advances the shared state, so
// results depend on the number and order of earlier draws.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// `k` must lie in 1..63, since 0 would shift by the full 64 bits.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random Random::Derived(uint64_t seed, std::string_view stream) {
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a of the stream's name
    for (unsigned char c : stream) h = (h ^ c) * 0x100000001b3ull;
    uint64_t x = seed ^ h;
    return Random(SplitMix(x));
}

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : state_) s = SplitMix(x);
}

uint64_t Random::Next() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    // An empty range draws nothing, so the sequence stays where it was.
    if (max <= min) return min;
    // Widened to 64 bits first, because the span of two ints can exceed an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    // 24 random bits over [0, 2^24] so that both 0 and 1 can come out.
    return static_cast<float>(Next() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 Random::InsideUnitSphere() {
    // Points of the cube outside the sphere are thrown away, so the number of draws varies.
    for (;;) {
        Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace platform
