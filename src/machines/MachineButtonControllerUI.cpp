// The view selector.
#include "machines/MachineButtonControllerUI.h"

#include "camera/CameraController.h"
#include "platform/World.h"

using namespace platform;

// Keeps one view of the list selected and the rest deselected. Start and the click path both end
// in Select, which walks the entries once, swaps their button looks, and starts or stops a delayed
// hide for each. The handles of those hides are the state shared between calls, held at the same
// index as their entry.
void MachineButtonControllerUI::Start() { Select(0, true); }

void MachineButtonControllerUI::OnButtonClick(int index) { UpdateButtonConfig(index); }

void MachineButtonControllerUI::UpdateButtonConfig(int index) { Select(index, false); }

bool MachineButtonControllerUI::IsHidePending(int index) const {
    return index >= 0 && index < static_cast<int>(pendingHides_.size()) &&
           gameObject().world().scheduler().IsRunning(pendingHides_[index]);
}

Task MachineButtonControllerUI::HideLater(Ref<GameObject> machine) {
    co_await WaitForSeconds(kHideDelay);
    machine->SetActive(false);
    co_await NextFrame();
}

void MachineButtonControllerUI::Select(int index, bool startUp) {
    TaskRunner& scheduler = gameObject().world().scheduler();
    pendingHides_.resize(machineDatas.size());
    const bool valid = index >= 0 && index < static_cast<int>(machineDatas.size());
    // With an index outside the list this stays null, so each entry takes the else branch: buttons
    // return to their normal look and every machine present gets a hide.
    GameObject* shown = valid ? machineDatas[index].machineObject.Get() : nullptr;
    for (size_t i = 0; i < machineDatas.size(); ++i) {
        MachineButtonData& data = machineDatas[i];
        GameObject* button = data.button.Get();
        GameObject* selected = data.selectedIcone.Get();
        GameObject* machine = data.machineObject.Get();
        if (static_cast<int>(i) == index) {
            // The old hide has to go first, or it would switch the machine off up to a second
            // after it was chosen.
            scheduler.Stop(pendingHides_[i]);
            pendingHides_[i] = {};
            if (machine) machine->SetActive(true);
            if (button && selected) {
                button->SetActive(false);
                selected->SetActive(true);
            }
            CameraController* camera = CameraController::instance();
            if (startUp)
                camera->SetStartingView(data.cameraStateType);
            else
                camera->SetCameraToPosition(data.cameraStateType);
        } else {
            if (button && selected) {
                button->SetActive(true);
                selected->SetActive(false);
            }
            // A hide this entry scheduled earlier goes either way: a machine shared with the chosen
            // view stays shown, any other gets a fresh second.
            scheduler.Stop(pendingHides_[i]);
            pendingHides_[i] = {};
            // If entries 0 and 1 share a machine and 1 is chosen, entry 0 finds its machine equal
            // to the shown one and schedules nothing.
            if (machine && machine != shown) pendingHides_[i] = scheduler.Start(HideLater(*machine).Anchor(machine));
        }
    }
}
