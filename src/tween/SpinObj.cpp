// Constant spin.
#include "tween/SpinObj.h"

#include "platform/Transform.h"
#include "platform/World.h"

// Scaling by frame time keeps the turn rate independent of the frame rate.
void SpinObj::Update() {
    transform().Rotate(direction * (spinSpeed * platform::World::Current().deltaTime()));
}
