// The primary pointer (mouse button 1 or a finger): pressed, held and released this frame, and its
// position in screen pixels (origin bottom-left, y up). Fed by the window backend or by a script.
#pragma once
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    Vector2 position{0};
};

class Input {
public:
    /// Queues an event for the next frame's input phase.
    void Queue(PointerEvent e) { queued_.push_back(e); }
    void QueueDown(Vector2 p) { Queue({PointerPhase::Down, p}); }
    void QueueMove(Vector2 p) { Queue({PointerPhase::Move, p}); }
    void QueueUp(Vector2 p) { Queue({PointerPhase::Up, p}); }
    /// Queues turns of the mouse wheel (positive: away from the player, which scrolls up). The wheel
    /// only scrolls views, so it is not a pointer event (recordings leave it out).
    void QueueWheel(float notches) { queuedWheel_ += notches; }
    /// The wheel's turns applied in this frame.
    float wheel() const { return wheel_; }

    bool GetMouseButtonDown(int button = 0) const { return button == 0 && down_; }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && up_; }
    Vector2 mousePosition() const { return position_; }
    /// The events applied in this frame, in order (the widget router reads them).
    const std::vector<PointerEvent>& frameEvents() const { return frame_; }

    /// The world's input phase: applies the queued events to this frame's state.
    void BeginFrame();
    /// Removes and returns the events queued for the next frame (the window backend re-sends a
    /// script's events through the window system, so they take the path a mouse takes).
    std::vector<PointerEvent> TakeQueued() {
        std::vector<PointerEvent> out;
        out.swap(queued_);
        return out;
    }

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frame_;
    Vector2 position_{0};
    float queuedWheel_ = 0, wheel_ = 0;
    bool down_ = false, held_ = false, up_ = false;
};

}  // namespace platform
