// The short line over a customer after a serve: how the cup was judged and the money it brought
// ("Perfect! +5.5", "Missing: Warm Milk +2", "Wrong drink").
#pragma once
#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "platform/Math.h"

struct ServeLine {
    std::string text;
    platform::Color color{1, 1, 1, 1};
};

/// `missing` names the ordered ingredients the cup lacks; `credited` is the money the serve adds to
/// the balance, written as the money display writes it (empty or "0": nothing is shown for it).
ServeLine MakeServeLine(const ServeVerdict& verdict, const std::vector<std::string>& missing,
                        const std::string& credited);
