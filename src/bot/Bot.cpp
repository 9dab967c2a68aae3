// The built-in player's eyes and hands.
#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/PurchaseSign.h"
#include "cups/MilkCupController.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineManager.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "recipes/RecipeManager.h"
#include "ui/MenuManager.h"
#include "ui/PanelSlide.h"

using platform::Vector2;
using platform::Vector3;

namespace bot {
namespace {

constexpr uint64_t kSeedMix = 0xb07b07b07b07b07bull;  // keeps the bot's sequence apart from the game's
constexpr uint64_t kSlipMix = 0x5119511951195119ull;  // and its mistakes' apart from both
constexpr float kGlidePixelsPerFrame = 45;    // a quick but visible finger
constexpr float kArrivedDistance = 0.05f;     // world units: a dragged cup is over its holder
constexpr int kCupHoldFrames = 150;           // a cup that never arrives is let go after this long
constexpr int kDropMisses = 3;                // drops of one ingredient before it is left out
constexpr float kCupAimHeight = 0.2f;         // presses and drops aim this far above a cup's base
constexpr int kThinkEveryFrames = 4;
constexpr const char* kCounterView = "View Counter";  // the view button of the counter
constexpr int kViewFlightFrames = 135;       // the camera's flight between views, and a little more
constexpr double kProductWait = 30;           // seconds a product may take to reach the shelf          // about a fifteenth of a second between looks

bool NearXZ(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= kArrivedDistance * kArrivedDistance;
}

CupHolder* HolderOf(const CupController& cup) { return cup.currCupHolder.Get(); }

bool OnHolderOfType(const CupController& cup, CupHolderType type) {
    const CupHolder* h = HolderOf(cup);
    return h && h->cupHolderType == type && h->GetCupController() == &cup;
}

const Ingredient* RecordOf(IngredientType type) {
    return IngredientManager::instance() ? IngredientManager::instance()->GetIngredientByType(type) : nullptr;
}

bool Accepts(const CupController& cup, IngredientType type) {
    return std::find(cup.ingredientsThatCanBeAdded.begin(), cup.ingredientsThatCanBeAdded.end(), type) !=
           cup.ingredientsThatCanBeAdded.end();
}

// Whether the plan goes into the cup in its order: the cup takes each ingredient only with its amount
// of room left, and only liquids fill that room.
bool Fits(const CupController& cup, const std::deque<IngredientType>& plan) {
    int layers = cup.currentLiquidCount;
    for (IngredientType t : plan) {
        if (!Accepts(cup, t)) return false;
        const Ingredient* i = RecordOf(t);
        if (!i) continue;  // not in the catalogue: it never reaches the shelf
        if (layers + i->blandShapeAmount > cup.liquidBlandShapesAmount) return false;
        if (i->ingredientPhysicalState == IngredientPhysicalState::Liquid) layers += i->blandShapeAmount;
    }
    return true;
}

}  // namespace

Bot::Bot(platform::World& world, uint64_t seed, float mistakes)
    : world_(world), random_(seed ^ kSeedMix), slips_(seed ^ kSlipMix), mistakes_(std::clamp(mistakes, 0.f, 1.f)) {}

// ---------------------------------------------------------------- gestures

void Bot::Tick() {
    if (!steps_.empty()) {
        RunStep();
        return;
    }
    // Between gestures the bot looks up every few frames, as a person's eyes would.
    if (++idleFrames_ < kThinkEveryFrames) return;
    idleFrames_ = 0;
    // Whatever covers the counter is closed first, then the panels' own buttons.
    if (ClickVisibleButton("CloseButton") || ClickVisibleButton("NextButton") || ClickVisibleButton("PlayButton"))
        return;
    GameManager* flow = world_.FindObjectOfType<GameManager>();
    if (!flow || flow->gameState != GameState::Started) {
        jobs_.clear();
        return;
    }
    // Cups and the shelf are played from the counter's view: back to it first when a machine's
    // view is still shown (its view button is not the selected one).
    if (world_.lookupVersion() != counterViewVersion_) {
        counterView_ = platform::Ref<platform::GameObject>(world_.FindObject(kCounterView));
        counterViewVersion_ = world_.lookupVersion();
    }
    if (const platform::GameObject* counter = counterView_.Get(); counter && counter->activeInHierarchy()) {
        const platform::Transform* selected = counter->transform().Find("Selected");
        if (selected && !selected->gameObject().activeSelf()) {
            Click(WidgetPoint(kCounterView));
            steps_.push_back({Step::Wait, {}, {}, kViewFlightFrames, {}});
            return;
        }
    }
    PlayDay();
}

bool Bot::RunStep() {
    Step& s = steps_.front();
    platform::Input& input = world_.input();
    std::optional<Vector2> p;
    if (s.kind != Step::Wait) {
        p = s.at ? s.at() : std::optional<Vector2>(pointer_);
        if (!p) {  // what the gesture aimed at is gone
            Abort();
            return false;
        }
    }
    bool finished = true;
    switch (s.kind) {
        case Step::Down:
            pointer_ = *p;
            pressed_ = true;
            input.QueueDown(pointer_);
            break;
        case Step::Glide: {
            const Vector2 d = *p - pointer_;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            pointer_ = len <= kGlidePixelsPerFrame ? *p : pointer_ + d * (kGlidePixelsPerFrame / len);
            input.QueueMove(pointer_);
            finished = pointer_ == *p;
            break;
        }
        case Step::Hold:
            if (*p != pointer_) {
                pointer_ = *p;
                input.QueueMove(pointer_);
            }
            finished = ++stepFrames_ >= s.frames || (s.until && s.until());
            break;
        case Step::Up:
            pointer_ = *p;
            pressed_ = false;
            input.QueueUp(pointer_);
            break;
        case Step::Wait:
            finished = ++stepFrames_ >= s.frames || (s.until && s.until());
            break;
    }
    if (finished) {
        std::function<void()> done = std::move(s.done);
        steps_.pop_front();
        stepFrames_ = 0;
        if (done) done();
    }
    return true;
}

void Bot::Abort() {
    if (pressed_) {
        world_.input().QueueUp(pointer_);
        pressed_ = false;
    }
    steps_.clear();
    stepFrames_ = 0;
}

void Bot::Click(Point at) {
    steps_.push_back({Step::Down, at, {}, 1, {}});
    steps_.push_back({Step::Up, at, {}, 1, {}});
    steps_.push_back({Step::Wait, {}, {}, 3, {}});
}

void Bot::Drag(Point from, Point to, std::function<bool()> arrived, int holdFrames, std::function<void()> done) {
    steps_.push_back({Step::Down, from, {}, 1, {}});
    steps_.push_back({Step::Glide, to, {}, 1, {}});
    steps_.push_back({Step::Hold, to, std::move(arrived), holdFrames, {}});
    steps_.push_back({Step::Up, to, {}, 1, {}});
    steps_.push_back({Step::Wait, {}, {}, 3, std::move(done)});  // the release has been handled by then
}

// ---------------------------------------------------------------- what the screen shows

Vector2 Bot::Jitter(Vector2 p, float pixels) {
    return {p.x + random_.Range(-pixels, pixels), p.y + random_.Range(-pixels, pixels)};
}

std::optional<Vector2> Bot::ScreenOf(const Vector3& world) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return std::nullopt;
    const Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > cam->pixelWidth() || s.y > cam->pixelHeight()) return std::nullopt;
    return Vector2(s.x, s.y);
}

bool Bot::ClickVisibleButton(std::string_view name) {
    for (platform::Button* b : world_.ObjectsOfType<platform::Button>()) {
        if (b->gameObject().name != name || !b->interactable || !b->isActiveAndEnabled()) continue;
        // A panel on its way in is watched until it stands still, then tapped where it came to rest.
        if (!PanelSlide::Settled(b->gameObject())) return true;
        const platform::RectTransform* rt = b->gameObject().GetComponent<platform::RectTransform>();
        if (!rt) continue;
        const platform::Rect r = rt->screenRect();
        const Vector2 at = Jitter(r.center(), std::min(r.width, r.height) * 0.2f);
        Click([at] { return std::optional<Vector2>(at); });
        return true;
    }
    return false;
}

int Bot::ShownStock(IngredientType type) const {
    for (IngredientUIHandler* h : world_.ObjectsOfType<IngredientUIHandler>()) {
        if (h->ingredientType != type) continue;
        const platform::Text* text = h->ingredientAmountText.Get();
        if (!text) return 0;
        if (text->text == "*") return -1;
        return std::atoi(text->text.c_str());
    }
    return 0;
}

bool Bot::IsCupFree(const CupController& cup) const {
    if (cup.isServed || !cup.GetCupIngredients().empty() || cup.isBeingFilled) return false;
    if (!HolderOf(cup) || OnHolderOfType(cup, CupHolderType::ServingHolder)) return false;
    for (const Job& j : jobs_)
        if (j.cup.Get() == &cup) return false;
    return true;
}

CupHolder* Bot::FreeHolder(CupHolderType type) const {
    const CupHolder* spawn = CupControllerManager::instance() ? CupControllerManager::instance()->spawnCupHolder.Get() : nullptr;
    for (CupHolder* h : world_.ObjectsOfType<CupHolder>())
        if (h->cupHolderType == type && !h->IsOccupied() && h != spawn) return h;
    return nullptr;
}

// ---------------------------------------------------------------- play

bool Bot::PlayDay() {
    // Orders that went away (served, or the scene changed) drop their jobs.
    std::erase_if(jobs_, [](const Job& j) {
        const CustomerController* c = j.customer.Get();
        return !c || c->hasBeenServed || c->currentState != CustomerState::WaitingForOrder || j.line < 0;
    });
    WatchVerdicts();
    if (BuyLine()) return true;
    for (Job& j : jobs_)
        if (BinCup(j)) return true;
    for (Job& j : jobs_)
        if (HandOver(j)) return true;
    for (Job& j : jobs_)
        if (AddNext(j)) return true;
    for (Job& j : jobs_)
        if (PrepareCup(j)) return true;
    TakeNewOrders();
    if (!steps_.empty()) return true;
    // Nothing else to do: a machine's product that ran out is made ahead of the next order.
    if (const IngredientManager* catalogue = IngredientManager::instance())
        for (const Ingredient& i : catalogue->ingredients)
            for (const MachineIngredientInteraction& m : i.machineInteractions) {
                const IngredientType product = m.resultType;
                auto making = makingUntil_.find(product);
                if (ShownStock(product) != 0 || (making != makingUntil_.end() && world_.time() < making->second)) continue;
                if (MakeProduct(product)) return true;
            }
    return false;
}

bool Bot::BuyLine() {
    const MoneyManager* money = MoneyManager::instance();
    if (!money) return false;
    // The balance is read once the money display has stopped counting, as a player reads it.
    if (const MenuManager* menu = MenuManager::Existing(); menu && !menu->CountsSettled()) return false;
    for (PurchaseSign* sign : world_.ObjectsOfType<PurchaseSign>()) {
        platform::Text* price = sign->txt.Get();
        if (!price || !price->isActiveAndEnabled() || price->text.empty()) continue;
        char* end = nullptr;
        const float cost = std::strtof(price->text.c_str(), &end);
        if (end == price->text.c_str() || cost > money->currentMoney) continue;
        const platform::Ref<platform::Text> label(*price);
        const platform::Ref<PurchaseSign> target(*sign);
        Click([label]() -> std::optional<Vector2> {
            const platform::Text* t = label.Get();
            if (!t || !t->isActiveAndEnabled()) return std::nullopt;
            return ScreenOf(t->transform().position());
        });
        steps_.back().done = [this, target] {
            const PurchaseSign* s = target.Get();
            if (!s || !s->gameObject().activeInHierarchy()) ++linesBought_;
        };
        return true;
    }
    return false;
}

bool Bot::HandOver(Job& job) {
    CupController* cup = job.cup.Get();
    // A player in a hurry serves what is in the cup so far.
    const bool early = job.slip == Slip::ServeEarly && cup && !cup->GetCupIngredients().empty();
    if (!cup || (!job.plan.empty() && !early) || cup->isBeingFilled || cup->GetCupIngredients().empty()) return false;
    if (!OnHolderOfType(*cup, CupHolderType::WorkingHolder)) return false;
    const auto& routes = CustomerManager::instance()->customerRoutes;
    if (job.line >= static_cast<int>(routes.size())) return false;
    platform::GameObject* holderObject = routes[job.line]->cupHolder.Get();
    CupHolder* serving = holderObject ? holderObject->GetComponent<CupHolder>() : nullptr;
    if (!serving || serving->IsOccupied() || !serving->isActiveAndEnabled()) return false;

    const platform::Ref<CupController> cupRef(*cup);
    const platform::Ref<CupHolder> holderRef(*serving);
    if (early) job.slip = Slip::None;
    return MoveCup(*cup, *serving,
         [this, cupRef, holderRef, line = job.line, recipeRef = job.recipe, complete = job.complete && job.plan.empty(),
          customerRef = job.customer] {
             const CupController* c = cupRef.Get();
             if (!c || c->currCupHolder.Get() != holderRef.Get()) return;  // glided back: tried again later
             awaitingVerdict_.push_back(customerRef);
             ServeNote note;
             const GameplayManager* gameplay = GameplayManager::instance();
             note.day = gameplay ? gameplay->currentDay : 0;
             const Recipe* recipe = recipeRef.Get();
             note.recipe = recipe ? recipe->recipeName : std::string();
             note.price = recipe ? recipe->price : 0;
             note.complete = complete;
             serves_.push_back(note);
             for (Job& j : jobs_)
                 if (j.cup == cupRef && j.line == line) j.line = -1;  // done
         });
}

bool Bot::AddNext(Job& job) {
    CupController* cup = job.cup.Get();
    if (!cup || cup->isBeingFilled || !OnHolderOfType(*cup, CupHolderType::WorkingHolder) || job.toBin) return false;
    if (job.slip == Slip::WrongIngredient && AddWrongIngredient(job)) return true;
    const Recipe* ordered = job.recipe.Get();
    const bool wrongSize = job.slip == Slip::WrongSize && ordered && cup->cupType != ordered->cupType;
    if (job.plan.empty()) {
        if (!cup->GetCupIngredients().empty()) return false;
        // Nothing of the order could go in: a cup with something in it still makes the customer's day
        // end well, and an empty cup cannot be handed over at all.
        for (IngredientType t : {IngredientType::Sugar, IngredientType::Milk, IngredientType::CoffeeBeans})
            if (ShownStock(t) != 0 && Accepts(*cup, t)) {
                job.plan.push_back(t);
                break;
            }
        if (job.plan.empty()) return false;
    }
    const IngredientType next = job.plan.front();
    std::deque<IngredientType> one{next};
    if (wrongSize) {
        // One drop into the wrong cup, whatever it takes: then the player sees the size and bins it.
        job.slip = Slip::None;
        job.toBin = true;
        if (ShownStock(next) == 0) return false;
    } else if (ShownStock(next) == 0 && Fits(*cup, one)) {
        // A machine's product: wait while one is on its way, otherwise go and make one.
        auto making = makingUntil_.find(next);
        if (making != makingUntil_.end() && world_.time() < making->second) return false;
        if (MakeProduct(next)) return true;
    }
    if (!wrongSize && (ShownStock(next) == 0 || !Fits(*cup, one))) {
        job.plan.pop_front();  // out of stock or no room: the drink goes without it
        job.complete = false;
        return false;
    }
    IngredientUIHandler* button = nullptr;
    for (IngredientUIHandler* h : world_.ObjectsOfType<IngredientUIHandler>())
        if (h->ingredientType == next) button = h;
    return DragIngredientOnto(button, *cup, [this, next](const platform::Ref<CupController>& cupRef, bool landed) {
        if (cupRef && !landed) ++stats_.refusedDrops;
        for (Job& j : jobs_) {
            if (j.cup != cupRef || j.plan.empty() || j.plan.front() != next || j.toBin) continue;
            if (cupRef && landed) {
                j.plan.pop_front();
                j.misses = 0;
            } else if (++j.misses >= kDropMisses) {
                j.plan.pop_front();
                j.complete = false;
                j.misses = 0;
            }
        }
    });
}

bool Bot::DragIngredientOnto(IngredientUIHandler* button, CupController& cup,
                             std::function<void(const platform::Ref<CupController>&, bool landed)> dropped) {
    const platform::RectTransform* rt = button ? button->gameObject().GetComponent<platform::RectTransform>() : nullptr;
    if (!rt) return false;
    const platform::Rect r = rt->screenRect();
    const Vector2 from = Jitter(r.center(), std::min(r.width, r.height) * 0.2f);
    const platform::Ref<CupController> cupRef(cup);
    const size_t before = cup.GetCupIngredients().size();
    Drag([from] { return std::optional<Vector2>(from); },
         [cupRef]() -> std::optional<Vector2> {
             const CupController* c = cupRef.Get();
             if (!c) return std::nullopt;
             return ScreenOf(c->transform().position() + Vector3(0, kCupAimHeight, 0));
         },
         {}, 2,
         [cupRef, before, dropped = std::move(dropped)] {
             const CupController* c = cupRef.Get();
             dropped(cupRef, c && c->GetCupIngredients().size() > before);
         });
    return true;
}

bool Bot::PrepareCup(Job& job) {
    CupController* cup = job.cup.Get();
    const bool workingFree = FreeHolder(CupHolderType::WorkingHolder) != nullptr;
    if (cup && (cup->isServed || !HolderOf(*cup) ||
                (!workingFree && !OnHolderOfType(*cup, CupHolderType::WorkingHolder) && cup->GetCupIngredients().empty()))) {
        job.cup.Reset();  // taken by someone else, back in the supply, or with no working holder to go to
        cup = nullptr;
    }
    if (!cup) {
        // The best empty cup within reach: the order's own size first, on a working holder first.
        CupController* best = nullptr;
        CupController* misfitOnWorking = nullptr;
        int bestScore = -1;
        const bool wantWrong = job.slip == Slip::WrongSize && job.recipe;
        for (CupController* c : world_.ObjectsOfType<CupController>()) {
            if (!IsCupFree(*c)) continue;
            const bool onWorking = OnHolderOfType(*c, CupHolderType::WorkingHolder);
            if (wantWrong && c->cupType != job.recipe.Get()->cupType && (onWorking || workingFree)) {
                best = c;  // the first other size within reach
                bestScore = 3;
                break;
            }
            if (!Fits(*c, job.plan)) {
                if (onWorking) misfitOnWorking = c;
                continue;
            }
            if (!onWorking && !workingFree) continue;
            const int score = (job.recipe && c->cupType == job.recipe.Get()->cupType ? 2 : 0) + (onWorking ? 1 : 0);
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
        if (!best) {
            // A cup that does not suit stands in the way: put it aside so that another comes within
            // reach; with nowhere to put it, the order is made in it as well as it goes.
            const CupControllerManager* supply = CupControllerManager::instance();
            CupHolder* spawn = supply ? supply->spawnCupHolder.Get() : nullptr;
            CupController* shown = spawn ? spawn->GetCupController() : nullptr;
            CupHolder* saving = FreeHolder(CupHolderType::SavingHolder);
            if (misfitOnWorking && saving) return MoveCup(*misfitOnWorking, *saving);
            if (shown && IsCupFree(*shown) && (saving || workingFree))
                return MoveCup(*shown, saving ? *saving : *FreeHolder(CupHolderType::WorkingHolder));
            if (!misfitOnWorking) return false;
            if (world_.FindObjectOfType<CupBin>()) {
                // It can never become this order: into the bin, so that another cup can come.
                job.cup = *misfitOnWorking;
                job.toBin = true;
                return false;
            }
            best = misfitOnWorking;
        }
        job.cup = *best;
        cup = best;
    }
    if (OnHolderOfType(*cup, CupHolderType::WorkingHolder) || cup->isBeingFilled) return false;
    CupHolder* working = FreeHolder(CupHolderType::WorkingHolder);
    return working && MoveCup(*cup, *working);
}

bool Bot::MoveCup(CupController& cup, CupHolder& holder, std::function<void()> done) {
    const platform::Ref<CupHolder> holderRef(&holder);
    return MoveCupTo(
        cup,
        [holderRef]() -> std::optional<Vector3> {
            const CupHolder* h = holderRef.Get();
            if (!h) return std::nullopt;
            return h->transform().position();
        },
        std::move(done));
}

bool Bot::MoveCupTo(CupController& cup, std::function<std::optional<Vector3>()> where, std::function<void()> done) {
    const platform::Ref<CupController> cupRef(&cup);
    Drag([cupRef]() -> std::optional<Vector2> {
             const CupController* c = cupRef.Get();
             if (!c) return std::nullopt;
             return ScreenOf(c->transform().position() + Vector3(0, kCupAimHeight, 0));
         },
         [where]() -> std::optional<Vector2> {
             const std::optional<Vector3> w = where();
             if (!w) return std::nullopt;
             return ScreenOf(*w);
         },
         [cupRef, where] {
             const CupController* c = cupRef.Get();
             const std::optional<Vector3> w = where();
             return c && w && NearXZ(c->transform().position(), *w);
         },
         kCupHoldFrames, std::move(done));
    return true;
}

void Bot::RestartOrder(Job& job) const {
    job.cup.Reset();
    job.plan.clear();
    if (const Recipe* recipe = job.recipe.Get())
        for (IngredientType t : PlanFor(*recipe)) job.plan.push_back(t);
    job.misses = 0;
    job.complete = true;
    job.toBin = false;
}

bool Bot::BinCup(Job& job) {
    if (!job.toBin) return false;
    CupController* cup = job.cup.Get();
    CupBin* bin = world_.FindObjectOfType<CupBin>();
    if (!cup || !bin || !cup->gameObject().activeInHierarchy() || cup->isServed) {
        // Nothing to throw away (or nowhere to): the order goes on as well as it can.
        if (!cup || !cup->gameObject().activeInHierarchy() || cup->isServed) RestartOrder(job);
        job.toBin = false;
        return false;
    }
    if (cup->isBeingFilled) return false;  // a pouring cup cannot be picked up: wait for it
    const platform::Ref<CupController> cupRef(*cup);
    const platform::Ref<CupBin> binRef(*bin);
    return MoveCupTo(
        *cup,
        [binRef]() -> std::optional<Vector3> {
            const CupBin* b = binRef.Get();
            if (!b) return std::nullopt;
            return b->transform().position();
        },
        [this, cupRef] {
            const CupController* c = cupRef.Get();
            if (c && c->gameObject().activeInHierarchy()) return;  // glided back: tried again later
            ++stats_.binnedCups;
            for (Job& j : jobs_)
                if (j.cup == cupRef) RestartOrder(j);
        });
}

bool Bot::AddWrongIngredient(Job& job) {
    CupController* cup = job.cup.Get();
    const Recipe* recipe = job.recipe.Get();
    job.slip = Slip::None;  // tried once, whatever comes of it
    if (!cup || !recipe) return false;
    const auto& needed = recipe->requiredIngredientTypes;
    IngredientUIHandler* button = nullptr;
    for (IngredientUIHandler* h : world_.ObjectsOfType<IngredientUIHandler>()) {
        if (std::find(needed.begin(), needed.end(), h->ingredientType) != needed.end()) continue;
        if (ShownStock(h->ingredientType) == 0) continue;
        button = h;
        if (slips_.Range(0, 2) == 0) break;  // any of them: the first or a later one
    }
    return DragIngredientOnto(button, *cup, [this](const platform::Ref<CupController>& cupRef, bool landed) {
        if (!cupRef) return;
        if (!landed) {
            ++stats_.refusedDrops;  // refused: no harm done
            return;
        }
        for (Job& j : jobs_)
            if (j.cup == cupRef) j.toBin = true;  // the drink is spoilt
    });
}

void Bot::WatchVerdicts() {
    std::erase_if(awaitingVerdict_, [this](const platform::Ref<CustomerController>& ref) {
        const CustomerController* c = ref.Get();
        if (!c || !c->gameObject().activeInHierarchy()) return true;
        if (c->currentState != CustomerState::MovingToLastPosition) return false;  // not judged yet
        if (c->servedVerdict.percentage < 1.0f) ++stats_.wrongServes;
        return true;
    });
}

std::vector<IngredientType> Bot::PlanFor(const Recipe& recipe) const {
    // Judged in any order, a cup that holds each kind of the recipe once is complete; judged in order,
    // the whole list goes in as written.
    const RecipeManager* book = RecipeManager::instance();
    if (book && book->checkRecipeOrder) return recipe.requiredIngredientTypes;
    std::vector<IngredientType> plan;
    for (IngredientType t : recipe.requiredIngredientTypes)
        if (std::find(plan.begin(), plan.end(), t) == plan.end()) plan.push_back(t);
    return plan;
}

void Bot::TakeNewOrders() {
    CustomerManager* customers = CustomerManager::instance();
    RecipeManager* book = RecipeManager::instance();
    if (!customers || !book) return;
    int workingHolders = 0;
    for (CupHolder* h : world_.ObjectsOfType<CupHolder>())
        if (h->cupHolderType == CupHolderType::WorkingHolder) ++workingHolders;
    if (static_cast<int>(jobs_.size()) >= workingHolders) return;

    std::vector<std::pair<int, CustomerController*>> waiting;
    for (size_t i = 0; i < customers->customerRoutes.size(); ++i) {
        const CustomerRoute& line = *customers->customerRoutes[i];
        if (!line.unlocked || line.orderingSpotIndex < 0 || line.orderingSpotIndex >= static_cast<int>(line.spots.size()))
            continue;
        CustomerController* c = line.spots[line.orderingSpotIndex].GetCustomerController();
        if (!c || c->currentState != CustomerState::WaitingForOrder || c->hasBeenServed) continue;
        const bool taken = std::any_of(jobs_.begin(), jobs_.end(), [c](const Job& j) { return j.customer.Get() == c; });
        if (!taken) waiting.emplace_back(static_cast<int>(i), c);
    }
    if (waiting.empty()) return;
    const auto [line, customer] = waiting[random_.Range(0, static_cast<int>(waiting.size()))];

    // The order as the customer shows it: the recipe's name above its head, looked up in the book.
    Recipe* recipe = nullptr;
    if (const platform::Text* name = customer->recipeName.Get(); name && !name->text.empty())
        for (Recipe& r : book->GetRecipes())
            if (r.recipeName == name->text) {
                recipe = &r;
                break;
            }
    if (!recipe) recipe = customer->orderingRecipe.Get();
    if (!recipe) return;
    Job job;
    job.line = line;
    job.customer = *customer;
    job.recipe = *recipe;
    for (IngredientType t : PlanFor(*recipe)) job.plan.push_back(t);
    if (mistakes_ > 0 && slips_.Value() < mistakes_) {
        static constexpr Slip kSlips[] = {Slip::WrongSize, Slip::WrongIngredient, Slip::ServeEarly};
        job.slip = kSlips[slips_.Range(0, 3)];
        ++stats_.mistakes;
    }
    jobs_.push_back(std::move(job));
}

Bot::Point Bot::WidgetPoint(const std::string& name) const {
    return [this, name]() -> std::optional<Vector2> {
        const platform::GameObject* go = world_.FindObject(name);
        const platform::RectTransform* rt = go && go->activeInHierarchy() ? go->GetComponent<platform::RectTransform>() : nullptr;
        if (!rt) return std::nullopt;
        return rt->screenRect().center();
    };
}

bool Bot::MakeProduct(IngredientType product) {
    IngredientManager* catalogue = IngredientManager::instance();
    const MachineManager* machines = MachineManager::instance();
    if (!catalogue || !machines) return false;
    // The raw ingredient the recipe book's catalogue says becomes this product, and its machine.
    const Ingredient* raw = nullptr;
    MachineType machineType = MachineType::None;
    for (const Ingredient& i : catalogue->GetIngredients())
        for (const MachineIngredientInteraction& m : i.machineInteractions)
            if (!raw && m.resultType == product) {
                raw = &i;
                machineType = m.machineType;
            }
    if (!raw || ShownStock(raw->ingredientType) == 0) return false;

    platform::Ref<platform::GameObject> target;  // where the raw ingredient is dropped
    float aim = 0.4f;
    std::function<bool()> ready;                 // the pieces are in: the button may be pressed
    std::string button, view;
    if (raw->ingredientType == IngredientType::Milk) {
        // Milk goes into the jug beside the coffee machine, which warms it by itself.
        MilkCupController* jug = world_.FindObjectOfType<MilkCupController>(true);  // hidden outside its view
        if (!jug || !jug->isReadyToBeFilled || !jug->milkCup.Get()) return false;
        target = jug->milkCup.Get();
        aim = 0.08f;
        view = "View Coffee";
    } else if (machineType == MachineType::CoffeeMachine) {
        CoffeeMachine* coffee = machines->CoffeeMachine();
        if (!coffee || coffee->isBrewing || coffee->isMakingCoffee || coffee->isSpawning) return false;
        target = &coffee->gameObject();
        const platform::Ref<CoffeeMachine> ref(*coffee);
        ready = [ref] { return !ref.Get() || !ref.Get()->isSpawning; };
        button = "BrewButton";
        view = "View Coffee";
        if (coffee->coffeePeacesCount >= coffee->coffeeAmountForOneExpresso) target.Reset();  // enough beans inside
    } else if (machineType == MachineType::Blender) {
        BlenderMachine* blender = machines->BlenderMachine();
        if (!blender || blender->isBlending || blender->isSpawning) return false;
        target = &blender->gameObject();
        aim = 0.45f;
        const platform::Ref<BlenderMachine> ref(*blender);
        ready = [ref] { return !ref.Get() || !ref.Get()->isSpawning; };
        button = "BlendButton";
        view = "View Blender";
    } else {
        return false;
    }
    if (!world_.FindObject(view)) return false;

    Vector2 from(-1, -1);
    for (IngredientUIHandler* h : world_.ObjectsOfType<IngredientUIHandler>())
        if (h->ingredientType == raw->ingredientType)
            if (const platform::RectTransform* rt = h->gameObject().GetComponent<platform::RectTransform>())
                from = rt->screenRect().center();
    if (from.x < 0) return false;

    Click(WidgetPoint(view));
    steps_.push_back({Step::Wait, {}, {}, kViewFlightFrames, {}});
    if (target) {
        Drag([from] { return std::optional<Vector2>(from); },
             [target, aim]() -> std::optional<Vector2> {
                 const platform::GameObject* t = target.Get();
                 if (!t) return std::nullopt;
                 return ScreenOf(t->transform().position() + Vector3(0, aim, 0));
             },
             {}, 20, {});
    }
    if (!button.empty()) {
        const platform::Ref<platform::GameObject> machineObject(
            machineType == MachineType::CoffeeMachine ? &machines->CoffeeMachine()->gameObject()
                                                      : &machines->BlenderMachine()->gameObject());
        steps_.push_back({Step::Wait, {}, ready, 8 * 60, {}});
        Click([machineObject, button]() -> std::optional<Vector2> {
            const platform::GameObject* m = machineObject.Get();
            const platform::Transform* b = m ? m->transform().Find(button) : nullptr;
            if (!b) return std::nullopt;
            return ScreenOf(b->position());
        });
    }
    Click(WidgetPoint(kCounterView));
    steps_.push_back({Step::Wait, {}, {}, kViewFlightFrames, {}});
    makingUntil_[product] = world_.time() + kProductWait;
    return true;
}

}  // namespace bot
