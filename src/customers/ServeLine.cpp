// Wording a serve.
#include "customers/ServeLine.h"

namespace {
constexpr platform::Color kPerfect{0.45f, 0.95f, 0.45f, 1};
constexpr platform::Color kPartly{1.0f, 0.8f, 0.3f, 1};
constexpr platform::Color kWrong{1.0f, 0.4f, 0.32f, 1};
}  // namespace

ServeLine MakeServeLine(const ServeVerdict& verdict, const std::vector<std::string>& missing,
                        const std::string& credited) {
    ServeLine line;
    // Nothing of the order in the cup is a wrong drink too, whatever picture the judging chose.
    if (verdict.mood == CustomerMood::Sad || verdict.mood == CustomerMood::Angry || verdict.percentage <= 0) {
        line = {"Wrong drink", kWrong};
    } else if (verdict.percentage >= 1.0f) {
        line = {"Perfect!", kPerfect};
    } else if (!missing.empty()) {
        line = {"Missing: ", kPartly};
        for (size_t i = 0; i < missing.size(); ++i) line.text += (i ? ", " : "") + missing[i];
    } else {
        line = {"Good", kPartly};
    }
    if (!credited.empty() && credited != "0") line.text += " +" + credited;
    return line;
}
