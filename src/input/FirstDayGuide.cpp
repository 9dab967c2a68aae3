// The first-day guide: which gesture the game needs, which the player has learnt, and the hand.
#include "input/FirstDayGuide.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraController.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerRoute.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineButton.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "ui/MenuManager.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// Works out each frame which single gesture the game state calls for, and moves the hand along it
// once it has been due for a short while. Update first records the steps the scene shows as done,
// then asks NeededGesture for a gesture and drops it if its step is already learnt. Learnt steps
// live in the stored settings, while due_ and shown_ hold the current step for the waiting time
// and the animation. Hide clears shown_ only; Update and ShowAgain reset due_.
bool offForRun = false;
// The comma expression registers the hook while statics are initialised; the bool exists only to
// give that call a place to run.
const bool resetHook = (platform::World::AddRunResetHook([] { offForRun = false; }), true);

// The order must match GuideStep, because KeyOf indexes this table with the step's value.
constexpr const char* kStepKeys[kGuideStepCount] = {"key_guide_cupToHolder", "key_guide_ingredientToCup",
                                                    "key_guide_beansToMachine", "key_guide_pullLever",
                                                    "key_guide_serve"};

// Only the depth is tested, so a point beyond the screen's edges still gives a position.
std::optional<Vector2> OnScreen(const Vector3& world) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return std::nullopt;
    const Vector3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;  // behind the camera
    return Vector2(p.x, p.y);
}

// A widget's position is taken as a screen point directly, without the camera projection that
// scene objects need. A hidden widget gives nothing, so no gesture starts from it.
std::optional<Vector2> ScreenOfWidget(const platform::Component* c) {
    if (!c || !c->gameObject().activeInHierarchy()) return std::nullopt;
    return Vector2(c->transform().position());
}

template <class Pick>
CupHolder* FindHolder(platform::World& world, Pick pick) {
    for (CupHolder* h : world.ObjectsOfType<CupHolder>())
        if (pick(*h)) return h;
    return nullptr;
}

CupHolder* WorkingHolderWithCup(platform::World& world, bool filled) {
    return FindHolder(world, [filled](CupHolder& h) {
        CupController* cup = h.GetCupController();
        // With filled true, a cup holding something gives false != true and matches, while an
        // empty cup gives true != true and does not. With filled false the two results swap.
        return h.cupHolderType == CupHolderType::WorkingHolder && h.IsOccupied() && cup &&
               cup->GetCupIngredients().empty() != filled;
    });
}

/// The free serving holder in front of a customer waiting for an order.
CupHolder* ServingHolderOfAWaitingCustomer(platform::World& world) {
    CustomerManager* customers = CustomerManager::Existing();
    if (!customers) return nullptr;
    return FindHolder(world, [customers](CupHolder& h) {
        // The range tests must come before the indexing below: a negative index cast to size_t
        // would become a huge one. The ordering spot gets the same treatment.
        if (h.cupHolderType != CupHolderType::ServingHolder || h.IsOccupied() || h.routeIndex < 0 ||
            h.routeIndex >= static_cast<int32_t>(customers->customerRoutes.size()))
            return false;
        const CustomerRoute& route = *customers->customerRoutes[static_cast<size_t>(h.routeIndex)];
        if (route.orderingSpotIndex < 0 || route.orderingSpotIndex >= static_cast<int32_t>(route.spots.size()))
            return false;
        const CustomerController* c = route.spots[static_cast<size_t>(route.orderingSpotIndex)].GetCustomerController();
        return c && c->currentState == CustomerState::WaitingForOrder;
    });
}

CoffeeMachine* TheCoffeeMachine(platform::World& world) { return world.FindObjectOfType<CoffeeMachine>(); }

}  // namespace

const char* FirstDayGuide::KeyOf(GuideStep step) { return kStepKeys[static_cast<int>(step)]; }
void FirstDayGuide::SetOffForThisRun(bool off) { offForRun = off; }
bool FirstDayGuide::offForThisRun() { return offForRun; }

bool FirstDayGuide::Learnt(GuideStep step) const {
    // A missing key reads as 0, so a step counts as unlearnt until a 1 is stored.
    return gameObject().world().settings().GetInt(KeyOf(step), 0) == 1;
}

void FirstDayGuide::Skip() {
    for (int i = 0; i < kGuideStepCount; ++i) gameObject().world().settings().SetInt(kStepKeys[i], 1);
    Hide();
}

void FirstDayGuide::ShowAgain() {
    // Deleting the keys brings back the unlearnt default, and clearing due_ makes the next gesture
    // wait its full settling time again.
    for (int i = 0; i < kGuideStepCount; ++i) gameObject().world().settings().DeleteKey(kStepKeys[i]);
    due_.reset();
}

void FirstDayGuide::NoteDoneSteps() {
    platform::World& world = gameObject().world();
    auto learn = [&](GuideStep step) {
        // This runs on each frame while steps remain, so the setting is written only the first
        // time. The hand is hidden only if it is showing this very step.
        if (!Learnt(step)) world.settings().SetInt(KeyOf(step), 1);
        if (shown_ == step) Hide();
    };
    if (FindHolder(world, [](CupHolder& h) { return h.cupHolderType == CupHolderType::WorkingHolder && h.IsOccupied(); }))
        learn(GuideStep::CupToHolder);
    if (WorkingHolderWithCup(world, true)) learn(GuideStep::IngredientToCup);
    if (const CoffeeMachine* m = TheCoffeeMachine(world)) {
        // Brewing also proves that beans went in. A machine that is brewing with a count of 0
        // therefore has both the beans and the lever step marked as learnt.
        if (m->coffeePeacesCount > 0 || m->isBrewing || m->isMakingCoffee) learn(GuideStep::BeansToMachine);
        if (m->isBrewing || m->isMakingCoffee) learn(GuideStep::PullLever);
    }
    if (const GameplayManager* g = GameplayManager::Existing(); g && g->GetCurrentDayClientsServed() > 0)
        learn(GuideStep::Serve);
}

// The counter's steps are tried from the last to the first: serving, then filling, then placing a
// cup. The drink nearest to completion therefore gets the hand. A step whose start or end has no
// screen position is passed over.
std::optional<GuideGesture> FirstDayGuide::NeededGesture() const {
    platform::World& world = gameObject().world();
    const GameManager* flow = GameManager::Existing();
    if (!flow || flow->gameState != GameState::Started) return std::nullopt;
    CameraController* view = CameraController::Existing();
    const bool atCoffee = view && view->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine);
    IngredientManager* shelf = IngredientManager::Existing();

    // The coffee machine's steps, while the player looks at it.
    if (CoffeeMachine* m = TheCoffeeMachine(world); m && atCoffee && shelf && !m->isBrewing && !m->isMakingCoffee) {
        // An empty machine needs beans; otherwise the lever is next.
        if (m->coffeePeacesCount == 0) {
            const Ingredient* beans = shelf->GetIngredientByType(IngredientType::CoffeeBeans);
            auto from = ScreenOfWidget(shelf->GetIngredientUIHandler(IngredientType::CoffeeBeans));
            auto to = OnScreen(m->transform().position());
            // Only an amount of exactly 0 counts as out of stock; other values, negative ones
            // included, allow the gesture.
            if (beans && beans->amount != 0 && from && to) return GuideGesture{GuideStep::BeansToMachine, *from, *to};
        } else {
            for (MachineButton* lever : world.ObjectsOfType<MachineButton>())
                if (lever->desiredMachineType == MachineType::CoffeeMachine)
                    if (auto at = OnScreen(lever->transform().position()))
                        return GuideGesture{GuideStep::PullLever, *at, *at};
        }
    }
    // The coffee view ends here even when none of its steps applied, for example during brewing,
    // so the hand never points at the counter while the player looks at either machine.
    if (atCoffee || (view && view->IsCameraLookingAtTheMachine(MachineType::Blender))) return std::nullopt;

    // The counter's steps, from the front.
    if (CupHolder* filled = WorkingHolderWithCup(world, true))
        if (CupHolder* serving = ServingHolderOfAWaitingCustomer(world)) {
            auto from = OnScreen(filled->transform().position());
            auto to = OnScreen(serving->transform().position());
            if (from && to) return GuideGesture{GuideStep::Serve, *from, *to};
        }
    if (CupHolder* empty = WorkingHolderWithCup(world, false); empty && shelf) {
        // WorkingHolderWithCup matches only holders whose cup is not null, so the pointer can be
        // used directly.
        CupController* cup = empty->GetCupController();
        for (const Ingredient& i : shelf->GetIngredients()) {
            // An ingredient that is out of stock, refused by the cup or without a visible button
            // leads on to the next one, so the hand shows a drag that can be made.
            if (i.amount == 0 || !cup->CanAddIngredient(i.ingredientType)) continue;
            auto from = ScreenOfWidget(shelf->GetIngredientUIHandler(i.ingredientType));
            auto to = OnScreen(cup->transform().position());
            if (from && to) return GuideGesture{GuideStep::IngredientToCup, *from, *to};
        }
    }
    // One cup in a working holder, filled or empty, is enough to withhold this step, even if
    // another cup waits at the spawn holder.
    const bool anyCupWorking = WorkingHolderWithCup(world, true) || WorkingHolderWithCup(world, false);
    CupControllerManager* supply = CupControllerManager::Existing();
    CupHolder* spawn = supply ? supply->spawnCupHolder.Get() : nullptr;
    if (!anyCupWorking && spawn && spawn->IsOccupied())
        if (CupHolder* free = FindHolder(world, [](CupHolder& h) {
                return h.cupHolderType == CupHolderType::WorkingHolder && !h.IsOccupied() && h.gameObject().activeInHierarchy();
            })) {
            auto from = OnScreen(spawn->transform().position());
            auto to = OnScreen(free->transform().position());
            if (from && to) return GuideGesture{GuideStep::CupToHolder, *from, *to};
        }
    return std::nullopt;
}

void FirstDayGuide::Update() {
    if (offForRun) return Hide();
    // Once every gesture is learnt there is nothing to note or show (and looking costs every frame),
    // until the settings change (the pause menu may have the guide shown again).
    const uint64_t version = gameObject().world().settings().version();
    // learntVersion_ starts at the largest value, so the first frame normally differs and reads
    // the stored steps. The loop below stops at the first unlearnt one.
    if (version != learntVersion_) {
        allLearnt_ = true;
        for (int i = 0; i < kGuideStepCount && allLearnt_; ++i) allLearnt_ = Learnt(static_cast<GuideStep>(i));
        learntVersion_ = version;
    }
    if (allLearnt_) {
        due_.reset();
        return Hide();
    }
    // A step stored here comes after learntVersion_ was taken, so the version check on a later
    // frame is what notices that the last step has been learnt.
    NoteDoneSteps();
    const double now = gameObject().world().time();
    // The new-recipe pop-up and the recipe book come first; the hand waits until they close.
    const MenuManager* menu = MenuManager::Existing();
    std::optional<GuideGesture> gesture = (menu && menu->popUpIsOn) ? std::nullopt : NeededGesture();
    // The test follows the choice on purpose of order: a learnt gesture that is needed now gives
    // no hand at all, rather than letting a less urgent unlearnt one take its place.
    if (gesture && Learnt(gesture->step)) gesture.reset();
    if (!gesture) {
        due_.reset();
        return Hide();
    }
    // An empty due_ differs from every step, so a new gesture always starts the clock. With the
    // default 0.6 seconds, a step falling due at 10.0 is shown from about 10.6, provided it stays
    // the needed one.
    if (due_ != gesture->step) {
        due_ = gesture->step;
        dueSince_ = now;
    }
    if (now - dueSince_ < settleSeconds) return;
    Show(*gesture);
}

void FirstDayGuide::Show(const GuideGesture& gesture) {
    const double now = gameObject().world().time();
    // Show runs each frame with freshly computed end points, so the hand follows things that move.
    // The animation clock restarts only when the step changes.
    if (shown_ != gesture.step) {
        shown_ = gesture.step;
        shownSince_ = now;
    }
    HandController* h = hand.Get();
    if (!h || !h->handRectTr) return;
    // ToggleHand also resets the click and move flags, so it is called only on a change.
    if (!h->isActive) h->ToggleHand(true);
    // The hand travels from the start to the end of the gesture, rests, and starts again; a tap
    // presses down on its point.
    const float cycle = std::fmod(static_cast<float>(now - shownSince_), gestureSeconds) / gestureSeconds;
    const float travel = std::clamp(cycle / 0.75f, 0.f, 1.f);
    const float eased = travel * travel * (3 - 2 * travel);
    const Vector2 at = gesture.from + (gesture.to - gesture.from) * eased;
    platform::Transform& t = h->handRectTr->transform();
    t.SetPosition(Vector3(at.x, at.y, 0));
    // Exact comparison is enough, because the lever step copies one point into both ends.
    const bool tap = gesture.from == gesture.to;
    // A tap shrinks the hand from 1 to 0.75 at mid-cycle and back. A drag holds it at 0.9 while
    // travelling and 1 while resting.
    const float press = tap ? 1 - 0.25f * std::sin(cycle * 3.14159265f) : (travel < 1 ? 0.9f : 1.0f);
    t.SetLocalScale(Vector3(press, press, 1));
    if (caption) caption->text = captions[static_cast<size_t>(gesture.step)];
    if (captionBox && !captionBox->activeSelf()) captionBox->SetActive(true);
    if (skipButton) skipButton->SetActive(true);
}

// Update calls this on each frame without a gesture, so each part is switched off only if it is
// on.
void FirstDayGuide::Hide() {
    shown_.reset();
    if (HandController* h = hand.Get(); h && h->isActive) h->ToggleHand(false);
    if (captionBox && captionBox->activeSelf()) captionBox->SetActive(false);
    if (skipButton && skipButton->activeSelf()) skipButton->SetActive(false);
}
