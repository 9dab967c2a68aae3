// The ingredient shelf's widgets and the "shelf" section of the play scene.
#include "scenes/shelf_section.h"

#include <string>

#include "core/ScreenDesign.h"
#include "ingredients/IngredientController.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "ingredients/MovingSprite.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/GameObject.h"
#include "scenes/SceneContext.h"
#include "ui/InterfaceArea.h"
#include "ui/SafeArea.h"

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

// Returns a template, not a button: the lambda runs each time a button is made. It captures the
// design by value because the template is kept after the caller's ShelfDesign is gone, as with the
// local one in BuildShelfSection. Later changes to that design do not reach it.
platform::Template ShelfButtonTemplate(const ShelfDesign& design) {
    return {"ShelfButton", [design](platform::World& world) {
                GameObject* button = world.CreateObject("ShelfButton");
                auto* rect = button->AddComponent<RectTransform>();
                rect->SetSizeDelta({design.buttonSize, design.buttonSize});
                AddImage(button, design.buttonColor, "rounded_button", true);  // takes the presses
                auto* handler = button->AddComponent<IngredientUIHandler>();
                // The icon sits a little above the centre, by 8 percent of the button (5.6 for a
                // button of 70), which leaves more room for the amount at the bottom.
                GameObject* icon = platform::CreateWidget(world, "Icon", button, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {0, design.buttonSize * 0.08f}, {design.iconSize, design.iconSize});
                handler->iconeImage = AddImage(icon, {1, 1, 1, 1}, "", false);
                // Anchor and pivot are both the lower right corner, so the text box stays 4 in
                // from the side and 2 up whatever the button's size. With the defaults it is 42
                // wide and 24 high.
                GameObject* amount = platform::CreateWidget(world, "Amount", button, {1, 0}, {1, 0}, {-4, 2},
                                            {design.buttonSize * 0.6f, design.amountFontSize + 4}, {1, 0});
                auto* text = amount->AddComponent<platform::Text>();
                text->fontSize = design.amountFontSize;
                text->color = design.amountColor;
                text->alignment = platform::TextAlignment::Right;
                text->bold = true;
                handler->ingredientAmountText = *text;
                // The name over the button while it is pressed.
                GameObject* tag = platform::CreateWidget(world, "NameTag", button, {0.5f, 1}, {0.5f, 1},
                                                         {0, design.nameFontSize}, {design.nameWidth, design.nameFontSize * 1.6f},
                                                         {0.5f, 0});
                AddImage(tag, design.nameTagColor, "rounded", false);
                // The text fills the tag, so its box follows the tag's size, 150 by 32 with the
                // defaults. The tag's pivot is its lower edge, which keeps it above the button, 20
                // over the top edge.
                GameObject* nameLine = platform::CreateStretchedWidget(world, "Name", tag);
                auto* name = nameLine->AddComponent<platform::Text>();
                name->fontSize = design.nameFontSize;
                name->color = design.nameColor;
                name->bold = true;
                handler->nameTag = *tag;
                handler->nameText = *name;
                // The tag starts hidden, since it belongs to a pressed button only. The handler
                // already holds its links to the tag and the text by then.
                tag->SetActive(false);
                return button;
            }};
}

// Makes the image that follows a drag from the shelf. The design is copied into the lambda for the
// same reason as in ShelfButtonTemplate, and the return speed is handed to each controller as it
// is made.
platform::Template DragImageTemplate(const ShelfDesign& design) {
    return {"DragImage", [design](platform::World& world) {
                GameObject* go = world.CreateObject("DragImage");
                auto* rect = go->AddComponent<RectTransform>();
                rect->SetSizeDelta({design.dragImageSize, design.dragImageSize});
                // Not a press target: images gliding home must not swallow the next press.
                auto* image = AddImage(go, {1, 1, 1, 1}, "", false);
                auto* controller = go->AddComponent<IngredientController>();
                controller->image = *image;
                controller->returnToInitPosSpeed = design.returnToInitPosSpeed;
                return go;
            }};
}

// Used by the icon pool to make its sprites. The image takes no presses, so an icon that passes
// over a button does not block it.
platform::Template FlyingIconTemplate(const ShelfDesign& design) {
    return {"FlyingIcon", [design](platform::World& world) {
                GameObject* go = world.CreateObject("FlyingIcon");
                auto* rect = go->AddComponent<RectTransform>();
                rect->SetSizeDelta({design.flyingIconSize, design.flyingIconSize});
                AddImage(go, {1, 1, 1, 1}, "", false);
                go->AddComponent<MovingSprite>();
                return go;
            }};
}

// Builds the canvas and connects it to `manager`. Everything lies between BeginBuild and EndBuild,
// so the components are wired up before the build closes; new links belong inside that pair as
// well. The buttons themselves are not made here, only the template and the row for them.
ShelfInterface BuildShelfInterface(platform::World& world, IngredientManager& manager, const ShelfDesign& design) {
    ShelfInterface out;
    world.BeginBuild();
    GameObject* root = world.CreateObject("ShelfCanvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->referenceResolution = kDesignScreen;
    canvas->sortingOrder = design.canvasSortingOrder;
    out.canvas = *canvas;

    // The strip keeps clear of notches and rounded corners.
    GameObject* safe = platform::CreateStretchedWidget(world, "ShelfSafeArea", root);
    safe->AddComponent<SafeArea>();
    // The anchors span the bottom edge from left to right, so a width of 0 means exactly as wide
    // as the safe area. The pivot is the lower edge: with the defaults the bar reaches from 6 to
    // 102.
    GameObject* bar = platform::CreateWidget(world, "ShelfBar", safe, {0, 0}, {1, 0}, {0, design.bottomMargin},
                             {0, design.barHeight}, {0.5f, 0});
    AddImage(bar, design.barColor, "rounded_panel", false);
    bar->AddComponent<InterfaceArea>();
    out.bar = *bar;
    out.row = platform::CreateStretchedWidget(world, "ShelfRow", bar);

    // Drawn over the shelf: the drag images, then the flying icons.
    GameObject* dragImages = platform::CreateStretchedWidget(world, "DragImages", root);
    // This container hangs from the root and not from the safe area, so it covers the whole canvas
    // and a drag is not confined to the inset part.
    out.dragImageHolder = *dragImages;
    GameObject* icons = platform::CreateStretchedWidget(world, "FlyingIcons", root);
    auto* pool = icons->AddComponent<SpriteObjectPool>();
    // The pool gets its template and its size while the build is still open, ahead of any use of
    // them.
    pool->spriteTemplate = FlyingIconTemplate(design);
    pool->initialPoolSize = design.initialPoolSize;
    out.iconPool = *pool;

    // This component receives all that is needed to fill the row: the parent, the button template,
    // the spacing and the icon looks.
    auto* setUp = root->AddComponent<IngredientInitializationScript>();
    setUp->ingredientUIHandlerHolder = out.row.Get();
    setUp->ingredientUIHandlerTemplate = ShelfButtonTemplate(design);
    setUp->buttonSpacing = design.buttonSpacing;
    setUp->iconLooks = design.iconLooks;
    out.setUp = *setUp;

    // The manager makes its drag images from this template under this holder, so both have to be
    // set before its first activation.
    manager.ingredientControllerHolder = *dragImages;
    manager.ingredientControllerTemplate = DragImageTemplate(design);
    manager.spriteObjectPool = *pool;
    world.EndBuild();
    return out;
}

// The section may be missing altogether: the shelf is then built from the defaults of ShelfDesign.
// What it cannot do without is the IngredientManager, which has to be registered in the context
// beforehand.
void BuildShelfSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("shelf");  // every value has a default
    ShelfDesign d;
    if (section.exists()) {
        // As each field is its own fallback, a section may give just the values it wants to
        // change.
        d.buttonSize = section.Float("buttonSize", d.buttonSize, 24, 200);
        d.buttonSpacing = section.Float("buttonSpacing", d.buttonSpacing, 0, 100);
        d.barHeight = section.Float("barHeight", d.barHeight, 24, 400);
        d.bottomMargin = section.Float("bottomMargin", d.bottomMargin, 0, 200);
        d.iconSize = section.Float("iconSize", d.iconSize, 8, 200);
        d.amountFontSize = section.Float("amountFontSize", d.amountFontSize, 6, 80);
        d.nameFontSize = section.Float("nameFontSize", d.nameFontSize, 6, 80);
        d.nameWidth = section.Float("nameWidth", d.nameWidth, 20, 600);
        d.dragImageSize = section.Float("dragImageSize", d.dragImageSize, 8, 300);
        d.flyingIconSize = section.Float("flyingIconSize", d.flyingIconSize, 8, 300);
        d.initialPoolSize = section.Int("initialPoolSize", d.initialPoolSize, 0, 100);
        d.returnToInitPosSpeed = section.Float("returnToInitPosSpeed", d.returnToInitPosSpeed, 0.01f, 100);
        d.canvasSortingOrder = section.Int("canvasSortingOrder", d.canvasSortingOrder, -100, 100);
        d.barColor = section.Color("barColor", d.barColor);
        d.buttonColor = section.Color("buttonColor", d.buttonColor);
        d.amountColor = section.Color("amountColor", d.amountColor);
        d.nameTagColor = section.Color("nameTagColor", d.nameTagColor);
        d.nameColor = section.Color("nameColor", d.nameColor);
        SceneNode looks = section.OptionalList("iconLooks");
        for (size_t i = 0; i < looks.size(); ++i) {
            SceneNode n = looks[i];
            // Without this test an entry that lacks its type would fall back to CoffeeBeans below
            // and change the wrong icon.
            if (!n.Has("ingredientType")) {
                n.Report("ingredientType", "expected the ingredient this look is for");
                continue;
            }
            IngredientIconLook look;
            look.ingredientType = n.Enum("ingredientType", IngredientType::CoffeeBeans);
            look.sprite = n.String("sprite");
            look.color = n.Color("color", look.color);
            // Looks are kept in the order of the file, and repeated types are not filtered out
            // here.
            d.iconLooks.push_back(look);
        }
    }
    GameObject* managerObject = ctx.FindObject("IngredientManager");
    // An object that is not registered and one without the component both end as null and meet the
    // same report.
    IngredientManager* manager = managerObject ? managerObject->GetComponent<IngredientManager>() : nullptr;
    if (!manager) {
        section.Report("expected the ingredients section to come first: the shelf shows its catalogue");
        // Leaves before any widget is created, so a scene without the catalogue gets no
        // half-linked shelf.
        return;
    }
    ShelfInterface shelf = BuildShelfInterface(ctx.world(), *manager, d);
    // Registers the canvas and the drag image container under fixed names, so that other sections
    // can refer to them.
    ctx.AddObject("ShelfCanvas", &shelf.canvas->gameObject(), section);
    ctx.AddObject("DragImages", shelf.dragImageHolder.Get(), section);
}
