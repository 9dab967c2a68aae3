// Numbers as the player reads them: the grouped "N" and the fixed "F" formats with the separators of
// a number culture (en-US unless the player's locale says otherwise).
#pragma once
#include <string>
#include <string_view>

/// The separators a culture writes numbers with.
struct NumberCulture {
    std::string name;              // "en-US"
    std::string groupSeparator;    // between groups of three integer digits
    std::string decimalSeparator;  // before the decimals

    /// The culture used when the locale names none we know: en-US.
    static const NumberCulture& Default();
    /// A known culture by name ("de-DE" or "de_DE"); an unknown region falls back to the first culture
    /// of the same language ("de-AT" -> "de-DE"); nullptr when the language is unknown too.
    static const NumberCulture* Find(std::string_view name);
    /// The culture of a locale name as the environment writes it ("fr_FR.UTF-8", "de_DE@euro", "C").
    static const NumberCulture& FromLocaleName(std::string_view locale);
    /// The player's culture: the first set of LC_ALL, LC_NUMERIC and LANG, else the default.
    static const NumberCulture& FromEnvironment();
};

/// Formats `value` with a standard numeric format: "N" + decimals (grouped, e.g. "N0", "N2"; "N" alone
/// is "N2") or "F" + decimals (no grouping). The value is rounded half away from zero on the shortest
/// decimal digits that read back as the same float (0.125 gives "0.13" with "N2", 9.995 gives "10.00"),
/// so a float's binary noise never decides a rounding. A format outside these is a programming error.
std::string FormatNumber(float value, std::string_view format, const NumberCulture& culture);
