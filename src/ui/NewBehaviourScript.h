// An empty behaviour kept for the scene set-up: its first-frame and per-frame steps do nothing.
#pragma once
#include <string>

#include "platform/Component.h"

class NewBehaviourScript : public platform::Component {
public:
    void Start() override {}
    void Update() override {}
    std::string TypeName() const override { return "NewBehaviourScript"; }
};
