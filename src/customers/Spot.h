// One standing place of a queue line: where it is, whether customers queue there, and who holds it.
#pragma once
#include "platform/Math.h"
#include "platform/Object.h"

class CustomerController;

struct Spot {
    bool isTaken = false;       // always equal to whether a customer holds the spot
    bool canWait = false;       // customers queue here: counts as a waiting place for spawning
    platform::Vector3 position{0};
    platform::Ref<CustomerController> customerController;

    /// The spot holds `cC`, or nobody when null.
    void SetCustomerController(CustomerController* cC);
    CustomerController* GetCustomerController() const { return customerController.Get(); }
    /// True when nobody holds the spot.
    bool IsSpotAvailable() const { return customerController.Get() == nullptr; }
};
