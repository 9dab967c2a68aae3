// A health bar with a level label: a slider whose fill takes the colour of a gradient, switched off
// shortly after the health runs out.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

/// Colours at points from 0 to 1, blended linearly between them.
struct ColorGradient {
    struct Key {
        float time = 0;
        platform::Color color;
    };
    std::vector<Key> keys;  // by time
    /// The colour at `t` (clamped to the first and last key); white without keys.
    platform::Color Evaluate(float t) const;
};

class HealthBarController : public platform::Component {
public:
    platform::Ref<platform::Slider> healthBar;
    platform::Ref<platform::Image> healthBarImg;
    platform::Color aliveColor{0, 1, 0, 1};  // kept for the scene set-up; the gradient colours the bar
    platform::Color deadColor{1, 0, 0, 1};
    platform::Ref<platform::Text> healthTMP;
    platform::Ref<platform::Text> levelTMP;
    ColorGradient healthBarColorGradient;
    float maxHealth = 0;
    bool isInited = false;
    bool healthBarActive = false;

    /// Once per life of the bar: the full health and the level label ("Level 3").
    void InitHealthBar(float _maxHealth, int level);
    /// Shows `currentHealth`; at 1% or less the bar switches off half a second later.
    void UpdateHealthUI(float currentHealth);
    void DeactivateHealthBar();
    std::string TypeName() const override { return "HealthBarController"; }
};
