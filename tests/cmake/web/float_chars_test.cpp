// The web build's float to_chars (its standard library has none) against the real one: the same
// text for every float tried, in the shortest and the fixed forms the game uses.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "FloatChars.h"

namespace {

std::string Real(float v, bool fixed) {
    char buf[128];
    const auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Ours(float v, bool fixed) {
    char buf[128];
    const auto r = web_compat::ToChars(buf, buf + sizeof buf, v,
                                       fixed ? web_compat::Notation::Fixed : web_compat::Notation::Shortest);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(FloatChars, MatchesTheStandardLibrary) {
    const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 2.5f, 12.5f, 100.0f, 100000.0f, 1e10f, 123456789.0f,
                           16777216.0f, 16777217.0f, 3.4028235e38f, 1e-10f, 1.17549435e-38f, 1e-45f, 0.3f, 2.675f,
                           9.999999f, 1.0e7f, 0.001f, 299.99f, -4.25f, 8388608.5f, 33554432.0f};
    for (float v : edges)
        for (bool fixed : {false, true}) EXPECT_EQ(Ours(v, fixed), Real(v, fixed)) << v << (fixed ? " fixed" : "");

    // Any bit pattern (finite), and the money-sized values the game writes most.
    std::mt19937 random(7);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const float any = std::bit_cast<float>(static_cast<uint32_t>(random()));
        const float money = static_cast<float>(random() % 10000000) / 100.0f;
        for (float v : {any, money}) {
            if (!std::isfinite(v)) continue;
            for (bool fixed : {false, true}) {
                if (fixed && std::fabs(v) > 1e30f) continue;  // a page of digits says nothing more
                const std::string ours = Ours(v, fixed), real = Real(v, fixed);
                if (ours != real) {
                    ++mismatches;
                    ADD_FAILURE() << std::hexfloat << v << ": " << ours << " != " << real << (fixed ? " (fixed)" : "");
                }
            }
        }
    }
}

TEST(FloatChars, RefusesABufferTooSmall) {
    char buf[3];
    const auto r = web_compat::ToChars(buf, buf + sizeof buf, 12345.0f, web_compat::Notation::Fixed);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
