// The player's money: the balance, income through the income multiplier, the price check, and the
// short text of an amount with thousand-step suffixes ("1.5k", "2.50M") for the money display.
#pragma once
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "economy/NumberFormat.h"

class MoneyManager : public MonoSingleton<MoneyManager> {
public:
    static constexpr const char* kClassName = "MoneyManager";

    float currentMoney = 0;            // the balance (saved with the game)
    float currentMoneyMultiplier = 0;  // changed by IncreaseMoneyMultiplier only; not used for income
    float moneyMultiplierStep = 0.2f;
    float incomeMultiplier = 0.5f;     // 0.1 to 2: the share of every income that reaches the balance
    /// Suffix per power of 1000: entry i stands for 1000^i.
    std::vector<std::string> shortNotations = {"", "k", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc"};
    bool debugMode = false;            // adds 232323 to the balance read at start (for trying purchases)
    /// The separators of amounts; the player's locale unless a scene or test picks one.
    NumberCulture culture = NumberCulture::FromEnvironment();

    void Init() override;
    /// First frame: reads the save file (which hands every manager its record) and shows the balance.
    void Start() override;

    /// Income (`amount` > 0) is scaled by `incomeMultiplier`; spending (`amount` < 0, a queue-line
    /// purchase) costs the full price the sign shows. Refreshes the money display, pulsing the icon
    /// when `doPingPong`.
    void AddMoney(float amount, bool doPingPong);
    /// What AddMoney(amount) changes the balance by.
    float BalanceChange(float amount) const { return amount > 0 ? incomeMultiplier * amount : amount; }
    /// What income brought to the balance since this day's scene was loaded (spending not taken off).
    float incomeThisDay() const { return incomeThisDay_; }
    /// True when `price` can be paid from the balance.
    bool HasBalance(float price) const { return price <= currentMoney; }
    /// Raises `currentMoneyMultiplier` by one step, kept within 1 to 10.
    void IncreaseMoneyMultiplier();

    /// Below 1000: the amount itself, with "N0" from 100 on, else with `lowDecimalFormat`. From 1000:
    /// the amount in the largest power of 1000 that keeps it under 1000 once rounded, with one decimal
    /// for thousands and two above ("1.5k", "1.00M"), and its suffix; past the suffix table, "".
    std::string FormatEveryThirdPower(float target, const std::string& lowDecimalFormat) const;

private:
    void ShowBalance(bool doPingPong);
    float incomeThisDay_ = 0;
};
