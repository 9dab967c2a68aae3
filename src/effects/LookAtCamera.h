// Keeps a world-space picture or text (an order bubble, a recipe name) looking along the line from
// the main camera to it, upright, so it reads from every view; a lost camera is looked for again.
#pragma once
#include "platform/Camera.h"
#include "platform/Component.h"

class LookAtCamera : public platform::Component {
public:
    /// Remembers the scene's main camera.
    void Start() override;
    /// After the frame's updates and tasks, so a camera flown by a task is faced where it is drawn.
    /// Without a camera (or once it is gone) it takes the main camera again and turns next frame.
    /// A world that nothing draws (a headless run) is left as it is.
    void LateUpdate() override;
    std::string TypeName() const override { return "LookAtCamera"; }
    /// Turns `t` as the component does: looking along the line from the camera to it, upright.
    static void Face(platform::Transform& t, const platform::Camera& camera);

private:
    platform::Ref<platform::Camera> camera_;
};
