// The interface layout in the scene data ("ui": "palette" and "widgets"): the shipped play scene
// holds the standard layout, a value changed in the data reaches its widget, and bad values are
// refused naming the file and the field, keeping the standard value.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/ui_section.h"
#include "support/support.h"
#include "ui/MenuInterface.h"

namespace {

using platform::World;

// Compares palettes first, then widgets, and stops at the first mismatch, whose key goes into
// firstDifference for the failure message. The palette is compared as a whole, so a differing
// colour is reported just as "palette".
bool SameLayout(const MenuLayout& a, const MenuLayout& b, std::string& firstDifference) {
    if (a.palette != b.palette) {
        firstDifference = "palette";
        return false;
    }
    for (const auto& [key, widget] : b.widgets) {
        auto it = a.widgets.find(key);
        if (it == a.widgets.end() || !(it->second == widget)) {
            firstDifference = key;
            return false;
        }
    }
    // The loop walks b alone, so a widget found only in a shows up here as a larger count. In that
    // case the result is false while firstDifference keeps the value the caller gave it.
    return a.widgets.size() == b.widgets.size();
}

// Joins the messages one per line, so that a case with an unexpected number of errors prints them
// all.
std::string Messages(const SceneReader& reader) {
    std::string out;
    for (const SceneError& e : reader.errors()) out += e.Message() + "\n";
    return out;
}

TEST(UiWidgetsDataTest, TheShippedPlaySceneHoldsTheStandardLayoutInFull) {
    // The second argument is the name that error messages carry in place of the real path, which
    // depends on where the scenes directory is.
    auto reader = SceneReader::FromFile(DefaultScenesDir() + "/play.json", "scenes/play.json");
    SceneNode ui = reader->root()["ui"];
    const MenuLayout layout = ReadMenuLayout(ui);
    for (const SceneError& e : reader->errors()) ADD_FAILURE() << e.Message();
    // The reader lists fields nobody has asked for, so this must come after ReadMenuLayout. Only
    // the ui section is read here and the rest of the file stays unread, which is why just the
    // lines naming "play.json: ui." count as failures.
    for (const std::string& line : reader->UnreadFields())
        EXPECT_EQ(line.find("play.json: ui."), std::string::npos) << line;

    std::string difference;
    EXPECT_TRUE(SameLayout(layout, MenuLayout{}, difference)) << "first difference: " << difference;
    // Every widget and colour is written out in the data, not left to the defaults.
    const std::vector<std::string> keys = ui["widgets"].keys();
    // The comparison above cannot tell a value written in the file from one filled in by default,
    // since both give the same layout. The keys are therefore looked up in the data itself.
    const std::set<std::string> written(keys.begin(), keys.end());
    for (const auto& [key, widget] : MenuLayout::DefaultWidgets()) EXPECT_TRUE(written.count(key)) << key;
    for (const auto& [name, color] : MenuLayout::DefaultPalette()) EXPECT_TRUE(ui["palette"].Has(name)) << name;
}

TEST(UiWidgetsDataTest, AValueChangedInTheDataReachesItsWidget) {
    World world;
    // Each entry changes only some fields, so the checks below also show that a partial entry is
    // merged over the standard widget. "alarm" is a name the standard palette does not need to
    // know: the title refers to it in the same section.
    auto reader = SceneReader::FromText(R"({"ui": {
        "palette": {"white": [0.9, 0.9, 0.8, 1], "alarm": [1, 0, 0, 1]},
        "widgets": {"hud/moneyText": {"position": [150, -50], "size": [120, 40]},
                    "menu/title": {"fontSize": 60, "color": "alarm"},
                    "menu/subtitle": {"color": [0, 0, 1]},
                    "hud/strip": {"size": [-40, 100]},
                    "card/description": {"anchor": [0, 0.5], "pivot": [0, 0]}}}})",
                                        "scenes/play.json");
    SceneContext ctx(world, *reader);
    BuildUiSection(ctx);
    // The errors are read only after Finish, so that anything reported while the build is
    // completed is included too.
    ctx.Finish();
    for (const SceneError& e : reader->errors()) ADD_FAILURE() << e.Message();
    // Finds a label by its panel's name and its own. The flag true lets the search reach panels
    // that are switched off. Both objects and the Text must exist, because each result is
    // dereferenced at once.
    auto text = [&](const std::string& parent, const std::string& name) {
        return world.FindObject(parent, true)->transform().Find(name)->gameObject().GetComponent<platform::Text>();
    };
    auto rect = [](platform::Component* c) { return c->gameObject().GetComponent<platform::RectTransform>()->screenRect(); };

    platform::Text* money = text("GamePlayPanel", "MoneyText");
    // Worked out from the entry: the left edge is 150 - 120 / 2 = 90, as the pivot is the middle.
    // Vertically the centre is 890 + 40 / 2 = 910, which is 50 below the top edge at 960, matching
    // the position's -50.
    EXPECT_EQ(rect(money), (platform::Rect{90, 890, 120, 40}));
    EXPECT_FLOAT_EQ(money->fontSize, 28);  // what the entry leaves out stays
    EXPECT_EQ(money->color, (platform::Color{0.9f, 0.9f, 0.8f, 1}));  // a palette colour changed
    platform::Text* title = text("MenuPanel", "Title");
    EXPECT_FLOAT_EQ(title->fontSize, 60);
    EXPECT_EQ(title->color, (platform::Color{1, 0, 0, 1}));  // a colour the data added
    // The data gives three parts, [0, 0, 1]; the missing alpha becomes 1.
    EXPECT_EQ(text("MenuPanel", "Subtitle")->color, (platform::Color{0, 0, 1, 1}));
    // On a stretched axis a negative size narrows the widget within its anchors.
    EXPECT_EQ(world.FindObject("HudStrip", true)->GetComponent<platform::RectTransform>()->screenRect(),
              (platform::Rect{20, 860, 500, 100}));
    // The entry sets only anchor and pivot, so the 305 x 24 size is the standard one. With pivot
    // [0, 0] the position leads to the lower left corner, and no half size is taken off as it is
    // for the money text.
    EXPECT_EQ(rect(text("UnlockedRecipePopUp", "Description")), (platform::Rect{180, 434, 305, 24}));
}

TEST(UiWidgetsDataTest, BadValuesAreRefusedNamingTheFieldAndKeepTheStandardLayout) {
    struct Case {
        const char* ui;        // the "ui" section
        const char* reported;  // a part of the one error expected
    };
    // Each case holds exactly one mistake. An unknown widget in a known group is answered with
    // widget names, an unknown group with group names. The strip is stretched across its width
    // only: the test above accepts a width of -40, while a height of -1 is refused here.
    const Case cases[] = {
        {R"({"widgets": {"hud/moneyTxt": {"size": [90, 44]}}})",
         "scenes/play.json: ui.widgets.hud/moneyTxt: expected one of the widgets hud, hud/currentLevelText"},
        {R"({"widgets": {"hub/money": {}}})", "ui.widgets.hub/money: expected a widget of one of the groups book, card"},
        {R"({"widgets": {"menu/title": {"fontsize": 60}}})",
         "ui.widgets.menu/title.fontsize: expected one of the fields anchor, anchorMin"},
        {R"({"widgets": {"menu/title": {"color": "orange"}}})",
         "ui.widgets.menu/title.color: expected a colour of the palette (button, card, dial, hudStrip, ink"},
        {R"({"widgets": {"menu/title": {"color": [1.5, 0, 0]}}})",
         "ui.widgets.menu/title.color: expected a colour [r, g, b] or [r, g, b, a] with parts from 0 to 1"},
        {R"({"widgets": {"hud/moneyBar": {"size": [-150, 52]}}})",
         "ui.widgets.hud/moneyBar.size: expected a size [width, height] of at least 0 (found [-150, 52])"},
        {R"({"widgets": {"hud/strip": {"size": [0, -1]}}})", "ui.widgets.hud/strip.size: expected a size"},
        {R"({"widgets": {"hud/moneyBar": {"size": "big"}}})",
         "ui.widgets.hud/moneyBar.size: expected a list of two numbers [x, y] (found \"big\")"},
        {R"({"widgets": {"menu/title": {"fontSize": 0}}})",
         "ui.widgets.menu/title.fontSize: expected a font size above 0 and at most 1000 pixels (found 0)"},
        {R"({"widgets": {"menu/title": {"fontSize": "large"}}})", "ui.widgets.menu/title.fontSize: expected a number"},
        {R"({"widgets": {"hud/moneyBar": {"fontSize": 20}}})",
         "ui.widgets.hud/moneyBar.fontSize: expected no fontSize: this widget shows no text"},
        {R"({"widgets": {"hud": {"color": "white"}}})", "ui.widgets.hud.color: expected no color"},
        {R"({"widgets": {"popUp/card": {"size": [10, 10]}}})", "ui.widgets.popUp/card.size: expected no size"},
        {R"({"widgets": {"hud/moneyBar": {"anchor": [1.5, 0]}}})",
         "ui.widgets.hud/moneyBar.anchor: expected a point [x, y] of the parent with parts from 0 to 1"},
        {R"({"widgets": {"hud/strip": {"anchorMin": [1, 1], "anchorMax": [0, 1]}}})",
         "ui.widgets.hud/strip.anchorMax: expected anchorMax at or above anchorMin"},
        {R"({"widgets": {"hud/strip": {"anchor": [0, 1], "anchorMin": [0, 1]}}})",
         "ui.widgets.hud/strip.anchor: expected either anchor or anchorMin and anchorMax"},
        {R"({"widgets": {"menu/title": 72}})", "ui.widgets.menu/title: expected an object"},
        {R"({"widgets": ["menu/title"]})", "ui.widgets: expected an object of widgets"},
        {R"({"palette": {"ink": [0.1]}})", "ui.palette.ink: expected a colour"},
        {R"({"palette": "warm"})", "ui.palette: expected an object of named colours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ui);
        // The case text is a whole object, so it becomes the value of "ui" and the last brace
        // closes the outer object.
        auto reader = SceneReader::FromText(std::string(R"({"ui": )") + c.ui + "}", "scenes/play.json");
        const MenuLayout layout = ReadMenuLayout(reader->root()["ui"]);
        // Asserted, not just expected, because the next line reads errors()[0]. A count above one
        // would mean that a single mistake is reported twice or upsets another field.
        ASSERT_EQ(reader->errors().size(), 1u) << Messages(*reader);
        EXPECT_NE(reader->errors()[0].Message().find(c.reported), std::string::npos) << reader->errors()[0].Message();
        std::string difference;
        // The whole layout is compared, not only the field at fault, so a refused value must leave
        // its neighbours at their standard values as well.
        EXPECT_TRUE(SameLayout(layout, MenuLayout{}, difference)) << "first difference: " << difference;
        EXPECT_TRUE(reader->UnreadFields().empty()) << reader->UnreadFields().front();  // reported once, as an error
    }
}

}  // namespace
