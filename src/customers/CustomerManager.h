// The customer side of a day: the queue lines and their spots, the exit points, the pool of
// customers, the orders in spawn order, and the purchase signs of the two lines that are bought.
// During a day a customer is spawned after every random pause, onto the open line with the most
// spots that still has room, until the day's number has come in; then the door shuts.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/CustomerManagerData.h"
#include "recipes/CustomerOrder.h"
#include "customers/CustomerRoute.h"
#include "platform/Task.h"
#include "platform/World.h"

class CupController;
class CustomerController;
class PurchaseSign;
class Recipe;

class CustomerManager : public MonoSingleton<CustomerManager> {
public:
    static constexpr const char* kClassName = "CustomerManager";
    using RouteList = std::vector<std::shared_ptr<CustomerRoute>>;

    float minSpawnIntervalWaitTime = 5;   // shortest pause between spawn attempts, seconds
    float maxSpawnIntervalWaitTime = 15;  // longest pause
    platform::Template customerControllerTemplate;
    RouteList customerRoutes;  // every line, open or not; serving holders address them by index
    std::vector<platform::Vector3> lastPositions;  // the exit points
    bool routeOneUnlocked = false;  // line 1 was bought (saved)
    bool routeTwoUnlocked = false;  // line 2 was bought (saved)
    float routeOnePrice = 0;
    float routeTwoPrice = 0;
    platform::Ref<PurchaseSign> purchaseSign_1;
    platform::Ref<PurchaseSign> purchaseSign_2;
    int32_t totalCanWaitSpots = 0;           // cap on the customers on the floor
    int32_t spawnedCustomersCount = 0;       // on the floor now
    int32_t totalSpawnedCustomersCount = 0;  // spawned during this day
    std::vector<std::shared_ptr<CustomerOrder>> customersOrders;  // not yet served, in spawn order
    std::vector<platform::Ref<CustomerController>> customerPool;  // every customer made, active or not
    RouteList availableRoutes;  // the open lines spawning chooses from
    bool gameFinished = false;  // the day's customers have all been spawned
    /// A new recipe's pop-up waits this long after a judged serve, so that the customer's reaction
    /// and the money are seen first.
    static constexpr double kPopUpAfterServeSeconds = 2.0;
    double lastServeTime = -1e9;  // game time of the last judged serve

    /// Rebuilt with every scene.
    void Init() override;
    /// First frame: lists the open lines and dresses the signs.
    void Start() override;

    /// Day start: the spawn loop, and a first customer and cup one second from now.
    void OnStart();
    void SpawnCustomer();
    /// An open line on which fewer customers walk than it has free can-wait spots.
    bool CanSpawnForRoute(const CustomerRoute& route) const;
    /// The line with the most spots (the first of equals); none when no line has spots.
    std::shared_ptr<CustomerRoute> GetRouteWithClosestSpotToTheBar(const RouteList& targetRoutes) const;
    /// add: `change` more customers spawned; otherwise `change` fewer on the floor.
    void UpdateSpawnedCustomersCount(int32_t change, bool add);
    /// Offers the cup on a serving holder to the customer at the ordering spot of line `routeIndex`
    /// (an index into customerRoutes); writes the answer into the cup's isServed.
    bool TryToServeClient(int32_t routeIndex, CupController* cupController);
    void RemoveCustomerOrder(const std::shared_ptr<CustomerOrder>& customerOrder);
    /// The oldest order no cup was put out for, or none.
    std::shared_ptr<CustomerOrder> GetNextOrderRecipe() const;
    /// Opens the line with this id (1 and 2 are remembered as bought) and refreshes the signs.
    void UnlockRoute(int32_t routeID);
    /// Lists the open lines with room and totals their can-wait spots, from scratch.
    void OnAvailableSpotsUpdated();
    /// Prices the signs; a sign shows while its line is not bought.
    void UpdatePurchaseSigns();
    CustomerManagerData GetCustomerManagerData() const { return {routeOneUnlocked, routeTwoUnlocked}; }
    void LoadCustomerManagerData(const CustomerManagerData& customerManagerData);

    /// Shows the new recipe's pop-up as soon as no serve was judged for kPopUpAfterServeSeconds, no
    /// cup or ingredient is being dragged and no other pop-up is open; pop-ups queue in order.
    void QueueRecipePopUp(Recipe& recipe);
    /// Pop-ups still waiting their turn.
    int pendingPopUps() const { return static_cast<int>(pendingPopUps_.size()); }
    /// Opens the next waiting pop-up when its time has come.
    void Update() override;

    /// The line with this id, or none.
    std::shared_ptr<CustomerRoute> FindRoute(int32_t routeID) const;
    std::string TypeName() const override { return kClassName; }

private:
    CustomerController* GetCustomerFromPool();
    bool DragInProgress() const;
    std::deque<platform::Ref<Recipe>> pendingPopUps_;
    int64_t lastPopUpFrame_ = -1000;  // the menu opens a pop-up on a later frame: one at a time
    platform::Task SpawnLoop();
};
