// The numeric formats and the choice of number culture from the player's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "economy/NumberFormat.h"
#include "support/support.h"

namespace {

// Checks how a number becomes text for a culture, and how a culture is found from a name, a locale
// string or the environment. The table names its cultures, and Culture() looks them up; an unknown
// name fails the test but still yields the default, so the case can finish. The environment test
// changes variables of the whole process and relies on LocaleEnvironment to restore them.
const NumberCulture& Culture(const char* name) {
    const NumberCulture* c = NumberCulture::Find(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? *c : NumberCulture::Default();
}

struct FormatCase {
    float value;
    const char* format;
    const char* culture;
    const char* expected;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.format, Culture(c.culture)), c.expected)
        << c.value << " " << c.format << " " << c.culture;
}

// 9.995f is stored slightly below 9.995 and still has to give 10.00, so rounding the exact binary
// value to two decimals would fail here. A bare N means two decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(
        // grouping and decimals
        FormatCase{1234567.0f, "N0", "en-US", "1,234,567"}, FormatCase{123.0f, "N0", "en-US", "123"},
        FormatCase{1234.5f, "N2", "en-US", "1,234.50"}, FormatCase{1234.5f, "F1", "en-US", "1234.5"},
        FormatCase{0.0f, "N1", "en-US", "0.0"}, FormatCase{7.0f, "N", "en-US", "7.00"},
        // half away from zero, not to even
        FormatCase{98.5f, "N0", "en-US", "99"}, FormatCase{0.125f, "N2", "en-US", "0.13"},
        FormatCase{-2.5f, "N0", "en-US", "-3"}, FormatCase{999.95f, "N1", "en-US", "1,000.0"},
        FormatCase{9.995f, "N2", "en-US", "10.00"}, FormatCase{0.4f, "N1", "en-US", "0.4"},
        // a value that rounds to zero has no minus sign
        FormatCase{-0.4f, "N0", "en-US", "0"}, FormatCase{-1500.0f, "N0", "en-US", "-1,500"},
        // other cultures
        FormatCase{98765.25f, "N2", "de-DE", "98.765,25"}, FormatCase{1234567.0f, "N0", "de-DE", "1.234.567"},
        FormatCase{98765.25f, "N2", "fr-FR", "98\u202F765,25"},
        FormatCase{1234.5f, "N1", "de-CH", "1\u2019234.5"}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a name, and the culture brings a
        // hyphen, so the joined text goes through CaseName.
        const FormatCase& c = info.param;
        return testing_support::CaseName(testing_support::CaseNumber(c.value) + "_" + c.format + "_" + c.culture);
    });

TEST(NumberCultureTest, FindsCulturesByNameAndLanguage) {
    EXPECT_EQ(NumberCulture::Find("de_DE")->name, "de-DE");
    EXPECT_EQ(NumberCulture::Find("FR-fr")->name, "fr-FR");
    EXPECT_EQ(NumberCulture::Find("de-AT")->name, "de-DE");  // same language, other region
    EXPECT_EQ(NumberCulture::Find("fr")->name, "fr-FR");
    // Find answers an unknown language with null, whereas FromLocaleName falls back to the default
    // culture.
    EXPECT_EQ(NumberCulture::Find("xx-YY"), nullptr);
    EXPECT_EQ(NumberCulture::Default().name, "en-US");
}

TEST(NumberCultureTest, ReadsLocaleNames) {
    EXPECT_EQ(NumberCulture::FromLocaleName("de_DE.UTF-8").name, "de-DE");
    // The encoding and the modifier are dropped first, then fr_CA falls back to the French entry,
    // as there is no match for its region.
    EXPECT_EQ(NumberCulture::FromLocaleName("fr_CA.UTF-8@euro").name, "fr-FR");
    EXPECT_EQ(NumberCulture::FromLocaleName("C.UTF-8").name, "en-US");
    EXPECT_EQ(NumberCulture::FromLocaleName("POSIX").name, "en-US");
    EXPECT_EQ(NumberCulture::FromLocaleName("").name, "en-US");
    EXPECT_EQ(NumberCulture::FromLocaleName("tlh_QO.UTF-8").name, "en-US");
}

// Sets the locale variables for one test and puts the previous values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            // Copied into a string because the pointer from getenv may not survive the changes
            // that follow. An empty optional means the variable was not set, which differs from
            // set but empty.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(kNames[i]);
        }
    }
    // Runs when the test's scope ends, even after a failed expectation, so later tests see the
    // earlier environment.
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    // The index ties a name to its slot in saved_, so both arrays and the loops must keep the same
    // length.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST(NumberCultureTest, EnvironmentPrecedenceIsAllThenNumericThenLang) {
    // Must come before the first lookup: it clears the three variables, which makes the default
    // the expected start.
    LocaleEnvironment env;
    EXPECT_EQ(NumberCulture::FromEnvironment().name, "en-US");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(NumberCulture::FromEnvironment().name, "fr-FR");
    env.Set("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_EQ(NumberCulture::FromEnvironment().name, "de-DE");
    // C leads to the default culture, and it still wins over the German and French values that
    // remain set.
    env.Set("LC_ALL", "C");
    EXPECT_EQ(NumberCulture::FromEnvironment().name, "en-US");
}

}  // namespace
