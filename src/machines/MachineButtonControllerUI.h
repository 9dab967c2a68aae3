// The view selector: selecting a view shows its machine, marks its view button, flies the camera to
// the view and hides the other machines a second later.
#pragma once
#include <vector>

#include "machines/MachineButtonData.h"
#include "platform/Component.h"
#include "platform/Task.h"

class MachineButtonControllerUI : public platform::Component {
public:
    static constexpr float kHideDelay = 1.f;

    std::vector<MachineButtonData> machineDatas;  // the index is the view index

    /// Selects view 0 (the camera, already in that view, is left there without a warning).
    void Start() override;
    /// A view button's click with its entry's index.
    void OnButtonClick(int index);
    /// Applies the selection of `index`; an index outside the list selects nothing.
    void UpdateButtonConfig(int index);

    /// Whether the hide of entry `index`'s machine is still pending.
    bool IsHidePending(int index) const;

    std::string TypeName() const override { return "MachineButtonControllerUI"; }

private:
    void Select(int index, bool startUp);
    static platform::Task HideLater(platform::Ref<platform::GameObject> machine);
    // One pending hide per entry; selecting the entry again stops it, so a machine chosen again
    // within the second stays shown.
    std::vector<platform::TaskHandle> pendingHides_;
};
