// The screen interface of the play scene: the four full-screen panels and their buttons, the money
// display, the experience bar with the level texts, the day text and the day cursor (which ends the
// day), the recipe book and the unlocked-recipe pop-up, the point money decks fly to, and the screen
// waypoints of the product icons flying to the shelf.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SharedTypes.h"
#include "platform/Hook.h"
#include "platform/Task.h"
#include "platform/Ui.h"
#include "ui/RecipeUI.h"

class Ingredient;
class Recipe;

/// The two screen waypoints of the icons that fly from one machine to the shelf.
struct MovingSpiteMiddlePosition {
    ::MachineType MachineType = ::MachineType::None;  // named after its type, as the scene data has it
    platform::Ref<platform::RectTransform> ingredientMiddleRectTransfrom;
    platform::Ref<platform::RectTransform> ingredientMiddleRectTransfromSecond;
};

class MenuManager : public MonoSingleton<MenuManager> {
public:
    static constexpr const char* kClassName = "MenuManager";

    platform::Ref<platform::GameObject> menuPanel;
    platform::Ref<platform::GameObject> gamePlayPanel;
    platform::Ref<platform::GameObject> gameOverPanel;
    platform::Ref<platform::GameObject> gameFinishedPanel;
    // money
    platform::Ref<platform::RectTransform> moneyIcone;
    platform::Ref<platform::GameObject> moneyCollectTr;  // world point the money decks fly to
    float cameraOnZ = 9;  // depth in front of the camera of moneyCollectTr
    platform::Ref<platform::Text> moneyText;
    // experience
    platform::Ref<platform::Slider> levelSlider;
    platform::Ref<platform::Text> xpText;
    platform::Ref<platform::Text> nextLevelText;
    platform::Ref<platform::Text> currentLevelText;
    // product icons
    std::vector<MovingSpiteMiddlePosition> movingSpiteMiddlePositions;
    // recipes
    platform::Ref<platform::GameObject> popUpRecipeUIHolder;
    platform::Ref<platform::GameObject> popUpIngredientHolder;
    platform::Ref<RecipeUI> popUpRecipeUI;
    platform::Template recipeUI;  // a card of the recipe book (carries a RecipeUI)
    platform::Ref<platform::GameObject> recipePanel;
    platform::Ref<platform::GameObject> recipePanelRecipeUIHolder;
    // where the player is, on the menu before Play
    platform::Ref<platform::Text> progressText;
    /// "{day}", "{money}" and "{level}" stand for the HUD's numbers.
    std::string progressFormat = "Day: {day}    Money: {money}    Level: {level}";
    // day
    platform::Ref<platform::Text> dayText;
    platform::Ref<platform::RectTransform> dayCursor;
    platform::Vector3 morningCursorRotation{0};  // Euler degrees
    platform::Vector3 eavningCursorRotation{0};  // Euler degrees
    /// True while the pop-up card or the recipe book is open: cups cannot be grabbed meanwhile.
    bool popUpIsOn = false;
    /// The shelf catalogue's ingredient of a type, for the recipe cards' rows (nullptr for none);
    /// filled by the scene wiring.
    platform::Hook<Ingredient*(IngredientType type)> ingredientOfType;
    std::vector<platform::Ref<RecipeUI>> recipeUIList;  // the recipe book's cards, reused

    /// What ends the day; empty calls GameManager::GameFinished. Tests put a recorder here.
    std::function<void()> dayFinishedHandler;
    /// What the Play button does; empty starts the day at once. A scene with a start countdown puts
    /// the camera's countdown here.
    std::function<void()> playHandler;

    void Init() override;
    /// First frame: places the money collect point and turns the day cursor to the morning.
    void Start() override;
    /// Places moneyCollectTr cameraOnZ in front of the main camera under the money icon; again
    /// whenever the camera's field of view is fitted to the screen.
    void PlaceMoneyCollectPoint();

    /// With `show`, hides the three other panels first; then shows or hides the named one.
    void TogglePanel(PanelType panelType, bool show);
    // buttons
    void PlayGame();
    void NextLevel();
    void ReplayLevel();

    /// How an amount reads on the money display.
    using MoneyFormat = std::function<std::string(float)>;
    /// Shows the balance `amount`: at once the first time, else counting to it from the amount shown
    /// (countSeconds); the icon pulses when `doPingPong`.
    void UpdateMoneyUI(float amount, const MoneyFormat& format, bool doPingPong);
    /// Shows the experience: the bar and its "xp / max" text count to the new values (from 0 after a
    /// level up); the level and day texts change at once, as does everything the first time.
    void UpdateXPUI(float sliderValue, int currentLevel, int playerXP, int maxXPPerLevel, int day);
    /// Turns the day cursor to `percentage` of the day (easing past it a little and back); from 0.98
    /// on, the day ends two seconds later, the finished panel coming up over the last of them.
    /// Without a day cursor nothing happens (and the day does not end).
    void UpdateCustomerUI(float percentage);
    /// True when neither the money nor the experience display is counting.
    bool CountsSettled() const;
    /// How long the money and experience displays take to count to a new value.
    float countSeconds = 0.6f;
    /// From the serve that brings the day to its end to the end.
    static constexpr float kDayEndSeconds = 2;
    /// How long the day cursor takes to turn to a new share of the day.
    float dialSeconds = 1.2f;

    /// Introduces a newly ordered recipe with the pop-up card (on the next frame).
    void ShowUnlockedRecipePopUp(const Recipe& recipe);
    void DisableUnlockedRecipePopUp();
    /// Opens (filling it with the unlocked recipes) or closes the recipe book.
    void ToggleRecipePanel(bool status);
    void InitRecipePanel();

    /// The waypoints of `machineType`'s product icons, or nullptr.
    const MovingSpiteMiddlePosition* GetIngredientUISpriteMiddlePosition(MachineType machineType) const;
    platform::Transform* GetCoinCollectTarget() const;

private:
    /// Writes the menu's progress line from the numbers last shown on the HUD.
    void ShowProgress();
    std::string shownMoney_ = "0";
    int shownDay_ = 0;
    int shownLevel_ = 1;
    // What the counting displays show now (between two values while they count), and their counts.
    bool moneyShown_ = false;
    float moneyValue_ = 0;
    platform::TaskHandle moneyCount_;
    bool xpShown_ = false;
    float xpValue_ = 0;
    float sliderValue_ = 0;
    platform::TaskHandle xpCount_;
    platform::Vector3 dialEuler_{0};  // the day cursor's turn now, Euler degrees
    platform::TaskHandle dialTurn_;
    /// Brings the finished panel up, taking no taps until the day has finished.
    void RaiseFinishedPanel();
    static constexpr float kCardGap = 12;  // pixels between two cards of the book
    void FinishDay();
    /// Places card `index` of the book under the previous one.
    static void StackCard(RecipeUI& card, size_t index);
};
