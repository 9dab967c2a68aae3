// The level manager: a manager of the scene set-up with nothing of its own. It keeps the base's
// defaults, so its scene object survives scene loads.
#pragma once
#include "core/MonoSingleton.h"

class LevelManager : public MonoSingleton<LevelManager> {
public:
    static constexpr const char* kClassName = "LevelManager";
    std::string TypeName() const override { return kClassName; }
};
