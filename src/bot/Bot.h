// The built-in player: plays the counter through the pointer alone, as a person would. Each frame it
// looks at what the screen shows (panels and their buttons, the customers' order names, the shelf's
// stock texts, which holders hold which cups, the purchase signs' prices) and, one gesture at a time,
// presses, drags and releases at screen points the main camera computes. Its own random source
// (seeded from the run's seed) picks among equal choices, so a run repeats exactly for a seed and the
// game's own random sequence is left alone. Asked to, it makes a player's mistakes (a wrong cup size, a
// wrong ingredient, a cup served before it is finished) and recovers from them as a player would:
// the cup goes to the bin and the order is made again. Its mistakes draw from a stream of their own.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/World.h"

class CupController;
class CupHolder;
class CustomerController;
class IngredientUIHandler;
class Recipe;

namespace bot {

/// One drink the bot handed over, as the bot saw it.
struct ServeNote {
    int day = 0;              // the day number shown while it was made (0 for the first day)
    std::string recipe;       // the order's name
    int price = 0;            // the recipe book's base price
    bool complete = false;    // every ingredient the order needs went in
};

/// What the bot's slips cost, for the run report.
struct BotStats {
    int mistakes = 0;      // orders it set out to get wrong
    int binnedCups = 0;    // cups it threw away
    int refusedDrops = 0;  // ingredients a cup refused
    int wrongServes = 0;   // cups a customer judged less than perfect
};

class Bot {
public:
    /// The bot's random source is seeded from `seed` mixed with a constant of its own; with
    /// `mistakes` (0 to 1) that share of the orders gets one mistake, drawn from a second stream.
    Bot(platform::World& world, uint64_t seed, float mistakes = 0);

    /// Call once before each World::Step: queues this frame's pointer events, if any.
    void Tick();

    /// Every cup the bot put on a serving holder that a customer took, in order.
    const std::vector<ServeNote>& serves() const { return serves_; }
    /// Queue lines the bot bought.
    int linesBought() const { return linesBought_; }
    const BotStats& stats() const { return stats_; }

private:
    // ---- gestures: a queue of pointer steps, one step (at most one event) per frame ----
    using Point = std::function<std::optional<platform::Vector2>()>;
    struct Step {
        enum Kind { Down, Glide, Hold, Up, Wait } kind = Wait;
        Point at;                      // where (Down, Glide, Hold, Up)
        std::function<bool()> until;   // Hold/Wait: done early when true
        int frames = 1;                // Hold/Wait: at most this many frames
        std::function<void()> done;    // called when the step ends
    };
    bool RunStep();
    void Abort();
    void Click(Point at);
    void Drag(Point from, Point to, std::function<bool()> arrived, int holdFrames, std::function<void()> done);
    /// Drags from a shelf button onto the cup, aimed a little above its base. Once the finger has
    /// lifted, `dropped` learns the cup (absent if it has gone) and whether the cup took the drop.
    bool DragIngredientOnto(IngredientUIHandler* button, CupController& cup,
                            std::function<void(const platform::Ref<CupController>&, bool landed)> dropped);

    // ---- what the screen shows ----
    platform::Vector2 Jitter(platform::Vector2 p, float pixels);
    static std::optional<platform::Vector2> ScreenOf(const platform::Vector3& world);
    bool ClickVisibleButton(std::string_view name);  // a view: names of other lengths are passed over at once
    int ShownStock(IngredientType type) const;  // -1 unlimited, else the number shown (0 when unseen)
    bool IsCupFree(const CupController& cup) const;

    // ---- play ----
    /// The mistake an order gets: drawn when the order is taken, made once.
    enum class Slip { None, WrongSize, WrongIngredient, ServeEarly };
    struct Job {
        int line = -1;
        platform::Ref<CustomerController> customer;
        platform::Ref<CupController> cup;
        platform::Ref<Recipe> recipe;
        std::deque<IngredientType> plan;  // still to add, in order
        int misses = 0;                   // drops of the current plan entry that did not land
        bool complete = true;             // nothing of the order was left out
        Slip slip = Slip::None;
        bool toBin = false;               // the cup cannot become the order: bin it and start over
    };
    bool PlayDay();
    bool BuyLine();
    bool HandOver(Job& job);
    bool AddNext(Job& job);
    bool PrepareCup(Job& job);
    /// The job's cup to the bin; the order starts over with a new cup.
    bool BinCup(Job& job);
    /// A wrong ingredient onto the job's cup (one the order does not need, with stock).
    bool AddWrongIngredient(Job& job);
    /// Counts the judged serves that were less than perfect.
    void WatchVerdicts();
    void RestartOrder(Job& job) const;
    /// A drag of the cup onto that holder; `done` runs when the gesture ends.
    bool MoveCup(CupController& cup, CupHolder& holder, std::function<void()> done = {});
    /// A drag of the cup to a world point that `where` gives while the gesture lasts.
    bool MoveCupTo(CupController& cup, std::function<std::optional<platform::Vector3>()> where,
                   std::function<void()> done);
    void TakeNewOrders();
    std::vector<IngredientType> PlanFor(const Recipe& recipe) const;
    /// Starts making one unit of a machine's product (view, raw ingredient onto the machine, its
    /// button, back to the counter); false when no machine in the scene makes it or it is busy.
    bool MakeProduct(IngredientType product);
    Point WidgetPoint(const std::string& name) const;
    CupHolder* FreeHolder(CupHolderType type) const;

    platform::World& world_;
    platform::Random random_;
    platform::Random slips_;  // the mistakes' own stream: with none asked for it is never drawn
    float mistakes_ = 0;
    BotStats stats_;
    std::vector<platform::Ref<CustomerController>> awaitingVerdict_;
    std::deque<Step> steps_;
    platform::Vector2 pointer_{0};
    bool pressed_ = false;
    int stepFrames_ = 0;
    std::vector<Job> jobs_;
    std::vector<ServeNote> serves_;
    int linesBought_ = 0;
    int idleFrames_ = 0;
    // The counter's view button, looked up by name again only after objects or their activity
    // changed (the world's lookup version), which is when the answer can change.
    platform::Ref<platform::GameObject> counterView_;
    uint64_t counterViewVersion_ = ~0ull;
    std::map<IngredientType, double> makingUntil_;  // products on their way, and until when to wait
};

}  // namespace bot
