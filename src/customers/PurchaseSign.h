// A sign standing on a queue line that is not open yet: shows the line's price, and a tap on it buys
// the line when the player has the money.
#pragma once
#include <cstdint>
#include <string>

#include "platform/GameObject.h"
#include "platform/Task.h"
#include "platform/Ui.h"

class PurchaseSign : public platform::Component {
public:
    int32_t routeID = -1;  // the line it buys; -1: none, taps do nothing
    platform::Ref<platform::Text> txt;  // the price, in the world
    float itemCost = 10;

    /// Sets the price and shows it followed by "$".
    void Init(float price);
    /// A tap: buys the line (effect, money, unlock, design event) and hides the sign. Without
    /// enough money the price shakes and says what is missing ("need 54$ more") for a moment.
    void HanldeInterection();
    /// True while the sign shows what is missing.
    bool showingShortfall() const { return shaking_; }

    /// What the sign says when `shortfall` money is missing (rounded up to whole money).
    static std::string ShortfallText(float shortfall);
    static constexpr float kShortfallSeconds = 1.6f;  // how long the shortfall shows

    /// The price as the sign writes it: the shortest decimal form without an exponent, then "$"
    /// (250 gives "250$", 100000 "100000$", 12.5 "12.5$").
    static std::string PriceText(float price);
    std::string TypeName() const override { return "PurchaseSign"; }

    /// A shake cut short (the sign hidden) leaves the price as it was.
    void OnDisable() override;

private:
    platform::Task ShakeAndTell(float shortfall);
    bool shaking_ = false;
    platform::Vector3 rest_{0};  // the price's place while it does not shake
};
