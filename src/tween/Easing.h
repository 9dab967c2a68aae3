// Easing curves for the tweens: how a tween's share of its way (0 to 1) follows its share of its time.
#pragma once
#include <algorithm>
#include <cmath>

enum class Ease {
    Linear,
    OutCubic,  // fast start, gentle stop: counting numbers, panels sliding in
    InCubic,   // gentle start, fast finish: panels sliding out
    OutBack,   // passes the end a little and settles back: the day dial, pressed buttons springing back
};

/// The eased share for time share `t` (clamped to 0..1); every curve gives 0 at 0 and 1 at 1.
inline float Eased(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InCubic: return t * t * t;
        case Ease::OutBack: {
            constexpr float k = 1.70158f;  // about a tenth past the end at the peak
            const float u = t - 1.f;
            return 1.f + (k + 1.f) * u * u * u + k * u * u;
        }
    }
    return t;
}
