// The play scene's panels, displays, recipe cards and the day cursor that ends the day.
#include "ui/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/GameManager.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "recipes/RecipeManager.h"
#include "tween/CoroutineUtils.h"
#include "ui/PanelSlide.h"

using platform::Vector3;

void MenuManager::Init() {
    // The flag is written before the base Init runs, so whatever that call does already sees it;
    // keep this order.
    persistOnSceneLoad = false;
    MonoSingleton<MenuManager>::Init();
}

void MenuManager::Start() {
    // UpdateCustomerUI starts each turn from dialEuler_, not from the widget's own rotation.
    // Unless it is set here, the first turn of the day would sweep from zero degrees instead of
    // from the morning position.
    dialEuler_ = morningCursorRotation;
    if (dayCursor) dayCursor->transform().SetLocalRotation(platform::Euler(morningCursorRotation));
    PlaceMoneyCollectPoint();
}

void MenuManager::PlaceMoneyCollectPoint() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera || !moneyIcone || !moneyCollectTr) {
        platform::Log::Warning("MenuManager: no camera, money icon or collect point to place the money target");
        return;
    }
    // A screen-space widget's world position is its screen position.
    const Vector3 icon = moneyIcone->transform().position();
    // The icon gives x and y in pixels and cameraOnZ gives the depth. The result is a fixed point
    // in the world, so it stays under the icon only while the camera's view does not change.
    moneyCollectTr->transform().SetPosition(camera->ScreenToWorldPoint(Vector3(icon.x, icon.y, cameraOnZ)));
}

void MenuManager::TogglePanel(PanelType panelType, bool show) {
    // The order is the numeric order of PanelType, since the enum value is used as the index: 0
    // menu, 1 play, 2 game over, 3 finished. A panel that was not wired is skipped.
    platform::Ref<platform::GameObject>* panels[] = {&menuPanel, &gamePlayPanel, &gameOverPanel, &gameFinishedPanel};
    const int index = static_cast<int>(panelType);
    // An unknown value is turned away before anything is hidden, so it cannot leave the screen
    // without a panel.
    if (index < 0 || index > 3) return;
    // Panels with a slide come and go through it; the others (the play HUD) at once.
    auto toggle = [](platform::GameObject& panel, bool on) {
        if (auto* slide = panel.GetComponent<PanelSlide>()) {
            if (on)
                slide->Show();
            else
                slide->Hide();
        } else {
            panel.SetActive(on);
        }
    };
    // The other panels are touched only when one is being shown; hiding a panel brings no other up
    // in its place.
    if (show)
        for (int i = 0; i < 4; ++i)
            if (i != index && *panels[i]) toggle(**panels[i], false);
    if (*panels[index]) toggle(**panels[index], show);
}

void MenuManager::PlayGame() {
    if (playHandler)
        playHandler();
    else
        GameManager::instance()->StartGame();
}
void MenuManager::NextLevel() { GameManager::instance()->PlayNextLevel(); }
void MenuManager::ReplayLevel() { GameManager::instance()->PlayNextLevel(); }

void MenuManager::ShowProgress() {
    if (!progressText) return;
    std::string line = progressFormat;
    const std::pair<const char*, std::string> fields[] = {
        {"{day}", std::to_string(shownDay_)}, {"{money}", shownMoney_}, {"{level}", std::to_string(shownLevel_)}};
    // The search goes on behind the text just inserted, so a value is not scanned again for its
    // own placeholder and the loop ends. With "Day: {day}" and day 3, the match at 5 becomes "3"
    // and the search resumes at 6.
    for (const auto& [name, value] : fields)
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + value.size()))
            line.replace(at, std::string(name).size(), value);
    progressText->text = line;
}

void MenuManager::UpdateMoneyUI(float amount, const MoneyFormat& format, bool doPingPong) {
    // The menu line takes the final amount at once; only the HUD text counts towards it.
    shownMoney_ = format(amount);
    ShowProgress();
    // The old count is stopped before a new one starts, or both would write moneyValue_ and the
    // text in turn.
    gameObject().world().scheduler().Stop(moneyCount_);
    // This is the value on display, which may lie between two balances. If a count from 100 to 150
    // has reached 130 when 170 arrives, the new count runs from 130 and the number does not jump.
    const float from = moneyValue_;
    const float seconds = moneyShown_ && moneyText ? countSeconds : 0.f;
    moneyShown_ = true;
    platform::Ref<MenuManager> self = this;
    moneyCount_ = CoroutineUtils::instance()->TweenValue(gameObject(), from, amount, seconds, Ease::OutCubic,
                                                          [self, format](float v) {
                                                              if (!self) return;
                                                              self->moneyValue_ = v;
                                                              if (self->moneyText) self->moneyText->text = format(v);
                                                          });
    if (doPingPong && moneyIcone)
        CoroutineUtils::instance()->PingPonOnceTransformScale(moneyIcone->transform(), Vector3(0.8f), Vector3(1.2f),
                                                              0.2f);
}

void MenuManager::UpdateXPUI(float sliderValue, int currentLevel, int playerXP, int maxXPPerLevel, int day) {
    gameObject().world().scheduler().Stop(xpCount_);
    // After a level up the bar and the count start again from empty.
    const bool levelUp = currentLevel != shownLevel_;
    const float fromXp = levelUp ? 0.f : xpValue_;
    const float fromSlider = levelUp ? 0.f : sliderValue_;
    const float seconds = xpShown_ ? countSeconds : 0.f;
    xpShown_ = true;
    platform::Ref<MenuManager> self = this;
    const float toXp = static_cast<float>(playerXP);
    const std::string max = std::to_string(maxXPPerLevel);
    // One tween from 0 to 1 drives both the number and the bar, which keeps them in step. Going
    // from 20 to 50 of 100, t = 0.5 writes "35 / 100" while the bar is halfway between its old and
    // new values.
    xpCount_ = CoroutineUtils::instance()->TweenValue(
        gameObject(), 0, 1, seconds, Ease::OutCubic, [self, fromXp, toXp, fromSlider, sliderValue, max](float t) {
            if (!self) return;
            self->xpValue_ = fromXp + (toXp - fromXp) * t;
            self->sliderValue_ = fromSlider + (sliderValue - fromSlider) * t;
            // On the way the number is rounded to the nearest whole; at the end the target itself
            // is used, so interpolation error cannot leave the display one short.
            const int xp = t >= 1 ? static_cast<int>(toXp) : static_cast<int>(std::lround(self->xpValue_));
            if (self->xpText) self->xpText->text = std::to_string(xp) + " / " + max;
            if (self->levelSlider) self->levelSlider->SetValue(t >= 1 ? sliderValue : self->sliderValue_);
        });
    if (nextLevelText) nextLevelText->text = std::to_string(currentLevel + 1);
    if (currentLevelText) currentLevelText->text = std::to_string(currentLevel);
    if (dayText) dayText->text = "Day: " + std::to_string(day);
    shownDay_ = day;
    shownLevel_ = currentLevel;
    ShowProgress();
}

void MenuManager::UpdateCustomerUI(float percentage) {
    if (!dayCursor) return;
    // Only the cursor uses the clamped share, which keeps it between its two end positions; the
    // end-of-day tests below read the percentage as passed in.
    const float share = std::clamp(percentage, 0.0f, 1.0f);
    // With 90 degrees for morning and -90 for evening, a share of 0.25 gives 90 - 180 * 0.25 = 45
    // degrees, and 0.5 points straight up at 0.
    const Vector3 target = morningCursorRotation + (eavningCursorRotation - morningCursorRotation) * share;
    CoroutineUtils* tweens = CoroutineUtils::instance();
    gameObject().world().scheduler().Stop(dialTurn_);
    // A turn that is interrupted hands over its current angle, so serves in quick succession move
    // the hand on without a jump back.
    const Vector3 from = dialEuler_;
    platform::Ref<MenuManager> self = this;
    // The hand swings a little past its new place and settles back, as a spring-loaded dial does.
    dialTurn_ = tweens->TweenValue(dayCursor->gameObject(), 0, 1, dialSeconds, Ease::OutBack, [self, from, target](float t) {
        if (!self || !self->dayCursor) return;
        // OutBack takes t above 1 for a while, and that is what carries the hand past its target;
        // clamping t here would remove the swing.
        self->dialEuler_ = from + (target - from) * t;
        self->dayCursor->transform().SetLocalRotation(platform::Euler(self->dialEuler_));
    });
    // The panel starts early by the length of its own slide, so that it arrives as the day ends:
    // with a 0.35 second slide it starts after 1.65 of the 2 seconds. A slide longer than the wait
    // starts without delay.
    if (static_cast<double>(percentage) >= 0.98)
        if (auto* slide = gameFinishedPanel ? gameFinishedPanel->GetComponent<PanelSlide>() : nullptr)
            tweens->DelayedAction(
                [self] {
                    if (self) self->RaiseFinishedPanel();
                },
                std::max(0.f, kDayEndSeconds - slide->seconds));
    tweens->DelayedAction(
        [self, percentage] {
            // Compared in double: 49 of 50 (0.98 as a float) reaches the threshold.
            if (self && static_cast<double>(percentage) >= 0.98) self->FinishDay();
        },
        kDayEndSeconds);
}

void MenuManager::RaiseFinishedPanel() {
    // Only while the day is still on: nothing else covers the counter then.
    const bool playing = gamePlayPanel && gamePlayPanel->activeSelf();
    if (!playing || !gameFinishedPanel || gameFinishedPanel->activeSelf()) return;
    // It comes up without taking taps, so its buttons cannot be used before FinishDay has run. A
    // later TogglePanel for this panel calls Show again with taps on, which frees the buttons
    // without restarting the slide.
    if (auto* slide = gameFinishedPanel->GetComponent<PanelSlide>()) slide->Show(false);
}

// The day cursor's turn is not part of this, so it may still be swinging when the result is true.
bool MenuManager::CountsSettled() const {
    return !platform::IsTaskRunning(moneyCount_) && !platform::IsTaskRunning(xpCount_);
}

void MenuManager::FinishDay() {
    if (dayFinishedHandler)
        dayFinishedHandler();
    else
        GameManager::instance()->GameFinished();
}

void MenuManager::ShowUnlockedRecipePopUp(const Recipe& recipe) {
    platform::Ref<MenuManager> self = this;
    platform::Ref<const Recipe> shown = &recipe;
    CoroutineUtils::instance()->DelayedAction(
        [self, shown] {
            // The call runs later, so the manager, the recipe and the card are checked again here
            // instead of being trusted from the time of the request.
            if (!self || !shown || !self->popUpRecipeUI || !self->popUpRecipeUIHolder) return;
            // The card is filled before its holder is activated, so the previous recipe is not
            // seen on it.
            self->popUpRecipeUI->Init(*shown, self->popUpIngredientHolder.Get());
            self->popUpRecipeUIHolder->SetActive(true);
            self->popUpIsOn = true;
            platform::Audio::instance().PlayFlat(platform::Cue::NewRecipe);
        },
        0.0f);
}

void MenuManager::DisableUnlockedRecipePopUp() {
    if (popUpRecipeUIHolder) popUpRecipeUIHolder->SetActive(false);
    popUpIsOn = false;
}

void MenuManager::ToggleRecipePanel(bool status) {
    if (!recipePanel) return;
    if (auto* slide = recipePanel->GetComponent<PanelSlide>())
        status ? slide->Show() : slide->Hide();
    else
        recipePanel->SetActive(status);
    // The book is refilled at each opening, which is how recipes unlocked since the last one get
    // their cards.
    if (status) InitRecipePanel();
    // On closing, the flag drops at once although a sliding panel is still on its way out, so cups
    // can be grabbed during the slide.
    popUpIsOn = status;
}

void MenuManager::InitRecipePanel() {
    const std::vector<Recipe*> recipes = RecipeManager::instance()->GetUnlockedRecipes();
    // Cards whose object is gone (destroyed by hand) cannot be reused.
    std::erase_if(recipeUIList, [](const platform::Ref<RecipeUI>& card) { return !card; });
    platform::World& world = gameObject().world();
    // Surplus cards go from the back, so the remaining ones keep their index and place: with 5
    // cards and 3 recipes, cards 4 and 3 are removed.
    while (recipeUIList.size() > recipes.size()) {
        platform::GameObject& card = recipeUIList.back()->gameObject();
        // Hiding the card first takes it off the screen even if its destruction takes effect
        // later.
        card.SetActive(false);
        world.Destroy(&card);
        recipeUIList.pop_back();
    }
    for (size_t i = 0; i < recipes.size(); ++i) {
        // Cards are appended one at a time, so i can equal the list's size but not pass it;
        // equality means that there is no card left to reuse.
        if (i == recipeUIList.size()) {
            if (!recipeUI) {
                platform::Log::Warning("MenuManager: no recipe card template for the recipe book");
                return;
            }
            platform::Transform* parent = recipePanelRecipeUIHolder ? &recipePanelRecipeUIHolder->transform() : nullptr;
            platform::GameObject* card = world.Instantiate(recipeUI, parent);
            RecipeUI* ui = card->GetComponent<RecipeUI>();
            if (!ui) {
                platform::Log::Error("MenuManager: recipe card template \"" + recipeUI.name + "\" has no RecipeUI");
                // Without this the unusable copy would stay under the holder, outside
                // recipeUIList, and another would be added at each opening.
                world.Destroy(card);
                return;
            }
            recipeUIList.push_back(*ui);
        }
        recipeUIList[i]->Init(*recipes[i], nullptr);
        StackCard(*recipeUIList[i], i);
    }
    // The holder grows with its cards so that the book scrolls over all of them.
    if (recipePanelRecipeUIHolder)
        if (auto* holder = recipePanelRecipeUIHolder->GetComponent<platform::RectTransform>())
            if (!recipeUIList.empty())
                if (auto* card = recipeUIList.front()->gameObject().GetComponent<platform::RectTransform>())
                    holder->SetSizeDelta({holder->sizeDelta().x,
                                          static_cast<float>(recipeUIList.size()) * (card->sizeDelta().y + kCardGap)});
}

void MenuManager::StackCard(RecipeUI& card, size_t index) {
    auto* rect = card.gameObject().GetComponent<platform::RectTransform>();
    if (!rect) return;
    const float h = rect->sizeDelta().y;
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    // Anchor and pivot are both at the top, so a negative y moves the card down. For cards 200
    // high, index 2 sits at -2 * (200 + 12) = -424. InitRecipePanel sizes the holder with the same
    // step, so a change to the spacing must be made in both.
    rect->SetAnchoredPosition({0, -static_cast<float>(index) * (h + kCardGap)});
}

const MovingSpiteMiddlePosition* MenuManager::GetIngredientUISpriteMiddlePosition(MachineType machineType) const {
    // The first match wins. The pointer leads into the vector itself, so it must not be kept
    // across a change to the list.
    for (const MovingSpiteMiddlePosition& p : movingSpiteMiddlePositions)
        if (p.MachineType == machineType) return &p;
    return nullptr;
}

platform::Transform* MenuManager::GetCoinCollectTarget() const {
    return moneyCollectTr ? &moneyCollectTr->transform() : nullptr;
}
