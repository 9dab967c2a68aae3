// Pictures of the shipped room and props, with checks of what they show: a full counter mid-day with
// all three lines, a cup mid-pour, and the coffee and blender views. Each picture is written to
// screenshots/ beside the test for a person to look at; the checks read the pixels at the screen
// points of the things they name, so a prop that goes missing, loses its colour or its shadow fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "bot/Bot.h"
#include "camera/CameraController.h"
#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerRoute.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineManager.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/shots.h"
#include "ui/MenuManager.h"

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::CupPouredOnAWorkingHolder;
using testing_support::ShotPath;

Vector2 ScreenPoint(const Vector3& world) { return Vector2(Camera::main()->WorldToScreenPoint(world)); }
bool OnScreen(const Vector3& world, int w, int h) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return s.z > 0 && s.x > 0 && s.y > 0 && s.x < w && s.y < h;
}
/// The colour drawn at a world point.
Vector3 AtWorld(const Picture& picture, const Vector3& world) {
    const Color c = picture.At(ScreenPoint(world));
    return {c.r, c.g, c.b};
}
/// The lightest minus the darkest brightness along a line between two world points.
float Spread(const Picture& picture, const Vector3& from, const Vector3& to, int steps = 80) {
    float lo = 10, hi = -10;
    for (int i = 0; i <= steps; ++i) {
        const Vector3 c = AtWorld(picture, glm::mix(from, to, float(i) / steps));
        const float b = (c.x + c.y + c.z) / 3;
        lo = std::min(lo, b), hi = std::max(hi, b);
    }
    return hi - lo;
}

float Brightness(const Vector3& c) { return (c.x + c.y + c.z) / 3; }

// The shipped game in a window offscreen at 540x960; the test queues its own taps or lets the bot
// play, and draws only the frames it wants to see.
class PropsShots : public testing_support::GameShots {
protected:
    void SetUp() override {
        GameShots::SetUp();
        options_.frames = 60 * 240;
    }
    /// A widget by its name, or by "Panel/Child" for a child of a named panel.
    static GameObject* Widget(World& w, const std::string& name) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos) return w.FindObject(name);
        GameObject* panel = w.FindObject(name.substr(0, slash));
        Transform* child = panel ? panel->transform().Find(name.substr(slash + 1)) : nullptr;
        return child ? &child->gameObject() : nullptr;
    }
    /// Closes the new-recipe card whenever it shows (it covers the counter), as its button does.
    static void CloseRecipeCards() {
        if (MenuManager* menu = MenuManager::Existing(); menu && menu->popUpIsOn) menu->DisableUnlockedRecipePopUp();
    }
    /// Queues a tap on a widget, made once the widget is there and shown.
    void Tap(const std::string& widget) { taps_.push_back(widget); }
    /// Plays (the bot when `bot`), calling `act` before each frame, until `moment` holds; then draws
    /// that frame, writes it as `shot` and hands it to `check`. False when the moment never came.
    bool Shoot(const std::string& shot, bool bot, std::function<void(World&)> act, std::function<bool(World&)> moment,
               std::function<void(World&, const Picture&)> check) {
        std::unique_ptr<bot::Bot> player;
        if (bot) player = std::make_unique<bot::Bot>(*world_, 3);
        bool done = false, now = false;
        bool down = false;
        Vector2 at(0);
        options_.beforeFrame = [&](World& w) {
            if (player) player->Tick();
            if (!taps_.empty()) {
                // A tap: down on one frame, up on the next.
                if (down) {
                    w.input().QueueUp(at);
                    taps_.erase(taps_.begin());
                    down = false;
                } else if (GameObject* go = Widget(w, taps_.front()); go && go->activeInHierarchy()) {

                    at = go->GetComponent<RectTransform>()->screenRect().center();
                    w.input().QueueDown(at);
                    down = true;
                }
            }
            if (act) act(w);
            return !done;
        };
        options_.drawWhen = [&](World& w, int) { return now = !done && moment(w); };
        options_.inspect = [&](World& w, int, const std::vector<uint8_t>& rgba, int width, int height) {
            if (done || !now) return;
            sdl::WritePng(ShotPath(shot), rgba, width, height);
            check(w, Picture{rgba, width, height});
            done = true;
        };
        EXPECT_EQ(sdl::RunWindowed(*world_, options_), 0);
        return done;
    }
    std::vector<std::string> taps_;
};

int Waiting(const CustomerRoute& r) { return r.CanWaitSpotCount() - r.FreeCanWaitSpotCount(); }

}  // namespace

// The counter from the front, all three lines bought and queuing (nobody serves them): the
// customers stand in every line with their shadows under them, the floor shows its tiles, the
// counter top its wood, the windows their light.
TEST_F(PropsShots, AFullCounterMidDayWithThreeLines) {
    Tap("PlayButton");
    bool opened = false;
    const bool seen = Shoot(
        "props_full_counter.png", false,
        [&](World& w) {
            CloseRecipeCards();
            if (opened || !taps_.empty() || !w.FindObjectOfType<CustomerManager>()) return;
            CustomerManager::instance()->UnlockRoute(1);
            CustomerManager::instance()->UnlockRoute(2);
            opened = true;
        },
        [&](World& w) {
            auto* customers = w.FindObjectOfType<CustomerManager>();
            if (!opened || !customers || !taps_.empty() || MenuManager::instance()->popUpIsOn) return false;
            for (const auto& route : customers->customerRoutes)
                if (!route->unlocked || Waiting(*route) < 2) return false;
            return true;
        },
        [&](World& w, const Picture& px) {
            const Vector3 floorColour = AtWorld(px, Vector3(-4.0f, 0, 5.5f));
            int seen = 0, shaded = 0;
            for (auto* c : w.FindObjectsOfType<CustomerController>()) {
                const Vector3 feet = c->transform().position();
                if (!OnScreen(feet, px.width, px.height) || feet.z < 2.0f) continue;
                ++seen;
                // The figure stands out of the floor beside it.
                EXPECT_GT(glm::length(AtWorld(px, feet + Vector3(0, 0.8f, 0)) - AtWorld(px, feet + Vector3(1.0f, 0, 0))), 0.05f)
                    << c->gameObject().name << " at " << feet.x << ", " << feet.z;
                // Its shadow darkens the floor at its feet, beside its body, against the floor further out.
                const float beside = std::min(Brightness(AtWorld(px, feet + Vector3(-0.4f, 0, 0))),
                                              Brightness(AtWorld(px, feet + Vector3(0.4f, 0, 0))));
                const float away = std::min(Brightness(AtWorld(px, feet + Vector3(-0.95f, 0, 0))),
                                            Brightness(AtWorld(px, feet + Vector3(0.95f, 0, 0))));
                shaded += beside < away - 0.015f;
            }
            EXPECT_GE(seen, 4) << "customers in view in the three lines, before the counter";
            EXPECT_GE(shaded * 3, seen * 2) << "most customers in view show a shadow at their feet";
            EXPECT_GT(Spread(px, {-4.2f, 0, 3.0f}, {-4.2f, 0, 6.0f}), 0.08f) << "the floor's tiles and grout";
            EXPECT_GT(Spread(px, {-3.8f, 1.0f, 0.3f}, {-3.8f, 1.0f, 0.95f}, 60), 0.04f) << "the counter top's grain";
            EXPECT_GT(Brightness(AtWorld(px, Vector3(-2.4f, 2.3f, 8.38f))), Brightness(floorColour))
                << "the window's light is the brightest in the room";
        });
    EXPECT_TRUE(seen) << "the three lines never filled";
}

// A cup on a working holder while the bot pours into it: the vessel tilts over it, its opaque rim
// shows white over the glass, and its shadow lies on the holder.
TEST_F(PropsShots, ACupMidPour) {
    Ref<CupController> pouring;
    double since = 0;
    const bool seen = Shoot(
        "props_mid_pour.png", true, nullptr,
        [&](World& w) {
            if (!pouring)
                if (CupController* c = CupPouredOnAWorkingHolder(w)) {
                    pouring = *c;
                    since = w.time();
                }
            return pouring && pouring->isBeingFilled && w.time() - since > 0.8;
        },
        [&](World&, const Picture& px) {
            CupController& cup = *pouring;
            const Transform& t = cup.transform();
            const float h = 2.4f * t.lossyScale().y, r = 0.8f * t.lossyScale().x;
            const Vector3 base = t.position();
            // The rim's front edge (towards the camera, -z) against the glass a little below it.
            const Vector3 rim = AtWorld(px, base + Vector3(0, h * 0.985f, -r));
            EXPECT_GT(Brightness(rim), 0.75f) << "the rim is white";
            // The holder's top beside the cup, in its shadow, against its far edge.
            const CupHolder& holder = *cup.currCupHolder;
            const Vector3 top = holder.transform().position();
            const float shaded = Brightness(AtWorld(px, top + Vector3(-r * 0.9f, 0, r * 0.9f)));
            const float lit = Brightness(AtWorld(px, top + Vector3(0.3f, 0, -0.3f)));
            EXPECT_LT(shaded, lit) << "the cup's shadow on the holder";
            // The pouring vessel is drawn over the cup.
            EXPECT_TRUE(cup.pouringCup->activeInHierarchy());
        });
    EXPECT_TRUE(seen) << "the player never poured on a working holder";
}

// The coffee view: the espresso machine's red housing, its white gauge and steel plinth, the milk
// pitcher's steel, and the shadow on the back counter under the machine.
TEST_F(PropsShots, TheCoffeeView) {
    Tap("PlayButton");
    bool switched = false;
    double since = 0, played = -1;
    const bool seen = Shoot(
        "props_coffee_view.png", false,
        [&](World& w) {
            // The menu panel covers the view buttons until the day has started.
            if (switched || !taps_.empty()) return;
            if (played < 0) played = w.time();
            if (w.time() - played < 1.2) return;
            Tap("View Coffee");
            switched = true;
            since = w.time();
        },
        [&](World& w) {
            // The camera's flight takes its transition time; the machine shows from the start of it.
            return switched && taps_.empty() && w.time() - since > CameraController::instance()->cameraStateTransitionDuration + 0.3;
        },
        [&](World& w, const Picture& px) {
            CoffeeMachine& m = *MachineManager::instance()->CoffeeMachine();
            const Transform& t = m.transform();
            const Vector3 body = AtWorld(px, t.TransformPoint({-0.1f, 0.3f, -0.01f}));
            EXPECT_TRUE(body.x > body.y + 0.15f && body.x > body.z + 0.15f) << "the red housing";
            const Vector3 gauge = AtWorld(px, t.TransformPoint({-0.13f, 0.72f, -0.23f}));
            EXPECT_GT(Brightness(gauge), 0.7f) << "the gauge's white face";
            const Vector3 plinth = AtWorld(px, t.TransformPoint({0.25f, 0.03f, -0.25f}));
            EXPECT_LT(std::abs(plinth.x - plinth.z), 0.16f) << "the steel plinth is grey (warmed by the light)";
            EXPECT_GT(Brightness(plinth), 0.45f);
            const GameObject* jug = w.FindObject("Jug");
            ASSERT_NE(jug, nullptr);
            const Vector3 steel = AtWorld(px, jug->transform().TransformPoint({0, 0.08f, -0.07f}));
            EXPECT_LT(std::abs(steel.x - steel.z), 0.16f) << "the pitcher's steel";
            // The back counter just beside the plinth lies in the machine's shadow.
            const float shaded = Brightness(AtWorld(px, t.TransformPoint({-0.38f, 0.0f, 0.1f})));
            const float lit = Brightness(AtWorld(px, t.TransformPoint({-0.38f, 0.0f, -0.55f})));
            EXPECT_LT(shaded, lit) << "the machine's shadow";
        });
    EXPECT_TRUE(seen) << "the coffee view never came";
}

// The blender view: the blue motor base, the glass jar lighter than the wall behind, its rim, and
// the blades in the jar.
TEST_F(PropsShots, TheBlenderView) {
    Tap("PlayButton");
    bool switched = false;
    double since = 0, played = -1;
    const bool seen = Shoot(
        "props_blender_view.png", false,
        [&](World& w) {
            // The menu panel covers the view buttons until the day has started.
            if (switched || !taps_.empty()) return;
            if (played < 0) played = w.time();
            if (w.time() - played < 1.2) return;
            Tap("View Blender");
            switched = true;
            since = w.time();
        },
        [&](World& w) {
            // The camera's flight takes its transition time; the machine shows from the start of it.
            return switched && taps_.empty() && w.time() - since > CameraController::instance()->cameraStateTransitionDuration + 0.3;
        },
        [&](World&, const Picture& px) {
            BlenderMachine& m = *MachineManager::instance()->BlenderMachine();
            const Transform& t = m.transform();
            const Vector3 base = AtWorld(px, t.TransformPoint({-0.08f, 0.09f, -0.15f}));
            EXPECT_TRUE(base.z > base.x + 0.15f) << "the blue base";
            const Vector3 rim = AtWorld(px, t.TransformPoint({0, 0.61f, -0.128f}));
            EXPECT_GT(Brightness(rim), 0.6f) << "the jar's rim";
            // Seen through the glass: a chrome blade against the dark collar between the blades.
            const Vector3 blade = AtWorld(px, t.TransformPoint({0.06f, 0.234f, 0}));
            const Vector3 between = AtWorld(px, t.TransformPoint({0.045f, 0.222f, -0.045f}));
            EXPECT_GT(Brightness(blade), Brightness(between) + 0.1f) << "the blades in the jar";
        });
    EXPECT_TRUE(seen) << "the blender view never came";
}
