// The upright camera facing of world-space pictures and texts.
#include "effects/LookAtCamera.h"

#include "platform/GameObject.h"

void LookAtCamera::Start() { camera_ = platform::Camera::main(); }

void LookAtCamera::LateUpdate() {
    const platform::Camera* camera = camera_.Get();
    if (!camera) {
        camera_ = platform::Camera::main();
        return;
    }
    transform().SetRotation(
        platform::LookRotation(transform().position() - camera->transform().position(), platform::kUp));
}
