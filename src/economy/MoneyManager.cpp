// The money balance, its income multiplier and the short display text of amounts.
#include "economy/MoneyManager.h"

#include <algorithm>
#include <cmath>

#include "flow/DataManager.h"
#include "ui/MenuManager.h"

void MoneyManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<MoneyManager>::Init();
}

void MoneyManager::Start() {
    // Reading the save hands every manager its record; the balance comes back.
    currentMoney = DataManager::instance()->LoadDataAndGetCurrentMoney();
    if (debugMode) currentMoney += 232323.0f;
    ShowBalance(false);
}

void MoneyManager::AddMoney(float amount, bool doPingPong) {
    const float change = BalanceChange(amount);
    currentMoney += change;
    if (change > 0) incomeThisDay_ += change;
    ShowBalance(doPingPong);
}

void MoneyManager::IncreaseMoneyMultiplier() {
    currentMoneyMultiplier = std::clamp(currentMoneyMultiplier + moneyMultiplierStep, 1.0f, 10.0f);
}

std::string MoneyManager::FormatEveryThirdPower(float target, const std::string& lowDecimalFormat) const {
    if (target >= 1000.0f) {
        float v = target / 1000.0f;
        size_t i = 1;
        // std::nearbyint rounds halves to the even neighbour: 999.5 counts as 1000, 998.5 as 998.
        // The table bound also ends the loop for an infinite amount.
        while (std::nearbyint(v) >= 1000.0f && i < shortNotations.size()) {
            ++i;
            v /= 1000.0f;
        }
        if (i >= shortNotations.size()) return "";
        return FormatNumber(v, i > 1 ? "N2" : "N1", culture) + shortNotations[i];
    }
    return FormatNumber(target, target >= 100.0f ? "N0" : lowDecimalFormat, culture);
}

void MoneyManager::ShowBalance(bool doPingPong) {
    platform::Ref<const MoneyManager> self = this;
    const NumberCulture culture = this->culture;
    MenuManager::instance()->UpdateMoneyUI(currentMoney, [self, culture](float v) {
        return self ? self->FormatEveryThirdPower(v, "N0") : FormatNumber(v, "N0", culture);
    }, doPingPong);
}
