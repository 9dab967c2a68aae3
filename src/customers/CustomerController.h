// A customer: walks its queue line spot by spot to the ordering spot, shows its order in a bubble,
// takes the cup the player puts on the line's serving holder, judges it against the recipe, has the
// player paid, and walks out to its exit point with the cup. Customers are pooled: a visit starts
// with Init and ends when the object switches itself off at the exit point.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/Character.h"
#include "recipes/CustomerOrder.h"
#include "customers/CustomerRoute.h"
#include "customers/CustomerState.h"
#include "platform/GameObject.h"
#include "platform/Task.h"
#include "platform/Ui.h"

class CupController;
class CupHolder;
class Recipe;

/// The picture the bubble shows after a serve.
enum class CustomerMood { RecipePicture, Happy, Sad, Angry, Normal };

/// How a served cup was judged: what it pays (0 to 1) and what the bubble shows.
struct ServeVerdict {
    float percentage = 0;
    CustomerMood mood = CustomerMood::RecipePicture;
};

/// Judges a served cup. `matched` and `count` come from the recipe catalogue's matching, `entries` is
/// the recipe's number of ingredients (at least 1), and `coveredRecipeId` the id of the ordered recipe
/// when the cup covers it (holds every one of its ingredient types), none otherwise.
ServeVerdict JudgeServedCup(bool matched, int count, int entries, std::optional<int> coveredRecipeId);

class CustomerController : public platform::Component {
public:
    float moveSpeed = 2;  // world units per second
    platform::Ref<platform::GameObject> iconeHolder;  // the order bubble
    platform::Ref<platform::Image> iconeImage;        // the recipe's picture, then a mood icon
    platform::Ref<platform::Text> recipeName;         // the ordered recipe's name above the customer
    platform::Vector3 recipeNameOffset{0, 2.9f, 0};   // its place when no neighbour's name is in the way
    std::string happyIcone;   // a complete cup
    std::string angryIcone;   // ordered matching: the first ingredient is wrong
    std::string sadIcone;     // ordered matching: wrong after a correct beginning
    std::string normalIcone;  // a complete cup of a recipe whose id is -1
    int32_t currentSpotIndex = 0;
    platform::Ref<Recipe> orderingRecipe;
    std::shared_ptr<CustomerOrder> customerOrder;
    bool hasBeenServed = false;  // a cup was accepted during this visit
    ServeVerdict servedVerdict;  // the judgement of the cup taken on this visit
    platform::Ref<CupController> currentCupController;
    platform::Vector3 lastPosition{0};  // this visit's exit point
    std::vector<platform::Ref<Character>> characters;
    CustomerState currentState = CustomerState::MovingToOrderingSpot;

    /// The line being walked; none while pooled.
    const std::shared_ptr<CustomerRoute>& route() const { return route_; }
    /// The figure shown during this visit.
    Character* CurrentCharacter() const { return currentCharacter_.Get(); }

    /// Starts a visit at spot 0 of `route`, with its exit point and its order.
    void Init(std::shared_ptr<CustomerRoute> route, platform::Vector3 lastPositons,
              std::shared_ptr<CustomerOrder> customerOrder);
    /// Offers a cup: accepted only while waiting at the ordering spot, once per visit. An accepted
    /// cup is locked, gets its lid, and the customer walks on to take it.
    bool OrderReady(CupController* cupController);
    /// Takes the cup at the take-order spot: judges it, pays and turns to leave (a task).
    void ServeCustomer(CupController* cupController);
    /// Frees the spot this customer holds.
    void ReleaseSpot();
    void ChangeMovingState(CustomerState targetState) { currentState = targetState; }

    /// Activation: shows one figure, picked at random.
    void OnEnable() override;
    void Update() override;
    std::string TypeName() const override { return "CustomerController"; }

private:
    void StepTowardSpot(int32_t targetIndex);
    /// One straight step toward `target` (at most moveSpeed x frame time), then face it.
    void MoveToward(const platform::Vector3& target);
    void WalkOut();
    void OnWaitingForOrder();
    void ShowPicture(const std::string& sprite);
    /// The needed size on this line's serving holder (None hides it).
    void ShowNeededSize(CupType size);
    /// This line's serving holder, looked up once per holder object (asked every waiting frame).
    CupHolder* RouteHolder();
    /// The serve's line over the customer; `income` is the pay before the income multiplier.
    void ShowServeLine(const ServeVerdict& verdict, const std::vector<std::string>& missing, float income);
    platform::Task ServeTask(platform::Ref<CupController> cup);

    std::shared_ptr<CustomerRoute> route_;
    platform::Ref<Character> currentCharacter_;
    platform::Ref<CupHolder> routeHolder_;
    bool serveStarted_ = false;  // the serve runs once per visit, however the line is laid out
};
