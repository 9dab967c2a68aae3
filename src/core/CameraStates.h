// One fixed view of the counter: where the camera stands and which machine it shows.
#pragma once
#include "core/SharedTypes.h"
#include "platform/Math.h"

struct CameraStates {
    CameraStateType cameraStateType = CameraStateType::Front;
    ::MachineType MachineType = ::MachineType::None;
    platform::Vector3 cameraPositions{0};
    platform::Vector3 cameraRotations{0};  // Euler degrees
};

/// A box in world units: the follow clamp and the cup drag clamp.
struct WorldBoundaries {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    platform::Vector3 Clamp(const platform::Vector3& p) const;
};
