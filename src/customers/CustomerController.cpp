// A customer's visit: the walk in, the order, the serve and the walk out.
#include "customers/CustomerController.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "cups/CupController.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "customers/CustomerManager.h"
#include "customers/ServeLine.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "ui/FloatingNotes.h"
#include "platform/Audio.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"
#include "ui/MenuManager.h"

using platform::Vector3;

namespace {

// The reaction's sound. A cup that matches the order without completing a recipe keeps the recipe's
// picture: neutral when it earned something, sad when nothing in it was right.
platform::Cue ReactionCue(const ServeVerdict& verdict) {
    switch (verdict.mood) {
        case CustomerMood::Happy: return platform::Cue::ServeHappy;
        case CustomerMood::Sad: return platform::Cue::ServeSad;
        case CustomerMood::Angry: return platform::Cue::ServeAngry;
        case CustomerMood::Normal: return platform::Cue::ServeNeutral;
        case CustomerMood::RecipePicture: break;
    }
    // Only RecipePicture reaches this line, the mood of a matched cup that does not cover the
    // order. Two right entries out of four give 0.5 and the neutral sound; a count of 0 gives the
    // sad one.
    return verdict.percentage > 0 ? platform::Cue::ServeNeutral : platform::Cue::ServeSad;
}

// The face a figure makes at a judged cup, as its sound: a cup with nothing right in it saddens.
Character::Face FaceOf(const ServeVerdict& verdict) {
    switch (verdict.mood) {
        case CustomerMood::Happy: return Character::Face::Happy;
        case CustomerMood::Sad: return Character::Face::Sad;
        case CustomerMood::Angry: return Character::Face::Angry;
        case CustomerMood::Normal: return Character::Face::Neutral;
        case CustomerMood::RecipePicture: break;
    }
    return verdict.percentage > 0 ? Character::Face::Neutral : Character::Face::Sad;
}

// A customer is on a spot (or its exit point) once it is this close.
constexpr float kArrivalDistance = 0.1f;
// The two pauses of the serve: judging the cup, then taking it.
constexpr float kServeStepSeconds = 0.3f;
// The pay of a complete cup of the house recipe (id -1) and of a cup whose first ingredient is wrong.
constexpr float kHouseRecipePercentage = 0.5f;
constexpr float kWrongStartPercentage = 0.15f;
// The serve line stands this far above the customer's feet and stays this long (seconds).
constexpr float kServeLineHeight = 2.35f;
constexpr float kServeLineSeconds = 2.5f;
// The bubble's disc takes the mood's colour, so a wrong drink reads from across the room.
constexpr platform::Color kBubbleWhite{1, 1, 1, 1};
constexpr platform::Color kBubbleSad{0.55f, 0.7f, 1.0f, 1};
constexpr platform::Color kBubbleAngry{1.0f, 0.45f, 0.38f, 1};
constexpr platform::Color kBubbleHappy{0.7f, 1.0f, 0.7f, 1};

// Customers are pooled, so a colour set here stays on the bubble until Init paints it white again.
// A missing bubble or one without a MeshRenderer is left alone.
void TintBubble(platform::GameObject* bubble, platform::Color color) {
    if (!bubble) return;
    if (auto* disc = bubble->GetComponent<platform::MeshRenderer>())
        disc->material().SetColor(platform::Material::kBaseColor, color);
}

/// The names of the ordered ingredient kinds the cup has none of, in the recipe's order.
std::vector<std::string> MissingNames(const Recipe& recipe, const std::vector<platform::Ref<Ingredient>>& cup) {
    std::vector<std::string> names;
    // A type that the recipe asks for twice is reported once: an order of A, B, B against a cup
    // holding only A yields just the name of B. Amounts are not compared, so a cup with one B
    // counts as having it.
    std::vector<IngredientType> seen;
    for (IngredientType t : recipe.requiredIngredientTypes) {
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        const bool inCup = std::any_of(cup.begin(), cup.end(), [t](const platform::Ref<Ingredient>& i) {
            return i && i->ingredientType == t;
        });
        if (inCup) continue;
        // Without a catalogue, a record or a name, the ingredient is left out of the list, so the
        // result can be shorter than the number of missing kinds.
        IngredientManager* catalogue = IngredientManager::Existing();
        const Ingredient* record = catalogue ? catalogue->GetIngredientByType(t) : nullptr;
        if (record && !record->ingredientName.empty()) names.push_back(record->ingredientName);
    }
    return names;
}

// The event is dropped when no session manager exists.
void LogCustomEvent(const std::string& eventId, float value) {
    if (SessionManager* session = SessionManager::Existing()) session->LogCustomEvent(eventId, value);
}
}  // namespace

// Depends on its arguments alone. A match with 3 of 4 entries that does not cover the recipe pays
// 0.75 and keeps the recipe's picture; when the cup covers it, the mood turns Happy and the share
// stays count / entries. Recipe id -1 replaces the share with 0.5. Without a match, a count of 2
// gives Sad and 0, and a count of 0 gives Angry and 0.15.
ServeVerdict JudgeServedCup(bool matched, int count, int entries, std::optional<int> coveredRecipeId) {
    ServeVerdict v;
    if (matched) {
        // The cast keeps the fraction, since 3 / 4 in integers would be 0. The test on entries
        // avoids dividing by zero for a recipe without ingredients.
        v.percentage = entries > 0 ? static_cast<float>(count) / static_cast<float>(entries) : 0.f;
        if (coveredRecipeId) {
            if (*coveredRecipeId == -1) {
                v.mood = CustomerMood::Normal;
                v.percentage = kHouseRecipePercentage;
            } else {
                v.mood = CustomerMood::Happy;
            }
        }
    } else if (count > 0) {
        v.mood = CustomerMood::Sad;
        v.percentage = 0;
    } else {
        v.mood = CustomerMood::Angry;
        v.percentage = kWrongStartPercentage;
    }
    return v;
}

// Runs when the pool switches the object on, which is before Init places it and hands it an order.
// The previous visit's figure is hidden first, then the whole list, so that one figure at most is
// left showing.
void CustomerController::OnEnable() {
    if (Character* current = currentCharacter_.Get()) current->gameObject().SetActive(false);
    if (characters.empty()) return;
    for (auto& c : characters)
        if (c) c->gameObject().SetActive(false);
    // The pick is used as an index without a check, so Range has to leave out its upper bound. A
    // null entry may be picked; the visit then goes on without a figure, which is why the other
    // methods test CurrentCharacter().
    const int pick = gameObject().world().random().Range(0, static_cast<int>(characters.size()));
    Character* figure = characters[pick].Get();
    currentCharacter_ = characters[pick];
    if (!figure) return;
    figure->gameObject().SetActive(true);
    figure->ShowFace(Character::Face::Neutral);
    figure->PlayWalkAnimation();
}

// Resets only part of the visit's state. hasBeenServed, servedVerdict and currentCupController are
// cleared by WalkOut, so a reused customer must have finished its last visit there, or OrderReady
// would refuse every cup.
void CustomerController::Init(std::shared_ptr<CustomerRoute> route, Vector3 lastPositons,
                              std::shared_ptr<CustomerOrder> order) {
    assert(route && !route->spots.empty() && "a customer needs a line with spots");
    assert(order && "a customer needs an order");
    currentState = CustomerState::MovingToOrderingSpot;
    lastPosition = lastPositons;
    route_ = std::move(route);
    currentSpotIndex = 0;
    serveStarted_ = false;

    Spot& first = route_->spots[0];
    // StepTowardSpot registers a customer only on spots it arrives at, so the starting spot has to
    // be taken here.
    first.SetCustomerController(this);
    transform().SetPosition(first.position);

    orderingRecipe = order->recipe;
    if (Recipe* recipe = orderingRecipe.Get()) {
        ShowPicture(recipe->recipeSprite);
        if (platform::Text* name = recipeName.Get()) {
            name->text = recipe->recipeName;
            name->gameObject().SetActive(true);
        }
    }
    // The bubble stays hidden during the walk and appears in OnWaitingForOrder. Its disc goes back
    // to white because the last serve may have left a mood colour on it.
    if (iconeHolder) iconeHolder->SetActive(false);
    TintBubble(iconeHolder.Get(), kBubbleWhite);
    // Moved last, because the recipe is read through `order` above. The manager's list shares this
    // same object, and RemoveCustomerOrder later finds it by pointer.
    customerOrder = std::move(order);
}

// A visit runs through the states in a circle: StepTowardSpot switches to waiting, OrderReady to
// the take-order walk, ServeTask to the walk out, and WalkOut back to the first state for the next
// visit. The route tests cover an active customer that has not been given a line yet.
void CustomerController::Update() {
    switch (currentState) {
        case CustomerState::WaitingForOrder:
            OnWaitingForOrder();
            break;
        case CustomerState::MovingToOrderingSpot:
            if (route_) StepTowardSpot(route_->orderingSpotIndex);
            break;
        case CustomerState::MovingToTakeOrderSpot:
            if (route_) StepTowardSpot(route_->takaOrderSpotIndex);
            break;
        case CustomerState::MovingToLastPosition:
            WalkOut();
            break;
    }
}

// Called on every waiting frame, so all of it must bear repeating. The recipe's introduction is
// held to one time by its tutorial flag.
void CustomerController::OnWaitingForOrder() {
    if (iconeHolder) iconeHolder->SetActive(true);
    if (const Recipe* ordered = orderingRecipe.Get()) ShowNeededSize(ordered->cupType);
    if (Character* c = CurrentCharacter()) c->PlayWaitingAnimation();

    // The first customer to order a recipe introduces it to the player.
    Recipe* recipe = orderingRecipe.Get();
    if (!recipe || recipe->ReciepTutorialFinished()) return;
    // Set before the rest, so the next frame returns early and the card is queued once. The card
    // is only queued here; CustomerManager::Update picks the moment to show it.
    recipe->SetReciepTutorialFinished(true);
    recipe->isUnlocked = true;
    RecipeManager::instance()->UpdateRecipeInfo(*recipe);
    CustomerManager::instance()->QueueRecipePopUp(*recipe);
    LogCustomEvent(TextResources::EVENT_ID_RECIPE_UNLOCKED, static_cast<float>(recipe->recipeID));
}

// Advances one spot at a time: with the target at 3, a customer on spot 0 passes 1 and 2 and has
// to find each of them available. The change to WaitingForOrder comes on the update after the
// arrival, when the index already equals the target.
void CustomerController::StepTowardSpot(int32_t targetIndex) {
    if (targetIndex == currentSpotIndex) {
        if (currentState == CustomerState::MovingToOrderingSpot) currentState = CustomerState::WaitingForOrder;
        return;
    }
    auto& spots = route_->spots;
    // The clamp keeps the index inside the line when the target lies past its end: with 5 spots, a
    // customer on spot 4 gets 4 again.
    const int32_t next = std::clamp(currentSpotIndex + 1, 0, static_cast<int32_t>(spots.size()) - 1);
    Spot& nextSpot = spots[next];
    if (!nextSpot.IsSpotAvailable()) {  // someone stands there (or the line ends): wait
        if (Character* c = CurrentCharacter()) c->PlayWaitingAnimation();
        return;
    }
    if (Character* c = CurrentCharacter()) c->PlayWalkAnimation();
    MoveToward(nextSpot.position);
    if (glm::distance(transform().position(), nextSpot.position) >= kArrivalDistance) return;

    // Arrived: let go of the spot behind (unless someone else holds it already) and hold this one.
    Spot& current = spots[currentSpotIndex];
    if (current.GetCustomerController() == this) current.SetCustomerController(nullptr);
    currentSpotIndex = next;
    nextSpot.SetCustomerController(this);
    // Any arrival in this state starts the serve, so on a line with several spots after the
    // ordering spot the first one reached does it. serveStarted_ keeps the later arrivals from
    // serving again.
    if (currentState == CustomerState::MovingToTakeOrderSpot) {
        if (iconeHolder) iconeHolder->SetActive(false);
        if (!serveStarted_) {
            serveStarted_ = true;
            ServeCustomer(currentCupController.Get());
        }
    }
}

void CustomerController::MoveToward(const Vector3& target) {
    const Vector3 from = transform().position();
    const Vector3 toTarget = target - from;
    const float distance = glm::length(toTarget);
    const float step = moveSpeed * gameObject().world().deltaTime();
    // A step that would reach or pass the target lands exactly on it, so the customer does not
    // swing around it. This also covers a distance of 0, which would otherwise divide by zero. At
    // speed 2 and a frame of 0.02 s the step is 0.04 units.
    const Vector3 to = distance <= step ? target : from + toTarget / distance * step;
    transform().SetPosition(to);
    // Face where we are heading, upright; nothing to face once standing on the target.
    Vector3 facing = target - to;
    facing.y = 0;
    // Normalizing a vector of almost no length gives no usable direction, so the last rotation is
    // kept.
    if (glm::length(facing) > 1e-4f) transform().SetRotation(platform::LookRotation(glm::normalize(facing)));
}

// The tests come before any change, so a refused cup stays as it was and can still be grabbed.
// Leaving WaitingForOrder at the end makes a second offer fail, and hasBeenServed holds until
// WalkOut clears it.
bool CustomerController::OrderReady(CupController* cupController) {
    if (hasBeenServed || currentState != CustomerState::WaitingForOrder || !cupController) return false;
    // Locked at once, because the customer still has to walk to the cup and the player could drag
    // it away meanwhile.
    if (CupGrabController* grab = cupController->_grabController.Get()) grab->canBeGrabbed = false;
    cupController->MakeReadyForCustomer();
    currentCupController = *cupController;
    hasBeenServed = true;
    ShowNeededSize(CupType::None);
    currentState = CustomerState::MovingToTakeOrderSpot;
    return true;
}

// The event is logged when the serve starts, before the cup is judged, so it counts wrong drinks
// too.
void CustomerController::ServeCustomer(CupController* cupController) {
    if (Character* c = CurrentCharacter()) c->PlayGrabAnimation();
    if (cupController)
        gameObject().world().scheduler().Start(ServeTask(*cupController).Anchor(this).Anchor(cupController));
    LogCustomEvent(TextResources::EVENT_ID_CUSTOMER_SERVED, 1);
}

// Counts the matching ingredients, waits, takes the cup, waits again, then judges, pays and shows
// the reaction, about 0.6 s in all. Until the second wait ends the state stays on the take-order
// walk, so WalkOut cannot start before the cup is in hand.
platform::Task CustomerController::ServeTask(platform::Ref<CupController> cup) {
    Recipe* recipe = orderingRecipe.Get();
    int32_t count = 0;
    const bool matched =
        recipe && RecipeManager::instance()->AreIngredientsMatching(recipe->requiredIngredientTypes,
                                                                    cup->ingredients, count);
    co_await platform::WaitForSeconds(kServeStepSeconds);

    // Take the cup off its holder (the pay-out comes from there) and into the figure's hand.
    platform::Ref<platform::GameObject> payout = &cup->gameObject();
    // The holder is freed on its own side and on the cup's, so that neither still points at the
    // other. It is cleared only if marked as occupied.
    if (CupHolder* holder = cup->currCupHolder.Get()) {
        payout = &holder->gameObject();
        if (holder->isOccupied) {
            holder->isOccupied = false;
            holder->currentCupController.Reset();
        }
    }
    cup->currCupHolder.Reset();
    // Parented to the hand, the cup follows the figure to the exit without further code. A figure
    // without a hand holder leaves the cup where it stands.
    if (Character* figure = CurrentCharacter(); figure && figure->characterCupHolder) {
        cup->transform().SetParent(&figure->characterCupHolder->transform(), true);
        cup->transform().SetLocalPosition(Vector3(0));
    }
    co_await platform::WaitForSeconds(kServeStepSeconds);

    // Set before the recipe test, so a customer whose recipe has gone still leaves. Nothing below
    // waits, so the reaction and the pay are done before the next update walks on.
    currentState = CustomerState::MovingToLastPosition;
    // Fetched again, because the raw pointer from before the two waits may no longer be valid.
    recipe = orderingRecipe.Get();
    if (!recipe) co_return;
    std::optional<int> covered;
    // The cup may cover several recipes; only the ordered one counts, and it is recognised by its
    // id.
    for (Recipe* r : RecipeManager::instance()->GetRecipesByIngredients(cup->ingredients))
        if (r->recipeID == recipe->recipeID) {
            covered = r->recipeID;
            break;
        }
    const ServeVerdict verdict =
        JudgeServedCup(matched, count, static_cast<int>(recipe->requiredIngredientTypes.size()), covered);
    // RecipePicture keeps both the order's picture and the white disc; Normal changes the picture
    // only.
    switch (verdict.mood) {
        case CustomerMood::RecipePicture: break;
        case CustomerMood::Happy: ShowPicture(happyIcone); TintBubble(iconeHolder.Get(), kBubbleHappy); break;
        case CustomerMood::Sad: ShowPicture(sadIcone); TintBubble(iconeHolder.Get(), kBubbleSad); break;
        case CustomerMood::Angry: ShowPicture(angryIcone); TintBubble(iconeHolder.Get(), kBubbleAngry); break;
        case CustomerMood::Normal: ShowPicture(normalIcone); break;
    }
    platform::Audio::instance().Play(ReactionCue(verdict), transform().position());
    if (Character* figure = CurrentCharacter()) figure->ShowFace(FaceOf(verdict));
    if (iconeHolder) iconeHolder->SetActive(true);
    if (platform::Text* name = recipeName.Get()) name->gameObject().SetActive(false);

    // The holder or cup chosen earlier may have gone during the second wait; the money then comes
    // from the customer's own place.
    platform::GameObject* payoutObject = payout.Get() ? payout.Get() : &gameObject();
    servedVerdict = verdict;
    GameplayManager* gameplay = GameplayManager::instance();
    const int32_t decks = gameplay->CustomerServed(payoutObject->transform(), verdict.percentage, *recipe);
    CustomerManager::instance()->RemoveCustomerOrder(customerOrder);
    // Restarts the quiet time that CustomerManager::Update keeps before showing a recipe card, so
    // the card does not cover this reaction.
    CustomerManager::instance()->lastServeTime = gameObject().world().time();
    // The income is the number of decks times the value of one: 3 decks worth 10 each make 30.
    ShowServeLine(verdict, MissingNames(*recipe, cup->ingredients), static_cast<float>(decks) * gameplay->moneyDeckValue);
}

void CustomerController::WalkOut() {
    if (Character* c = CurrentCharacter()) c->PlayWalkingHoldingAnimation();
    MoveToward(lastPosition);
    if (glm::distance(transform().position(), lastPosition) >= kArrivalDistance) return;

    // The spot is released first, because ReleaseSpot needs the route. Dropping the route takes
    // this customer out of CanSpawnForRoute's count.
    ReleaseSpot();
    route_.reset();
    // Lowers only the number of customers present; the day's total keeps this visit.
    CustomerManager::instance()->UpdateSpawnedCustomersCount(1, false);
    if (CupController* cup = currentCupController.Get()) cup->ReleseCupToPool();
    currentCupController.Reset();
    hasBeenServed = false;
    servedVerdict = {};
    currentState = CustomerState::MovingToOrderingSpot;
    // Last, because an inactive object is what GetCustomerFromPool hands out again.
    gameObject().SetActive(false);  // back to the pool
}

void CustomerController::ReleaseSpot() {
    if (!route_ || currentSpotIndex < 0 || currentSpotIndex >= static_cast<int32_t>(route_->spots.size())) return;
    Spot& spot = route_->spots[currentSpotIndex];
    // The spot is cleared only while it still names this customer, so another one's claim
    // survives.
    if (spot.GetCustomerController() == this) spot.SetCustomerController(nullptr);
}

CupHolder* CustomerController::RouteHolder() {
    platform::GameObject* holderObject = route_ ? route_->cupHolder.Get() : nullptr;
    if (!holderObject) return nullptr;
    CupHolder* holder = routeHolder_.Get();
    // A pooled customer may return on another line, so the remembered holder is used only while it
    // belongs to the current line's holder object.
    if (!holder || &holder->gameObject() != holderObject) {
        holder = holderObject->GetComponent<CupHolder>();
        routeHolder_ = holder ? platform::Ref<CupHolder>(*holder) : platform::Ref<CupHolder>();
    }
    return holder;
}

void CustomerController::ShowNeededSize(CupType size) {
    CupHolder* holder = RouteHolder();
    if (!holder || !holder->sizeLabel) return;
    const bool shown = holder->sizeLabel->gameObject().activeSelf();
    // Passes the request on only when it changes something, as it comes every waiting frame. None
    // matters if the label is showing; a size matters if the label is hidden or has another text.
    if (size == CupType::None ? shown : !shown || holder->sizeLabel->text != CupSizeLabel(size))
        holder->ShowNeededSize(size);
}

void CustomerController::ShowServeLine(const ServeVerdict& verdict, const std::vector<std::string>& missing,
                                       float income) {
    FloatingNotes* notes = FloatingNotes::Existing();
    if (!notes) return;
    // The money as the display will count it: what reaches the balance, in the display's format.
    std::string credited;
    if (const MoneyManager* money = MoneyManager::Existing(); money && income > 0) {
        // A whole change such as 12 is formatted with N0, and one with a fraction such as 12.5
        // with N1.
        const float change = money->BalanceChange(income);
        credited = money->FormatEveryThirdPower(change, change == std::floor(change) ? "N0" : "N1");
    }
    const ServeLine line = MakeServeLine(verdict, missing, credited);
    notes->Show(line.text, transform().position() + Vector3(0, kServeLineHeight, 0), line.color, kServeLineSeconds);
}

void CustomerController::ShowPicture(const std::string& sprite) {
    if (platform::Image* image = iconeImage.Get()) image->sprite = sprite;
}
