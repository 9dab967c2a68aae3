// The "N" and "F" numeric formats and the table of number cultures.
#include "economy/NumberFormat.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Thousands and decimal separators per culture. The first culture of a language is its fallback.
const std::array<NumberCulture, 14> kCultures = {{
    {"en-US", ",", "."},
    {"en-GB", ",", "."},
    {"de-DE", ".", ","},
    {"de-CH", "\u2019", "."},
    {"fr-FR", "\u202F", ","},
    {"fr-CH", "\u202F", ","},
    {"es-ES", ".", ","},
    {"it-IT", ".", ","},
    {"nl-NL", ".", ","},
    {"pt-BR", ".", ","},
    {"pt-PT", "\u00A0", ","},
    {"ru-RU", "\u00A0", ","},
    {"pl-PL", "\u00A0", ","},
    {"ja-JP", ",", "."},
}};

// The culture table writes names with a hyphen while locale names use an underscore, so "de_DE"
// has to become "de-DE" before it is compared.
std::string Normalised(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

// Compares without regard to case for ASCII letters only, done by hand so that the result does not
// depend on the C locale in force.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Rounds the decimal digits `intPart`.`fracPart` to `decimals` places, half away from zero.
void RoundDigits(std::string& intPart, std::string& fracPart, int decimals) {
    // Too few decimals means nothing to round, only zeros to add: "5" at two places becomes "50".
    // This also guarantees that fracPart[decimals] exists below.
    if (static_cast<int>(fracPart.size()) <= decimals) {
        fracPart.append(decimals - fracPart.size(), '0');
        return;
    }
    // The first dropped digit decides alone: 5 or more is at least half. The digits carry no sign,
    // so rounding up here means away from zero for negative values too.
    const bool up = fracPart[decimals] >= '5';
    fracPart.resize(decimals);
    if (!up) return;
    // Both parts are joined so that a carry can cross the decimal point. For 9.995 at two places,
    // "9" and "99" give "999", which turns into "000".
    std::string digits = intPart + fracPart;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            break;
        }
    }
    // The carry ran off the front, so the number gains a digit: "000" becomes "1000", split again
    // into "10" and "00".
    if (i < 0) digits.insert(digits.begin(), '1');
    intPart = digits.substr(0, digits.size() - decimals);
    fracPart = digits.substr(digits.size() - decimals);
}

std::string Grouped(const std::string& intPart, const std::string& separator) {
    std::string out;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes wherever the digits still to come make whole groups of three: "1234567"
        // gets one before the 2 and one before the 5. The test on i keeps "123" from starting with
        // one.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += intPart[i];
    }
    return out;
}

}  // namespace

const NumberCulture& NumberCulture::Default() { return kCultures[0]; }

const NumberCulture* NumberCulture::Find(std::string_view name) {
    const std::string wanted = Normalised(name);
    // Full names are tried over the whole table first; otherwise "de-CH" would stop at "de-DE",
    // which comes earlier and has other separators.
    for (const NumberCulture& c : kCultures)
        if (SameLetters(c.name, wanted)) return &c;
    const std::string language = wanted.substr(0, wanted.find('-'));
    if (language.empty()) return nullptr;
    for (const NumberCulture& c : kCultures)
        if (SameLetters(std::string_view(c.name).substr(0, c.name.find('-')), language)) return &c;
    return nullptr;
}

const NumberCulture& NumberCulture::FromLocaleName(std::string_view locale) {
    // "ll_RR.codeset@modifier": only the language and region tell the separators.
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return Default();
    const NumberCulture* c = Find(base);
    return c ? *c : Default();
}

const NumberCulture& NumberCulture::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        // An empty variable counts as unset. The first one with a value settles the matter even if
        // its locale is unknown: LC_ALL set to "C" gives en-US whatever LANG says.
        if (value && *value) return FromLocaleName(value);
    }
    return Default();
}

std::string FormatNumber(float value, std::string_view format, const NumberCulture& culture) {
    assert(!format.empty() && (format[0] == 'N' || format[0] == 'n' || format[0] == 'F' || format[0] == 'f'));
    const bool grouped = format[0] == 'N' || format[0] == 'n';
    // Stays 2 when the format is a bare letter.
    int decimals = 2;
    if (format.size() > 1) {
        const auto [ptr, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), decimals);
        assert(ec == std::errc() && ptr == format.data() + format.size() && decimals >= 0 && decimals <= 99);
        (void)ptr;
        (void)ec;
    }
    // Neither of these has digits to split and round, so they leave before the conversion.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";

    // The shortest digits that read back as this float: what the value "is" to a reader.
    char buffer[128];
    // Fixed notation keeps an exponent out of the digit strings, and the buffer holds even the
    // largest float, which has 39 integer digits. The sign is dropped here and put back after
    // rounding.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    assert(result.ec == std::errc());
    const std::string_view text(buffer, result.ptr - buffer);
    const size_t point = text.find('.');
    std::string intPart(text.substr(0, point));
    std::string fracPart(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    RoundDigits(intPart, fracPart, decimals);

    // Tested on the rounded digits, so that -0.001 with "N2" reads "0.00" and not "-0.00".
    const bool isZero = intPart.find_first_not_of('0') == std::string::npos &&
                        fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !isZero) ? "-" : "";
    out += grouped ? Grouped(intPart, culture.groupSeparator) : intPart;
    if (decimals > 0) out += culture.decimalSeparator + fracPart;
    return out;
}
