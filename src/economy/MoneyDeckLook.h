// The money deck as the scene sets it up: a banknote bundle with a paper band, its body and its
// flight settings, and the template that makes one.
#pragma once
#include "platform/Math.h"
#include "platform/World.h"

struct MoneyDeckLook {
    platform::Vector3 size{0.32f, 0.07f, 0.16f};  // a bundle of notes, in world units
    platform::Color color{0.42f, 0.72f, 0.38f, 1};
    platform::Color bandColor{0.95f, 0.92f, 0.8f, 1};
    float mass = 0.1f;
    float drag = 0.05f;
    float animationSpeed = 6;                 // flight speed, units per second
    platform::Vector3 rotationDir{0, 1, 0.3f};  // spin axis
    float rotationSpeed = 10;                 // degrees per frame
    platform::Vector3 targetScale{0.25f};     // scale on arrival at the money display
};

/// A deck: box renderer and collider, a dynamic rigid body and its MoneyDeckController.
platform::Template MoneyDeckTemplate(const MoneyDeckLook& look);
