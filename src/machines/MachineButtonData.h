// One machine view of the view selector: its camera state, the view button's two looks and the
// machine shown in it.
#pragma once
#include "core/SharedTypes.h"
#include "platform/GameObject.h"

struct MachineButtonData {
    CameraStateType cameraStateType = CameraStateType::Front;
    platform::Ref<platform::GameObject> button;         // the normal look, optional
    platform::Ref<platform::GameObject> selectedIcone;  // the selected look, optional
    platform::Ref<platform::GameObject> machineObject;  // the machine of this view, optional
};
