// The upright camera facing of world-space pictures and texts.
#include "effects/LookAtCamera.h"

#include "platform/GameObject.h"
#include "platform/World.h"

void LookAtCamera::Start() { camera_ = platform::Camera::main(); }

void LookAtCamera::LateUpdate() {
    if (!gameObject().world().drawn()) return;  // a turn only the picture shows
    const platform::Camera* camera = camera_.Get();
    if (!camera) {
        camera_ = platform::Camera::main();
        return;
    }
    Face(transform(), *camera);
}

void LookAtCamera::Face(platform::Transform& t, const platform::Camera& camera) {
    t.SetRotation(platform::LookRotation(t.position() - camera.transform().position(), platform::kUp));
}
