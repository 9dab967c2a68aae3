// The health bar and its colour gradient.
#include "ui/HealthBarController.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"

// InitHealthBar opens the bar, then UpdateHealthUI turns health into a fraction that drives both
// the slider and this gradient. Near zero it schedules DeactivateHealthBar, which lets the bar be
// initialised again. The lookup takes the first key at or after the given point, so keys must be
// in ascending time order.
platform::Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            const float f = span > 0 ? (t - a.time) / span : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                    a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
        }
    }
    return keys.back().color;
}

void HealthBarController::InitHealthBar(float _maxHealth, int level) {
    if (isInited) return;
    isInited = true;
    healthBarActive = true;
    maxHealth = _maxHealth;
    if (levelTMP) levelTMP->text = "Level " + std::to_string(level);
}

void HealthBarController::UpdateHealthUI(float currentHealth) {
    if (!isInited || !healthBarActive) return;
    // A maximum of 0 shows an empty bar instead of dividing by zero.
    const float r = maxHealth > 0 ? std::clamp(currentHealth / maxHealth, 0.0f, 1.0f) : 0.0f;
    if (healthBar) healthBar->SetValue(r);
    if (healthBarImg) healthBarImg->color = healthBarColorGradient.Evaluate(r);
    if (r <= 0.01f) {
        // Cleared at once, so updates during the half-second delay return early and cannot
        // schedule a second switch-off.
        healthBarActive = false;
        Invoke([this] { DeactivateHealthBar(); }, 0.5f);
    }
}

void HealthBarController::DeactivateHealthBar() {
    isInited = false;
    if (healthBar) healthBar->gameObject().SetActive(false);
}
