// A cup set down on a holder rocks on its base for a moment and comes to rest. The rock is drawn
// only (the cup's Animator lean): its transform and collider never move, so play is unchanged.
// How hard it rocks and to which side draws from a cosmetic stream of the run's seed.
#pragma once
#include <optional>

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/Task.h"

class CupWobble : public platform::Component {
public:
    float seconds = 0.6f;      // until it stands still
    float maxDegrees = 9;      // the first swing's largest lean
    float swingsPerSecond = 4;

    /// Rocks `cup` (adding the wobble to it the first time).
    static void SetDown(platform::GameObject& cup);
    /// The lean in degrees at `t` seconds of a rock whose first swing leans `amplitude` degrees:
    /// a swing that dies away, 0 at the start and at the end.
    float LeanAt(float t, float amplitude) const;
    /// True while it rocks.
    bool moving() const { return platform::IsTaskRunning(rock_); }

    void OnDisable() override;
    std::string TypeName() const override { return "CupWobble"; }

private:
    void Rock();
    platform::TaskHandle rock_;
    std::optional<platform::Random> random_;
};
