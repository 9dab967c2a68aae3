// A money deck's tumble, flight to the money display and credit on arrival.
#include "economy/MoneyDeckController.h"

#include <algorithm>

#include "economy/MoneyManager.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "ui/MenuManager.h"

using platform::Vector3;

void MoneyDeckController::Awake() { rigBody = gameObject().GetComponent<platform::Rigidbody>(); }

void MoneyDeckController::InitDeck(float moneyValue) {
    transform().SetLocalScale(Vector3(1));
    auto& scheduler = gameObject().world().scheduler();
    scheduler.Stop(animationCor);
    if (rigBody) {
        rigBody->isKinematic = false;  // physics drops and tumbles it from where it was placed
        rigBody->WakeUp();
    }
    carrying_ = true;
    moneyValue_ = moneyValue;
    placedAt_ = transform().position();
    animationCor = scheduler.Start(AnimateDeck(moneyValue).Anchor(this));
}

platform::Task MoneyDeckController::AnimateDeck(float moneyValue) {
    platform::World& world = gameObject().world();
    co_await platform::WaitForSeconds(world.random().Range(0.5f, 1.5f));

    if (rigBody) {
        rigBody->isKinematic = true;
        rigBody->SetVelocity(Vector3(0));
        rigBody->SetAngularVelocity(Vector3(0));
    }
    platform::Ref<platform::GameObject> target = MenuManager::instance()->moneyCollectTr;
    if (!target) {
        // Without a collect point there is nowhere to fly: the money still reaches the balance.
        Arrive(moneyValue);
        co_return;
    }
    const Vector3 initialScale = transform().localScale();
    // The course runs from where the deck was put; the tumble's offset from it fades as it closes in.
    Vector3 course = placedAt_;
    const Vector3 tumbled = transform().position() - course;
    float d = glm::distance(course, target->transform().position());
    const float startDistance = d;
    for (;;) {
        if (!target) break;
        if (d <= 0.1f) break;
        const Vector3 there = target->transform().position();
        d = glm::distance(course, there);
        const float step = world.deltaTime() * animationSpeed;
        course = d <= step ? there : course + (there - course) * (step / d);
        const float offset = startDistance > 0 ? std::clamp(glm::distance(course, there) / startDistance, 0.0f, 1.0f) : 0;
        transform().SetPosition(course + tumbled * offset);
        transform().Rotate(rotationDir * rotationSpeed);
        transform().SetLocalScale(targetScale + (initialScale - targetScale) * std::clamp(d, 0.0f, 1.0f));
        co_await platform::NextFrame();
    }
    Arrive(moneyValue);
}

void MoneyDeckController::Arrive(float moneyValue) {
    if (!carrying_) return;
    carrying_ = false;
    platform::Audio::instance().PlayFlat(platform::Cue::Coin);
    MoneyManager::instance()->AddMoney(moneyValue, true);
    gameObject().SetActive(false);
}

void MoneyDeckController::CollectNow() {
    if (!carrying_) return;
    gameObject().world().scheduler().Stop(animationCor);
    carrying_ = false;
    MoneyManager::instance()->AddMoney(moneyValue_, false);
    gameObject().SetActive(false);
}
