// The billboard facing of world-space effect pictures.
#include "effects/Billboard.h"

#include "platform/GameObject.h"

using platform::Vector3;

void Billboard::Start() { camera_ = platform::Camera::main(); }

void Billboard::LateUpdate() {
    const platform::Camera* camera = camera_.Get();
    if (!camera) return;
    Vector3 forward = transform().position() - camera->transform().position();
    // A camera on the picture itself gives no direction: the zero forward, which is no turn.
    forward = glm::length(forward) <= 0.00001f ? Vector3(0) : glm::normalize(forward);
    transform().SetRotation(platform::LookRotation(forward));
}
