// One standing place of a queue line.
#include "customers/Spot.h"

#include "customers/CustomerController.h"

void Spot::SetCustomerController(CustomerController* cC) {
    customerController = cC ? platform::Ref<CustomerController>(*cC) : nullptr;
    isTaken = customerController.Get() != nullptr;
}
