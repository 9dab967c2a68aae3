// The day-by-day account of a run, read from the scene as each day goes: customers who came, serves
// and perfect serves, money earned and held, level, experience and bought queue lines. A day's money
// is settled when the next day's scene has loaded its save (money decks still flying when a day ends
// are paid before the reload), or when the run ends.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/World.h"

class CustomerManager;
class DataManager;
class GameManager;
class GameplayManager;
class MoneyManager;

namespace bot {

struct DayRow {
    int day = 0;            // the day's number as the game counts it after the day (1 for the first)
    int customers = 0;      // customers who came in during the day
    int served = 0;
    int perfect = 0;
    double moneyStart = 0;  // the balance the day started with (the saved one)
    double moneyEarned = 0; // money taken in during the day (what bought lines cost is added back)
    double moneyHeld = 0;   // the balance at the end of the day
    int level = 1;
    int experience = 0;     // within the level
    int linesBought = 0;    // queue lines bought so far (0 to 2)
    bool finished = false;  // the finished panel was reached
};

class DayLedger {
public:
    /// Call once after each World::Step.
    void Observe(platform::World& world);
    /// Settles the last day's money with the balance now (call after the run's last frame).
    void Close(platform::World& world);

    const std::vector<DayRow>& days() const { return days_; }
    nlohmann::json ToJson() const;

private:
    void Settle(double money);
    platform::Ref<GameplayManager> gameplay_;     // the scene the open row belongs to
    platform::Ref<GameplayManager> gameplayNow_;  // the managers of the scene now
    platform::Ref<MoneyManager> money_;
    platform::Ref<CustomerManager> customers_;
    platform::Ref<GameManager> flow_;
    platform::Ref<DataManager> data_;
    bool open_ = false;          // a row is being written
    bool awaitingMoney_ = false; // the last row waits for the next scene's balance
    double startMoney_ = 0;
    double spent_ = 0;
    bool lineOne_ = false, lineTwo_ = false;  // bought lines at the last look
    std::vector<DayRow> days_;
};

}  // namespace bot
