// A fixed timetable for a task that waits the same interval again and again (a deck every tenth of
// a second, a character every delay): step k comes at start + k * interval, so frame lengths that do
// not divide the interval never add up to a drift.
#pragma once
#include <algorithm>

#include "platform/Task.h"

class Timetable {
public:
    explicit Timetable(double start) : next_(start) {}

    /// The wait until the next step, `interval` after the previous one's planned time.
    platform::WaitForSeconds Next(double now, float interval) {
        next_ += interval;
        return platform::WaitForSeconds(static_cast<float>(std::max(next_ - now - kSlack, 0.0)));
    }

private:
    // Game time is summed frame by frame: a step may fall this much short and still be on time.
    static constexpr double kSlack = 1e-4;
    double next_;
};
