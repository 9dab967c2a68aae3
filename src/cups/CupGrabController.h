// The drag of one cup: a press (handed over by the tap routing) picks the cup up, the cup follows the
// pointer over the counter within its bounds, and on release it lands on the free holder under it or
// glides back to where it was picked up.
#pragma once
#include "core/CameraStates.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Task.h"

class CupController;

class CupGrabController : public platform::Component {
public:
    /// The glide back takes this long.
    static constexpr float kReturnDuration = 0.5f;
    /// At most this many holders are looked at under a released cup.
    static constexpr int kMaxReleaseHits = 5;

    int cupLayerMask = 0;        // layers a press ray may hit to pick up a cup
    int cupHolderLayerMask = 0;  // layers of the holders, for the release sweep
    bool canBeGrabbed = true;    // false from a customer's acceptance until the cup's release
    WorldBoundaries cupBoundaries{-1e30f, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f};  // only x and z limit the drag
    platform::Vector3 initialMouseOffset{0};  // not used
    float speed = 5;  // follow rate per second
    platform::Vector3 boxCastSize{1};  // full size of the release sweep's box
    platform::Ref<platform::Camera> mainCamera;  // set on the first frame
    platform::Ref<CupController> currentlyHeldCup;
    platform::Vector3 initialCupPosition{0};
    bool isDraggingCup = false;
    platform::Ref<CupController> _cupController;  // the cup on this object
    bool isBeingDragged = false;  // not used

    void Start() override;
    void Update() override;

    /// A press on this cup: picks up the cup under the pointer unless grabbing is blocked. A press
    /// while the cup glides back is ignored, so the glide always ends on the holder it left.
    void HandleMouseDown();
    /// One drag step towards the pointer's point on the cup's horizontal plane.
    void HandleDrag();
    /// Release: the first free holder under the cup takes it, or it glides back.
    void HandleMouseUp();
    /// The glide back to initialCupPosition (global scheduler).
    platform::Task SmoothlyReturnToInitialPosition();
    /// Drops any drag or glide state (the cup went back to the supply).
    void ResetGrab();

    std::string TypeName() const override { return "CupGrabController"; }

private:
    platform::Camera* Cam();
    bool PointerRay(platform::Ray& ray);
    platform::TaskHandle glideTask_;
};
