// Builders of the customer side's scene objects from plain values: the customer template (figures,
// order bubble, recipe name, mood icons), the queue lines, the purchase signs and the manager that
// ties them together. The play scene's section and the tests both build through these.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "customers/CustomerRoute.h"
#include "platform/World.h"

class CustomerManager;
class PurchaseSign;

/// How customers look and walk.
struct CustomerLook {
    float moveSpeed = 2;  // world units per second
    /// One figure per colour (at least one); each visit shows one of them, picked at random.
    std::vector<platform::Color> figureColors{{0.85f, 0.35f, 0.3f, 1}, {0.3f, 0.55f, 0.85f, 1}, {0.45f, 0.7f, 0.35f, 1}};
    std::string happyIcone = "mood_happy";
    std::string angryIcone = "mood_angry";
    std::string sadIcone = "mood_sad";
    std::string normalIcone = "mood_normal";
    platform::Vector3 bubbleOffset{0, 2.3f, 0};  // the order bubble above the figure's head
    platform::Vector3 nameOffset{0, 2.9f, 0};    // the recipe's name above the bubble
    platform::Vector3 handOffset{0.3f, 1.0f, 0.35f};  // where a carried cup hangs
};

/// The customer template: a root with a CustomerController, one child figure per colour (Character,
/// Animator, body and head, a hand), an order bubble with its picture, and the recipe-name text.
platform::Template MakeCustomerTemplate(const CustomerLook& look);

/// One spot of a line as authored.
struct SpotSetup {
    platform::Vector3 position{0};
    bool canWait = false;
};

/// One queue line as authored. `cupHolder` is the line's serving holder (may be absent).
struct LineSetup {
    int32_t routeID = 0;
    bool unlocked = false;
    int32_t orderingSpotIndex = 0;
    int32_t takaOrderSpotIndex = 0;
    bool showGizmos = false;
    std::vector<SpotSetup> spots;
    platform::Ref<platform::GameObject> cupHolder;
};

/// The line record of an authored line.
std::shared_ptr<CustomerRoute> MakeRoute(const LineSetup& line);

/// A straight line of `count` spots from `from` (the door) toward the counter, `step` apart; spots
/// from `firstCanWait` on are waiting places; ordering and take-order spots are the last two.
LineSetup MakeStraightLine(int32_t routeID, bool unlocked, platform::Vector3 from, platform::Vector3 step,
                           int count, int firstCanWait);

/// A purchase sign for line `routeID` at `position`: a board on the purchase-sign layer with a box
/// collider for taps and a world-space price text.
PurchaseSign* MakePurchaseSign(platform::World& world, platform::Transform* parent, int32_t routeID,
                               platform::Vector3 position);

/// Everything the customer manager is authored with.
struct CustomersSetup {
    float minSpawnIntervalWaitTime = 5;
    float maxSpawnIntervalWaitTime = 15;
    CustomerLook look;
    std::vector<LineSetup> lines;
    std::vector<platform::Vector3> exitPoints;
    float routeOnePrice = 250;
    float routeTwoPrice = 600;
    /// Where the two signs stand; a line without a sign position gets no sign.
    std::vector<std::pair<int32_t, platform::Vector3>> signs;  // (route id, position)
};

/// The manager object "CustomerManager" with its lines, exit points, template and signs (signs are
/// children of the manager's object). Serving holders named in the lines are hidden until their
/// line opens.
CustomerManager* BuildCustomerManager(platform::World& world, const CustomersSetup& setup,
                                      platform::Transform* parent = nullptr);
