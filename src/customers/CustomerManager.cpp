// The customer side of a day.
#include "customers/CustomerManager.h"

#include <algorithm>

#include "flow/GameplayManager.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupGrabController.h"
#include "customers/CustomerController.h"
#include "customers/PurchaseSign.h"
#include "ingredients/IngredientController.h"
#include "ui/MenuManager.h"
#include "recipes/RecipeManager.h"
#include "tween/CoroutineUtils.h"

// The flag is set before the base Init runs, so the base already sees it.
void CustomerManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<CustomerManager>::Init();
}

// Lists the open lines before customers are due; SpawnCustomer does nothing while that list is
// empty.
void CustomerManager::Start() {
    OnAvailableSpotsUpdated();
    UpdatePurchaseSigns();
}

// Starts the day with two sources of customers: one spawn after 1 s, together with a spare cup,
// and the loop with its random pauses. The delayed action holds a Ref and tests it, because the
// manager may be gone when it fires.
void CustomerManager::OnStart() {
    customersOrders.clear();
    customerPool.clear();
    gameObject().world().scheduler().Start(SpawnLoop().Anchor(this));
    platform::Ref<CustomerManager> self = this;
    CoroutineUtils::instance()->DelayedAction(
        [self] {
            if (!self) return;
            self->SpawnCustomer();
            CupControllerManager::instance()->TryToSpawnRandomCup();
        },
        1.0f);
}

// The pause comes before each spawn. The loop has no end of its own; once gameFinished is set,
// SpawnCustomer simply returns.
platform::Task CustomerManager::SpawnLoop() {
    for (;;) {
        const float pause = gameObject().world().random().Range(minSpawnIntervalWaitTime, maxSpawnIntervalWaitTime);
        co_await platform::WaitForSeconds(pause);
        SpawnCustomer();
    }
}

void CustomerManager::SpawnCustomer() {
    if (gameFinished) return;
    // The day closes on the attempt after the last customer: with clientsPerDay at 10, the tenth
    // spawns normally and the next attempt shuts the door. Customers already inside finish their
    // visits.
    if (totalSpawnedCustomersCount >= GameplayManager::instance()->clientsPerDay) {
        gameFinished = true;
        GameplayManager::instance()->ChangeDoorState(false);
        return;
    }
    if (spawnedCustomersCount >= totalCanWaitSpots || availableRoutes.empty()) return;

    RouteList candidates;
    for (const auto& route : availableRoutes)
        if (route && CanSpawnForRoute(*route)) candidates.push_back(route);
    if (candidates.empty()) return;
    std::shared_ptr<CustomerRoute> route = GetRouteWithClosestSpotToTheBar(candidates);
    if (!route) return;

    // Created only once a line is found, so a refused attempt leaves no order in the list without
    // a customer to fetch it.
    auto order = std::make_shared<CustomerOrder>();
    order->recipe = RecipeManager::instance()->GetRandomRecipe();
    customersOrders.push_back(order);
    // This switches the object on, and so picks its figure, before Init places it on the line.
    // Without listed exits the customer leaves toward the world's origin.
    CustomerController* customer = GetCustomerFromPool();
    platform::Vector3 exit{0};
    if (!lastPositions.empty())
        exit = lastPositions[gameObject().world().random().Range(0, static_cast<int>(lastPositions.size()))];
    customer->Init(route, exit, order);
    spawnedCustomersCount += 1;
    totalSpawnedCustomersCount += 1;
}

bool CustomerManager::CanSpawnForRoute(const CustomerRoute& route) const {
    if (!route.unlocked) return false;
    if (customerPool.empty()) return true;
    int busy = 0;
    for (const auto& ref : customerPool) {
        const CustomerController* c = ref.Get();
        // A customer counts until it reaches its exit point, where WalkOut drops the route; those
        // resting in the pool have none. Lines are compared by id.
        if (c && c->route() && c->route()->routeID == route.routeID) ++busy;
    }
    return busy < route.FreeCanWaitSpotCount();
}

std::shared_ptr<CustomerRoute> CustomerManager::GetRouteWithClosestSpotToTheBar(const RouteList& targetRoutes) const {
    std::shared_ptr<CustomerRoute> best;
    // The line with the most spots is taken as the closest one. The strict comparison keeps the
    // earlier line on a tie: lengths 5, 6, 6 pick the second.
    for (const auto& route : targetRoutes)
        if (route && !route->spots.empty() && (!best || route->spots.size() > best->spots.size())) best = route;
    return best;
}

// Reuses the first switched-off customer and creates one only when all are out, so the pool grows
// to the largest number present at once.
CustomerController* CustomerManager::GetCustomerFromPool() {
    for (const auto& ref : customerPool) {
        CustomerController* c = ref.Get();
        if (c && !c->gameObject().activeSelf()) {
            c->gameObject().SetActive(true);
            return c;
        }
    }
    platform::GameObject* go = gameObject().world().Instantiate(customerControllerTemplate, &transform());
    CustomerController* c = go ? go->GetComponentInChildren<CustomerController>(true) : nullptr;
    assert(c && "the customer template must carry a CustomerController");
    customerPool.push_back(*c);
    return c;
}

// Removing leaves the day's total alone, because clientsPerDay limits how many came, not how many
// are still here.
void CustomerManager::UpdateSpawnedCustomersCount(int32_t change, bool add) {
    if (add) {
        spawnedCustomersCount += change;
        totalSpawnedCustomersCount += change;
    } else {
        spawnedCustomersCount -= change;
    }
}

// `routeIndex` is a position in customerRoutes, not a routeID. The cup's isServed takes the
// customer's answer, false included, but stays untouched when an earlier test already refuses.
bool CustomerManager::TryToServeClient(int32_t routeIndex, CupController* cupController) {
    if (!cupController || routeIndex < 0 || routeIndex >= static_cast<int32_t>(customerRoutes.size())) return false;
    CustomerRoute& route = *customerRoutes[routeIndex];
    if (route.orderingSpotIndex < 0 || route.orderingSpotIndex >= static_cast<int32_t>(route.spots.size())) return false;
    const Spot& spot = route.spots[route.orderingSpotIndex];
    CustomerController* customer = spot.GetCustomerController();
    if (!spot.isTaken || !customer) return false;
    const bool accepted = customer->OrderReady(cupController);
    cupController->isServed = accepted;
    return accepted;
}

void CustomerManager::RemoveCustomerOrder(const std::shared_ptr<CustomerOrder>& customerOrder) {
    // Compares pointers, so two orders of the same recipe stay distinct. An order no longer in the
    // list is ignored.
    auto it = std::find(customersOrders.begin(), customersOrders.end(), customerOrder);
    if (it != customersOrders.end()) customersOrders.erase(it);
}

// Returns the oldest order still without a cup. It does not mark the order, so repeated calls give
// the same one until didSpawnCupForOrder is set elsewhere.
std::shared_ptr<CustomerOrder> CustomerManager::GetNextOrderRecipe() const {
    for (const auto& order : customersOrders)
        if (order && !order->didSpawnCupForOrder) return order;
    return nullptr;
}

std::shared_ptr<CustomerRoute> CustomerManager::FindRoute(int32_t routeID) const {
    for (const auto& route : customerRoutes)
        if (route && route->routeID == routeID) return route;
    return nullptr;
}

// An unknown id opens nothing and only refreshes the signs. The flags are set before that refresh,
// which hides the sign of a line by its flag.
void CustomerManager::UnlockRoute(int32_t routeID) {
    if (std::shared_ptr<CustomerRoute> route = FindRoute(routeID)) {
        if (routeID == 2) routeTwoUnlocked = true;
        if (routeID == 1) routeOneUnlocked = true;
        route->UnlockRoute();
        if (route->cupHolder) route->cupHolder->SetActive(true);
        OnAvailableSpotsUpdated();
    }
    UpdatePurchaseSigns();
}

void CustomerManager::OnAvailableSpotsUpdated() {
    // From scratch every time, so a line opened later is listed (and its spots counted) once. A line
    // counts by its can-wait spots, not by who stands on them now: a line that happens to be full
    // when another is bought must not drop out of spawning for the rest of the day.
    availableRoutes.clear();
    totalCanWaitSpots = 0;
    for (const auto& route : customerRoutes) {
        // A line without can-wait spots is left out, since it could never take a new customer.
        if (!route || !route->unlocked || route->CanWaitSpotCount() == 0) continue;
        totalCanWaitSpots += route->CanWaitSpotCount();
        availableRoutes.push_back(route);
    }
}

void CustomerManager::UpdatePurchaseSigns() {
    if (PurchaseSign* sign = purchaseSign_1.Get()) {
        sign->Init(routeOnePrice);
        sign->gameObject().SetActive(!routeOneUnlocked);
    }
    if (PurchaseSign* sign = purchaseSign_2.Get()) {
        sign->Init(routeTwoPrice);
        sign->gameObject().SetActive(!routeTwoUnlocked);
    }
}

void CustomerManager::LoadCustomerManagerData(const CustomerManagerData& data) {
    routeOneUnlocked = data.routeOneUnlockedData;
    routeTwoUnlocked = data.routeTwoUnlockedData;
    if (routeOneUnlocked) UnlockRoute(1);
    if (routeTwoUnlocked) UnlockRoute(2);
}

// The queue holds Refs, so a recipe that disappears while waiting can be noticed and skipped in
// Update.
void CustomerManager::QueueRecipePopUp(Recipe& recipe) { pendingPopUps_.emplace_back(&recipe); }

bool CustomerManager::DragInProgress() const {
    const platform::World& world = gameObject().world();
    for (const CupGrabController* grab : world.ObjectsOfType<CupGrabController>())
        if (grab->isDraggingCup) return true;
    // A drag image is switched on only while the player holds it (or it glides home).
    return world.FindObjectOfType<IngredientController>() != nullptr;
}

// Shows at most one queued card per call, and only when no serve is recent, no pop-up is open and
// nothing is being dragged. A card that has to wait stays at the front, so the order of first
// meetings is kept.
void CustomerManager::Update() {
    while (!pendingPopUps_.empty() && !pendingPopUps_.front()) pendingPopUps_.pop_front();  // a recipe gone
    if (pendingPopUps_.empty()) return;
    if (gameObject().world().time() - lastServeTime < kPopUpAfterServeSeconds) return;
    MenuManager* menu = MenuManager::instance();
    const int64_t frame = gameObject().world().frameCount();
    // Leaves at least 3 frames between two cards: after one at frame 100, the next can come at
    // frame 103.
    if (menu->popUpIsOn || frame - lastPopUpFrame_ < 3 || DragInProgress()) return;
    Recipe* recipe = pendingPopUps_.front().Get();
    // Taken off the queue before the card is shown, so the same recipe is not presented again.
    pendingPopUps_.pop_front();
    lastPopUpFrame_ = frame;
    menu->ShowUnlockedRecipePopUp(*recipe);
}
