// The deck pool and the spawning of rewards, one deck every spawnDelay seconds.
#include "economy/MoneyBunchManager.h"

#include <algorithm>

#include "economy/MoneyManager.h"
#include "platform/Log.h"
#include "tween/Timetable.h"

using platform::Vector3;

void MoneyBunchManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<MoneyBunchManager>::Init();
}

void MoneyBunchManager::Awake() { InitDecks(); }

void MoneyBunchManager::InitDecks() {
    spawnedDecks.clear();
    if (!moneyDeckTemplate) {
        platform::Log::Error("MoneyBunchManager has no money deck template: rewards are credited without decks");
        return;
    }
    for (int i = 0; i < initialSpawnAmount; ++i) AddDeck();
}

MoneyDeckModel* MoneyBunchManager::AddDeck() {
    if (!moneyDeckTemplate) return nullptr;
    platform::GameObject* go = gameObject().world().Instantiate(moneyDeckTemplate, &transform());
    MoneyDeckModel model{*go, go->GetComponent<MoneyDeckController>()};
    if (!model.moneyDeckController) {
        platform::Log::Error("Money deck template \"" + moneyDeckTemplate.name + "\" has no MoneyDeckController");
        gameObject().world().Destroy(go);
        moneyDeckTemplate = {};  // do not make more of them: rewards are credited without decks
        return nullptr;
    }
    go->SetActive(false);
    spawnedDecks.push_back(model);
    return &spawnedDecks.back();
}

MoneyDeckModel* MoneyBunchManager::GetMoneyDeck() {
    MoneyDeckModel* free = nullptr;
    int inUse = 1;  // the one handed out
    for (MoneyDeckModel& deck : spawnedDecks) {
        if (!deck.obj) continue;
        if (deck.obj->activeSelf())
            ++inUse;
        else if (!free)
            free = &deck;
    }
    if (!free) free = AddDeck();
    if (free) peakInUse_ = std::max(peakInUse_, inUse);
    return free;
}

void MoneyBunchManager::InitMoneyBunch(const Vector3& pos, int amount, float moneyValue) {
    if (isSpawning) {
        // A reward must never be lost to timing: it waits for the one being spawned.
        if (amount > 0) waiting_.push_back({pos, amount, moneyValue});
        return;
    }
    isSpawning = true;
    spawning_ = gameObject().world().scheduler().Start(SpawnMoneyDecks(pos, amount, moneyValue).Anchor(this));
}

platform::Task MoneyBunchManager::SpawnMoneyDecks(Vector3 pos, int amount, float moneyValue) {
    platform::World& world = gameObject().world();
    current_ = {pos, amount, moneyValue};
    // Decks keep to a fixed timetable (one every spawnDelay from the first), so frame lengths that do
    // not divide the delay never add up to a drift; a waiting reward starts where the last one ends.
    Timetable timetable(world.time());
    for (;;) {
        Vector3 at = current_.pos;
        at.y += 0.5f;
        while (current_.amount > 0) {
            MoneyDeckModel* deck = GetMoneyDeck();
            --current_.amount;
            if (!deck) {
                // No deck to show: the pay still reaches the balance.
                MoneyManager::instance()->AddMoney(current_.moneyValue, true);
            } else {
                const Vector3 r = world.random().InsideUnitSphere();
                deck->obj->transform().SetPosition(at + r * spawnRadius);
                deck->obj->SetActive(true);
                deck->moneyDeckController->InitDeck(current_.moneyValue);
            }
            co_await timetable.Next(world.time(), spawnDelay);
        }
        if (waiting_.empty()) break;
        current_ = waiting_.front();
        waiting_.pop_front();
    }
    isSpawning = false;
}

float MoneyBunchManager::UnspawnedPay() const {
    float unspawned = 0;
    if (isSpawning) unspawned += static_cast<float>(current_.amount) * current_.moneyValue;
    for (const Reward& r : waiting_) unspawned += static_cast<float>(r.amount) * r.moneyValue;
    return unspawned;
}

float MoneyBunchManager::PayInFlight() const {
    const MoneyManager* money = MoneyManager::instance();
    float pay = money->BalanceChange(UnspawnedPay());
    for (const MoneyDeckModel& deck : spawnedDecks)
        if (deck.moneyDeckController && deck.moneyDeckController->IsCarryingMoney())
            pay += money->BalanceChange(deck.moneyDeckController->carriedValue());
    return pay;
}

void MoneyBunchManager::CreditPendingRewards() {
    for (MoneyDeckModel& deck : spawnedDecks)
        if (deck.moneyDeckController && deck.moneyDeckController->IsCarryingMoney())
            deck.moneyDeckController->CollectNow();

    const float unspawned = UnspawnedPay();
    gameObject().world().scheduler().Stop(spawning_);
    waiting_.clear();
    current_ = {};
    isSpawning = false;
    if (unspawned != 0) MoneyManager::instance()->AddMoney(unspawned, false);
}
