// The built-in player's eyes and hands.
#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/GameManager.h"
#include "core/GameplayManager.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/PurchaseSign.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "recipes/RecipeManager.h"

using platform::Vector2;
using platform::Vector3;

namespace bot {
namespace {

constexpr uint64_t kSeedMix = 0xb07b07b07b07b07bull;  // keeps the bot's sequence apart from the game's
constexpr float kGlidePixelsPerFrame = 45;    // a quick but visible finger
constexpr float kArrivedDistance = 0.05f;     // world units: a dragged cup is over its holder
constexpr int kCupHoldFrames = 150;           // a cup that never arrives is let go after this long
constexpr int kDropMisses = 3;                // drops of one ingredient before it is left out
constexpr float kCupAimHeight = 0.2f;         // presses and drops aim this far above a cup's base

bool NearXZ(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= kArrivedDistance * kArrivedDistance;
}

CupHolder* HolderOf(const CupController& cup) { return cup.currCupHolder.Get(); }

bool OnHolderOfType(const CupController& cup, CupHolderType type) {
    const CupHolder* h = HolderOf(cup);
    return h && h->cupHolderType == type && h->GetCupController() == &cup;
}

int LayersOf(IngredientType type) {
    const Ingredient* i = IngredientManager::instance() ? IngredientManager::instance()->GetIngredientByType(type) : nullptr;
    if (!i || i->ingredientPhysicalState != IngredientPhysicalState::Liquid) return 0;
    return i->blandShapeAmount;
}

bool Accepts(const CupController& cup, IngredientType type) {
    return std::find(cup.ingredientsThatCanBeAdded.begin(), cup.ingredientsThatCanBeAdded.end(), type) !=
           cup.ingredientsThatCanBeAdded.end();
}

bool Fits(const CupController& cup, const std::deque<IngredientType>& plan) {
    int layers = cup.currentLiquidCount;
    for (IngredientType t : plan) {
        if (!Accepts(cup, t)) return false;
        layers += LayersOf(t);
    }
    return layers <= cup.liquidBlandShapesAmount;
}

}  // namespace

Bot::Bot(platform::World& world, uint64_t seed) : world_(world), random_(seed ^ kSeedMix) {}

// ---------------------------------------------------------------- gestures

void Bot::Tick() {
    if (!steps_.empty()) {
        RunStep();
        return;
    }
    // Whatever covers the counter is closed first, then the panels' own buttons.
    if (ClickVisibleButton("CloseButton") || ClickVisibleButton("NextButton") || ClickVisibleButton("PlayButton"))
        return;
    GameManager* flow = world_.FindObjectOfType<GameManager>();
    if (!flow || flow->gameState != GameState::Started) {
        jobs_.clear();
        return;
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

bool Bot::ClickVisibleButton(const char* name) {
    for (platform::Button* b : world_.FindObjectsOfType<platform::Button>()) {
        if (b->gameObject().name != name || !b->interactable || !b->isActiveAndEnabled()) continue;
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
    for (IngredientUIHandler* h : world_.FindObjectsOfType<IngredientUIHandler>()) {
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
    for (CupHolder* h : world_.FindObjectsOfType<CupHolder>())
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
    if (BuyLine()) return true;
    for (Job& j : jobs_)
        if (HandOver(j)) return true;
    for (Job& j : jobs_)
        if (AddNext(j)) return true;
    for (Job& j : jobs_)
        if (PrepareCup(j)) return true;
    TakeNewOrders();
    return false;
}

bool Bot::BuyLine() {
    const MoneyManager* money = MoneyManager::instance();
    if (!money) return false;
    for (PurchaseSign* sign : world_.FindObjectsOfType<PurchaseSign>()) {
        platform::Text* price = sign->txt.Get();
        if (!price || !price->isActiveAndEnabled() || price->text.empty()) continue;
        char* end = nullptr;
        const float cost = std::strtof(price->text.c_str(), &end);
        if (end == price->text.c_str() || cost > money->currentMoney) continue;
        const platform::Ref<platform::Text> label(price);
        const platform::Ref<PurchaseSign> target(sign);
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
    if (!cup || !job.plan.empty() || cup->isBeingFilled || cup->GetCupIngredients().empty()) return false;
    if (!OnHolderOfType(*cup, CupHolderType::WorkingHolder)) return false;
    const auto& routes = CustomerManager::instance()->customerRoutes;
    if (job.line >= static_cast<int>(routes.size())) return false;
    platform::GameObject* holderObject = routes[job.line]->cupHolder.Get();
    CupHolder* serving = holderObject ? holderObject->GetComponent<CupHolder>() : nullptr;
    if (!serving || serving->IsOccupied() || !serving->isActiveAndEnabled()) return false;

    const platform::Ref<CupController> cupRef(cup);
    const platform::Ref<CupHolder> holderRef(serving);
    Drag([cupRef]() -> std::optional<Vector2> {
             const CupController* c = cupRef.Get();
             if (!c) return std::nullopt;
             return ScreenOf(c->transform().position() + Vector3(0, kCupAimHeight, 0));
         },
         [holderRef]() -> std::optional<Vector2> {
             const CupHolder* h = holderRef.Get();
             if (!h) return std::nullopt;
             return ScreenOf(h->transform().position());
         },
         [cupRef, holderRef] {
             const CupController* c = cupRef.Get();
             const CupHolder* h = holderRef.Get();
             return c && h && NearXZ(c->transform().position(), h->transform().position());
         },
         kCupHoldFrames,
         [this, cupRef, holderRef, line = job.line, recipeRef = job.recipe, complete = job.complete] {
             const CupController* c = cupRef.Get();
             if (!c || c->currCupHolder.Get() != holderRef.Get()) return;  // glided back: tried again later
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
    return true;
}

bool Bot::AddNext(Job& job) {
    CupController* cup = job.cup.Get();
    if (!cup || cup->isBeingFilled || !OnHolderOfType(*cup, CupHolderType::WorkingHolder)) return false;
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
    if (ShownStock(next) == 0 || !Fits(*cup, one)) {
        job.plan.pop_front();  // out of stock or no room: the drink goes without it
        job.complete = false;
        return false;
    }
    IngredientUIHandler* button = nullptr;
    for (IngredientUIHandler* h : world_.FindObjectsOfType<IngredientUIHandler>())
        if (h->ingredientType == next) button = h;
    const platform::RectTransform* rt = button ? button->gameObject().GetComponent<platform::RectTransform>() : nullptr;
    if (!rt) return false;
    const platform::Rect r = rt->screenRect();
    const Vector2 from = Jitter(r.center(), std::min(r.width, r.height) * 0.2f);
    const platform::Ref<CupController> cupRef(cup);
    const size_t before = cup->GetCupIngredients().size();
    Drag([from] { return std::optional<Vector2>(from); },
         [cupRef]() -> std::optional<Vector2> {
             const CupController* c = cupRef.Get();
             if (!c) return std::nullopt;
             return ScreenOf(c->transform().position() + Vector3(0, kCupAimHeight, 0));
         },
         {}, 2,
         [this, cupRef, before, next] {
             for (Job& j : jobs_) {
                 if (j.cup != cupRef || j.plan.empty() || j.plan.front() != next) continue;
                 const CupController* c = cupRef.Get();
                 if (c && c->GetCupIngredients().size() > before) {
                     j.plan.pop_front();
                     j.misses = 0;
                 } else if (++j.misses >= kDropMisses) {
                     j.plan.pop_front();
                     j.complete = false;
                     j.misses = 0;
                 }
             }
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
        for (CupController* c : world_.FindObjectsOfType<CupController>()) {
            if (!IsCupFree(*c)) continue;
            const bool onWorking = OnHolderOfType(*c, CupHolderType::WorkingHolder);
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
            best = misfitOnWorking;
        }
        job.cup = best;
        cup = best;
    }
    if (OnHolderOfType(*cup, CupHolderType::WorkingHolder) || cup->isBeingFilled) return false;
    CupHolder* working = FreeHolder(CupHolderType::WorkingHolder);
    return working && MoveCup(*cup, *working);
}

bool Bot::MoveCup(CupController& cup, CupHolder& holder) {
    const platform::Ref<CupController> cupRef(&cup);
    const platform::Ref<CupHolder> holderRef(&holder);
    Drag([cupRef]() -> std::optional<Vector2> {
             const CupController* c = cupRef.Get();
             if (!c) return std::nullopt;
             return ScreenOf(c->transform().position() + Vector3(0, kCupAimHeight, 0));
         },
         [holderRef]() -> std::optional<Vector2> {
             const CupHolder* h = holderRef.Get();
             if (!h) return std::nullopt;
             return ScreenOf(h->transform().position());
         },
         [cupRef, holderRef] {
             const CupController* c = cupRef.Get();
             const CupHolder* h = holderRef.Get();
             return c && h && NearXZ(c->transform().position(), h->transform().position());
         },
         kCupHoldFrames, {});
    return true;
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
    for (CupHolder* h : world_.FindObjectsOfType<CupHolder>())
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
    job.customer = customer;
    job.recipe = recipe;
    for (IngredientType t : PlanFor(*recipe)) job.plan.push_back(t);
    jobs_.push_back(std::move(job));
}

}  // namespace bot
