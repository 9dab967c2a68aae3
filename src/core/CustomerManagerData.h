// The saved state of the customer lines: which of the two extra queue lines are bought.
#pragma once

struct CustomerManagerData {
    bool routeOneUnlockedData = false;
    bool routeTwoUnlockedData = false;

    bool operator==(const CustomerManagerData&) const = default;
};
