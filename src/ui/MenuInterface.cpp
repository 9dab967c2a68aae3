// The screen interface of the play scene, built from its layout.
#include "ui/MenuInterface.h"

#include <cassert>
#include <memory>
#include <string>
#include <utility>

#include "core/ScreenDesign.h"
#include "platform/FileTransfer.h"
#include "platform/GameObject.h"
#include "ui/AutoSizeScrollContainer.h"
#include "ui/ButtonPress.h"
#include "ui/DaySummary.h"
#include "ui/InterfaceArea.h"
#include "ui/PanelSlide.h"
#include "ui/PauseMenu.h"
#include "ui/SafeArea.h"
#include "ui/SaveNotice.h"

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::TextAlignment;
using platform::Vector2;

namespace {

constexpr Vector2 kWaypointMarkerSize{8, 8};  // invisible markers: only their centre matters
// Single-line texts of a save notice, as many as its box holds at the layout's font size; a longer
// notice gets a smaller font.
constexpr int kMenuNoticeLines = 5;
// The text area is 16 shorter than its box, which leaves 112 - 16 = 96 for four lines of font 18
// here (24 each), and 150 - 16 = 134 for five lines of font 20 in the menu (26.8 each). Change a
// box's height or font in the default widgets and these counts need another look.
constexpr int kHudNoticeLines = 4;
constexpr int kPauseCanvasOrder = 50;  // above the countdown (20) and the shelf
#ifdef __EMSCRIPTEN__
// The Quit button is built on either platform and this flag merely switches its object on or off,
// so MenuInterface::quitButton is set even where the button is hidden.
constexpr bool kHasQuit = false;
#else
constexpr bool kHasQuit = true;
#endif

// ---- the standard layout ----

/// One entry of the default widget table.
struct Spec {
    // Starts from the defaults of WidgetLayout; the functions below overwrite just the fields they
    // name. A spec that never goes through Paint keeps its colour unset, which is right for pure
    // containers such as "hud" or "row" but trips the assertion in ColorOf if somebody draws with
    // that key.
    WidgetLayout w;
    // Both anchors sit on one point of the parent, so `size` is the real size and `position` the
    // offset of the pivot from that point, with y growing upwards. With a centred pivot
    // "hud/moneyBar" at {85, -38} and {150, 52} spans 10 to 160 from the left edge and 12 to 64
    // below the top.
    static Spec Anchored(Vector2 anchor, Vector2 position, Vector2 size) {
        Spec s;
        s.w.anchorMin = s.w.anchorMax = anchor;
        s.w.position = position;
        s.w.size = size;
        return s;
    }
    // The rectangle follows its parent between the two anchors, and `size` is added to that span
    // instead of being the size itself. The text of the menu's notice uses {-28, -16} in a 500 x
    // 150 box and becomes 472 x 134, a margin of 14 at the sides and 8 above and below. Where the
    // anchors meet on an axis, `size` is the plain extent again: "hud/strip" is as wide as the HUD
    // and 128 high.
    static Spec Stretched(Vector2 min = {0, 0}, Vector2 max = {1, 1}, Vector2 position = {0, 0},
                          Vector2 size = {0, 0}) {
        Spec s;
        s.w.anchorMin = min;
        s.w.anchorMax = max;
        s.w.position = position;
        s.w.size = size;
        return s;
    }
    // The setters return *this so that a table entry reads as one chain. The reference may point
    // to a temporary, so copy the result within the same expression, as the table and Text() do,
    // and don't keep the reference. The pivot is the point of the widget that `position` places,
    // and the point it grows from and turns around.
    Spec& Pivot(Vector2 p) {
        w.pivot = p;
        return *this;
    }
    Spec& Font(float size) {
        w.fontSize = size;
        return *this;
    }
    // Stores the palette name and leaves the literal value empty. ColorOf resolves the name when a
    // widget is built, so a changed palette entry recolours the widgets built afterwards without
    // touching this table.
    Spec& Paint(std::string paletteName) {
        w.color = WidgetColor{std::move(paletteName), {}};
        return *this;
    }
    // Makes Place() skip the size. The pop-up's card needs it: its entry gives {0, 0} as size,
    // which would otherwise flatten the 460 x 190 card that the template has just built.
    Spec& KeepTemplateSize() {
        w.sized = false;
        return *this;
    }
};

// Returns by value, so the temporary that the chain refers to is copied before it goes away.
Spec Text(Vector2 anchor, Vector2 position, Vector2 size, float fontSize, std::string color) {
    return Spec::Anchored(anchor, position, size).Font(fontSize).Paint(std::move(color));
}
/// A button's caption fills the button.
Spec Caption(float fontSize) { return Spec::Stretched().Font(fontSize).Paint("white"); }
/// A full-screen panel.
Spec Panel() { return Spec::Stretched().Paint("panelShade"); }

// ---- building ----

platform::Image* AddImage(GameObject* go, Color color, const std::string& sprite = "", bool raycast = false) {
    auto* image = go->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    // Off unless asked for, so decoration such as the HUD strip does not swallow taps meant for
    // what lies beneath it. Buttons and the full-screen panels pass true.
    image->raycastTarget = raycast;
    return image;
}

/// Places a rectangle as `w` says (the size too, unless `w` keeps its template's size).
void Place(RectTransform& rect, const WidgetLayout& w) {
    rect.SetAnchors(w.anchorMin, w.anchorMax);
    rect.SetPivot(w.pivot);
    if (w.sized) rect.SetSizeDelta(w.size);
    rect.SetAnchoredPosition(w.position);
}

/// Makes widgets as a layout places and paints them.
class WidgetBuilder {
public:
    // Keeps references, not copies: the world and the layout must outlive the builder. It is meant
    // as a local of one build, which is how the two templates and BuildMenuInterface use it.
    WidgetBuilder(platform::World& world, const MenuLayout& layout) : world_(world), layout_(layout) {}

    // `key` selects the placement in the layout, while `name` is what the object is called in the
    // hierarchy; the two are independent. A null parent makes a root object, which the templates
    // need because their parent is not known until they are instantiated. Nothing is drawn yet, so
    // a key without a colour is fine here.
    GameObject* Widget(const std::string& key, const std::string& name, GameObject* parent) {
        GameObject* go = world_.CreateObject(name, parent ? &parent->transform() : nullptr);
        Place(*go->AddComponent<RectTransform>(), layout_.widget(key));
        return go;
    }
    /// An image of the colour of widget `key` on `go`.
    platform::Image* Paint(const std::string& key, GameObject* go, const std::string& sprite = "", bool raycast = false) {
        // The key must have a colour, since ColorOf asserts on one without. It is used for the
        // colour alone; `go` keeps the placement it already has.
        return AddImage(go, layout_.ColorOf(layout_.widget(key)), sprite, raycast);
    }
    GameObject* Image(const std::string& key, const std::string& name, GameObject* parent,
                      const std::string& sprite = "", bool raycast = false) {
        GameObject* go = Widget(key, name, parent);
        Paint(key, go, sprite, raycast);
        return go;
    }
    /// A text on `go` in the font size and colour of widget `key`.
    platform::Text* Write(const std::string& key, GameObject* go, const std::string& text,
                          TextAlignment alignment = TextAlignment::Center, bool bold = false) {
        // Takes font size and colour from the entry but leaves the rectangle of `go` alone.
        // Notice() relies on this: its lines share the one key "<key>/text" without all being
        // placed over the same area.
        const WidgetLayout& w = layout_.widget(key);
        auto* label = go->AddComponent<platform::Text>();
        label->text = text;
        label->fontSize = w.fontSize;
        label->color = layout_.ColorOf(w);
        label->alignment = alignment;
        label->bold = bold;
        return label;
    }
    platform::Text* Label(const std::string& key, const std::string& name, GameObject* parent, const std::string& text,
                          TextAlignment alignment = TextAlignment::Center, bool bold = false) {
        return Write(key, Widget(key, name, parent), text, alignment, bold);
    }
    /// A button with a coloured image and a caption (widget "<key>/caption"); `onClick` is wired at once.
    platform::Button* Button(const std::string& key, const std::string& name, GameObject* parent,
                             const std::string& caption, std::function<void()> onClick) {
        // The image is the button's tap target, hence the true; the caption is a child laid over
        // it. ButtonPress is added to this same object, next to the Button.
        GameObject* go = Image(key, name, parent, "rounded", true);
        auto* button = go->AddComponent<platform::Button>();
        button->onClick.AddListener(std::move(onClick));
        go->AddComponent<ButtonPress>();
        // A button therefore needs two entries in the layout, for example "menu/playButton" and
        // "menu/playButton/caption". Leaving out the second one asserts in widget(), and in a
        // build without assertions the caption gets a default placement.
        Label(key + "/caption", name + "Caption", go, caption, TextAlignment::Center, true);
        return button;
    }

    /// The save notice of widget `key` on `panel`: a box with a text area of `lines` single lines
    /// ("<key>/text"); it tells what the last load found too when `tellsLoad`.
    SaveNotice* Notice(const std::string& key, GameObject* panel, int lines, bool tellsLoad) {
        // The component sits on the panel and not on the box, because the box is switched off
        // below until there is something to tell. On the box it would be switched off together
        // with what it is supposed to show.
        auto* notice = panel->AddComponent<SaveNotice>();
        notice->tellsLoad = tellsLoad;
        GameObject* box = Image(key, "SaveNotice", panel, "rounded");
        GameObject* area = Widget(key + "/text", "Text", box);
        for (int i = 0; i < lines; ++i) {
            // The lines are named Line1, Line2 and so on and are stored from first to last, so
            // their index in notice->lines is the order in which they were created.
            GameObject* line = world_.CreateObject("Line" + std::to_string(i + 1), &area->transform());
            line->AddComponent<RectTransform>();  // placed when a notice shows
            notice->lines.push_back(Write(key + "/text", line, ""));
        }
        notice->box = *box;
        box->SetActive(false);
        return notice;
    }

private:
    platform::World& world_;
    const MenuLayout& layout_;
};

}  // namespace

// ---- MenuLayout ----

std::map<std::string, Color> MenuLayout::DefaultPalette() {
    // Red, green, blue and opacity, from 0 to 1. The names are the ones the default widgets pass
    // to Paint, so renaming one here means renaming it there, or the widget turns magenta. Several
    // names serve unrelated widgets: "panelShade" colours the full-screen panels but also the
    // money bar and the troughs of the level and volume bars.
    return {
        {"panelShade", {0.08f, 0.06f, 0.05f, 0.75f}},  // full-screen panels and the dark bars
        {"card", {0.98f, 0.94f, 0.86f, 1}},
        {"button", {0.86f, 0.45f, 0.2f, 1}},
        {"ink", {0.18f, 0.12f, 0.08f, 1}},
        {"white", {1, 1, 1, 1}},
        {"hudStrip", {0.08f, 0.06f, 0.05f, 0.45f}},
        {"money", {0.42f, 0.75f, 0.35f, 1}},
        {"xpFill", {0.98f, 0.78f, 0.2f, 1}},
        {"dial", {0.98f, 0.86f, 0.5f, 1}},
        {"scrollShade", {0, 0, 0, 0.2f}},
    };
}

// Builds the layout as a flat map from key to placement. The slashes in a key are a naming habit:
// no parent is derived from them, BuildMenuInterface and the templates choose it. A position is
// relative to whichever parent is chosen there, so moving a widget under another object changes
// what its numbers mean.
std::map<std::string, WidgetLayout> MenuLayout::DefaultWidgets() {
    // Anchors are fractions of the parent, with {0, 0} at the bottom left and {1, 1} at the top
    // right. Offsets from a top anchor are therefore negative to go down, and those from a bottom
    // anchor positive to go up.
    const Vector2 centre{0.5f, 0.5f}, topLeft{0, 1}, top{0.5f, 1}, topRight{1, 1}, bottom{0.5f, 0};
    const Vector2 bottomLeft{0, 0}, left{0, 0.5f};
    const std::pair<const char*, Spec> table[] = {
        // the menu before the day
        {"menu", Panel()},
        {"menu/title", Text(centre, {0, 160}, {480, 90}, 72, "white")},
        {"menu/subtitle", Text(centre, {0, 90}, {480, 40}, 26, "white")},
        // where the player is: day, money and level before Play
        {"menu/progress", Text(centre, {0, 30}, {500, 36}, 24, "white")},
        {"menu/playButton", Spec::Anchored(centre, {0, -60}, {240, 80}).Paint("button")},
        {"menu/playButton/caption", Caption(36)},
        // a failing save, else what the last load found, under the play button
        {"menu/notice", Spec::Anchored(centre, {0, -225}, {500, 150}).Paint("card")},
        {"menu/notice/text", Spec::Stretched({0, 0}, {1, 1}, {0, 0}, {-28, -16}).Font(20).Paint("ink")},
        // the play HUD
        {"hud", Spec::Stretched()},
        // a shaded strip keeps the top displays legible over the bright back wall
        {"hud/strip", Spec::Stretched(topLeft, topRight, {0, 0}, {0, 128}).Pivot(top).Paint("hudStrip")},
        {"hud/moneyBar", Spec::Anchored(topLeft, {85, -38}, {150, 52}).Paint("panelShade")},
        {"hud/moneyIcon", Spec::Anchored(topLeft, {36, -38}, {40, 26}).Paint("money")},
        {"hud/moneyText", Text(topLeft, {112, -38}, {90, 44}, 28, "white")},
        {"hud/levelSlider", Spec::Anchored(top, {20, -34}, {164, 20}).Paint("panelShade")},
        {"hud/levelSlider/fill", Spec::Stretched(bottomLeft, topLeft).Pivot(left).Paint("xpFill")},
        {"hud/currentLevelText", Text(top, {-82, -34}, {32, 36}, 26, "white")},
        {"hud/nextLevelText", Text(top, {122, -34}, {32, 36}, 26, "white")},
        {"hud/xpText", Text(top, {20, -62}, {164, 24}, 17, "white")},
        {"hud/dayText", Text(topRight, {-62, -30}, {110, 34}, 24, "white")},
        {"hud/dayDial", Spec::Anchored(topRight, {-62, -82}, {50, 50}).Paint("dial")},
        {"hud/dayDial/cursor", Spec::Anchored(centre, {0, 0}, {5, 22}).Pivot(bottom).Paint("ink")},
        {"hud/recipeBookButton", Spec::Anchored(topLeft, {60, -100}, {100, 36}).Paint("button")},
        {"hud/recipeBookButton/caption", Caption(16.2f)},
        // phones have no Esc: the pause menu's button, under the day text, left of its dial
        {"hud/pauseButton", Spec::Anchored(topRight, {-140, -84}, {48, 44}).Paint("button")},
        {"hud/pauseButton/caption", Caption(24)},
        // a failing save, just under the strip: clear of its displays, the customers and the shelf
        {"hud/notice", Spec::Anchored(top, {0, -136}, {500, 112}).Pivot(top).Paint("card")},
        {"hud/notice/text", Spec::Stretched({0, 0}, {1, 1}, {0, 0}, {-28, -16}).Font(18).Paint("ink")},
        // the day lost
        {"gameOver", Panel()},
        {"gameOver/title", Text(centre, {0, 120}, {480, 80}, 56, "white")},
        {"gameOver/replayButton", Spec::Anchored(centre, {0, -40}, {240, 80}).Paint("button")},
        {"gameOver/replayButton/caption", Caption(36)},
        // the day finished
        {"finished", Panel()},
        {"finished/title", Text(centre, {0, 140}, {480, 80}, 56, "white")},
        {"finished/summary", Text(centre, {0, 78}, {480, 36}, 24, "white")},
        {"finished/nextButton", Spec::Anchored(centre, {0, 0}, {240, 80}).Paint("button")},
        {"finished/nextButton/caption", Caption(36)},
        {"finished/replayButton", Spec::Anchored(centre, {0, -100}, {240, 70}).Paint("button")},
        {"finished/replayButton/caption", Caption(31.5f)},
        // the recipe book
        {"book", Panel()},
        {"book/title", Text(top, {0, -60}, {480, 60}, 44, "white")},
        {"book/scroll", Spec::Anchored(centre, {0, -10}, {480, 720}).Paint("scrollShade")},
        {"book/scroll/content", Spec::Stretched(topLeft, topRight).Pivot(top)},
        {"book/closeButton", Spec::Anchored(bottom, {0, 60}, {200, 64}).Paint("button")},
        {"book/closeButton/caption", Caption(28.8f)},
        // the unlocked-recipe pop-up; its card has the size of the card template
        {"popUp", Panel()},
        {"popUp/title", Text(centre, {0, 170}, {480, 50}, 40, "white")},
        {"popUp/card", Spec::Anchored(centre, {0, 20}, {0, 0}).KeepTemplateSize()},
        {"popUp/closeButton", Spec::Anchored(centre, {0, -140}, {200, 64}).Paint("button")},
        {"popUp/closeButton/caption", Caption(28.8f)},
        // the pause menu, on a canvas of its own over everything
        {"pause", Panel()},
        {"pause/title", Text(centre, {0, 250}, {480, 80}, 56, "white")},
        {"pause/resumeButton", Spec::Anchored(centre, {0, 130}, {280, 76}).Paint("button")},
        {"pause/resumeButton/caption", Caption(34)},
        {"pause/guideButton", Spec::Anchored(centre, {0, 30}, {280, 64}).Paint("button")},
        {"pause/guideButton/caption", Caption(26)},
        {"pause/startOverButton", Spec::Anchored(centre, {0, -60}, {280, 64}).Paint("button")},
        {"pause/startOverButton/caption", Caption(26)},
        {"pause/quitButton", Spec::Anchored(centre, {0, -150}, {280, 64}).Paint("button")},
        {"pause/quitButton/caption", Caption(26)},
        // where the game cannot quit, its place holds the save's export and import
        {"pause/exportButton", Spec::Anchored(centre, {-110, -150}, {200, 64}).Paint("button")},
        {"pause/exportButton/caption", Caption(24)},
        {"pause/importButton", Spec::Anchored(centre, {110, -150}, {200, 64}).Paint("button")},
        {"pause/importButton/caption", Caption(24)},
        {"pause/message1", Text(centre, {0, -360}, {500, 28}, 20, "white")},
        {"pause/message2", Text(centre, {0, -388}, {500, 28}, 20, "white")},
        {"pause/confirm", Spec::Anchored(centre, {0, 0}, {480, 300}).Paint("card")},
        {"pause/confirm/question", Text(top, {0, -80}, {440, 100}, 24, "ink")},
        {"pause/confirm/yesButton", Spec::Anchored(bottom, {-110, 60}, {200, 64}).Paint("button")},
        {"pause/confirm/yesButton/caption", Caption(26)},
        {"pause/confirm/noButton", Spec::Anchored(bottom, {110, 60}, {200, 64}).Paint("button")},
        {"pause/confirm/noButton/caption", Caption(26)},
        // the recipe card template
        {"card", Spec::Anchored(centre, {0, 0}, {460, 190}).Paint("card")},
        {"card/icon", Spec::Anchored(topLeft, {70, -70}, {110, 110}).Paint("white")},
        {"card/name", Text(topLeft, {140, -30}, {300, 40}, 28, "ink").Pivot(left)},
        {"card/description", Text(topLeft, {140, -66}, {305, 24}, 17, "ink").Pivot(left)},
        {"card/descriptionMore", Text(topLeft, {140, -90}, {305, 24}, 17, "ink").Pivot(left)},
        {"card/cupSize", Text(topLeft, {140, -114}, {305, 22}, 16, "ink").Pivot(left)},
        // rows side by side across the card under the icon, each as wide as its name (RecipeUI)
        {"card/ingredients", Spec::Anchored(bottomLeft, {15, 8}, {430, 50}).Pivot(bottomLeft)},
        // the ingredient row template
        {"row", Spec::Anchored(centre, {0, 0}, {110, 36})},
        {"row/icon", Spec::Anchored(left, {18, 0}, {32, 32}).Paint("white")},
        {"row/name", Text(left, {40, 0}, {70, 32}, 16, "ink").Pivot(left)},
    };
    std::map<std::string, WidgetLayout> out;
    // Just the layout inside the Spec is kept. emplace ignores a key that is already present, so
    // with a duplicate in the table the first entry wins silently.
    for (const auto& [key, spec] : table) out.emplace(key, spec.w);
    // The pause menu's two volume rows, under its buttons: name, -, the level as a bar with its
    // number, +.
    const std::pair<const char*, float> rows[] = {{"pause/soundRow", -235}, {"pause/musicRow", -300}};
    // Both rows are 56 high, so they cover 207 to 263 and 272 to 328 below the centre, between the
    // buttons (which end at 182) and the first message line (which starts at 346). Inside a row
    // the minus button spans 104 to 156 from the left and the bar 190 to 320; the value has the
    // bar's own rectangle, which puts the number on top of it.
    for (const auto& [row, y] : rows) {
        // A std::string, because the parts below append to it and two character pointers cannot be
        // added.
        const std::string r = row;
        const std::pair<std::string, Spec> parts[] = {
            {r, Spec::Anchored(centre, {0, y}, {380, 56})},
            {r + "/label", Text(left, {0, 0}, {100, 40}, 24, "white").Pivot(left)},
            {r + "/minus", Spec::Anchored(left, {130, 0}, {52, 48}).Paint("button")},
            {r + "/minus/caption", Caption(30)},
            {r + "/bar", Spec::Anchored(left, {255, 0}, {130, 26}).Paint("panelShade")},
            {r + "/bar/fill", Spec::Stretched(bottomLeft, topLeft).Pivot(left).Paint("xpFill")},
            {r + "/value", Text(left, {255, 0}, {130, 26}, 20, "white")},
            {r + "/plus", Spec::Anchored(left, {356, 0}, {52, 48}).Paint("button")},
            {r + "/plus/caption", Caption(30)},
        };
        for (const auto& [key, spec] : parts) out.emplace(key, spec.w);
    }
    return out;
}

const WidgetLayout& MenuLayout::widget(const std::string& key) const {
    // The reference returned points into `widgets`, so it holds as long as the entry is not
    // erased. An unknown key stops a build with assertions; without them the lookup falls through
    // to a default layout.
    auto it = widgets.find(key);
    assert(it != widgets.end() && "not a widget of the interface");
    if (it == widgets.end()) {
        // Static because the caller receives a reference, which must stay valid after the return.
        static const WidgetLayout kNone;
        return kNone;
    }
    return it->second;
}

Color MenuLayout::ColorOf(const WidgetLayout& w) const {
    // Three cases follow. No colour at all asserts, or gives a default Color where assertions are
    // off. A colour without a name is a literal and its value is used as it is. A named one is
    // looked up in the palette, so Paint("xpFill") ends up as {0.98, 0.78, 0.2, 1} with the
    // default palette.
    assert(w.color && "the widget draws nothing of its own");
    if (!w.color) return {};
    if (w.color->name.empty()) return w.color->value;
    auto it = palette.find(w.color->name);
    assert(it != palette.end() && "a colour name missing from the palette");
    // Without assertions a missing name shows as opaque magenta, which is hard to overlook on the
    // screen.
    return it == palette.end() ? Color{1, 0, 1, 1} : it->second;
}

// ---- templates and the interface ----

platform::Template RecipeIngredientRowTemplate(const MenuLayout& layout) {
    // The template's function may run long after the caller's layout is gone, so it owns a copy.
    // The shared pointer lets copies of the function share that one layout instead of duplicating
    // its maps. Later changes to the caller's layout do not reach rows made from this template.
    auto shared = std::make_shared<const MenuLayout>(layout);
    return {"RecipeIngredientRow", [shared](platform::World& world) {
                WidgetBuilder make(world, *shared);
                // A plain Widget and not an Image: the "row" entry has no colour, and the row is
                // just a container for its icon and name.
                GameObject* row = make.Widget("row", "RecipeIngredientRow", nullptr);
                auto* ui = row->AddComponent<RecipeIngredientUI>();
                ui->iconImage = make.Paint("row/icon", make.Widget("row/icon", "Icon", row));
                ui->ingredientNameText = make.Label("row/name", "Name", row, "", TextAlignment::Left);
                return row;
            }};
}

platform::Template RecipeCardTemplate(const MenuLayout& layout) {
    auto shared = std::make_shared<const MenuLayout>(layout);
    // Captures the layout for the same reason as the row template. The function builds the card as
    // a root object and fills the fields of its RecipeUI; the texts start empty, to be filled for
    // a particular recipe.
    return {"RecipeCard", [shared](platform::World& world) {
                WidgetBuilder make(world, *shared);
                GameObject* card = make.Widget("card", "RecipeCard", nullptr);
                make.Paint("card", card, "rounded");
                auto* ui = card->AddComponent<RecipeUI>();
                ui->iconImage = make.Paint("card/icon", make.Widget("card/icon", "Icon", card));
                ui->recipeNameText = make.Label("card/name", "Name", card, "", TextAlignment::Left, true);
                ui->recipeDescriptionText = make.Label("card/description", "Description", card, "", TextAlignment::Left);
                ui->recipeDescriptionSecondLine =
                    make.Label("card/descriptionMore", "DescriptionMore", card, "", TextAlignment::Left);
                ui->cupSizeText = make.Label("card/cupSize", "CupSize", card, "", TextAlignment::Left, true);
                // BuildMenuInterface finds this container by the name "Ingredients" when it wires
                // the pop-up, so the name must stay the same in both places.
                ui->ingredientsContainer = make.Widget("card/ingredients", "Ingredients", card);
                // Each run of this function copies the layout once more for the row template, so
                // the rows do not depend on the card template staying alive.
                ui->recipeIngredientTemplate = RecipeIngredientRowTemplate(*shared);
                return card;
            }};
}

// Builds the menu canvas first, then the pause canvas, and connects them through the MenuManager
// and the PauseMenu: the buttons call these two, and these two receive references to the panels,
// texts and bars they work with. The result hands the same buttons to the caller. The order
// matters in places: the HUD's pause button needs the PauseMenu, and the pop-up's card needs the
// card template.
MenuInterface BuildMenuInterface(platform::World& world, const MenuLayout& layout) {
    MenuInterface out;
    WidgetBuilder make(world, layout);
    // Paired with EndBuild just before the return. An early return added anywhere in between would
    // have to call EndBuild as well.
    world.BeginBuild();
    GameObject* root = world.CreateObject("MenuCanvas");
    root->AddComponent<RectTransform>();
    out.canvas = root->AddComponent<platform::Canvas>();
    out.canvas->referenceResolution = kDesignScreen;
    MenuManager* menu = root->AddComponent<MenuManager>();
    out.menu = *menu;
    // The click handlers hold this reference instead of the raw pointer and test it at each click,
    // so a button that is pressed when the manager no longer exists does nothing.
    platform::Ref<MenuManager> self = *menu;
    // Turns a member function without arguments into a click handler. ToggleRecipePanel takes a
    // bool and so gets lambdas of its own further down.
    auto call = [self](void (MenuManager::*op)()) {
        return [self, op] {
            if (self) (self.Get()->*op)();
        };
    };

    // Parent of the panels on this canvas. Those that are stretched fill this object's rectangle
    // and not the canvas, so they follow whatever SafeArea makes of it.
    GameObject* safe = platform::CreateStretchedWidget(world, "SafeArea", root);
    safe->AddComponent<SafeArea>();

    // ---- menu ----
    // Full-screen panels take the taps meant for the counter.
    GameObject* menuPanel = make.Image("menu", "MenuPanel", safe, "", true);
    make.Label("menu/title", "Title", menuPanel, layout.title, TextAlignment::Center, true);
    make.Label("menu/subtitle", "Subtitle", menuPanel, layout.subtitle);
    menu->progressFormat = layout.progressFormat;
    menu->progressText = make.Label("menu/progress", "Progress", menuPanel, "");
    out.playButton = make.Button("menu/playButton", "PlayButton", menuPanel, layout.playCaption,
                                 call(&MenuManager::PlayGame));
    make.Notice("menu/notice", menuPanel, kMenuNoticeLines, true);
    menuPanel->AddComponent<PanelSlide>();
    menu->menuPanel = *menuPanel;

    // ---- play HUD ----
    GameObject* hud = make.Widget("hud", "GamePlayPanel", safe);
    // The HUD's root has no image and takes no taps, unlike the panels, so the counter stays
    // playable between its widgets.
    menu->gamePlayPanel = *hud;
    // One marker is enough for the top displays: the lowest of them, the recipe book button, ends
    // at 118 below the top edge and the strip at 128. A display moved below the strip would need
    // an InterfaceArea of its own. While the HUD is hidden the strip does not count as showing.
    make.Image("hud/strip", "HudStrip", hud)->AddComponent<InterfaceArea>();
    make.Image("hud/moneyBar", "MoneyBar", hud, "rounded");
    GameObject* moneyIcon = make.Image("hud/moneyIcon", "MoneyIcon", hud, layout.moneyIcon);
    menu->moneyIcone = moneyIcon->GetComponent<RectTransform>();
    menu->moneyText = make.Label("hud/moneyText", "MoneyText", hud, "0", TextAlignment::Left, true);

    GameObject* xp = make.Image("hud/levelSlider", "LevelSlider", hud, "rounded");
    GameObject* fill = make.Image("hud/levelSlider/fill", "Fill", xp, "rounded");
    auto* slider = xp->AddComponent<platform::Slider>();
    // The fill's anchors both lie on the left edge and its size is zero, so by itself it has full
    // height and no width. The slider gives it its width through this reference.
    slider->fillRect = fill->GetComponent<RectTransform>();
    menu->levelSlider = *slider;
    menu->currentLevelText =
        make.Label("hud/currentLevelText", "CurrentLevelText", hud, "1", TextAlignment::Center, true);
    menu->nextLevelText = make.Label("hud/nextLevelText", "NextLevelText", hud, "2", TextAlignment::Center, true);
    menu->xpText = make.Label("hud/xpText", "XpText", hud, "0 / 1000");

    menu->dayText = make.Label("hud/dayText", "DayText", hud, "Day: 0", TextAlignment::Center, true);
    GameObject* dial = make.Image("hud/dayDial", "DayDial", hud, "dial-circle");
    // The cursor turns like a clock hand: its pivot is its bottom end and is placed on the dial's
    // centre. It is 22 long in a dial of radius 25, so the tip stays 3 inside the rim at any
    // angle.
    GameObject* cursor = make.Image("hud/dayDial/cursor", "DayCursor", dial);
    menu->dayCursor = cursor->GetComponent<RectTransform>();
    menu->morningCursorRotation = layout.morningCursorRotation;
    menu->eavningCursorRotation = layout.eavningCursorRotation;
    menu->cameraOnZ = layout.cameraOnZ;

    out.recipeBookButton = make.Button("hud/recipeBookButton", "RecipeBookButton", hud, layout.recipesCaption, [self] {
        if (self) self->ToggleRecipePanel(true);
    });
    make.Notice("hud/notice", hud, kHudNoticeLines, false);  // failed saves only: the load is the menu's to tell

    // ---- day over ----
    GameObject* gameOver = make.Image("gameOver", "GameOverPanel", safe, "", true);
    make.Label("gameOver/title", "Title", gameOver, layout.gameOverTitle, TextAlignment::Center, true);
    out.gameOverReplayButton = make.Button("gameOver/replayButton", "ReplayButton", gameOver, layout.tryAgainCaption,
                                           call(&MenuManager::ReplayLevel));
    gameOver->AddComponent<PanelSlide>();
    menu->gameOverPanel = *gameOver;

    // ---- day finished ----
    GameObject* finished = make.Image("finished", "GameFinishedPanel", safe, "", true);
    make.Label("finished/title", "Title", finished, layout.finishedTitle, TextAlignment::Center, true);
    auto* summary = finished->AddComponent<DaySummary>();
    summary->format = layout.daySummaryFormat;
    summary->summaryText = make.Label("finished/summary", "Summary", finished, "");
    out.nextButton = make.Button("finished/nextButton", "NextButton", finished, layout.nextCaption,
                                 call(&MenuManager::NextLevel));
    out.replayButton = make.Button("finished/replayButton", "ReplayButton", finished, layout.replayCaption,
                                   call(&MenuManager::ReplayLevel));
    finished->AddComponent<PanelSlide>();
    menu->gameFinishedPanel = *finished;

    // ---- recipe book ----
    GameObject* book = make.Image("book", "RecipePanel", safe, "", true);  // takes the taps meant for the counter
    make.Label("book/title", "Title", book, layout.recipesCaption, TextAlignment::Center, true);
    GameObject* view = make.Image("book/scroll", "Scroll", book, "", true);
    // As wide as the view, with no height yet, and with its pivot on the top edge, so the list
    // grows downwards from the top as it gets its height.
    GameObject* content = make.Widget("book/scroll/content", "Content", view);
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    out.recipeScroll = *scroll;
    auto* autoTop = book->AddComponent<AutoSizeScrollContainer>();
    autoTop->scrollRect = *scroll;
    out.recipeBookCloseButton = make.Button("book/closeButton", "CloseButton", book, layout.closeCaption, [self] {
        if (self) self->ToggleRecipePanel(false);
    });
    book->AddComponent<PanelSlide>();
    menu->recipePanel = *book;
    menu->recipePanelRecipeUIHolder = *content;
    // Must be set before the pop-up is built, which instantiates its card from this same template.
    // The book's content gets no cards here; it is handed to the manager empty.
    menu->recipeUI = RecipeCardTemplate(layout);
    book->SetActive(false);

    // ---- unlocked-recipe pop-up ----
    GameObject* popUp = make.Image("popUp", "UnlockedRecipePopUp", safe, "", true);
    make.Label("popUp/title", "Title", popUp, layout.newRecipeTitle, TextAlignment::Center, true);
    GameObject* card = world.Instantiate(menu->recipeUI, &popUp->transform());
    // The template has placed the card by its "card" entry; this replaces that placement by the
    // pop-up's own. The card keeps its height of 190 and, centred 20 above the middle, spans from
    // 115 above to 75 below it, between the title (from 145 up) and the close button (from 108
    // down).
    Place(*card->GetComponent<RectTransform>(), layout.widget("popUp/card"));
    menu->popUpRecipeUI = card->GetComponent<RecipeUI>();
    // Looked up by the name the card template gives its container. The result is null if there is
    // no such child, so a renamed container shows up as a missing holder and not as a crash here.
    menu->popUpIngredientHolder = card->transform().Find("Ingredients") ? &card->transform().Find("Ingredients")->gameObject()
                                                                        : nullptr;
    out.popUpCloseButton = make.Button("popUp/closeButton", "CloseButton", popUp, layout.gotItCaption,
                                       call(&MenuManager::DisableUnlockedRecipePopUp));
    menu->popUpRecipeUIHolder = *popUp;
    popUp->SetActive(false);

    // ---- pause menu ----
    // Its own canvas above every other (the shelf's, the countdown's): while it is open the world is
    // frozen and nothing under it may take a tap.
    GameObject* pauseRoot = world.CreateObject("PauseCanvas");
    pauseRoot->AddComponent<RectTransform>();
    auto* pauseCanvas = pauseRoot->AddComponent<platform::Canvas>();
    pauseCanvas->sortingOrder = kPauseCanvasOrder;
    pauseCanvas->referenceResolution = kDesignScreen;
    GameObject* pauseSafe = platform::CreateStretchedWidget(world, "SafeArea", pauseRoot);
    pauseSafe->AddComponent<SafeArea>();
    // The PauseMenu sits on the canvas root and not on the panel, because the panel is inactive
    // until the menu opens and the HUD's button has to reach the component at that moment.
    auto* pause = pauseRoot->AddComponent<PauseMenu>();
    out.pauseMenu = *pause;
    platform::Ref<PauseMenu> pauseRef = *pause;
    auto pauseCall = [pauseRef](void (PauseMenu::*op)()) {
        return [pauseRef, op] {
            if (pauseRef) (pauseRef.Get()->*op)();
        };
    };
    // Built here and not with the rest of the HUD because its handler needs pauseRef. It is still
    // a child of the HUD, so it is hidden along with it and the pause menu has no button while the
    // start menu shows.
    out.pauseButton = make.Button("hud/pauseButton", "PauseButton", hud, layout.pauseCaption, pauseCall(&PauseMenu::Open));
    GameObject* pausePanel = make.Image("pause", "PausePanel", pauseSafe, "", true);
    make.Label("pause/title", "Title", pausePanel, layout.pausedTitle, TextAlignment::Center, true);
    out.resumeButton = make.Button("pause/resumeButton", "ResumeButton", pausePanel, layout.resumeCaption,
                                   pauseCall(&PauseMenu::Resume));
    out.guideAgainButton = make.Button("pause/guideButton", "GuideAgainButton", pausePanel, layout.guideAgainCaption,
                                       pauseCall(&PauseMenu::ShowGuideAgain));
    out.startOverButton = make.Button("pause/startOverButton", "StartOverButton", pausePanel, layout.startOverCaption,
                                      pauseCall(&PauseMenu::AskToStartOver));
    out.quitButton = make.Button("pause/quitButton", "QuitButton", pausePanel, layout.quitCaption,
                                 pauseCall(&PauseMenu::Quit));
    // A web page is closed by its browser, not by the game.
    out.quitButton->gameObject().SetActive(kHasQuit);
    // The save's export and import, where the player's files come and go through the platform.
    const bool transfers = platform::FileTransfer::Installed() != nullptr;
    out.exportButton = make.Button("pause/exportButton", "ExportButton", pausePanel, layout.exportCaption,
                                   pauseCall(&PauseMenu::ExportSave));
    out.importButton = make.Button("pause/importButton", "ImportButton", pausePanel, layout.importCaption,
                                   pauseCall(&PauseMenu::ImportSave));
    // Both buttons exist on every platform and are hidden where no transfer is installed. They
    // share the height of the Quit button, 150 below the centre, so the layout counts on Quit
    // being hidden wherever these two show.
    out.exportButton->gameObject().SetActive(transfers);
    out.importButton->gameObject().SetActive(transfers);
    pause->exportButton = out.exportButton->gameObject();
    pause->importButton = out.importButton->gameObject();
    // Both objects are called "Message", so the order in messageLines is what tells them apart:
    // the first is the upper line, the second lies 28 below it.
    for (const char* line : {"pause/message1", "pause/message2"})
        pause->messageLines.push_back(*make.Label(line, "Message", pausePanel, ""));
    pause->exportedFormat = layout.exportedFormat;
    pause->nothingToExport = layout.nothingToExport;
    pause->importFailedFormat = layout.importFailedFormat;
    // Covers 150 above to 150 below the centre and so lies over the menu's buttons; it takes taps
    // itself to keep them from being pressed through the question. The volume rows begin at 207
    // below the centre, clear of it.
    GameObject* confirm = make.Image("pause/confirm", "StartOverConfirm", pausePanel, "rounded", true);
    make.Label("pause/confirm/question", "Question", confirm, layout.startOverQuestion);
    out.startOverYesButton = make.Button("pause/confirm/yesButton", "StartOverYesButton", confirm,
                                         layout.startOverConfirmCaption, pauseCall(&PauseMenu::ConfirmStartOver));
    out.startOverNoButton = make.Button("pause/confirm/noButton", "StartOverNoButton", confirm, layout.cancelCaption,
                                        pauseCall(&PauseMenu::CancelStartOver));
    // The keys must match the rows that DefaultWidgets generates in its loop; a further volume row
    // needs an entry in both places.
    const std::pair<const char*, platform::AudioBus> volumeRows[] = {{"pause/soundRow", platform::AudioBus::Sound},
                                                                      {"pause/musicRow", platform::AudioBus::Music}};
    for (const auto& [key, bus] : volumeRows) {
        const std::string k = key;
        const bool sound = bus == platform::AudioBus::Sound;
        GameObject* row = make.Widget(k, sound ? "SoundRow" : "MusicRow", pausePanel);
        make.Label(k + "/label", "Label", row, sound ? layout.soundCaption : layout.musicCaption, TextAlignment::Left, true);
        PauseMenu::VolumeRow volume;
        volume.bus = bus;
        GameObject* bar = make.Image(k + "/bar", "Bar", row, "rounded");
        GameObject* barFill = make.Image(k + "/bar/fill", "Fill", bar, "rounded");
        auto* level = bar->AddComponent<platform::Slider>();
        // The bar's full width stands for the highest volume, so the level can be given to it
        // unscaled. It just displays: the changes come from the two buttons below.
        level->maxValue = platform::kMaxVolume;
        level->fillRect = barFill->GetComponent<RectTransform>();
        volume.bar = *level;
        // A child of the row and not of the bar, created after the bar whose rectangle it shares,
        // so that the number reads on top of the fill.
        volume.value = make.Label(k + "/value", "Value", row, "", TextAlignment::Center, true);
        // A plain copy, because before C++20 a lambda cannot capture a structured binding such as
        // `bus`.
        const platform::AudioBus b = bus;
        volume.minus = make.Button(k + "/minus", "Quieter", row, "-", [pauseRef, b] {
            if (pauseRef) pauseRef->ChangeVolume(b, -PauseMenu::kVolumeStep);
        });
        volume.plus = make.Button(k + "/plus", "Louder", row, "+", [pauseRef, b] {
            if (pauseRef) pauseRef->ChangeVolume(b, PauseMenu::kVolumeStep);
        });
        // Stored once complete: push_back copies the row, so a field set on `volume` after this
        // line would not reach the PauseMenu.
        pause->volumeRows.push_back(volume);
    }
    pause->panel = *pausePanel;
    pause->confirmPanel = *confirm;
    // Switched off on its own and not just through the panel; otherwise the question would appear
    // as soon as the panel is switched on.
    confirm->SetActive(false);
    pausePanel->SetActive(false);

    // The screen points the product icons pass (invisible markers on the play interface).
    for (const MenuLayout::ProductWaypoints& w : layout.productWaypoints) {
        // The machine's number goes into the object names to keep the pairs apart: the machine
        // with value 2 gets ProductWaypoint2a and ProductWaypoint2b.
        const std::string machine = std::to_string(static_cast<int>(w.machine));
        // Both anchors are the HUD's bottom left corner, so the layout's waypoints are measured
        // from there, to the right and up. No image is added, which is what keeps the marker
        // invisible.
        GameObject* first = platform::CreateWidget(world, "ProductWaypoint" + machine + "a", hud, {0, 0}, {0, 0}, w.first,
                                                   kWaypointMarkerSize);
        GameObject* second = platform::CreateWidget(world, "ProductWaypoint" + machine + "b", hud, {0, 0}, {0, 0},
                                                    w.second, kWaypointMarkerSize);
        // Keeps the pair in travel order, `first` before `second`, together with its machine. A
        // machine listed twice in the layout gets two entries, as nothing is merged here.
        menu->movingSpiteMiddlePositions.push_back(
            {w.machine, first->GetComponent<RectTransform>(), second->GetComponent<RectTransform>()});
    }

    // Until the day starts only the menu shows.
    hud->SetActive(false);
    // The recipe book, the pop-up and the pause panel were switched off where they were built, so
    // after these lines the start menu is the one panel left active.
    gameOver->SetActive(false);
    finished->SetActive(false);

    // A plain object outside both canvases, without a RectTransform. It is not given a position
    // here; the manager merely receives the reference.
    GameObject* collect = world.CreateObject("MoneyCollectPoint");
    menu->moneyCollectTr = *collect;
    world.EndBuild();
    return out;
}
