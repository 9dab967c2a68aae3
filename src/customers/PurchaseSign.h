// A sign standing on a queue line that is not open yet: shows the line's price, and a tap on it buys
// the line when the player has the money.
#pragma once
#include <cstdint>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class PurchaseSign : public platform::Component {
public:
    int32_t routeID = -1;  // the line it buys; -1: none, taps do nothing
    platform::Ref<platform::Text> txt;  // the price, in the world
    float itemCost = 10;

    /// Sets the price and shows it followed by "$".
    void Init(float price);
    /// A tap: buys the line (effect, money, unlock, design event) and hides the sign.
    void HanldeInterection();

    /// The price as the sign writes it: the shortest decimal form without an exponent, then "$"
    /// (250 gives "250$", 100000 "100000$", 12.5 "12.5$").
    static std::string PriceText(float price);
    std::string TypeName() const override { return "PurchaseSign"; }
};
