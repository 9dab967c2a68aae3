// The interface's skin in pictures, rendered offscreen at 540x960 and kept in the build tree
// (tests/screenshots/): the menu's title over a raised Play button; then one day that the built-in
// player plays, pictured at a happy reaction (the shelf's ingredient icons, a smiling face in a green
// bubble over the customer), a sad one (a drink with nothing right in it: the customer slumps and the
// bubble keeps the order's picture) and the finished panel, at rest when the day ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "bot/Bot.h"
#include "cups/CupController.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "customers/Character.h"
#include "customers/CustomerController.h"
#include "customers/CustomerState.h"
#include "flow/GameManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "recipes/Recipe.h"
#include "scenes/PlayScene.h"
#include "support/shots.h"
#include "ui/MenuManager.h"
#include "ui/PanelSlide.h"

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::ShotPath;

Rect Inner(const Rect& r, float share) {
    return {r.x + r.width * (1 - share) / 2, r.y + r.height * (1 - share) / 2, r.width * share, r.height * share};
}

// The screen rectangle of a world-space picture (an order bubble's icon), from its corners.
Rect WorldPictureRect(const Image& image) {
    const Matrix4 m = image.transform().localToWorldMatrix();
    Vector2 size(40, 40);
    if (const RectTransform* rt = image.rectTransform()) size = rt->sizeDelta();
    const Vector3 p(m[3]), right = Vector3(m[0]) * size.x * 0.005f, up = Vector3(m[1]) * size.y * 0.005f;
    Rect out{1e9f, 1e9f, 0, 0};
    float x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& c : {p - right - up, p + right + up, p - right + up, p + right - up}) {
        const Vector3 s = Camera::main()->WorldToScreenPoint(c);
        out.x = std::min(out.x, s.x);
        out.y = std::min(out.y, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    out.width = x1 - out.x;
    out.height = y1 - out.y;
    return out;
}

// Each ingredient's shelf button shows its ingredient: its colours, drawn as a picture.
void ExpectShelfShowsIngredients(World& w, const Picture& f) {
    struct Expect {
        IngredientType type;
        std::function<bool(const Color&)> ok;
        const char* what;
    };
    const Expect expected[] = {
        {IngredientType::CoffeeBeans, [](const Color& c) { return c.r > c.g * 1.1f && c.g > c.b; }, "brown beans"},
        {IngredientType::BlueBerry, [](const Color& c) { return c.b > c.r * 1.2f && c.b > c.g * 1.2f; }, "blue berries"},
        {IngredientType::Milk, {}, "a white drop"},
        {IngredientType::Sugar, {}, "a white cube"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        const IngredientUIHandler* button = nullptr;
        for (IngredientUIHandler* h : w.FindObjectsOfType<IngredientUIHandler>())
            if (h->ingredientType == e.type) button = h;
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->iconeImage);
        const Rect whole = button->iconeImage->rectTransform()->screenRect();
        const Color mean = f.Mean(Inner(whole, 0.5f));
        if (e.ok) {
            EXPECT_TRUE(e.ok(mean)) << mean.r << " " << mean.g << " " << mean.b;
        } else {  // white with a blue-grey edge: bluer than the cream button round it
            const Color face = f.Mean({whole.x, whole.y + whole.height - 3, whole.width, 2});
            EXPECT_GT(mean.b - mean.r, face.b - face.r + 0.08f)
                << mean.r << " " << mean.g << " " << mean.b << " over " << face.r << " " << face.g << " " << face.b;
        }
    }
}

// A fresh game in a temporary data folder, rendered offscreen at 540x960.
class SkinShots : public testing_support::GameShots {};

}  // namespace

TEST_F(SkinShots, TheMenuHasARaisedPlayButtonUnderItsTitle) {
    bool checked = false;
    options_.frames = 60;
    options_.screenshotPath = ShotPath("skin_menu.png");
    options_.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        if (frame != 60) return;
        checked = true;
        const Picture f{rgba, width, height};
        GameObject* play = w.FindObject("PlayButton");
        ASSERT_NE(play, nullptr);
        const Rect r = play->GetComponent<RectTransform>()->screenRect();
        const Color top = f.Mean({r.x + r.width * 0.3f, r.y + r.height * 0.8f, r.width * 0.4f, 4});
        const Color lip = f.Mean({r.x + r.width * 0.3f, r.y + 1, r.width * 0.4f, 2});
        EXPECT_GT(top.r + top.g + top.b, (lip.r + lip.g + lip.b) * 1.15f) << "lit from above, a darker lip below";
        GameObject* menu = w.FindObject("MenuPanel");
        ASSERT_NE(menu, nullptr);
        const Transform* title = menu->transform().Find("Title");
        ASSERT_NE(title, nullptr);
        const Rect t = title->gameObject().GetComponent<RectTransform>()->screenRect();
        EXPECT_LT(f.Darkest(t), 1.2f) << "the shaded room behind it";
        EXPECT_GT(f.Lightest(t), 2.7f) << "the title's white letters";
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(SkinShots, ADayShowsTheShelfsIngredientsAHappyAndASadFaceAndTheFinishedPanelAtRest) {
    bot::Bot player(*world_, 3);
    Ref<CustomerController> happy, sad;
    Ref<CupController> spoiled;
    double happySince = -1, sadSince = -1, finishedSince = -1;
    bool sawHappy = false, sawSad = false, sawFinished = false;
    options_.frames = 60 * 240;
    options_.beforeFrame = [&](World& w) {
        player.Tick();
        // One drink of the day, on its way to its customer, turns out to hold nothing it should: each
        // of its ingredients is swapped for one the order does not name.
        if (happy && !spoiled)
            if (auto* grab = w.FindObjectOfType<CupGrabController>())
                if (CupController* cup = grab->currentlyHeldCup.Get(); cup && !cup->ingredients.empty()) {
                    std::set<IngredientType> in;
                    for (const auto& i : cup->ingredients)
                        if (i) in.insert(i->ingredientType);
                    Ingredient* wrong = nullptr;
                    for (Ingredient& i : IngredientManager::instance()->ingredients)
                        if (!in.count(i.ingredientType) && !wrong) wrong = &i;
                    if (wrong) {
                        for (auto& i : cup->ingredients) i = *wrong;
                        spoiled = *cup;
                    }
                }
        return !(sawHappy && sawSad && sawFinished);
    };
    auto mood = [&](CustomerController& c, CustomerMood m) {
        return c.servedVerdict.mood == m && c.iconeHolder && c.iconeHolder->activeInHierarchy() && c.iconeImage &&
               c.iconeImage->sprite.find("mood") != std::string::npos;
    };
    options_.drawWhen = [&](World& w, int) {
        for (CustomerController* c : w.FindObjectsOfType<CustomerController>()) {
            if (!happy && mood(*c, CustomerMood::Happy)) {
                happy = *c;
                happySince = w.time();
            }
            // Nothing right in it: the bubble keeps the order's picture and the customer's face falls.
            if (!sad && spoiled && c->currentCupController.Get() == spoiled.Get() && c->CurrentCharacter() &&
                c->CurrentCharacter()->face() == Character::Face::Sad) {
                sad = *c;
                sadSince = w.time();
            }
        }
        auto* flow = w.FindObjectOfType<GameManager>();
        // The finished panel is pictured on the day's first finished frame: the player taps Next soon after.
        if (finishedSince < 0 && flow && flow->gameState == GameState::GameFinished) {
            finishedSince = w.time();
            return true;
        }
        // A moment after each, when the bubble has popped up and the panel has slid in.
        auto due = [&](double since, bool seen) { return since >= 0 && !seen && w.time() - since > 0.5; };
        return due(happySince, sawHappy) || due(sadSince, sawSad);
    };
    options_.inspect = [&](World& w, int, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture f{rgba, width, height};
        auto face = [&](CustomerController& c, const char* shot, const std::function<bool(const Color&)>& hue) {
            const Rect r = Inner(WorldPictureRect(*c.iconeImage), 0.7f);
            const Color mean = f.Mean(r);
            EXPECT_TRUE(hue(mean)) << shot << ": " << mean.r << " " << mean.g << " " << mean.b;
            EXPECT_LT(f.Darkest(r), 0.8f) << shot << ": the eyes and mouth are drawn in dark ink";
            sdl::WritePng(ShotPath(shot), rgba, width, height);
        };
        if (happy && !sawHappy && w.time() - happySince > 0.5) {
            ExpectShelfShowsIngredients(w, f);
            face(*happy, "reaction_happy.png", [](const Color& c) { return c.g > c.r && c.g > c.b; });
            sawHappy = true;
        }
        if (sad && !sawSad && w.time() - sadSince > 0.5) {
            sawSad = true;
            const Character* figure = sad->CurrentCharacter();
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(sad->servedVerdict.percentage, 0.f) << "nothing right in it";
            ASSERT_TRUE(figure->animator);
            EXPECT_GT(figure->animator->poseLean, 5.f) << "slumped forward";
            EXPECT_NE(sad->iconeImage->sprite.find("recipe"), std::string::npos) << "the bubble shows what was ordered";
            const Color bubble = f.Mean(Inner(WorldPictureRect(*sad->iconeImage), 0.7f));
            EXPECT_FALSE(bubble.g > bubble.r && bubble.g > bubble.b) << "no happy face in the bubble";
            EXPECT_LT(f.Darkest(Inner(WorldPictureRect(*sad->iconeImage), 0.7f)), 1.2f) << "the drink's picture is drawn";
            sdl::WritePng(ShotPath("reaction_sad.png"), rgba, width, height);
        }
        if (finishedSince >= 0 && !sawFinished) {
            sawFinished = true;
            auto* menu = w.FindObjectOfType<MenuManager>();
            ASSERT_NE(menu, nullptr);
            GameObject* next = w.FindObject("NextButton");
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(PanelSlide::Settled(*next)) << "it came up over the day's closing pause";
            EXPECT_FLOAT_EQ(menu->gameFinishedPanel->GetComponent<RectTransform>()->anchoredPosition().y, 0)
                << "come to rest in its place";
            const Rect r = next->GetComponent<RectTransform>()->screenRect();
            const Color top = f.Mean({r.x + r.width * 0.3f, r.y + r.height * 0.8f, r.width * 0.4f, 4});
            const Color lip = f.Mean({r.x + r.width * 0.3f, r.y + 1, r.width * 0.4f, 2});
            EXPECT_GT(top.r + top.g + top.b, lip.r + lip.g + lip.b) << "the Next button is drawn raised";
            sdl::WritePng(ShotPath("finished_panel_at_rest.png"), rgba, width, height);
        }
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(sawHappy) << "no customer was served perfectly";
    EXPECT_TRUE(sawSad) << "the spoiled drink was never judged";
    EXPECT_TRUE(sawFinished) << "the day did not finish";
}
