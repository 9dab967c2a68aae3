// One money deck of a reward: it tumbles under physics for a moment, then flies to the money display,
// spinning and shrinking over its last unit of flight, and credits its value when it arrives. The
// tumble only shows (its body is on a cosmetic layer): the flight keeps a course from where the deck
// was put, and the deck is drawn that far off it as it tumbled, the gap closing on the way, so that
// the credit comes at the same moment whether the tumble was simulated or not.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Task.h"

namespace platform {
class Rigidbody;
}

class MoneyDeckController : public platform::Component {
public:
    float animationSpeed = 1;                    // flight speed, world units per second
    platform::Vector3 rotationDir{0};            // spin axis and sense
    float rotationSpeed = 10;                    // spin per frame, degrees along rotationDir
    platform::Vector3 targetScale{0};            // the scale reached on arrival
    platform::TaskHandle animationCor;           // the running flight (global scheduler)
    platform::Ref<platform::Rigidbody> rigBody;  // the deck's own body

    void Awake() override;

    /// Starts the deck's life: full size, under physics, then the flight; a previous flight is dropped.
    void InitDeck(float moneyValue);

    /// True from InitDeck until the deck's value reached the balance.
    bool IsCarryingMoney() const { return carrying_; }
    float carriedValue() const { return moneyValue_; }
    /// Credits the value at once (no icon pulse), stops the flight and frees the deck; used before the
    /// scene is torn down so that no money in the air is lost.
    void CollectNow();

private:
    platform::Task AnimateDeck(float moneyValue);
    void Arrive(float moneyValue);

    bool carrying_ = false;
    float moneyValue_ = 0;
    platform::Vector3 placedAt_{0};  // where InitDeck found it: the course's start
};
