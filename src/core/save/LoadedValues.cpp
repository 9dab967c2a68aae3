// Range checks of a loaded save.
#include "core/save/LoadedValues.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace save {

namespace {

std::string Show(int32_t v) { return std::to_string(v); }
std::string Show(float v) {
    // The text cannot be cut off: below 1e15 the %.0f form has at most 15 digits and a sign, and
    // %.9g stays shorter than the buffer for any float. Nine significant digits tell any two
    // floats apart; NaN takes the second form.
    char text[48];
    // Whole amounts in full ("1000000000"), others as read.
    if (std::isfinite(v) && std::fabs(v) < 1e15f && v == std::trunc(v))
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
    else
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

class Repairs {
public:
    explicit Repairs(const std::string& file) : file_(file) {}

    /// Keeps `value` within [low, high]; a value that is not a number becomes `low`.
    template <class T>
    void Clamp(T& value, T low, T high, const std::string& member) {
        if (std::isfinite(static_cast<double>(value)) && value >= low && value <= high) return;
        // NaN compares false with everything, so `value < low` alone would send it to `high` and a
        // NaN balance would become kMaxMoney; the isfinite test picks `low` instead. Ordinary
        // values go to the nearer bound: level 0 becomes 1, a balance of 2e9 becomes 1e9.
        Repair(value, !std::isfinite(static_cast<double>(value)) || value < low ? low : high, member,
               Show(low) + " to " + Show(high));
    }
    void AtLeast(int32_t& value, int32_t low, const std::string& member) {
        if (value < low) Repair(value, low, member, "at least " + Show(low));
    }
    std::vector<std::string> Take() { return std::move(warnings_); }

private:
    template <class T>
    void Repair(T& value, T repaired, const std::string& member, const std::string& range) {
        // Built before the assignment, because `value` refers to the loaded member and the warning
        // must show the old number.
        warnings_.push_back(file_ + ": " + member + " " + Show(value) + " is out of range (" + range + "); " +
                            Show(repaired) + " is used");
        value = repaired;
    }
    // Held by reference, so the string passed in must outlive this object.
    const std::string& file_;
    std::vector<std::string> warnings_;
};

}  // namespace

std::vector<std::string> RepairLoadedValues(GameData& data, const std::string& file) {
    Repairs repairs(file);
    repairs.Clamp(data.money, 0.0f, kMaxMoney, "GameData.money");
    if (data.gameplayManagerData) {
        GameplayManagerData& g = *data.gameplayManagerData;
        repairs.Clamp(g.currentDay, 0, GameplayManagerData::kMaxDay, "GameData.gameplayManagerData.currentDay");
        repairs.Clamp(g.currentLevel, 1, GameplayManagerData::kMaxLevel, "GameData.gameplayManagerData.currentLevel");
        repairs.AtLeast(g.totalXP, 0, "GameData.gameplayManagerData.totalXP");
    }
    if (data.ingredientData) {
        // Only -1 (unlimited) has a meaning below zero: a damaged stock must not turn unlimited.
        for (size_t i = 0; i < data.ingredientData->size(); ++i)
            if (int32_t& amount = (*data.ingredientData)[i].ingredientAmount; amount != IngredientData::kUnlimited)
                repairs.Clamp(amount, 0, IngredientData::kMaxAmount,
                              "GameData.ingredientData[" + std::to_string(i) + "].ingredientAmount");
    }
    return repairs.Take();
}

}  // namespace save
