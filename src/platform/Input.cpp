// Pointer state per frame.
#include "platform/Input.h"

namespace platform {

// Swaps the queue in as this frame's events and replays them in order; a Down and Up in one batch
// leave down_ and up_ true, held_ false.
void Input::BeginFrame() {
    frame_.swap(queued_);
    queued_.clear();
    wheel_ = queuedWheel_;
    queuedWheel_ = 0;
    down_ = up_ = false;
    for (const auto& e : frame_) {
        position_ = e.position;
        if (e.phase == PointerPhase::Down) {
            down_ = true;
            held_ = true;
        } else if (e.phase == PointerPhase::Up) {
            up_ = true;
            held_ = false;
        }
    }
}

}  // namespace platform
