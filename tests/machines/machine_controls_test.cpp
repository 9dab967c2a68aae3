// The view selector with the camera: the machine of the chosen view at once, the others a second
// later, the camera's flight, the look check, and a hide cancelled by choosing its machine again
// (through its own view or another view of the same machine).
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "machines/MachineButtonControllerUI.h"
#include "support/machines_fixture.h"

using namespace platform;
using machines_test::MachinesCorner;
using testing_support::LogCapture;

namespace {

// Joins the camera and the selector over three views that share one index: 0 is the counter
// without a machine, 1 the coffee machine, 2 the blender. The same index picks the entry in
// cameraStates, machineDatas, normal and selected, so these lists must keep the same order.
struct Views {
    MachinesCorner c;
    CameraController* camera = nullptr;
    MachineButtonControllerUI* selector = nullptr;
    std::vector<GameObject*> normal, selected;
    const Vector3 front{0, 2.2f, -2.6f}, left{-0.4f, 1.9f, -1.6f}, right{1.4f, 1.9f, -1.6f};

    Views() {
        camera = c.camera->gameObject().AddComponent<CameraController>();
        // Each entry names a view, its machine, and the camera's position and rotation there. The
        // positions lie well apart, so the distance checks can tell which view the camera has
        // reached.
        camera->cameraStates = {{CameraStateType::Front, MachineType::None, front, {15, 0, 0}},
                                {CameraStateType::Left, MachineType::CoffeeMachine, left, {20, 0, 0}},
                                {CameraStateType::Right, MachineType::Blender, right, {20, 0, 0}}};
        GameObject* go = c.world.CreateObject("Views");
        selector = go->AddComponent<MachineButtonControllerUI>();
        GameObject* machines[] = {nullptr, &c.coffee->gameObject(), &c.blender->gameObject()};
        const CameraStateType states[] = {CameraStateType::Front, CameraStateType::Left, CameraStateType::Right};
        for (int i = 0; i < 3; ++i) {
            normal.push_back(c.world.CreateObject("View" + std::to_string(i), &go->transform()));
            selected.push_back(c.world.CreateObject("Selected" + std::to_string(i), &go->transform()));
            // The counter gets a null reference, so choosing it leaves both machines to be hidden.
            selector->machineDatas.push_back({states[i], *normal.back(), *selected.back(),
                                             machines[i] ? Ref<GameObject>(*machines[i]) : nullptr});
        }
        // The start-up selection happens in this first step, so a test begins with view 0 chosen
        // and both machines' hides already scheduled.
        c.world.Step(MachinesCorner::kDt);
    }
    bool Shown(Machine* m) const { return m->gameObject().activeSelf(); }
    float CameraDistanceTo(const Vector3& p) const { return glm::distance(c.camera->transform().position(), p); }
};

}  // namespace

TEST(MachineViews, TheFirstFrameSelectsTheCounterAndHidesTheMachinesASecondLater) {
    // The capture must exist before Views, whose constructor already runs the start-up selection.
    LogCapture log;
    Views v;
    EXPECT_TRUE(v.selected[0]->activeSelf());
    EXPECT_FALSE(v.normal[0]->activeSelf());
    EXPECT_TRUE(v.normal[1]->activeSelf() && v.normal[2]->activeSelf());
    EXPECT_FALSE(v.selected[1]->activeSelf() || v.selected[2]->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid camera position index."), 0)
        << "the start-up selection of the view the camera already has is not a mistake";
    const double t0 = v.c.world.time();
    // Looking at 0.9 s and again at 1.05 s brackets the one-second delay with room for whole
    // frames.
    v.c.RunUntil(t0, 0.9);
    EXPECT_TRUE(v.Shown(v.c.coffee) && v.Shown(v.c.blender));
    v.c.RunUntil(t0, 1.05);
    EXPECT_FALSE(v.Shown(v.c.coffee) || v.Shown(v.c.blender));
}

TEST(MachineViews, SwitchingShowsAtOnceHidesASecondLaterAndFliesTheCameraForTwoSeconds) {
    Views v;
    // Waits out the start-up hides, so the blender is hidden when the click has to show it.
    v.c.RunUntil(v.c.world.time(), 1.2);
    v.selector->OnButtonClick(2);
    const double t1 = v.c.world.time();
    EXPECT_TRUE(v.Shown(v.c.blender));
    // The look check follows the requested view, not the camera's position, which has hardly moved
    // yet.
    EXPECT_TRUE(v.camera->IsCameraLookingAtTheMachine(MachineType::Blender)) << "as soon as the view is requested";
    EXPECT_FALSE(v.camera->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    EXPECT_LT(v.CameraDistanceTo(v.front), 1e-3f) << "the flight has only begun";
    EXPECT_TRUE(v.selected[2]->activeSelf() && v.normal[0]->activeSelf());
    EXPECT_FALSE(v.normal[2]->activeSelf() || v.selected[0]->activeSelf());

    v.c.RunUntil(t1, 0.8);
    v.selector->OnButtonClick(1);  // the coffee corner, while the camera is still on its way
    const double t2 = v.c.world.time();
    EXPECT_TRUE(v.Shown(v.c.coffee) && v.Shown(v.c.blender));
    // Taken 0.8 s into a two-second flight; the last two checks use it to prove that the switch
    // came in mid-air, away from both ends.
    const Vector3 midway = v.c.camera->transform().position();
    v.c.RunUntil(t2, 0.95);
    EXPECT_TRUE(v.Shown(v.c.blender)) << "hidden only a second after the switch";
    v.c.RunUntil(t2, 1.05);
    EXPECT_FALSE(v.Shown(v.c.blender));
    EXPECT_TRUE(v.Shown(v.c.coffee));
    // If the second flight had kept the first one's clock, it would have ended 1.2 s after this
    // switch; still being on the way at 1.9 s shows that it got its own two seconds.
    v.c.RunUntil(t2, 1.9);
    EXPECT_GT(v.CameraDistanceTo(v.left), 0.01f) << "the flight lasts the full two seconds from where it began";
    v.c.RunUntil(t2, 2.05);
    EXPECT_LT(v.CameraDistanceTo(v.left), 1e-4f);
    EXPECT_GT(glm::distance(midway, v.front), 0.1f);
    EXPECT_GT(glm::distance(midway, v.right), 0.1f);
}

TEST(MachineViews, ChoosingAMachineAgainWithinTheSecondKeepsItShown) {
    Views v;
    v.c.RunUntil(v.c.world.time(), 1.2);
    v.selector->OnButtonClick(1);
    // Long enough for the flight to the coffee corner to end before the next click.
    v.c.RunUntil(v.c.world.time(), 2.2);
    v.selector->OnButtonClick(2);  // schedules the coffee corner's hide
    EXPECT_TRUE(v.selector->IsHidePending(1));
    v.c.RunUntil(v.c.world.time(), 0.5);
    v.selector->OnButtonClick(1);  // back within the second
    EXPECT_FALSE(v.selector->IsHidePending(1));
    const double t = v.c.world.time();
    // The hide was due one second after the click on view 2. This moment is 0.5 + 0.7 = 1.2 s
    // after it, so a hide left pending would have struck by now.
    v.c.RunUntil(t, 0.7);
    EXPECT_TRUE(v.Shown(v.c.coffee)) << "the pending hide was cancelled";
    v.c.RunUntil(t, 1.05);
    EXPECT_TRUE(v.Shown(v.c.coffee));
    // The blender's own hide, scheduled by the return to view 1, must still go ahead.
    EXPECT_FALSE(v.Shown(v.c.blender));

    LogCapture log;
    // Lets the flight back finish, so that any movement measured afterwards could come only from
    // the repeated click.
    v.c.RunUntil(v.c.world.time(), 2.1);
    const Vector3 at = v.c.camera->transform().position();
    v.selector->OnButtonClick(1);  // the current view again: looks re-applied, the camera stays
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid camera position index."), 1);
    v.c.RunUntil(v.c.world.time(), 0.5);
    EXPECT_LT(glm::distance(at, v.c.camera->transform().position()), 1e-5f);
    EXPECT_TRUE(v.Shown(v.c.coffee));
}

TEST(MachineViews, AViewSharingTheChosenMachineDoesNotHideItLater) {
    Views v;
    // Adds index 3 with no button looks of its own and the same object as view 1. Two entries now
    // lead to one machine, so cancelling by index alone would leave the other entry's hide
    // running.
    v.selector->machineDatas.push_back({CameraStateType::Behind, {}, {}, &v.c.coffee->gameObject()});
    v.selector->OnButtonClick(1);
    v.c.RunUntil(v.c.world.time(), 2.1);
    v.selector->OnButtonClick(0);  // both coffee views schedule its hide
    v.c.RunUntil(v.c.world.time(), 0.5);
    v.selector->OnButtonClick(3);  // the other view of the coffee corner, within the second
    // Choosing view 3 must clear the pending hides of both entries.
    EXPECT_FALSE(v.selector->IsHidePending(1) || v.selector->IsHidePending(3));
    // This is 0.5 + 1.05 = 1.55 s after the hides were scheduled, well past their due time.
    v.c.RunUntil(v.c.world.time(), 1.05);
    EXPECT_TRUE(v.Shown(v.c.coffee)) << "the machine in view stays shown";
    EXPECT_FALSE(v.Shown(v.c.blender));
}

TEST(MachineViews, AnIndexOutsideTheListSelectsNothing) {
    Views v;
    v.selector->OnButtonClick(1);
    v.c.RunUntil(v.c.world.time(), 2.1);
    v.selector->OnButtonClick(9);
    // With no entry matching index 9, all three views fall back to their normal look, including
    // the one chosen before.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(v.normal[i]->activeSelf() && !v.selected[i]->activeSelf());
    EXPECT_TRUE(v.camera->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine)) << "the camera is not moved";
    v.c.RunUntil(v.c.world.time(), 1.05);
    // No machine belongs to the choice, so both are hidden after the usual second although the
    // camera still faces the coffee corner.
    EXPECT_FALSE(v.Shown(v.c.coffee) || v.Shown(v.c.blender));
}
