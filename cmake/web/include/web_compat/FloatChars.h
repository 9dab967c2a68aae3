// Shortest round-trip text of a float, as std::to_chars gives it, for a standard library without
// floating-point to_chars (the web build's <charconv> is made of it; tested natively against the
// real one).
#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace web_compat {

// The shortest significant digits of |value| (no sign, no point) that read back as it, and the
// decimal exponent of the first: value ~ d1.d2d3... * 10^exponent.
inline void ShortestDigits(float value, std::string& digits, int& exponent) {
    char buf[64];
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    // buf is "d.ddde+XX" (or "de+XX")
    const char* e = std::strchr(buf, 'e');
    digits.clear();
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// A whole number has fixed forms of one length only; the standard takes the closest, its exact digits.
inline std::string Fixed(float value, const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent >= n - 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    // Built by appending: a C string put before a temporary string trips a false overlap warning
    // of GCC 12 once optimised.
    std::string text;
    if (exponent >= 0) {
        text.append(digits, 0, exponent + 1).append(".").append(digits, exponent + 1);
    } else {
        text.append("0.").append(-exponent - 1, '0').append(digits);
    }
    return text;
}

inline std::string Scientific(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text.append(".").append(digits, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return text + exp;
}

inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

enum class Notation { Shortest, Fixed, Scientific };

inline std::to_chars_result ToChars(char* first, char* last, float value, Notation notation) {
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return Put(first, last, sign + (notation == Notation::Scientific ? "0e+00" : "0"));
    std::string digits;
    int exponent = 0;
    const float magnitude = value < 0 ? -value : value;
    ShortestDigits(magnitude, digits, exponent);
    const std::string fixed = Fixed(magnitude, digits, exponent);
    const std::string scientific = Scientific(digits, exponent);
    if (notation == Notation::Fixed) return Put(first, last, sign + fixed);
    if (notation == Notation::Scientific) return Put(first, last, sign + scientific);
    return Put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

}  // namespace web_compat
