// The machines corner of the shipped play scene: everything a player works is on screen in its
// view, the view buttons switch views, and bad section data is reported by field.
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "cups/MilkCupController.h"
#include "ingredients/IngredientManager.h"
#include "machines/MachineManager.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/machines_section.h"
#include "support/support.h"

using namespace platform;

namespace {

// Checks that the machines of the shipped play scene can be seen and worked, and that bad machine
// data is reported by field. ShippedCorner loads the real scene and runs a few frames; one test
// then projects each thing through the camera pose of its view, and another taps the interface
// buttons and watches which machines are active. SectionErrors serves the last test: it builds the
// machines section alone from a JSON text and returns the errors. Frames are stepped at kFrame, a
// sixtieth of a second.
constexpr float kFrame = 1.f / 60.f;

// Owns the world for one test. The scenes are registered before one is loaded by its index, and
// three frames run before the test body, which then relies on the managers' instances being there.
struct ShippedCorner {
    World world;
    ShippedCorner() {
        RegisterGameScenes(world, DefaultScenesDir());
        world.LoadScene(1);
        testing_support::StepFrames(world, 3, kFrame);
    }
    /// The screen point of `p` with the camera put in the pose of `state`.
    Vector3 SeenFrom(CameraStateType state, const Vector3& p) {
        // Sets the pose on the main camera directly, so no frames are needed for a move between
        // views. The camera stays in that pose afterwards, and a state without an entry leaves it
        // where it was.
        for (const CameraStates& s : CameraController::instance()->cameraStates)
            if (s.cameraStateType == state) {
                Transform& cam = Camera::main()->transform();
                cam.SetPosition(s.cameraPositions);
                cam.SetRotation(Euler(s.cameraRotations));
            }
        return Camera::main()->WorldToScreenPoint(p);
    }
    // Screen y grows upwards, so the largest maximum is the top edge of the highest button. Labels
    // that are not found are skipped; with none found the result is 0, which the caller's check
    // against 100 catches.
    float TopOfTheViewButtons() {
        float top = 0;
        for (const char* label : {"View Counter", "View Coffee", "View Blender"})
            if (GameObject* go = world.FindObject(label))
                top = std::max(top, go->GetComponent<RectTransform>()->screenRect().max().y);
        return top;
    }
};

// Each error is copied out as path and expected text, without the file name, because the reader
// and the world end with this function.
std::vector<std::string> SectionErrors(const std::string& machines) {
    World world;
    auto reader = SceneReader::FromText("{\"machines\": " + machines + "}", "scenes/play.json");
    SceneContext ctx(world, *reader);
    BuildMachinesSection(ctx);
    ctx.Finish();
    std::vector<std::string> out;
    for (const SceneError& e : reader->errors()) out.push_back(e.path + ": " + e.expected);
    return out;
}

}  // namespace

TEST(ShippedMachines, WhatThePlayerWorksIsOnScreenInItsViewAboveTheButtons) {
    ShippedCorner s;
    MachineManager* machines = MachineManager::instance();
    ASSERT_TRUE(machines->CoffeeMachine() && machines->BlenderMachine());
    MilkCupController* jug = s.world.FindObjectOfType<MilkCupController>(true);
    ASSERT_NE(jug, nullptr);
    IngredientManager* catalogue = IngredientManager::instance();
    EXPECT_TRUE(catalogue->GetIngredientByType(IngredientType::CoffeeBeans)->ingredientRigidBody);
    EXPECT_TRUE(catalogue->GetIngredientByType(IngredientType::BlueBerry)->ingredientRigidBody);

    // Everything the player works has to appear above this height, or the buttons would cover it.
    const float bottom = s.TopOfTheViewButtons();
    ASSERT_GT(bottom, 100.f) << "the view buttons sit above the shelf";
    const float w = static_cast<float>(s.world.screen().width), h = static_cast<float>(s.world.screen().height);
    struct Thing {
        const char* what;
        CameraStateType view;
        Vector3 at;
    };
    CoffeeMachine& coffee = *machines->CoffeeMachine();
    BlenderMachine& blender = *machines->BlenderMachine();
    // Each thing is paired with the view it is worked from: Left for coffee and milk, Right for
    // the blender. The added heights move the point from an object's own position up into its
    // body. These are world positions, so moving the camera later does not change them.
    const Thing things[] = {
        {"brew button", CameraStateType::Left, coffee.transform().Find("BrewButton")->position()},
        {"hopper", CameraStateType::Left, coffee.spawnTransform->transform().position()},
        {"coffee machine body", CameraStateType::Left, coffee.transform().position() + Vector3(0, 0.4f, 0)},
        {"milk jug", CameraStateType::Left, jug->milkCup->transform().position() + Vector3(0, 0.08f, 0)},
        {"heater", CameraStateType::Left, jug->transform().TransformPoint(jug->milkCupHeatingPosition)},
        {"blend button", CameraStateType::Right, blender.transform().Find("BlendButton")->position()},
        {"blender jar", CameraStateType::Right, blender.transform().position() + Vector3(0, 0.45f, 0)},
        {"blender spout", CameraStateType::Right, blender.spawnTransform->transform().position()},
    };
    for (const Thing& t : things) {
        const Vector3 p = s.SeenFrom(t.view, t.at);
        // Depth is checked separately because a point behind the camera can still project to x and
        // y values inside the screen.
        EXPECT_GT(p.z, 0) << t.what;
        EXPECT_TRUE(p.x > 10 && p.x < w - 10 && p.y > bottom && p.y < h - 60)
            << t.what << " at (" << p.x << ", " << p.y << "), the view buttons end at " << bottom;
    }
    // From the counter the machines are out of sight: their products come in from the screen edges.
    const Vector3 fromFront = s.SeenFrom(CameraStateType::Front, coffee.transform().position());
    EXPECT_TRUE(fromFront.x < 0 || fromFront.x > w);
}

TEST(ShippedMachines, TheViewButtonsSwitchTheCameraAndTheMachinesShown) {
    ShippedCorner s;
    // Presses and releases at the centre of the named element, with a step after each, so the two
    // arrive in different frames.
    auto tap = [&](const char* name) {
        const Vector2 at = s.world.FindObject(name)->GetComponent<RectTransform>()->screenRect().center();
        s.world.input().QueueDown(at);
        s.world.Step(kFrame);
        s.world.input().QueueUp(at);
        s.world.Step(kFrame);
    };
    tap("PlayButton");  // the menu panel covers the view buttons until the day starts
    testing_support::StepSeconds(s.world, 1.1, kFrame);
    MachineManager* machines = MachineManager::instance();
    // Both objects are held by reference across the view change. The corner is inactive at this
    // point, as the next check shows, and is looked up with the flag set to true.
    GameObject& corner = *s.world.FindObject("CoffeeCorner", true);
    GameObject& blender = machines->BlenderMachine()->gameObject();
    // Fails if either of the two is active, so both must be hidden.
    EXPECT_FALSE(corner.activeSelf() || blender.activeSelf()) << "the counter view hides both";
    tap("View Coffee");
    EXPECT_TRUE(corner.activeSelf());
    EXPECT_TRUE(CameraController::instance()->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    EXPECT_TRUE(s.world.FindObject("View Coffee")->transform().Find("Selected")->gameObject().activeSelf());
}

TEST(MachinesSectionData, BadValuesAreReportedByField) {
    // "CoffeeBeans" is a proper ingredient name, but only the machines section is built here, so
    // there is no catalogue entry for the piece to refer to.
    const std::vector<std::string> errors = SectionErrors(R"({
        "pieces": [{"name": "Bean", "ingredient": "CoffeeBeans"}],
        "coffeeMachine": {"accepts": []},
        "views": [{"state": "Left", "machine": "toaster"}, {"state": "Left"}],
        "tapLayers": [8, 40]})");
    // Matches from the start of the entry, so the path must be right from its first character
    // while the rest of the message may go on.
    auto has = [&](const std::string& start) {
        for (const std::string& e : errors)
            if (e.rfind(start, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("machines.pieces[0].ingredient: expected an ingredient of the catalogue")) << testing::PrintToString(errors);
    EXPECT_TRUE(has("machines.coffeeMachine.accepts: expected the ingredient types")) << testing::PrintToString(errors);
    EXPECT_TRUE(has("machines.views[0].machine: expected coffeeCorner or blender")) << testing::PrintToString(errors);
    // The first "Left" view claims the state, so the second is the one reported.
    EXPECT_TRUE(has("machines.views[1].state: expected one view per camera state")) << testing::PrintToString(errors);
    // Layer 8 is accepted and 40 is not, so the error carries index 1.
    EXPECT_TRUE(has("machines.tapLayers[1]: expected a layer number")) << testing::PrintToString(errors);
    EXPECT_FALSE(has("machines.blender")) << "the blender's defaults are valid";
}
