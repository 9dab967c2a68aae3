// A queue line's purchase sign.
#include "customers/PurchaseSign.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    // to_chars writes no terminating zero, so the text is cut at end; a failed conversion reads
    // "?$".
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("?");
    return text + "$";
}

void PurchaseSign::Init(float price) {
    itemCost = price;
    if (platform::Text* t = txt.Get()) t->text = PriceText(price);
}

std::string PurchaseSign::ShortfallText(float shortfall) {
    // 53.2 missing reads "need 54$ more"; zero or less still asks for 1$, because of the lower
    // bound.
    return "need " + PriceText(std::ceil(std::max(shortfall, 1.0f))) + " more";
}

platform::Task PurchaseSign::ShakeAndTell(float shortfall) {
    platform::Ref<platform::Text> label = txt;
    if (!label) co_return;
    shaking_ = true;
    // Taken while the label stands still. A second shake started midway would store a displaced
    // position as its rest, so taps start none while shaking_ is set.
    rest_ = label->transform().localPosition();
    const platform::Vector3 rest = rest_;
    label->text = ShortfallText(shortfall);
    // A quick side-to-side shake that dies down, then the shortfall stays readable a moment.
    constexpr float kShakeSeconds = 0.45f, kAmplitude = 0.08f, kWavesPerSecond = 14;
    const float start = static_cast<float>(platform::World::Current().time());
    for (float t = 0; t < kShakeSeconds; t = static_cast<float>(platform::World::Current().time()) - start) {
        // Falls from 1 towards 0: halfway, at 0.225 s, the swing reaches at most 0.04 units.
        const float fade = 1 - t / kShakeSeconds;
        const float x = kAmplitude * fade * std::sin(t * kWavesPerSecond * 2 * 3.14159265f);
        // The label is tested again after each wait, as it may be gone by then.
        if (label) label->transform().SetLocalPosition(rest + platform::Vector3(x, 0, 0));
        co_await platform::NextFrame();
    }
    if (label) label->transform().SetLocalPosition(rest);
    // Another 1.15 s, with shaking_ still set.
    co_await platform::WaitForSeconds(kShortfallSeconds - kShakeSeconds);
    if (label) label->text = PriceText(itemCost);
    shaking_ = false;
}

// Does the coroutine's closing steps in its place, using rest_ because its local copy can't be
// reached from here. Clearing shaking_ lets a later tap shake the sign again.
void PurchaseSign::OnDisable() {
    if (!shaking_) return;
    shaking_ = false;
    if (platform::Text* label = txt.Get()) {
        label->transform().SetLocalPosition(rest_);
        label->text = PriceText(itemCost);
    }
}

void PurchaseSign::HanldeInterection() {
    if (routeID == -1) return;
    MoneyManager* money = MoneyManager::instance();
    if (!money->HasBalance(itemCost)) {
        platform::Audio::instance().Play(platform::Cue::NotEnoughMoney, transform().position());
        // Taps during a shake still play the sound but leave the running message alone.
        if (!shaking_) StartCoroutine(ShakeAndTell(itemCost - money->currentMoney));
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
    // Comes last, once the price is paid and the line opened; a shortfall still showing is then
    // reset through OnDisable.
    gameObject().SetActive(false);
}
