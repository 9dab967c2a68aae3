// Reading the interface of the play scene.
#include "scenes/ui_section.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ui/MenuInterface.h"

namespace {

// Passes each field's present value as the fallback, so a text the section omits keeps its
// default. The keys in the file are shorter than the field names: "play" fills playCaption, for
// instance.
void ReadTexts(const SceneNode& n, MenuLayout& layout) {
    if (!n.exists()) return;
    layout.title = n.String("title", layout.title);
    layout.subtitle = n.String("subtitle", layout.subtitle);
    layout.playCaption = n.String("play", layout.playCaption);
    layout.progressFormat = n.String("progress", layout.progressFormat);
    layout.finishedTitle = n.String("finished", layout.finishedTitle);
    layout.daySummaryFormat = n.String("daySummary", layout.daySummaryFormat);
    layout.nextCaption = n.String("next", layout.nextCaption);
    layout.replayCaption = n.String("replay", layout.replayCaption);
    layout.gameOverTitle = n.String("gameOver", layout.gameOverTitle);
    layout.tryAgainCaption = n.String("tryAgain", layout.tryAgainCaption);
    layout.recipesCaption = n.String("recipes", layout.recipesCaption);
    layout.closeCaption = n.String("close", layout.closeCaption);
    layout.newRecipeTitle = n.String("newRecipe", layout.newRecipeTitle);
    layout.gotItCaption = n.String("gotIt", layout.gotItCaption);
    layout.pauseCaption = n.String("pause", layout.pauseCaption);
    layout.pausedTitle = n.String("paused", layout.pausedTitle);
    layout.resumeCaption = n.String("resume", layout.resumeCaption);
    layout.guideAgainCaption = n.String("guideAgain", layout.guideAgainCaption);
    layout.startOverCaption = n.String("startOver", layout.startOverCaption);
    layout.quitCaption = n.String("quit", layout.quitCaption);
    layout.exportCaption = n.String("exportSave", layout.exportCaption);
    layout.importCaption = n.String("importSave", layout.importCaption);
    layout.exportedFormat = n.String("saveExported", layout.exportedFormat);
    layout.nothingToExport = n.String("nothingToExport", layout.nothingToExport);
    layout.importFailedFormat = n.String("importFailed", layout.importFailedFormat);
    layout.startOverQuestion = n.String("startOverQuestion", layout.startOverQuestion);
    layout.startOverConfirmCaption = n.String("startOverConfirm", layout.startOverConfirmCaption);
    layout.cancelCaption = n.String("cancel", layout.cancelCaption);
    layout.soundCaption = n.String("sound", layout.soundCaption);
    layout.musicCaption = n.String("music", layout.musicCaption);
}

// Keys with a leading underscore are remarks for people reading the scene file, such as "_why",
// and are skipped instead of being reported. An empty key is not a note, and testing for it first
// keeps key[0] meaningful.
bool IsNote(const std::string& key) { return !key.empty() && key[0] == '_'; }

// Formats numbers for the error messages. %g drops trailing zeros, so 72 shows as "72" and 0.5 as
// "0.5".
std::string Show(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
std::string Show(platform::Vector2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "[%g, %g]", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

// Puts the separator before every name but the first: "anchor" and "size" give "anchor, size". An
// empty list gives an empty text.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

/// Reads a field through `read`, telling whether it was there and taken (a refusal is reported by `read`).
template <class T, class Read>
bool Take(const SceneNode& n, std::string_view key, T& value, Read read) {
    SceneNode field = n[key];
    // An absent field is no error: the caller's value stays and nothing is reported. The reader is
    // needed below, as its error list is what reveals a refusal.
    if (!field.exists() || !n.reader()) return false;
    // `read` returns a value whether it accepted the field or not, so a refusal is recognised by
    // the error list having grown during the call.
    const size_t before = n.reader()->errors().size();
    T got = read(field, value);
    if (n.reader()->errors().size() != before) return false;
    // The only assignment to the caller's value, reached after a clean read; callers may therefore
    // pass a live layout field directly.
    value = got;
    return true;
}

// Wraps the member call as a plain function, so that it can be handed to Take.
platform::Vector2 Vec2(const SceneNode& field, platform::Vector2 fallback) { return field.AsVec2(fallback); }

/// An anchor: a point of the parent's rectangle, [0, 0] its bottom-left and [1, 1] its top-right.
bool TakeAnchor(const SceneNode& n, std::string_view key, platform::Vector2& value) {
    // Works on a copy because Take accepts any well-formed pair. [1.2, 0.5] gets through Take and
    // is refused by the range check, and the caller's value must still be untouched then.
    platform::Vector2 v = value;
    if (!Take(n, key, v, Vec2)) return false;
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) {
        n.Report(key, "expected a point [x, y] of the parent with parts from 0 to 1 (found " + Show(v) + ")");
        return false;
    }
    value = v;
    return true;
}

// Accepts either one "anchor" for both corners or the separate "anchorMin" and "anchorMax". The
// widget changes only after all checks pass, so its corners are never left crossed by a refused
// entry.
void ReadAnchors(const SceneNode& n, WidgetLayout& w) {
    if (n.Has("anchor")) {
        if (n.Has("anchorMin") || n.Has("anchorMax")) {
            // Neither form wins when both are present: the widget keeps the anchors it had.
            n.Report("anchor", "expected either anchor or anchorMin and anchorMax, not both");
            return;
        }
        platform::Vector2 anchor = w.anchorMin;
        // Equal corners pin the widget to a single point, which makes both axes fixed for the size
        // check in ReadWidget.
        if (TakeAnchor(n, "anchor", anchor)) w.anchorMin = w.anchorMax = anchor;
        return;
    }
    platform::Vector2 min = w.anchorMin, max = w.anchorMax;
    const bool tookMin = TakeAnchor(n, "anchorMin", min);
    const bool tookMax = TakeAnchor(n, "anchorMax", max);
    // With one corner taken, the other keeps its present value and the pair is still checked
    // below.
    if (!tookMin && !tookMax) return;
    // A single authored corner can cross the other's default: with both at [0.5, 0.5], an
    // anchorMin of [0.6, 0.5] alone is refused, since 0.6 lies above 0.5.
    if (min.x > max.x || min.y > max.y) {
        // The report goes to a key that was really taken from the file; when both were, anchorMax
        // is named.
        n.Report(tookMax ? "anchorMax" : "anchorMin",
                 "expected anchorMax at or above anchorMin on both axes (found anchorMin " + Show(min) + ", anchorMax " +
                     Show(max) + ")");
        return;
    }
    w.anchorMin = min;
    w.anchorMax = max;
}

// A colour is either a list of numbers, stored as it is, or a text naming a palette entry.
// ReadWidget calls this only for widgets that already have a colour.
void ReadColor(const SceneNode& field, const MenuLayout& layout, WidgetLayout& w) {
    if (field.isList()) {
        const size_t before = field.reader()->errors().size();
        const platform::Color value = field.AsColor(platform::Color{});
        // The empty name marks a colour given by value rather than through the palette.
        if (field.reader()->errors().size() == before) w.color = WidgetColor{"", value};
        return;
    }
    const size_t before = field.reader()->errors().size();
    const std::string name = field.AsString();
    if (field.reader()->errors().size() != before) return;  // not a text: reported
    // Checks against the palette as it stands now, defaults and authored entries together, so the
    // section's palette must have been read already.
    if (!layout.palette.count(name)) {
        std::vector<std::string> names;
        for (const auto& entry : layout.palette) names.push_back(entry.first);
        field.Report("expected a colour of the palette (" + Join(names) + ") or [r, g, b, a] (found \"" + name + "\")");
        return;
    }
    // Keeps only the name; the palette's colour is not copied into the widget here.
    w.color = WidgetColor{name, {}};
}

/// One widget's entry: each field present replaces the default; a refused field keeps it.
void ReadWidget(const SceneNode& n, const MenuLayout& layout, WidgetLayout& w) {
    static const std::vector<std::string> kFields{"anchor", "anchorMin", "anchorMax", "position", "size",
                                                  "pivot",  "fontSize",  "color"};
    if (!n.isObject()) {
        n.Report("expected an object with the widget's " + Join(kFields));
        return;
    }
    // Unknown keys are reported so that a typo does not pass silently, but the known fields of the
    // same entry are still read.
    for (const std::string& key : n.keys()) {
        bool known = IsNote(key);
        for (const std::string& field : kFields) known = known || key == field;
        if (!known) n.Report(key, "expected one of the fields " + Join(kFields) + " (an unknown field)");
    }
    // Must come before the size, whose check depends on which axes the final anchors leave fixed.
    ReadAnchors(n, w);
    Take(n, "position", w.position, Vec2);
    Take(n, "pivot", w.pivot, Vec2);
    if (n.Has("size")) {
        platform::Vector2 size = w.size;
        if (!w.sized) {
            n.Report("size", "expected no size: this widget keeps the size of its template");
        } else if (Take(n, "size", size, Vec2)) {
            // On a stretched axis the size is added to the anchors' span, so it may shrink it.
            const bool fixedX = w.anchorMin.x == w.anchorMax.x, fixedY = w.anchorMin.y == w.anchorMax.y;
            // Only a fixed axis needs a size of at least 0. With anchors from 0 to 1 in x and
            // equal anchors in y, [-40, 60] is accepted and makes the widget 40 narrower than the
            // anchors' span, while [-40, -1] is refused.
            if ((fixedX && size.x < 0) || (fixedY && size.y < 0))
                n.Report("size", "expected a size [width, height] of at least 0 (found " + Show(size) + ")");
            else
                w.size = size;
        }
    }
    if (n.Has("fontSize")) {
        float fontSize = w.fontSize;
        // A default font size of 0 or less marks a widget without text, so there is nothing for an
        // authored size to apply to.
        if (w.fontSize <= 0)
            n.Report("fontSize", "expected no fontSize: this widget shows no text");
        else if (Take(n, "fontSize", fontSize, [](const SceneNode& f, float v) { return f.AsFloat(v); })) {
            if (fontSize <= 0 || fontSize > 1000)
                n.Report("fontSize", "expected a font size above 0 and at most 1000 pixels (found " +
                                         Show(fontSize) + ")");
            else
                w.fontSize = fontSize;
        }
    }
    if (n.Has("color")) {
        // An unset default colour likewise marks a widget with nothing to paint.
        if (!w.color)
            n.Report("color", "expected no color: this widget draws nothing of its own");
        else
            ReadColor(n["color"], layout, w);
    }
}

// Merges the authored colours into the default palette: known names are replaced, new ones added,
// and the rest stay available to the widgets.
void ReadPalette(const SceneNode& n, MenuLayout& layout) {
    if (!n.exists()) return;
    if (!n.isObject()) {
        n.Report("expected an object of named colours, e.g. {\"ink\": [0.2, 0.1, 0.1, 1]}");
        return;
    }
    for (const std::string& name : n.keys()) {
        if (IsNote(name)) continue;
        auto it = layout.palette.find(name);
        platform::Color value = it == layout.palette.end() ? platform::Color{} : it->second;
        // A refused colour leaves the palette alone, so a new name with a bad value is not added
        // and widgets naming it are reported too.
        if (Take(n, name, value, [](const SceneNode& f, platform::Color v) { return f.AsColor(v); }))
            layout.palette[name] = value;
    }
}

void ReadWidgets(const SceneNode& n, MenuLayout& layout) {
    if (!n.exists()) return;
    if (!n.isObject()) {
        n.Report("expected an object of widgets by name, e.g. {\"menu/title\": {\"fontSize\": 72}}");
        return;
    }
    for (const std::string& key : n.keys()) {
        if (IsNote(key)) continue;
        // The default layout decides which widgets exist. The file can adjust them but not add
        // any.
        auto it = layout.widgets.find(key);
        if (it != layout.widgets.end()) {
            ReadWidget(n[key], layout, it->second);
            continue;
        }
        // Name the widgets of the same group ("hud/..."), or the groups, to point at the typo.
        const std::string group = key.substr(0, key.find('/'));
        // Collected only for the error message. A key such as "menu/titel" has the group "menu"
        // and gets that group's widgets listed; an unknown group gets the list of groups. A key
        // without a slash counts as a group name as a whole.
        std::vector<std::string> sameGroup, groups;
        for (const auto& entry : layout.widgets) {
            const std::string g = entry.first.substr(0, entry.first.find('/'));
            if (g == group) sameGroup.push_back(entry.first);
            // Compares with the last group only, so a group is listed once as long as its widgets
            // follow one another in the map.
            if (groups.empty() || groups.back() != g) groups.push_back(g);
        }
        n.Report(key, sameGroup.empty()
                          ? "expected a widget of one of the groups " + Join(groups) + " (found \"" + key + "\")"
                          : "expected one of the widgets " + Join(sameGroup) + " (found \"" + key + "\")");
    }
}

}  // namespace

// Starts from the defaults and lets each part of the section override its own share, so an absent
// section yields the default layout.
MenuLayout ReadMenuLayout(const SceneNode& section) {
    MenuLayout layout;
    layout.cameraOnZ = section.Float("cameraOnZ", layout.cameraOnZ, 0.5f, 500.0f);
    layout.morningCursorRotation = section.Vec3("morningCursorRotation", layout.morningCursorRotation);
    layout.eavningCursorRotation = section.Vec3("eavningCursorRotation", layout.eavningCursorRotation);
    layout.moneyIcon = section.String("moneyIcon", layout.moneyIcon);
    ReadTexts(section["texts"], layout);
    ReadPalette(section["palette"], layout);  // before the widgets, which name its colours
    ReadWidgets(section["widgets"], layout);
    if (section.Has("productWaypoints")) {
        // An authored list replaces the default waypoints as a whole instead of merging with them;
        // an empty list leaves none.
        layout.productWaypoints.clear();
        SceneNode list = section.List("productWaypoints");
        for (size_t i = 0; i < list.size(); ++i) {
            SceneNode w = list[i];
            // An entry lacking any of the three is reported and skipped, and the following entries
            // are still read.
            if (!w.Has("MachineType") || !w.Has("first") || !w.Has("second")) {
                w.Report("expected a MachineType and the screen points first and second");
                continue;
            }
            layout.productWaypoints.push_back(
                {w.Enum("MachineType", MachineType::None), w.Vec2("first", {0, 0}), w.Vec2("second", {0, 0})});
        }
    }
    return layout;
}

// Reads the layout, has the interface built from it, then registers two of the resulting objects
// with the context under fixed names.
void BuildUiSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("ui");
    const MenuInterface ui = BuildMenuInterface(ctx.world(), ReadMenuLayout(section));
    ctx.AddObject("menu canvas", &ui.menu->gameObject(), section);
    ctx.AddObject("money collect point", ui.menu->moneyCollectTr.Get(), section);
}
