// The machine registry.
#include "machines/MachineManager.h"

void MachineManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton::Init();
}
