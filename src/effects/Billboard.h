// Keeps a world-space picture turned towards the camera it found on its first frame: every frame its
// forward axis points from the camera to it, so the picture's readable side faces the player.
#pragma once
#include "platform/Camera.h"
#include "platform/Component.h"

class Billboard : public platform::Component {
public:
    /// Remembers the scene's main camera (it is not looked for again).
    void Start() override;
    /// After the frame's updates and tasks, so a camera flown by a task is faced where it is drawn.
    void LateUpdate() override;
    std::string TypeName() const override { return "Billboard"; }

private:
    platform::Ref<platform::Camera> camera_;
};
