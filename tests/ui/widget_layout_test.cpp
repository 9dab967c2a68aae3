// The interface built from its layout: the standard layout puts each widget where the play screen has
// always had it, and a changed layout moves, resizes or repaints that widget only, on the panels and in
// the recipe card and ingredient row templates.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/support.h"
#include "ui/MenuInterface.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Rect;
using platform::World;

/// The object at `path` ("MenuPanel/PlayButton"), each name searched below the previous one.
GameObject* At(World& world, const std::string& path) {
    // The search includes inactive objects, so panels that are hidden at the start can be checked
    // too.
    GameObject* at = world.FindObject("MenuCanvas", true);
    std::stringstream parts(path);
    std::string name;
    // Stops at the first name that is not found and returns null; an empty path gives the canvas
    // itself.
    while (at && std::getline(parts, name, '/')) {
        platform::Transform* found = at->transform().Find(name);
        at = found ? &found->gameObject() : nullptr;
    }
    return at;
}

Rect ScreenRect(World& world, const std::string& path) {
    GameObject* go = At(world, path);
    // A missing object gives an empty rectangle, so the comparison fails with a message instead of
    // crashing.
    return go ? go->GetComponent<platform::RectTransform>()->screenRect() : Rect{};
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    // Written in the order x, y, width, height, the same as the table's rectangles, so a failure
    // can be compared with its row directly.
    s << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
    return s.str();
}

const Color kPanelShade{0.08f, 0.06f, 0.05f, 0.75f};
const Color kButton{0.86f, 0.45f, 0.2f, 1};
const Color kInk{0.18f, 0.12f, 0.08f, 1};
const Color kWhite{1, 1, 1, 1};

TEST(WidgetLayoutTest, TheStandardLayoutKeepsThePlayScreenAsItWas) {
    World world;  // 540x960, the safe area the whole screen
    BuildMenuInterface(world);
    struct Case {
        const char* path;
        Rect rect;
        float fontSize;  // 0: an image
        Color color;
    };
    // Rectangles are in screen pixels from the bottom left with y going up: the strip at 832 with
    // height 128 ends at 960, the top edge. The button captions listed have a font size of 0.45
    // times the button height: 80 gives 36, 70 gives 31.5 and 36 gives 16.2.
    const Case cases[] = {
        {"MenuPanel", {0, 0, 540, 960}, 0, kPanelShade},
        {"MenuPanel/Title", {30, 595, 480, 90}, 72, kWhite},
        {"MenuPanel/PlayButton", {150, 380, 240, 80}, 0, kButton},
        {"MenuPanel/PlayButton/PlayButtonCaption", {150, 380, 240, 80}, 36, kWhite},
        {"GamePlayPanel/HudStrip", {0, 832, 540, 128}, 0, {0.08f, 0.06f, 0.05f, 0.45f}},
        {"GamePlayPanel/MoneyIcon", {16, 909, 40, 26}, 0, {0.42f, 0.75f, 0.35f, 1}},
        {"GamePlayPanel/MoneyText", {67, 900, 90, 44}, 28, kWhite},
        {"GamePlayPanel/LevelSlider", {208, 916, 164, 20}, 0, kPanelShade},
        {"GamePlayPanel/XpText", {208, 886, 164, 24}, 17, kWhite},
        {"GamePlayPanel/DayDial", {453, 853, 50, 50}, 0, {0.98f, 0.86f, 0.5f, 1}},
        {"GamePlayPanel/RecipeBookButton/RecipeBookButtonCaption", {10, 842, 100, 36}, 16.2f, kWhite},
        {"GameFinishedPanel/ReplayButton", {150, 345, 240, 70}, 0, kButton},
        {"GameFinishedPanel/ReplayButton/ReplayButtonCaption", {150, 345, 240, 70}, 31.5f, kWhite},
        {"RecipePanel/Scroll", {30, 110, 480, 720}, 0, {0, 0, 0, 0.2f}},
        {"RecipePanel/CloseButton", {170, 28, 200, 64}, 0, kButton},
        {"UnlockedRecipePopUp/RecipeCard", {40, 405, 460, 190}, 0, {0.98f, 0.94f, 0.86f, 1}},
        {"UnlockedRecipePopUp/RecipeCard/Name", {180, 545, 300, 40}, 28, kInk},
        {"UnlockedRecipePopUp/RecipeCard/DescriptionMore", {180, 493, 305, 24}, 17, kInk},
        {"UnlockedRecipePopUp/RecipeCard/Ingredients", {55, 413, 430, 50}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* go = At(world, c.path);
        // Leaves the whole test, not just this row, as the lines below would use a null pointer.
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(ScreenRect(world, c.path), c.rect) << Show(ScreenRect(world, c.path));
        // The font size decides what a row checks: above 0 the object must have a text with that
        // size and colour, at 0 the colour is that of its image. An object without either is
        // checked for its place only.
        if (c.fontSize > 0) {
            auto* text = go->GetComponent<platform::Text>();
            ASSERT_NE(text, nullptr);
            EXPECT_FLOAT_EQ(text->fontSize, c.fontSize);
            EXPECT_EQ(text->color, c.color);
        } else if (auto* image = go->GetComponent<platform::Image>()) {
            EXPECT_EQ(image->color, c.color);
        }
    }
}

TEST(WidgetLayoutTest, AChangedLayoutMovesResizesAndRepaintsJustThatWidget) {
    // Entries set here name only what changes. The title gets a font size and no place, the pop-up
    // card a place and no size; what is not named is expected to stay standard.
    MenuLayout layout;
    layout.widgets["hud/moneyText"].position = {150, -50};
    layout.widgets["hud/moneyText"].size = {120, 40};
    layout.widgets["menu/title"].fontSize = 60;
    layout.widgets["hud/strip"].color = WidgetColor{"", {0, 0, 1, 0.5f}};
    layout.palette["button"] = {0.1f, 0.6f, 0.3f, 1};
    layout.widgets["popUp/card"].position = {0, -30};
    layout.widgets["card/name"].fontSize = 22;
    layout.widgets["card"].size = {400, 200};
    layout.widgets["row/name"].position = {50, 0};
    World world;
    const MenuInterface ui = BuildMenuInterface(world, layout);

    // The position is the widget's centre measured from the top left corner: x is 150 - 60 = 90,
    // and y is 960 - 50 - 20 = 890.
    EXPECT_EQ(ScreenRect(world, "GamePlayPanel/MoneyText"), (Rect{90, 890, 120, 40}));
    EXPECT_EQ(ScreenRect(world, "GamePlayPanel/MoneyBar"), (Rect{10, 896, 150, 52}));  // its neighbour stays
    EXPECT_FLOAT_EQ(At(world, "MenuPanel/Title")->GetComponent<platform::Text>()->fontSize, 60);
    EXPECT_FLOAT_EQ(At(world, "MenuPanel/Subtitle")->GetComponent<platform::Text>()->fontSize, 26);
    EXPECT_EQ(At(world, "GamePlayPanel/HudStrip")->GetComponent<platform::Image>()->color, (Color{0, 0, 1, 0.5f}));
    // A palette colour repaints every widget that names it.
    for (const platform::Ref<platform::Button>& button : {ui.playButton, ui.nextButton, ui.recipeBookCloseButton})
        EXPECT_EQ(button->gameObject().GetComponent<platform::Image>()->color, (Color{0.1f, 0.6f, 0.3f, 1}));
    // The panel's shade does not come from the button colour, so the changed palette must leave it
    // alone.
    EXPECT_EQ(At(world, "MenuPanel")->GetComponent<platform::Image>()->color, kPanelShade);

    // The pop-up card sits where its entry says, at the size of the card template.
    EXPECT_EQ(ScreenRect(world, "UnlockedRecipePopUp/RecipeCard"), (Rect{70, 350, 400, 200}));
    EXPECT_FLOAT_EQ(ui.menu->popUpRecipeUI->recipeNameText->fontSize, 22);
    // The book's cards and their rows are made from the same layout.
    GameObject* card = world.Instantiate(ui.menu->recipeUI, &ui.menu->recipePanelRecipeUIHolder->transform());
    // The size set for the card reaches copies made from the template after the build, not just
    // the pop-up built with the interface.
    EXPECT_EQ(card->GetComponent<platform::RectTransform>()->sizeDelta(), platform::Vector2(400, 200));
    EXPECT_FLOAT_EQ(card->GetComponent<RecipeUI>()->recipeNameText->fontSize, 22);
    // The row template hangs on the card just made, so this follows the layout through two levels
    // of templates. The row has no parent, which is why anchored positions are compared and not
    // screen rectangles.
    GameObject* row = world.Instantiate(card->GetComponent<RecipeUI>()->recipeIngredientTemplate, nullptr);
    EXPECT_EQ(row->transform().Find("Name")->gameObject().GetComponent<platform::RectTransform>()->anchoredPosition(),
              platform::Vector2(50, 0));
    // The icon keeps its standard place while the name beside it moves.
    EXPECT_EQ(row->transform().Find("Icon")->gameObject().GetComponent<platform::RectTransform>()->anchoredPosition(),
              platform::Vector2(18, 0));
}

}  // namespace
