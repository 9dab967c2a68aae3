// The blender: dropped fruit falls in as pieces (one holder per drop); any of its buttons blends the
// current batch (spin, shrink, removal) while the jug's liquid swirls, and the product flies to the
// shelf as one unit of stock.
#pragma once
#include "machines/Machine.h"
#include "platform/Task.h"

class BlenderMachine : public Machine {
public:
    float blendDuration = 5;
    float blendSpeed = 360;            // degrees per second of the pieces' parent
    float destroyObjMultiplier = 0.5f; // pieces shrink to 1 - clamp(multiplier * progress, 0, 1)
    platform::Ref<platform::SkinnedMeshRenderer> liquidMesh;  // 100 at rest, runs down to 0 in a blend
    platform::Ref<platform::GameObject> movingSpriteSpawnTransform;  // the product icon starts here
    platform::Ref<platform::GameObject> blanderLid;
    bool didBlend = false;
    bool isBlending = false;

    BlenderMachine() { machineType = MachineType::Blender; }

    using Machine::HandleInteraction;
    /// Takes every accepted ingredient, even while spawning or blending.
    void HandleInteraction(Ingredient& ingredient, bool& didInterect) override;
    void HandleButtonInteraction(int buttonId, MachineButton* btn = nullptr) override;
    /// Logs the state and blends the current batch when it is loaded and idle.
    void BlandObjects();
    /// The shrink of the current batch at progress t; removed from 95 %.
    void DestroyObjects(float t);

    std::string TypeName() const override { return "BlenderMachine"; }

protected:
    void MachineStart() override;

private:
    static platform::Task BlendRoutine(platform::Ref<BlenderMachine> self);
};
