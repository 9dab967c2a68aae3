// The ingredient shelf of the play scene (key "shelf"): a screen canvas with a row of buttons along
// the bottom edge, the container of the drag images and the pool of flying product icons, all linked
// to the scene's IngredientManager. Tests build the same widgets through BuildShelfInterface.
#pragma once
#include <vector>

#include "core/SharedTypes.h"
#include "ingredients/IngredientInitializationScript.h"
#include "platform/Math.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "scenes/SceneContext.h"

class IngredientManager;
class SpriteObjectPool;

/// Everything authored about the shelf's widgets (sizes in canvas pixels).
struct ShelfDesign {
    float buttonSize = 70;
    float buttonSpacing = 6;
    float barHeight = 96;
    float bottomMargin = 6;  // between the screen's bottom edge and the bar
    float iconSize = 46;
    float amountFontSize = 20;
    float nameFontSize = 20;   // the name shown over a pressed button
    float nameWidth = 150;
    float dragImageSize = 80;
    float flyingIconSize = 46;
    int32_t initialPoolSize = 10;  // flying icons made up front
    float returnToInitPosSpeed = 1;
    int canvasSortingOrder = -1;  // under the menu panels
    platform::Color barColor{0.16f, 0.11f, 0.08f, 0.85f};
    platform::Color buttonColor{0.98f, 0.94f, 0.86f, 1};
    platform::Color amountColor{0.18f, 0.12f, 0.08f, 1};
    platform::Color nameTagColor{0.08f, 0.06f, 0.05f, 0.85f};
    platform::Color nameColor{1, 1, 1, 1};
    /// How each ingredient's icon is told apart: a shape word for the sprite and a colour.
    std::vector<IngredientIconLook> iconLooks;
};

/// The widgets a caller may want to reach.
struct ShelfInterface {
    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::GameObject> bar;               // the strip along the bottom edge
    platform::Ref<platform::GameObject> row;               // the buttons' container
    platform::Ref<platform::GameObject> dragImageHolder;   // parent of every drag image
    platform::Ref<SpriteObjectPool> iconPool;
    platform::Ref<IngredientInitializationScript> setUp;
};

/// One shelf button: a plate that takes presses, the icon, the stock text.
platform::Template ShelfButtonTemplate(const ShelfDesign& design);
/// One drag image.
platform::Template DragImageTemplate(const ShelfDesign& design);
/// One flying product icon.
platform::Template FlyingIconTemplate(const ShelfDesign& design);

/// Builds the shelf canvas and links the drag images and the icon pool to `manager`. Call it inside
/// the scene's build (or before the manager's first activation) so the manager makes its drag images.
ShelfInterface BuildShelfInterface(platform::World& world, IngredientManager& manager, const ShelfDesign& design);

/// Reads the "shelf" section and builds the shelf for the scene's "IngredientManager".
void BuildShelfSection(SceneContext& ctx);
