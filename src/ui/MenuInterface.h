// Builds the play scene's screen interface: a canvas with the four panels and their buttons, the money
// display, the experience bar and level texts, the day text and cursor, the recipe book (a scroll view
// of cards), the unlocked-recipe pop-up and the save notices (on the menu, and over the play screen
// while saving fails), all wired to a MenuManager. Every widget's place, size, font size and colour
// comes from a MenuLayout (the scene data's "ui" section); its defaults are the standard layout for a
// portrait 540x960 screen: money top left, experience top middle, day top right.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "ui/MenuManager.h"
#include "ui/PauseMenu.h"

/// A colour of the interface: a name in the layout's palette, or its own value when the name is empty.
struct WidgetColor {
    std::string name;
    platform::Color value{1, 1, 1, 1};
    bool operator==(const WidgetColor&) const = default;
};

/// Where one widget sits in its parent's rectangle (as a RectTransform takes it) and how it is drawn.
struct WidgetLayout {
    platform::Vector2 anchorMin{0.5f};
    platform::Vector2 anchorMax{0.5f};
    platform::Vector2 position{0};  // anchored position of the pivot
    platform::Vector2 size{0};      // size delta: the plain size on an axis whose anchors are equal
    platform::Vector2 pivot{0.5f};
    bool sized = true;                // false: the widget keeps the size of the template it is made from
    float fontSize = 0;               // pixels; 0 for a widget that shows no text
    std::optional<WidgetColor> color;  // none for a widget that draws nothing of its own
    bool operator==(const WidgetLayout&) const = default;
};

/// What the scene data may change of the interface; the defaults make the standard layout.
struct MenuLayout {
    /// The named colours widgets refer to.
    std::map<std::string, platform::Color> palette = DefaultPalette();
    /// Every widget of the menus, the HUD, the panels and the card and row templates, by a path-like
    /// name ("menu/title", "hud/moneyText", "card/name", "menu/playButton/caption").
    std::map<std::string, WidgetLayout> widgets = DefaultWidgets();
    static std::map<std::string, platform::Color> DefaultPalette();
    static std::map<std::string, WidgetLayout> DefaultWidgets();
    /// The widget named `key` (which must be one of DefaultWidgets()).
    const WidgetLayout& widget(const std::string& key) const;
    /// A widget's colour, its palette name looked up (the name must be in the palette).
    platform::Color ColorOf(const WidgetLayout& widget) const;

    float cameraOnZ = 9;
    platform::Vector3 morningCursorRotation{0, 0, 90};  // the day cursor points left at dawn
    platform::Vector3 eavningCursorRotation{0, 0, -90};  // and right at dusk
    std::string moneyIcon = "banknote";
    std::string title = "Brewline";
    std::string subtitle = "Serve the morning rush";
    std::string playCaption = "Play";
    /// The menu's line of where the player is; "{day}", "{money}" and "{level}" stand for the numbers.
    std::string progressFormat = "Day: {day}    Money: {money}    Level: {level}";
    std::string finishedTitle = "Day complete!";
    /// The line under it; "{served}", "{perfect}" and "{earned}" stand for the day's numbers.
    std::string daySummaryFormat = "Served {served} ({perfect} perfect), earned {earned}";
    std::string nextCaption = "Next day";
    std::string replayCaption = "Save and go on";  // the same as Next: it no longer promises a replay
    std::string gameOverTitle = "Shop closed";
    std::string tryAgainCaption = "Try again";
    std::string recipesCaption = "Recipes";
    std::string closeCaption = "Close";
    std::string newRecipeTitle = "New recipe!";
    std::string gotItCaption = "Got it";
    std::string pauseCaption = "II";
    std::string pausedTitle = "Paused";
    std::string resumeCaption = "Resume";
    std::string guideAgainCaption = "Show the guide";
    std::string startOverCaption = "Start over";
    std::string quitCaption = "Quit";
    std::string exportCaption = "Export save";
    std::string importCaption = "Import save";
    std::string exportedFormat = "The save was downloaded as {file}.";
    std::string nothingToExport = "There is no save to export yet.";
    std::string importFailedFormat = "{file} is not a save of this game: nothing was changed.";
    std::string startOverQuestion = "Start over from day 1? Your money, level and recipes are lost.";
    std::string startOverConfirmCaption = "Start over";
    std::string cancelCaption = "Cancel";
    std::string soundCaption = "Sound";
    std::string musicCaption = "Music";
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
    platform::Ref<PauseMenu> pauseMenu;
    platform::Ref<platform::Button> pauseButton;  // on the play HUD
    platform::Ref<platform::Button> resumeButton;
    platform::Ref<platform::Button> guideAgainButton;
    platform::Ref<platform::Button> startOverButton;
    platform::Ref<platform::Button> quitButton;  // hidden where the game cannot quit (the web)
    platform::Ref<platform::Button> exportButton;  // only where the player's files come and go (the web)
    platform::Ref<platform::Button> importButton;
    platform::Ref<platform::Button> startOverYesButton;
    platform::Ref<platform::Button> startOverNoButton;
};

/// Builds the interface under a new "MenuCanvas" object and a MenuManager on it; the money collect
/// point is a scene object of its own ("MoneyCollectPoint").
MenuInterface BuildMenuInterface(platform::World& world, const MenuLayout& layout = {});

/// The recipe card template (icon, name, description, ingredient rows) used by the book and the pop-up;
/// it keeps a copy of `layout`'s "card/..." and "row/..." widgets.
platform::Template RecipeCardTemplate(const MenuLayout& layout = {});
/// One ingredient row of a card ("row/..." widgets).
platform::Template RecipeIngredientRowTemplate(const MenuLayout& layout = {});
