// Tap routing: the nearest object under a press on the interaction layers goes to its owner; a press
// an interface widget took never reaches the scene.
#include <gtest/gtest.h>

#include "core/TextResources.h"
#include "cups/CupGrabController.h"
#include "cups/CupTemplates.h"
#include "input/HandController.h"
#include "input/InputManager.h"
#include "machines/MachineButton.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "ui/MenuManager.h"
#include "support/machines_fixture.h"

using namespace platform;
using machines_test::MachinesCorner;
using testing_support::LogCapture;

namespace {

// Sets up a corner with the interaction mask already in place and keeps the coffee machine's brew
// button at hand. Tests turn a world position into a screen point with ScreenOf, press there, and
// read currentButton to see which machine took the tap. Every test builds its own Taps, so a
// button chosen in one cannot leak into the next.
struct Taps {
    MachinesCorner c;
    InputManager* input = nullptr;
    MachineButton* brew = nullptr;

    Taps() {
        c.world.CreateObject("MenuManager")->AddComponent<MenuManager>();  // no pop-up shown
        input = c.world.CreateObject("InputManager")->AddComponent<InputManager>();
        // The mask joins three layers, and a test below casts its own ray with the same mask, so
        // both look at the same set of objects.
        input->interactionLayer = LayerMask(TextResources::LAYER_INTERACTABLE) |
                                  LayerMask(TextResources::LAYER_MACHINE_BUTTON) |
                                  LayerMask(TextResources::LAYER_PURCHESE_SIGN);
        brew = c.coffee->transform().Find("BrewButton")->gameObject().GetComponent<MachineButton>();
        // One frame passes before a test queues input, so the new components have been stepped
        // once by then.
        c.world.Step(MachinesCorner::kDt);
    }
    // Projects a world point through the corner's camera and drops the depth, which leaves the
    // pixel position that QueueDown and QueueUp take.
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 s = c.camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Press and release are queued before separate steps, so each gets a frame of its own; a tap
    // therefore moves the world on by two steps of kDt.
    void Tap(Vector2 p) {
        c.world.input().QueueDown(p);
        c.world.Step(MachinesCorner::kDt);
        c.world.input().QueueUp(p);
        c.world.Step(MachinesCorner::kDt);
    }
};

}  // namespace

TEST(TapRouting, AButtonTapReachesItsMachine) {
    Taps t;
    // The machine must start without a button, or the check after the tap could pass without the
    // tap doing anything.
    ASSERT_EQ(t.c.coffee->currentButton.Get(), nullptr);
    t.Tap(t.ScreenOf(t.brew->transform().position()));
    EXPECT_EQ(t.c.coffee->currentButton.Get(), t.brew);
}

TEST(TapRouting, AButtonHiddenBehindACupGivesTheTapToTheCup) {
    Taps t;
    CupDesign design;
    GameObject* cup = t.c.world.Instantiate(MakeCupTemplate(design), nullptr);
    // Half way between the camera and the button, scaled to the counter.
    const Vector3 button = t.brew->transform().position();
    // The midpoint of the line from camera to button projects to the same pixel as the button, so
    // one press is aimed at both.
    const Vector3 mid = (t.c.camera->transform().position() + button) * 0.5f;
    cup->transform().SetLocalScale(Vector3(0.2f));
    // The cup's origin sits 0.24 below that line of sight, and the press is still expected to meet
    // the cup.
    cup->transform().SetPosition(mid - Vector3(0, 0.24f, 0));
    t.c.world.Step(MachinesCorner::kDt);
    auto* grab = cup->GetComponent<CupGrabController>();
    ASSERT_NE(grab, nullptr);

    // Tap is not used here, because isDraggingCup has to be read while the press is still held.
    t.c.world.input().QueueDown(t.ScreenOf(button));
    t.c.world.Step(MachinesCorner::kDt);
    EXPECT_TRUE(grab->isDraggingCup) << "the nearer cup took the press";
    EXPECT_EQ(t.c.coffee->currentButton.Get(), nullptr);
    t.c.world.input().QueueUp(t.ScreenOf(button));
    t.c.world.Step(MachinesCorner::kDt);
}

TEST(TapRouting, EmptySpaceAnInteractableWithoutDragAndAButtonOfAnotherMachineDoNothing) {
    Taps t;
    // A blender button placed under the coffee machine.
    GameObject* stray = t.c.world.CreateObject("StrayButton", &t.c.coffee->transform());
    stray->transform().SetLocalPosition({-0.19f, 0.62f, -0.24f});
    // The layer is part of the interaction mask, so the button can be hit; what must stop the tap
    // is the mismatch between its machine type and its parent.
    stray->SetLayer(TextResources::LAYER_MACHINE_BUTTON);
    stray->AddComponent<BoxCollider>()->size = {0.08f, 0.08f, 0.03f};
    stray->AddComponent<MachineButton>()->desiredMachineType = MachineType::Blender;
    t.c.world.Step(MachinesCorner::kDt);

    // Capturing starts after the setup, so the error count covers the two taps alone.
    LogCapture log;
    t.Tap({3, 3});  // the corner of the screen: nothing under it
    t.Tap(t.ScreenOf(stray->transform().position()));
    // Both machines are checked: the tap must reach neither the parent of the stray button nor the
    // machine of the type it names.
    EXPECT_EQ(t.c.coffee->currentButton.Get(), nullptr);
    EXPECT_EQ(t.c.blender->currentButton.Get(), nullptr);
    EXPECT_FALSE(t.c.coffee->isBrewing);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST(TapRouting, AnInteractableWithoutDragSwallowsTheTapMeantForWhatIsBehindIt) {
    Taps t;
    // The tap ray really meets the jug: an interactable that nothing drags.
    const Vector2 onJug = t.ScreenOf(t.c.jug->milkCup->transform().position() + Vector3(0, 0.08f, 0));
    const Ray ray = t.c.camera->ScreenPointToRay(onJug);
    RaycastHit hit;
    // These assertions prove the premise first: if the ray missed the jug, the missing button
    // press further down would say nothing about blocking.
    ASSERT_TRUE(t.c.world.system<Physics>().Raycast(ray, kInfinity, t.input->interactionLayer, hit));
    ASSERT_EQ(hit.gameObject()->layer(), TextResources::LAYER_INTERACTABLE);
    EXPECT_EQ(hit.gameObject()->GetComponent<CupGrabController>(), nullptr);
    // The collider may sit on a child of the jug, so the loop climbs from the hit transform to the
    // root, where parent() is null, looking for the jug.
    bool hitTheJug = false;
    for (Transform* x = hit.transform(); x; x = x->parent()) hitTheJug |= x == &t.c.jug->transform();
    EXPECT_TRUE(hitTheJug) << hit.gameObject()->name;
    // A coffee machine button further along the same ray, behind the jug.
    GameObject* hidden = t.c.world.CreateObject("HiddenButton", &t.c.coffee->transform());
    // Placed 0.3 beyond the hit on the same ray, the button shares the jug's pixel but is farther
    // from the camera.
    hidden->transform().SetPosition(ray.GetPoint(hit.distance + 0.3f));
    hidden->SetLayer(TextResources::LAYER_MACHINE_BUTTON);
    hidden->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
    // The type matches the parent machine, so nothing but the jug stands between the tap and this
    // button.
    hidden->AddComponent<MachineButton>()->desiredMachineType = MachineType::CoffeeMachine;
    t.c.world.Step(MachinesCorner::kDt);

    LogCapture log;
    t.Tap(onJug);
    EXPECT_EQ(t.c.coffee->currentButton.Get(), nullptr) << "the jug in front took the tap";
    EXPECT_TRUE(t.c.jug->isReadyToBeFilled);
    // With the jug out of the way the same tap reaches the button.
    t.c.jug->gameObject().SetActive(false);
    // A step runs between hiding the jug and tapping, so the press is handled in a later frame
    // than the change.
    t.c.world.Step(MachinesCorner::kDt);
    t.Tap(onJug);
    EXPECT_EQ(t.c.coffee->currentButton.Get(), hidden->GetComponent<MachineButton>());
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST(TapRouting, APressTakenByAWidgetNeverReachesTheSceneBehindIt) {
    Taps t;
    // The point is worked out once and used for both taps, so the panel is the one thing that
    // differs between them.
    const Vector2 p = t.ScreenOf(t.brew->transform().position());
    GameObject* canvasGo = t.c.world.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* panel = t.c.world.CreateObject("ShelfButton", &canvasGo->transform());
    auto* rect = panel->AddComponent<RectTransform>();
    panel->AddComponent<Image>();
    // With 80 units a side and its position set to the tap point, the panel covers that point with
    // room to spare.
    rect->SetSizeDelta({80, 80});
    panel->transform().SetPosition({p.x, p.y, 0});
    // Implementing the pointer-down handler lets the panel receive the press, and the counter
    // shows that it arrived exactly once.
    struct Press : Component, IPointerDownHandler {
        int presses = 0;
        void OnPointerDown(PointerEventData&) override { ++presses; }
    };
    auto* press = panel->AddComponent<Press>();
    t.c.world.Step(MachinesCorner::kDt);

    t.Tap(p);
    EXPECT_EQ(press->presses, 1);
    EXPECT_EQ(t.c.coffee->currentButton.Get(), nullptr);
    panel->SetActive(false);
    // The same tap with the panel inactive now reaches the brew button, which shows that the panel
    // was what held it back.
    t.Tap(p);
    EXPECT_EQ(t.c.coffee->currentButton.Get(), t.brew);
}

TEST(TutorialHand, HiddenOnItsFirstFrameAndShownOnRequest) {
    World world;
    GameObject* canvasGo = world.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* hand = world.CreateObject("Hand", &canvasGo->transform());
    auto* rect = hand->AddComponent<RectTransform>();
    auto* controller = world.CreateObject("HandController")->AddComponent<HandController>();
    controller->handRectTr = *rect;
    // Set beforehand so that the check after the step proves the first frame clears the flag, not
    // just that it started out false.
    controller->didClick = true;
    world.Step(1.f / 60);
    EXPECT_FALSE(hand->activeSelf());
    // The OR inside EXPECT_FALSE demands that both flags are down.
    EXPECT_FALSE(controller->isActive || controller->didClick);
    controller->ToggleHand(true);
    EXPECT_TRUE(hand->activeSelf() && controller->isActive);
    controller->DeactivateHand();
    EXPECT_FALSE(hand->activeSelf());
}
