// The placement of one liquid layer inside a cup: its local scale and local position.
#pragma once
#include "platform/Math.h"

struct BlandShapeConfig {
    platform::Vector3 blandShapeScale{1};     // local scale of the layer object
    platform::Vector3 blandShapePosition{0};  // local position of the layer object
};
