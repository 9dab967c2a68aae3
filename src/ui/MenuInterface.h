// Builds the play scene's screen interface in code: a canvas with the four panels and their buttons,
// the money display, the experience bar and level texts, the day text and cursor, the recipe book
// (a scroll view of cards) and the unlocked-recipe pop-up, all wired to a MenuManager. Layout for a
// portrait 540x960 screen: money top left, experience top middle, day top right.
#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "ui/MenuManager.h"

/// What the scene data may change of the interface; the defaults make the standard layout.
struct MenuLayout {
    float cameraOnZ = 9;
    platform::Vector3 morningCursorRotation{0, 0, 90};  // the day cursor points left at dawn
    platform::Vector3 eavningCursorRotation{0, 0, -90};  // and right at dusk
    std::string moneyIcon = "banknote";
    std::string title = "Brewline";
    std::string subtitle = "Serve the morning rush";
    std::string playCaption = "Play";
    std::string finishedTitle = "Day complete!";
    std::string nextCaption = "Next day";
    std::string replayCaption = "Replay";
    std::string gameOverTitle = "Shop closed";
    std::string tryAgainCaption = "Try again";
    std::string recipesCaption = "Recipes";
    std::string closeCaption = "Close";
    std::string newRecipeTitle = "New recipe!";
    std::string gotItCaption = "Got it";
    /// Screen points (pixels from the bottom-left of the safe area) that a machine's product icons
    /// pass on their way to the shelf.
    struct ProductWaypoints {
        MachineType machine = MachineType::None;
        platform::Vector2 first{0};
        platform::Vector2 second{0};
    };
    std::vector<ProductWaypoints> productWaypoints = {
        {MachineType::CoffeeMachine, {70, 330}, {130, 190}},
        {MachineType::Blender, {470, 330}, {410, 190}},
    };
};

/// The widgets a caller (the scene builder, a test, the bot) may want to reach directly.
struct MenuInterface {
    platform::Ref<MenuManager> menu;
    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::Button> playButton;
    platform::Ref<platform::Button> nextButton;
    platform::Ref<platform::Button> replayButton;
    platform::Ref<platform::Button> gameOverReplayButton;
    platform::Ref<platform::Button> recipeBookButton;       // opens the book
    platform::Ref<platform::Button> recipeBookCloseButton;
    platform::Ref<platform::Button> popUpCloseButton;
    platform::Ref<platform::ScrollRect> recipeScroll;
};

/// Builds the interface under a new "MenuCanvas" object and a MenuManager on it; the money collect
/// point is a scene object of its own ("MoneyCollectPoint").
MenuInterface BuildMenuInterface(platform::World& world, const MenuLayout& layout = {});

/// The recipe card template (icon, name, description, ingredient rows) used by the book and the pop-up.
platform::Template RecipeCardTemplate();
/// One ingredient row of a card.
platform::Template RecipeIngredientRowTemplate();
