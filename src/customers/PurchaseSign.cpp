// A queue line's purchase sign.
#include "customers/PurchaseSign.h"

#include <charconv>

#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "core/sdk/TXAnalytics.h"
#include "customers/CustomerManager.h"
#include "economy/MoneyManager.h"
#include "effects/EffectsManager.h"
#include "platform/Audio.h"

std::string PurchaseSign::PriceText(float price) {
    // Fixed notation: the shortest form would write 100000 as "1e+05".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("?");
    return text + "$";
}

void PurchaseSign::Init(float price) {
    itemCost = price;
    if (platform::Text* t = txt.Get()) t->text = PriceText(price);
}

void PurchaseSign::HanldeInterection() {
    if (routeID == -1) return;
    MoneyManager* money = MoneyManager::instance();
    if (!money->HasBalance(itemCost)) {
        platform::Audio::instance().Play(platform::Cue::NotEnoughMoney, transform().position());
        return;
    }
    platform::Audio::instance().Play(platform::Cue::LineBought, transform().position());
    if (EffectsManager* effects = EffectsManager::Instance())
        effects->RequestEffect(EffectType::QueueLineUnlocked, transform().position() + platform::Vector3(0, 1, 0),
                               platform::Vector3(0));
    money->AddMoney(-itemCost, false);
    CustomerManager::instance()->UnlockRoute(routeID);
    if (SessionManager::Existing())
        TXAnalytics::NewDesignEvent(TextResources::EVENT_ID_QUEUE_UNLOCKED, static_cast<float>(routeID));
    gameObject().SetActive(false);
}
