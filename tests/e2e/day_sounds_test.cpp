// One day played by the built-in player in-process, with the audio's cue log against the game's own
// events. The day is a returning player's (level 2 close to level 3, the blender's recipes known, money
// for one more queue line but not two) and the player makes mistakes now and then, so every cue of the
// game comes up: each sounds in the very frame its event happens, a held cue for as long as its event
// lasts, and nothing sounds that did not happen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bot/RunInputs.h"
#include "core/GameData.h"
#include "core/save/SaveFileStore.h"
#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "cups/MilkCupController.h"
#include "customers/Character.h"
#include "customers/CustomerController.h"
#include "customers/PurchaseSign.h"
#include "economy/MoneyDeckController.h"
#include "economy/MoneyManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "ingredients/IngredientController.h"
#include "ingredients/IngredientManager.h"
#include "input/InputManager.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineButton.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"
#include "scenes/PlayScene.h"
#include "support/support.h"
#include "ui/MenuManager.h"

using platform::Cue;
using testing_support::TempDir;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames at which each kind of event happened, as the game's state shows it after each frame.
using Frames = std::multiset<int64_t>;

// A returning player: day 3, level 2 a few serves short of level 3, the recipes up to level 2 known
// but for the blueberry smoothie (its pop-up shows when it is first ordered), and `money`.
void PrepareReturningPlayer(const std::string& folder, float money) {
    {
        platform::World seed(1, folder);
        seed.settings().SetInt("key_firstLaunch", 1);
    }
    GameData data;
    data.money = money;
    data.recipData.emplace();
    const int levels[] = {1, 1, 1, 2, 1, 2, 2, 3, 2, 3, 4};  // as the recipe book has them
    for (int32_t id = 0; id < 11; ++id) data.recipData->push_back({id, levels[id] <= 2, id != 8});
    data.customerManagerData = CustomerManagerData{};
    data.gameplayManagerData = GameplayManagerData{3, 2, 120};
    save::SaveFileStore store(folder + "/loc_gd_v2.dat");
    ASSERT_TRUE(store.Save(data).ok());
}

struct DayWatch {
    std::map<std::string, Frames> events;
    // Held events: when each began and how many frames it lasted.
    std::map<std::string, std::multiset<std::pair<int64_t, int64_t>>> spans;
    std::map<const void*, std::pair<std::string, int64_t>> running;
    int lastServed = 0, lastLevel = -1, lastBinned = 0;
    GameState lastState = GameState::NotStarted;
    std::set<std::pair<const void*, const void*>> occupied;
    std::set<const void*> carrying, signsShown, listened;
    std::map<const void*, Character::Face> faces;
    std::map<const void*, uint64_t> flightsHome;
    std::map<const void*, platform::Quaternion> bladeTurns;
    bool popUp = false;

    // A held event of `kind` for `who`: it begins in the frame `now` turns true and lasts while it is.
    void Held(const char* kind, const void* who, bool now, int64_t f) {
        auto it = running.find(who);
        if (now && it == running.end()) {
            running[who] = {kind, f};
            events[kind].insert(f);
        } else if (!now && it != running.end()) {
            spans[kind].insert({it->second.second, f - it->second.second});
            running.erase(it);
        }
    }

    // Every interface button, as the game's own click listeners hear it.
    void ListenToButtons(platform::World& world) {
        for (platform::Button* b : world.FindObjectsOfType<platform::Button>(true)) {
            if (!listened.insert(b).second) continue;
            b->onClick.AddListener([this, &world] { events["button"].insert(world.frameCount()); });
        }
    }

    // A machine button pressed: the pointer went down over one, where the counter takes taps.
    void WatchMachineButtons(platform::World& world) {
        if (!world.input().GetMouseButtonDown() || world.system<platform::UiSystem>().pressTakenThisFrame()) return;
        const InputManager* input = world.FindObjectOfType<InputManager>();
        platform::Camera* eye = platform::Camera::main();
        if (!input || !eye) return;
        const platform::Vector2 p = world.input().mousePosition();
        platform::RaycastHit hit;
        if (!world.system<platform::Physics>().Raycast(eye->ScreenPointToRay({p.x, p.y, 0}), platform::kInfinity,
                                                      input->interactionLayer, hit))
            return;
        if (hit.gameObject() && hit.gameObject()->GetComponent<MachineButton>()) events["button"].insert(world.frameCount());
    }

    void Observe(platform::World& world) {
        const int64_t f = world.frameCount();
        auto* gameplay = world.FindObjectOfType<GameplayManager>();
        auto* flow = world.FindObjectOfType<GameManager>();
        if (!gameplay || !flow) return;
        // Serves, and each served customer's face: its judged mood. A neutral face does not change,
        // so the serves of a frame that no face answers were judged neutral.
        int served = gameplay->customersServed - lastServed;
        lastServed = gameplay->customersServed;
        for (Character* c : world.FindObjectsOfType<Character>(true)) {
            const Character::Face before = faces.count(c) ? faces[c] : Character::Face::Neutral;
            faces[c] = c->face();
            if (c->face() == before || c->face() == Character::Face::Neutral) continue;
            const char* mood = c->face() == Character::Face::Happy ? "serve_happy" : c->face() == Character::Face::Sad ? "serve_sad" : "serve_angry";
            events[mood].insert(f);
            --served;
        }
        for (; served > 0; --served) events["serve_neutral"].insert(f);
        if (lastLevel >= 0 && gameplay->currentLevel > lastLevel) events["level_up"].insert(f);
        lastLevel = gameplay->currentLevel;
        if (flow->gameState == GameState::GameFinished && lastState != GameState::GameFinished) events["day_finished"].insert(f);
        lastState = flow->gameState;
        // A coin for each money deck that reached the balance.
        std::set<const void*> nowCarrying;
        for (MoneyDeckController* d : world.FindObjectsOfType<MoneyDeckController>(true)) {
            if (d->IsCarryingMoney()) nowCarrying.insert(d);
            else if (carrying.count(d)) events["coin"].insert(f);
        }
        carrying = nowCarrying;
        // A line bought: its sign goes.
        std::set<const void*> shown;
        for (PurchaseSign* s : world.FindObjectsOfType<PurchaseSign>(true)) {
            if (s->gameObject().activeInHierarchy()) shown.insert(s);
            else if (signsShown.count(s)) events["line_bought"].insert(f);
        }
        signsShown = shown;
        if (const MenuManager* menu = world.FindObjectOfType<MenuManager>()) {
            if (menu->popUpIsOn && !popUp) events["new_recipe"].insert(f);
            popUp = menu->popUpIsOn;
        }
        int binned = 0;
        for (CupBin* b : world.FindObjectsOfType<CupBin>(true)) binned += b->binnedCups;
        for (int i = lastBinned; i < binned; ++i) events["bin"].insert(f);
        lastBinned = binned;
        // An ingredient that did not go in flies home from where it was dropped.
        for (IngredientController* i : world.FindObjectsOfType<IngredientController>(true)) {
            const uint64_t flight = i->returnHomeTask.id;
            const platform::RectTransform* rect = i->ingredientRectTransform.Get();
            if (flight != 0 && flight != flightsHome[i] && rect && rect->anchoredPosition() != i->initialPosition)
                events["refused"].insert(f);
            flightsHome[i] = flight;
        }
        // A cup newly on a holder (the supply's own holder, where new cups appear, is not set down on).
        const CupControllerManager* supply = CupControllerManager::Existing();
        const CupHolder* spawn = supply ? supply->spawnCupHolder.Get() : nullptr;
        std::set<std::pair<const void*, const void*>> nowOccupied;
        for (CupHolder* h : world.FindObjectsOfType<CupHolder>(true)) {
            if (!h->isOccupied || h == spawn) continue;
            const std::pair<const void*, const void*> key(h, h->currentCupController.Get());
            nowOccupied.insert(key);
            if (!occupied.count(key)) events["cup_set"].insert(f);
        }
        occupied = nowOccupied;
        // The held sounds: pouring into a cup, the jug's milk stream and steam, the machines at work.
        for (CupController* c : world.FindObjectsOfType<CupController>(true))
            Held("pour", c, c->pouringLiquid && c->pouringLiquid->gameObject().activeSelf(), f);
        for (MilkCupController* j : world.FindObjectsOfType<MilkCupController>(true)) {
            Held("pour", &j->milkDrop, j->milkDrop && j->milkDrop->activeSelf(), f);
            // The wand's steam while the jug stands on the heater (the hot milk steams on silently).
            const bool heating = j->milkCup && j->milkCup->transform().localPosition() == j->milkCupHeatingPosition;
            Held("steam", &j->gasEffect, j->gasEffect && j->gasEffect->activeSelf() && heating, f);
        }
        for (CoffeeMachine* m : world.FindObjectsOfType<CoffeeMachine>(true)) {
            // The grinder from the handle's arrival (the shot starts with it) until the beans are gone.
            Held("grinder", &m->isBrewing, m->isBrewing && m->isMakingCoffee, f);
            Held("brew", &m->coffeeDrop, m->coffeeDrop && m->coffeeDrop->activeSelf(), f);
        }
        // The blender's motor while its blades turn.
        for (BlenderMachine* m : world.FindObjectsOfType<BlenderMachine>(true)) {
            const platform::GameObject* blades = m->objectsHolder.Get();
            const platform::Quaternion turn = blades ? blades->transform().localRotation() : platform::Quaternion();
            const bool turning = m->isBlending && bladeTurns.count(m) && bladeTurns[m] != turn;
            bladeTurns[m] = turn;
            Held("blender", &m->isBlending, turning, f);
        }
        ListenToButtons(world);
    }
};

// The player taps the sign of a line it cannot pay for, once, when its pointer is free and nothing
// covers the counter. Returns the frame of the tap's press, or 0 while it has not tapped.
struct BrokeTap {
    int64_t frame = 0;
    bool pending = false;
    platform::Vector2 at{0};

    void BeforeFrame(platform::World& world) {
        if (pending) return;  // the press of the tap went in with the frame before
        if (frame != 0 || world.input().GetMouseButton()) return;
        std::vector<platform::PointerEvent> queued = world.input().TakeQueued();
        for (const platform::PointerEvent& e : queued) world.input().Queue(e);
        const MoneyManager* money = MoneyManager::Existing();
        const MenuManager* menu = MenuManager::Existing();
        const GameManager* flow = GameManager::Existing();
        if (!queued.empty() || !money || !menu || menu->popUpIsOn || !flow || flow->gameState != GameState::Started) return;
        for (PurchaseSign* s : world.FindObjectsOfType<PurchaseSign>()) {
            const platform::Text* price = s->txt.Get();
            if (!price || !price->isActiveAndEnabled() || s->itemCost <= money->currentMoney + 1) continue;
            const platform::Vector3 p = platform::Camera::main()->WorldToScreenPoint(price->transform().position());
            at = {p.x, p.y};
            world.input().QueueDown(at);
            pending = true;
            frame = world.frameCount() + 1;
            return;
        }
    }
    void AfterFrame(platform::World& world) {
        if (!pending) return;
        world.input().QueueUp(at);
        pending = false;
    }
};

// Two cups go wrong after the player let go of them on a serving holder, before their customers
// take them: the first holds only an ingredient its order lacks (an angry customer), the second its
// order's first ingredient and then one it lacks (a sad one). The player itself never serves such cups.
struct WrongCups {
    int spoiled = 0;
    std::set<const void*> customers;

    void AfterFrame(platform::World& world, int served) {
        // This counter judges the ingredients' order (a scene setting the shipped data leaves off),
        // so that a cup begun wrong angers its customer.
        if (RecipeManager* recipes = RecipeManager::Existing()) recipes->checkRecipeOrder = true;
        if (spoiled >= 2 || served < 3) return;
        IngredientManager* catalogue = IngredientManager::Existing();
        for (CustomerController* c : world.FindObjectsOfType<CustomerController>()) {
            CupController* cup = c->currentCupController.Get();
            const Recipe* order = c->orderingRecipe.Get();
            if (!catalogue || !cup || !order || !c->hasBeenServed || c->currentState != CustomerState::MovingToTakeOrderSpot)
                continue;
            const std::vector<IngredientType>& wanted = order->requiredIngredientTypes;
            Ingredient* lacking = nullptr;
            for (Ingredient& i : catalogue->ingredients)
                if (std::find(wanted.begin(), wanted.end(), i.ingredientType) == wanted.end()) lacking = &i;
            Ingredient* first = wanted.empty() ? nullptr : catalogue->GetIngredientByType(wanted.front());
            if (!lacking || !first || !customers.insert(c).second) continue;
            cup->ingredients.clear();
            if (spoiled == 1) cup->ingredients.emplace_back(&*first);
            cup->ingredients.emplace_back(&*lacking);
            if (++spoiled >= 2) return;
        }
    }
};

// The cue log as the same kinds of event, and the held cues' lengths in frames.
std::map<std::string, Frames> CueFrames(const std::vector<platform::Audio::LoggedCue>& log) {
    std::map<std::string, Frames> out;
    for (const auto& c : log) out[platform::CueName(c.cue)].insert(c.frame);
    return out;
}

}  // namespace

TEST(DaySounds, EveryCueSoundsInTheFrameOfItsEventAndAHeldCueLastsAsLongAsIt) {
    TempDir data;
    // Money for the first extra line (the player buys it at once), short of the second.
    PrepareReturningPlayer(data.path(), 150);
    bot::RunInputs inputs;
    std::string error;
    bot::RunInputOptions in;
    in.bot = true;
    in.seed = 1;
    in.scenesDir = BREWLINE_SCENES_DIR;
    in.botMistakes = 0.5f;  // a wrong size, a wrong ingredient, a cup served early: the bin, refusals
    ASSERT_TRUE(inputs.Open(in, error)) << error;
    platform::World world(in.seed, data.path());
    platform::Audio& audio = platform::Audio::instance();
    audio.SetCueLogEnabled(true);
    RegisterGameScenes(world, BREWLINE_SCENES_DIR);
    world.LoadScene(0);
    DayWatch watch;
    BrokeTap broke;
    WrongCups wrong;
    while (!watch.events.count("day_finished") && world.time() < 1200) {
        inputs.BeforeFrame(world);
        if (watch.lastServed >= 2) broke.BeforeFrame(world);
        world.Step(kFrame);
        watch.WatchMachineButtons(world);
        broke.AfterFrame(world);
        wrong.AfterFrame(world, watch.lastServed);
        inputs.AfterFrame(world);
        watch.Observe(world);
    }
    ASSERT_EQ(watch.events["day_finished"].size(), 1u) << "the bot did not finish its day";
    ASSERT_NE(broke.frame, 0) << "the player never had a moment to tap the sign it cannot pay for";
    watch.events["not_enough_money"].insert(broke.frame);
    std::map<std::string, Frames> cues = CueFrames(audio.cueLog());
    // Every cue the game has came up in the day, and sounded exactly with its events.
    for (int i = 0; i < platform::kCueCount; ++i) {
        const std::string kind = platform::CueName(static_cast<Cue>(i));
        if (kind == "music") continue;
        EXPECT_FALSE(watch.events[kind].empty()) << kind << ": the day never had its event";
        EXPECT_EQ(cues[kind], watch.events[kind]) << kind;
    }
    // A held cue lasts as long as what makes it (within a frame or two of rounding).
    for (const char* kind : {"pour", "grinder", "brew", "blender", "steam"}) {
        EXPECT_FALSE(watch.spans[kind].empty()) << kind << " never ended in the day";
        std::multimap<int64_t, int64_t> held;  // start frame -> frames held
        for (const auto& c : audio.cueLog())
            if (platform::CueName(c.cue) == std::string(kind)) held.emplace(c.frame, std::lround(c.seconds / kFrame));
        for (const auto& [start, frames] : watch.spans[kind]) {
            const auto [from, to] = held.equal_range(start);
            const bool matched = std::any_of(from, to, [&](const auto& h) { return std::abs(h.second - frames) <= 2; });
            EXPECT_TRUE(matched) << kind << " from frame " << start << " lasted " << frames << " frames but was held "
                                 << (from != to ? from->second : -1);
        }
    }
    // The room's sounds are placed, so they pan with the camera; the interface's and the flow's are not
    // (a button is either: a machine's in the room, a panel's on the screen).
    const std::set<std::string> flat = {"coin", "refused", "new_recipe", "level_up", "day_finished", "music"};
    for (const auto& c : audio.cueLog()) {
        const std::string kind = platform::CueName(c.cue);
        if (kind == "button") continue;
        EXPECT_EQ(c.placed, !flat.count(kind)) << kind << " in frame " << c.frame;
    }
    // The music loop: started once (it plays on through the day).
    EXPECT_EQ(cues["music"].size(), 1u);
}
