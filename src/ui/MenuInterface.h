// Builds the play scene's screen interface in code: a canvas with the four panels and their buttons,
// the money display, the experience bar and level texts, the day text and cursor, the recipe book
// (a scroll view of cards) and the unlocked-recipe pop-up, all wired to a MenuManager. Layout for a
// portrait 540x960 screen: money top left, experience top middle, day top right.
#pragma once
#include "platform/Object.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "ui/MenuManager.h"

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
MenuInterface BuildMenuInterface(platform::World& world);

/// The recipe card template (icon, name, description, ingredient rows) used by the book and the pop-up.
platform::Template RecipeCardTemplate();
/// One ingredient row of a card.
platform::Template RecipeIngredientRowTemplate();
