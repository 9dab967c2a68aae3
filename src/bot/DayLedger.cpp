// Keeping the day-by-day account.
#include "bot/DayLedger.h"

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "customers/CustomerManager.h"
#include "economy/MoneyManager.h"

namespace bot {
namespace {

// Turns the managers' running totals into one row per played day, polled after each frame. Observe
// opens a row once a loaded scene reaches Started, overwrites its figures until GameFinished, then
// leaves it waiting for its money. Settle fills that in from the next scene's loaded balance, or
// from the balance Close finds at the end of the run. open_ and awaitingMoney_ carry this state
// from call to call.
int LinesOpen(const CustomerManager* c) { return c ? int(c->routeOneUnlocked) + int(c->routeTwoUnlocked) : 0; }

}  // namespace

// Does nothing unless a row is waiting, so Observe can call it on each frame between days and only
// the first balance counts.
void DayLedger::Settle(double money) {
    if (!awaitingMoney_ || days_.empty()) return;
    DayRow& row = days_.back();
    row.moneyHeld = money;
    // Starting with 100, buying a line for 50 and ending with 130 gives 130 - 100 + 50 = 80
    // earned.
    row.moneyEarned = money - startMoney_ + spent_;
    awaitingMoney_ = false;
}

void DayLedger::Observe(platform::World& world) {
    // The managers are looked up again only when the scene that had them is gone.
    if (!gameplayNow_ || !money_ || !flow_ || !data_) {
        gameplayNow_ = world.FindObjectOfType<GameplayManager>();
        money_ = world.FindObjectOfType<MoneyManager>();
        customers_ = world.FindObjectOfType<CustomerManager>();
        flow_ = world.FindObjectOfType<GameManager>();
        data_ = world.FindObjectOfType<DataManager>();
    }
    GameplayManager* gameplay = gameplayNow_.Get();
    const MoneyManager* money = money_.Get();
    const CustomerManager* customers = customers_.Get();
    const GameManager* flow = flow_.Get();
    const DataManager* data = data_.Get();
    // customers may be null from here on, so its uses below check for it.
    if (!gameplay || !money || !flow || !data) return;
    // Another GameplayManager means another scene: the row closes but stays last in days_, where
    // Settle still finds it.
    if (gameplay != gameplay_.Get()) {
        gameplay_ = *gameplay;
        open_ = false;
    }
    if (!data->loaded) return;  // the new scene has not read the save yet
    // Has to run before the push_back below, because Settle writes to the last row.
    if (!open_) Settle(money->currentMoney);  // the balance carried over into the new day
    if (!open_ && flow->gameState == GameState::Started) {
        open_ = true;
        startMoney_ = money->currentMoney;
        spent_ = 0;
        // Lines already owned at the start are noted here, or their price would count as spent
        // today.
        lineOne_ = customers && customers->routeOneUnlocked;
        lineTwo_ = customers && customers->routeTwoUnlocked;
        days_.push_back({});
        days_.back().moneyStart = startMoney_;
    }
    if (!open_) return;
    DayRow& row = days_.back();
    const int lines = LinesOpen(customers);
    if (customers) {
        // A bought line's full price left the balance.
        if (customers->routeOneUnlocked && !lineOne_) spent_ += customers->routeOnePrice;
        if (customers->routeTwoUnlocked && !lineTwo_) spent_ += customers->routeTwoPrice;
        lineOne_ = customers->routeOneUnlocked;
        lineTwo_ = customers->routeTwoUnlocked;
    }
    // A finished row keeps its counts, while the purchases above still go into spent_ until the
    // money is settled.
    if (row.finished) return;
    row.customers = customers ? customers->totalSpawnedCustomersCount : 0;
    row.served = gameplay->customersServed;
    row.perfect = gameplay->perfectServes();
    row.level = gameplay->currentLevel;
    row.experience = gameplay->totalXP;
    row.day = gameplay->currentDay;
    row.linesBought = lines;
    row.moneyHeld = money->currentMoney;
    if (flow->gameState == GameState::GameFinished) {
        row.finished = true;
        awaitingMoney_ = true;
    }
}

void DayLedger::Close(platform::World& world) {
    if (const MoneyManager* money = world.FindObjectOfType<MoneyManager>()) {
        if (!awaitingMoney_ && open_ && !days_.empty()) awaitingMoney_ = true;  // a day cut short
        Settle(money->currentMoney);
    }
}

nlohmann::json DayLedger::ToJson() const {
    // An explicit array, so a run without days gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const DayRow& d : days_) {
        list.push_back({{"day", d.day},
                        {"finished", d.finished},
                        {"customers", d.customers},
                        {"served", d.served},
                        {"perfect", d.perfect},
                        {"moneyStart", d.moneyStart},
                        {"moneyEarned", d.moneyEarned},
                        {"moneyHeld", d.moneyHeld},
                        {"level", d.level},
                        {"experience", d.experience},
                        {"linesBought", d.linesBought}});
    }
    return list;
}

}  // namespace bot
