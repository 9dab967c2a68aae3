// Keeps a loop to a steady frame rate where nothing else does (no vertical sync on the display).
#pragma once
#include <chrono>

namespace platform {

/// Tells how long to wait after each frame so that frames start at most `rate` times a second. A
/// frame that ran late is not made up for with rushed ones: the count starts again from then.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(double rate)
        : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate))) {}

    /// The wait before the next frame, for a frame that ended at `now`.
    Clock::duration WaitAfterFrame(Clock::time_point now) {
        if (!started_) {
            started_ = true;
            next_ = now;
        }
        next_ += period_;
        if (next_ <= now) {
            next_ = now;
            return Clock::duration::zero();
        }
        return next_ - now;
    }

private:
    Clock::duration period_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace platform
