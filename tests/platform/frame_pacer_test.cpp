// The window's frame pacing: quick frames wait for their slot, late ones are not followed by a rush.
#include <gtest/gtest.h>

#include "platform/FramePacer.h"

using platform::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacer, QuickFramesWaitForTheirSlotAndLateOnesStartTheCountAgain) {
    FramePacer pacer(50);  // 20 ms a frame
    FramePacer::Clock::time_point t{};
    EXPECT_EQ(pacer.WaitAfterFrame(t), 20ms);       // a frame that took no time waits a whole slot
    t += 20ms + 5ms;                                 // slept, then a 5 ms frame
    EXPECT_EQ(pacer.WaitAfterFrame(t), 15ms);
    t += 15ms + 50ms;                                // a 50 ms frame overruns its slot
    EXPECT_EQ(pacer.WaitAfterFrame(t), 0ms);
    t += 1ms;                                        // the next quick frame is not rushed to catch up
    EXPECT_EQ(pacer.WaitAfterFrame(t), 19ms);
}
