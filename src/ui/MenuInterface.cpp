// The screen interface of the play scene, built in code.
#include "ui/MenuInterface.h"

#include <string>

#include "platform/GameObject.h"
#include "ui/AutoSizeScrollContainer.h"
#include "ui/SafeArea.h"

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

namespace {

const Color kPanelShade{0.08f, 0.06f, 0.05f, 0.75f};
const Color kCardColor{0.98f, 0.94f, 0.86f, 1};
const Color kButtonColor{0.86f, 0.45f, 0.2f, 1};
const Color kInk{0.18f, 0.12f, 0.08f, 1};
const Color kWhite{1, 1, 1, 1};

platform::Image* AddImage(GameObject* go, Color color, const std::string& sprite = "", bool raycast = false) {
    auto* image = go->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    image->raycastTarget = raycast;
    return image;
}

platform::Text* AddText(GameObject* go, const std::string& text, float fontSize, Color color = kInk,
                        platform::TextAlignment alignment = platform::TextAlignment::Center, bool bold = false) {
    auto* label = go->AddComponent<platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    return label;
}

platform::Text* Label(platform::World& world, const std::string& name, GameObject* parent, Vector2 anchor,
                      Vector2 position, Vector2 size, const std::string& text, float fontSize, Color color = kInk,
                      platform::TextAlignment alignment = platform::TextAlignment::Center, bool bold = false) {
    GameObject* go = platform::CreateWidget(world, name, parent, anchor, anchor, position, size);
    return AddText(go, text, fontSize, color, alignment, bold);
}

/// A button with a coloured image and a caption; `onClick` is wired at once.
platform::Button* MakeButton(platform::World& world, const std::string& name, GameObject* parent, Vector2 anchor,
                             Vector2 position, Vector2 size, const std::string& caption,
                             std::function<void()> onClick) {
    GameObject* go = platform::CreateWidget(world, name, parent, anchor, anchor, position, size);
    AddImage(go, kButtonColor, "rounded", true);
    auto* button = go->AddComponent<platform::Button>();
    button->onClick.AddListener(std::move(onClick));
    GameObject* text = platform::CreateStretchedWidget(world, name + "Caption", go);
    AddText(text, caption, size.y * 0.45f, kWhite, platform::TextAlignment::Center, true);
    return button;
}

}  // namespace

platform::Template RecipeIngredientRowTemplate() {
    return {"RecipeIngredientRow", [](platform::World& world) {
                GameObject* row = world.CreateObject("RecipeIngredientRow");
                auto* rect = row->AddComponent<RectTransform>();
                rect->SetSizeDelta({110, 36});
                auto* ui = row->AddComponent<RecipeIngredientUI>();
                GameObject* icon = platform::CreateWidget(world, "Icon", row, {0, 0.5f}, {0, 0.5f}, {18, 0}, {32, 32});
                ui->iconImage = AddImage(icon, kWhite);
                GameObject* name = platform::CreateWidget(world, "Name", row, {0, 0.5f}, {0, 0.5f}, {40, 0}, {70, 32}, {0, 0.5f});
                ui->ingredientNameText = AddText(name, "", 16, kInk, platform::TextAlignment::Left);
                return row;
            }};
}

platform::Template RecipeCardTemplate() {
    return {"RecipeCard", [](platform::World& world) {
                GameObject* card = world.CreateObject("RecipeCard");
                auto* rect = card->AddComponent<RectTransform>();
                rect->SetSizeDelta({460, 190});
                AddImage(card, kCardColor, "rounded");
                auto* ui = card->AddComponent<RecipeUI>();
                GameObject* icon = platform::CreateWidget(world, "Icon", card, {0, 1}, {0, 1}, {70, -70}, {110, 110});
                ui->iconImage = AddImage(icon, kWhite);
                GameObject* name = platform::CreateWidget(world, "Name", card, {0, 1}, {0, 1}, {140, -30}, {300, 40}, {0, 0.5f});
                ui->recipeNameText = AddText(name, "", 28, kInk, platform::TextAlignment::Left, true);
                GameObject* description =
                    platform::CreateWidget(world, "Description", card, {0, 1}, {0, 1}, {140, -66}, {305, 24}, {0, 0.5f});
                ui->recipeDescriptionText = AddText(description, "", 17, kInk, platform::TextAlignment::Left);
                GameObject* more =
                    platform::CreateWidget(world, "DescriptionMore", card, {0, 1}, {0, 1}, {140, -90}, {305, 24}, {0, 0.5f});
                ui->recipeDescriptionSecondLine = AddText(more, "", 17, kInk, platform::TextAlignment::Left);
                // Rows side by side under the text, four per card width.
                GameObject* rows = platform::CreateWidget(world, "Ingredients", card, {0, 0}, {0, 0}, {140, 20}, {300, 60}, {0, 0});
                ui->ingredientsContainer = rows;
                ui->recipeIngredientTemplate = RecipeIngredientRowTemplate();
                return card;
            }};
}

MenuInterface BuildMenuInterface(platform::World& world, const MenuLayout& layout) {
    MenuInterface out;
    world.BeginBuild();
    GameObject* root = world.CreateObject("MenuCanvas");
    root->AddComponent<RectTransform>();
    out.canvas = root->AddComponent<platform::Canvas>();
    MenuManager* menu = root->AddComponent<MenuManager>();
    out.menu = menu;
    platform::Ref<MenuManager> self = menu;
    auto call = [self](void (MenuManager::*op)()) {
        return [self, op] {
            if (self) (self.Get()->*op)();
        };
    };

    GameObject* safe = platform::CreateStretchedWidget(world, "SafeArea", root);
    safe->AddComponent<SafeArea>();

    // ---- menu ----
    GameObject* menuPanel = platform::CreateStretchedWidget(world, "MenuPanel", safe);
    AddImage(menuPanel, kPanelShade, "", true);  // full-screen panels take the taps meant for the counter
    Label(world, "Title", menuPanel, {0.5f, 0.5f}, {0, 160}, {480, 90}, layout.title, 72, kWhite,
          platform::TextAlignment::Center, true);
    Label(world, "Subtitle", menuPanel, {0.5f, 0.5f}, {0, 90}, {480, 40}, layout.subtitle, 26, kWhite);
    out.playButton = MakeButton(world, "PlayButton", menuPanel, {0.5f, 0.5f}, {0, -60}, {240, 80}, layout.playCaption,
                                call(&MenuManager::PlayGame));
    menu->menuPanel = menuPanel;

    // ---- play HUD ----
    GameObject* hud = platform::CreateStretchedWidget(world, "GamePlayPanel", safe);
    menu->gamePlayPanel = hud;
    // A shaded strip keeps the top displays legible over the bright back wall.
    GameObject* strip = platform::CreateWidget(world, "HudStrip", hud, {0, 1}, {1, 1}, {0, 0}, {0, 128}, {0.5f, 1});
    AddImage(strip, {0.08f, 0.06f, 0.05f, 0.45f});
    GameObject* moneyBack = platform::CreateWidget(world, "MoneyBar", hud, {0, 1}, {0, 1}, {85, -38}, {150, 52});
    AddImage(moneyBack, kPanelShade, "rounded");
    GameObject* moneyIcon = platform::CreateWidget(world, "MoneyIcon", hud, {0, 1}, {0, 1}, {36, -38}, {40, 26});
    AddImage(moneyIcon, {0.42f, 0.75f, 0.35f, 1}, layout.moneyIcon);
    menu->moneyIcone = moneyIcon->GetComponent<RectTransform>();
    menu->moneyText = Label(world, "MoneyText", hud, {0, 1}, {112, -38}, {90, 44}, "0", 28, kWhite,
                            platform::TextAlignment::Left, true);

    GameObject* xp = platform::CreateWidget(world, "LevelSlider", hud, {0.5f, 1}, {0.5f, 1}, {20, -34}, {164, 20});
    AddImage(xp, kPanelShade, "rounded");
    GameObject* fill = platform::CreateWidget(world, "Fill", xp, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    AddImage(fill, {0.98f, 0.78f, 0.2f, 1}, "rounded");
    auto* slider = xp->AddComponent<platform::Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    menu->levelSlider = slider;
    menu->currentLevelText = Label(world, "CurrentLevelText", hud, {0.5f, 1}, {-82, -34}, {32, 36}, "1", 26,
                                   kWhite, platform::TextAlignment::Center, true);
    menu->nextLevelText = Label(world, "NextLevelText", hud, {0.5f, 1}, {122, -34}, {32, 36}, "2", 26, kWhite,
                                platform::TextAlignment::Center, true);
    menu->xpText = Label(world, "XpText", hud, {0.5f, 1}, {20, -62}, {164, 24}, "0 / 1000", 17, kWhite);

    menu->dayText = Label(world, "DayText", hud, {1, 1}, {-62, -30}, {110, 34}, "Day: 0", 24, kWhite,
                          platform::TextAlignment::Center, true);
    GameObject* dial = platform::CreateWidget(world, "DayDial", hud, {1, 1}, {1, 1}, {-62, -82}, {50, 50});
    AddImage(dial, {0.98f, 0.86f, 0.5f, 1}, "dial-circle");
    GameObject* cursor = platform::CreateWidget(world, "DayCursor", dial, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {5, 22}, {0.5f, 0});
    AddImage(cursor, kInk);
    menu->dayCursor = cursor->GetComponent<RectTransform>();
    menu->morningCursorRotation = layout.morningCursorRotation;
    menu->eavningCursorRotation = layout.eavningCursorRotation;
    menu->cameraOnZ = layout.cameraOnZ;

    out.recipeBookButton = MakeButton(world, "RecipeBookButton", hud, {0, 1}, {60, -100}, {100, 36}, layout.recipesCaption,
                                      [self] {
                                          if (self) self->ToggleRecipePanel(true);
                                      });

    // ---- day over ----
    GameObject* gameOver = platform::CreateStretchedWidget(world, "GameOverPanel", safe);
    AddImage(gameOver, kPanelShade, "", true);
    Label(world, "Title", gameOver, {0.5f, 0.5f}, {0, 120}, {480, 80}, layout.gameOverTitle, 56, kWhite,
          platform::TextAlignment::Center, true);
    out.gameOverReplayButton = MakeButton(world, "ReplayButton", gameOver, {0.5f, 0.5f}, {0, -40}, {240, 80},
                                          layout.tryAgainCaption, call(&MenuManager::ReplayLevel));
    menu->gameOverPanel = gameOver;

    // ---- day finished ----
    GameObject* finished = platform::CreateStretchedWidget(world, "GameFinishedPanel", safe);
    AddImage(finished, kPanelShade, "", true);
    Label(world, "Title", finished, {0.5f, 0.5f}, {0, 140}, {480, 80}, layout.finishedTitle, 56, kWhite,
          platform::TextAlignment::Center, true);
    out.nextButton = MakeButton(world, "NextButton", finished, {0.5f, 0.5f}, {0, 0}, {240, 80}, layout.nextCaption,
                                call(&MenuManager::NextLevel));
    out.replayButton = MakeButton(world, "ReplayButton", finished, {0.5f, 0.5f}, {0, -100}, {240, 70}, layout.replayCaption,
                                  call(&MenuManager::ReplayLevel));
    menu->gameFinishedPanel = finished;

    // ---- recipe book ----
    GameObject* book = platform::CreateStretchedWidget(world, "RecipePanel", safe);
    AddImage(book, kPanelShade, "", true);  // takes the taps meant for the counter behind it
    Label(world, "Title", book, {0.5f, 1}, {0, -60}, {480, 60}, layout.recipesCaption, 44, kWhite,
          platform::TextAlignment::Center, true);
    GameObject* view = platform::CreateWidget(world, "Scroll", book, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {480, 720});
    AddImage(view, {0, 0, 0, 0.2f}, "", true);
    GameObject* content = platform::CreateWidget(world, "Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    out.recipeScroll = scroll;
    auto* autoTop = book->AddComponent<AutoSizeScrollContainer>();
    autoTop->scrollRect = scroll;
    out.recipeBookCloseButton = MakeButton(world, "CloseButton", book, {0.5f, 0}, {0, 60}, {200, 64}, layout.closeCaption,
                                           [self] {
                                               if (self) self->ToggleRecipePanel(false);
                                           });
    menu->recipePanel = book;
    menu->recipePanelRecipeUIHolder = content;
    menu->recipeUI = RecipeCardTemplate();
    book->SetActive(false);

    // ---- unlocked-recipe pop-up ----
    GameObject* popUp = platform::CreateStretchedWidget(world, "UnlockedRecipePopUp", safe);
    AddImage(popUp, kPanelShade, "", true);
    Label(world, "Title", popUp, {0.5f, 0.5f}, {0, 170}, {480, 50}, layout.newRecipeTitle, 40, kWhite,
          platform::TextAlignment::Center, true);
    GameObject* card = world.Instantiate(RecipeCardTemplate(), &popUp->transform());
    card->GetComponent<RectTransform>()->SetAnchoredPosition({0, 20});
    menu->popUpRecipeUI = card->GetComponent<RecipeUI>();
    menu->popUpIngredientHolder = card->transform().Find("Ingredients") ? &card->transform().Find("Ingredients")->gameObject()
                                                                        : nullptr;
    out.popUpCloseButton = MakeButton(world, "CloseButton", popUp, {0.5f, 0.5f}, {0, -140}, {200, 64}, layout.gotItCaption,
                                      call(&MenuManager::DisableUnlockedRecipePopUp));
    menu->popUpRecipeUIHolder = popUp;
    popUp->SetActive(false);

    // The screen points the product icons pass (invisible markers on the play interface).
    for (const MenuLayout::ProductWaypoints& w : layout.productWaypoints) {
        const std::string machine = std::to_string(static_cast<int>(w.machine));
        GameObject* first = platform::CreateWidget(world, "ProductWaypoint" + machine + "a", hud, {0, 0}, {0, 0}, w.first, {8, 8});
        GameObject* second = platform::CreateWidget(world, "ProductWaypoint" + machine + "b", hud, {0, 0}, {0, 0}, w.second, {8, 8});
        menu->movingSpiteMiddlePositions.push_back(
            {w.machine, first->GetComponent<RectTransform>(), second->GetComponent<RectTransform>()});
    }

    // Until the day starts only the menu shows.
    hud->SetActive(false);
    gameOver->SetActive(false);
    finished->SetActive(false);

    GameObject* collect = world.CreateObject("MoneyCollectPoint");
    menu->moneyCollectTr = collect;
    world.EndBuild();
    return out;
}
