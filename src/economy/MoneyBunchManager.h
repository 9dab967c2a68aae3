// The money decks of serve rewards: a pool of deck objects and the spawning of a reward's decks one
// after another around the serving holder. Rewards that come while one is spawning wait their turn.
#pragma once
#include <deque>
#include <vector>

#include "core/MonoSingleton.h"
#include "economy/MoneyDeckController.h"
#include "platform/World.h"

/// A pool entry: a deck's object and its controller.
struct MoneyDeckModel {
    platform::Ref<platform::GameObject> obj;
    platform::Ref<MoneyDeckController> moneyDeckController;
};

class MoneyBunchManager : public MonoSingleton<MoneyBunchManager> {
public:
    static constexpr const char* kClassName = "MoneyBunchManager";

    platform::Template moneyDeckTemplate;  // carries a MoneyDeckController and a rigid body
    int initialSpawnAmount = 20;
    float spawnRadius = 0.5f;  // 0 to 1: scatter around the spawn point
    float spawnDelay = 0.1f;   // 0 to 1: seconds between two decks of one reward
    std::vector<MoneyDeckModel> spawnedDecks;  // the pool, in creation order
    bool isSpawning = false;

    void Init() override;
    /// Creation step: builds the pool (the manager registers lazily, through instance()).
    void Awake() override;

    /// Spawns `amount` decks worth `moneyValue` each around `pos`. While another reward is spawning,
    /// this one waits and is spawned right after it.
    void InitMoneyBunch(const platform::Vector3& pos, int amount, float moneyValue);

    /// Credits at once every deck in the air and every reward not yet spawned, and stops the spawning:
    /// called before the scene is torn down (next day, replay), so that the balance saved has them all.
    void CreditPendingRewards();

    /// What the decks in the air and the rewards not yet spawned will still add to the balance (the
    /// income multiplier applied), so that a save can hold the pay of every serve made so far.
    float PayInFlight() const;

    /// Rewards waiting for the current one to finish spawning.
    int waitingRewardCount() const { return static_cast<int>(waiting_.size()); }

    /// The most decks in use at once, counted as each is taken: a deck may land in the same frame
    /// after the spawner took another, which a count at the end of the frame would not see.
    int peakInUse() const { return peakInUse_; }

private:
    struct Reward {
        platform::Vector3 pos;
        int amount = 0;
        float moneyValue = 0;
    };
    void InitDecks();
    float UnspawnedPay() const;
    /// The first free deck, or a new one; nullptr without a template.
    MoneyDeckModel* GetMoneyDeck();
    MoneyDeckModel* AddDeck();
    platform::Task SpawnMoneyDecks(platform::Vector3 pos, int amount, float moneyValue);

    std::deque<Reward> waiting_;
    Reward current_;      // the reward being spawned; amount counts the decks still to come
    platform::TaskHandle spawning_;
    int peakInUse_ = 0;
};
