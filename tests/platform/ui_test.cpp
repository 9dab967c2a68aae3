// Interface widgets: layout in screen pixels and the routing of pointer presses, drags and clicks.
#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "support/support.h"

using namespace platform;

namespace {

// Keeps each event's name and a copy of its data in two parallel lists, so index i means the same
// event in both. That holds until one is cleared alone: the drag test clears the names but not the
// data, and reads the data by index before that.
struct PointerLog : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler {
    std::vector<std::string> events;
    std::vector<PointerEventData> data;
    void OnPointerDown(PointerEventData& e) override { Record("down", e); }
    void OnDrag(PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(PointerEventData& e) override { Record("up", e); }
    void Record(const char* what, const PointerEventData& e) {
        events.push_back(what);
        data.push_back(e);
    }
};

class UiTest : public testing::Test {
protected:
    World world;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = world.CreateObject("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // A square widget centred at `offset` from the screen centre.
    GameObject* Widget(const std::string& name, Vector2 offset, float size = 100, GameObject* parent = nullptr) {
        // Without a parent given, the widget becomes a child of the fixture's canvas. Later
        // siblings are drawn on top, so the order of these calls decides which of two overlapping
        // widgets gets a press.
        GameObject* go = world.CreateObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({size, size});
        rt->SetAnchoredPosition(offset);
        // The image is what pointer presses hit: with its raycastTarget off, a press passes
        // through to what lies below.
        go->AddComponent<Image>();
        return go;
    }
    // Queues one pointer event and runs one frame to deliver it, so each phase gets a frame of its
    // own and its results can be read as soon as this returns.
    void Frame(PointerPhase phase, Vector2 p) {
        world.input().Queue({phase, p});
        world.Step(1.f / 60.f);
    }
    UiSystem& ui() { return world.system<UiSystem>(); }
};

// Half of the 540 by 960 screen the tests start with. Widgets are placed relative to the centre,
// so adding the same offset to this point lands on them.
const Vector2 kCentre{270, 480};

}  // namespace

TEST_F(UiTest, LayoutInScreenPixels) {
    GameObject* corner = world.CreateObject("corner", &canvas->transform());
    auto* rt = corner->AddComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({50, 50});
    rt->SetAnchoredPosition({-10, -10});
    // The pivot is the widget's own top right corner, 10 pixels in from the screen's: (530, 950).
    // Taking off the size of 50 gives the lower left corner (480, 900).
    EXPECT_EQ(rt->screenRect(), (Rect{480, 900, 50, 50}));
    EXPECT_EQ(Vector2(corner->transform().position()), Vector2(530, 950));  // the pivot, in pixels

    // A stretched child fills its parent minus its size delta.
    GameObject* fill = world.CreateObject("fill", &corner->transform());
    auto* frt = fill->AddComponent<RectTransform>();
    frt->SetAnchors({0, 0}, {1, 1});
    frt->SetSizeDelta({-10, -10});
    frt->SetAnchoredPosition({0, 0});
    // The anchors span the 50 pixel parent and the size delta takes off 10, leaving 40. Centred,
    // that leaves 5 pixels on each side, hence 485 and 905.
    EXPECT_EQ(frt->screenRect(), (Rect{485, 905, 40, 40}));

    // A bigger screen keeps the widget in its corner.
    world.screen().Resize(1080, 1920);
    world.Step(0.02f);
    // The size stays 50 and the margin 10, so the corner moves with the screen: 1080 - 10 - 50 =
    // 1020 and 1920 - 10 - 50 = 1860.
    EXPECT_EQ(rt->screenRect(), (Rect{1020, 1860, 50, 50}));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(frt->screenRect(), (Rect{1025, 1865, 40, 40}));

    // A screen point as a local point of the canvas places a centred child under it.
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->GetComponent<RectTransform>(),
                                                                        {600, 900}, nullptr, local));
    // The local point is measured from the centre of the resized screen, now (540, 960): 600 - 540
    // = 60 and 900 - 960 = -60.
    EXPECT_EQ(local, Vector2(60, -60));
    GameObject* dot = Widget("dot", local, 10);
    EXPECT_EQ(Vector2(dot->transform().position()), Vector2(600, 900));
}

TEST_F(UiTest, DragAndReleaseGoToThePressedWidget) {
    GameObject* a = Widget("a", {-100, 0});
    GameObject* b = Widget("b", {100, 0});
    auto* logA = a->AddComponent<PointerLog>();
    auto* logB = b->AddComponent<PointerLog>();
    // The two widgets are 100 wide and cover x 120 to 220 and x 320 to 420, so the pointer crosses
    // a gap on its way from (170, 480) to (370, 480).
    const Vector2 onA = kCentre + Vector2(-100, 0), onB = kCentre + Vector2(100, 0);

    Frame(PointerPhase::Down, onA);
    EXPECT_TRUE(ui().IsPointerOverWidget());
    // Read straight after the press, because the answer is about the current frame and the next
    // call to Frame steps on.
    EXPECT_TRUE(ui().pressTakenThisFrame());
    Frame(PointerPhase::Move, onA + Vector2(50, 0));
    Frame(PointerPhase::Move, onB);
    Frame(PointerPhase::Up, onB);  // released over b: still a's release
    EXPECT_EQ(logA->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_TRUE(logB->events.empty());
    EXPECT_EQ(logA->data[1].delta, Vector2(50, 0));
    EXPECT_EQ(logA->data[2].position, onB);
    // The delta counts from the previous event, not from the press: the pointer was at x 220 after
    // the first move, and 370 - 220 = 150.
    EXPECT_EQ(logA->data[2].delta, Vector2(150, 0));
    EXPECT_EQ(logA->data[3].pressPosition, onA);
    EXPECT_EQ(logA->data[3].position, onB);

    // A move below the drag threshold is no drag.
    logA->events.clear();
    Frame(PointerPhase::Down, onA);
    Frame(PointerPhase::Move, onA + Vector2(2, 0));
    Frame(PointerPhase::Up, onA + Vector2(2, 0));
    EXPECT_EQ(logA->events, (std::vector<std::string>{"down", "up"}));

    // A press on nothing reaches no widget and leaves the tap to the world.
    logA->events.clear();
    Frame(PointerPhase::Down, {10, 10});
    EXPECT_FALSE(ui().IsPointerOverWidget());
    EXPECT_FALSE(ui().pressTakenThisFrame());
    // The release lands on a widget that has a handler, but the press did not, so no lone release
    // may arrive there.
    Frame(PointerPhase::Up, onA);
    EXPECT_TRUE(logA->events.empty());
}

TEST_F(UiTest, PressGoesToTheTopmostActiveTarget) {
    GameObject* under = Widget("under", {0, 0});
    // Covers x 240 to 340 while the one below covers x 220 to 320, so the centre at 270 lies on
    // both.
    GameObject* over = Widget("over", {20, 0});  // later sibling: drawn on top
    auto* logUnder = under->AddComponent<PointerLog>();
    auto* logOver = over->AddComponent<PointerLog>();
    // One press logs two events, down and up. The counts in this test add up over its presses, so
    // 4 means a second press arrived and an unchanged count means it went elsewhere.
    auto press = [&](Vector2 p) {
        Frame(PointerPhase::Down, p);
        Frame(PointerPhase::Up, p);
    };
    press(kCentre);
    EXPECT_EQ(logOver->events.size(), 2u);
    EXPECT_TRUE(logUnder->events.empty());

    over->SetActive(false);
    press(kCentre);
    EXPECT_EQ(logUnder->events.size(), 2u);
    over->SetActive(true);

    // The widget is still active and drawn here; the image alone lets the press through.
    over->GetComponent<Image>()->raycastTarget = false;
    press(kCentre);
    EXPECT_EQ(logUnder->events.size(), 4u);
    over->GetComponent<Image>()->raycastTarget = true;

    // A press on a child without handlers goes to the nearest parent that has one.
    GameObject* icon = Widget("icon", {0, 0}, 20, over);
    // The icon sits at the middle of its parent, (290, 480), and has an image but no handler. It
    // takes the hit, and the press then climbs to the parent, whose count goes from 2 to 4.
    press(Vector2(icon->transform().position()));
    EXPECT_EQ(logOver->events.size(), 4u);

    // A canvas sorted above covers everything on the first.
    GameObject* popup = world.CreateObject("popup");
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* panel = Widget("panel", {0, 0}, 400, popup);
    auto* logPanel = panel->AddComponent<PointerLog>();
    press(kCentre);
    EXPECT_EQ(logPanel->events.size(), 2u);
    // The panel covers the earlier widgets at the centre, so their count must not move.
    EXPECT_EQ(logOver->events.size(), 4u);
}

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverIt) {
    GameObject* go = Widget("button", {0, 0});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Gives the pointer another widget to be released on or pressed on, 300 pixels above the
    // button and clear of it.
    Widget("elsewhere", {0, 300});
    const Vector2 on = kCentre, off = kCentre + Vector2(0, 300), outside{5, 5};
    struct Case {
        const char* name;
        Vector2 down, up;
        bool interactable;
        int clicks;
    } cases[] = {
        {"press and release on it", on, on, true, 1},
        {"released on another widget", on, off, true, 0},
        {"released on nothing", on, outside, true, 0},
        {"pressed elsewhere, released on it", off, on, true, 0},
        {"not interactable", on, on, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener adds to one counter shared by the whole table, so it starts from zero for
        // each row.
        clicks = 0;
        button->interactable = c.interactable;
        Frame(PointerPhase::Down, c.down);
        // Moves halfway between the two points. When both are on the button this is no movement at
        // all; towards the other widget it is 150 pixels up, already outside the button's half
        // height of 50.
        Frame(PointerPhase::Move, (c.down + c.up) * 0.5f);
        Frame(PointerPhase::Up, c.up);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(UiTest, ScrollViewDragsItsContentAndCancelsAButtonPress) {
    GameObject* view = Widget("view", {0, 0}, 200);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = world.CreateObject("content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // Stretched across the view's width and hung from its top edge by the top pivot. The content
    // is 600 high in a view of 200, so it can scroll by 400 pixels, and an anchored y of 0 is the
    // top of the list.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 600});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = *crt;
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
    // The content's middle lies 300 pixels below the view's top edge at 580, at y 280. Adding 250
    // puts the item at 530, inside the visible 380 to 580.
    GameObject* item = Widget("item", {0, 250}, 50, content);  // near the top of the content
    auto* button = item->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // Taken before the drag, because the item moves with the content and its position would differ
    // afterwards.
    const Vector2 onItem = Vector2(item->transform().position());
    Frame(PointerPhase::Down, onItem);
    // The press is on the button, but a move this long becomes a drag of the scroll view, and the
    // release that follows must not count as a click.
    Frame(PointerPhase::Move, onItem + Vector2(0, 100));
    Frame(PointerPhase::Up, onItem + Vector2(0, 100));
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-5);  // 100 of 400 pixels
    // Out of range values are clamped: -3 acts as 0, the bottom of the list, where the content is
    // shifted by its full 400 pixels.
    scroll->SetVerticalNormalizedPosition(-3);
    EXPECT_EQ(crt->anchoredPosition().y, 400);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_EQ(crt->anchoredPosition().y, 0);
    // The item scrolled out of the viewport takes no press.
    scroll->SetVerticalNormalizedPosition(0);
    // Scrolled to the end, the item sits at 530 + 400 = 930, well above the view's top edge at
    // 580. It still has an image there, but the viewport cuts it off from presses.
    EXPECT_EQ(ui().RaycastTopmost(Vector2(item->transform().position())), nullptr);
}

TEST_F(UiTest, TheWheelScrollsTheViewUnderThePointerAndItsItemsDrawOnlyInside) {
    GameObject* view = Widget("view", {0, 0}, 200);  // the screen's middle 200 pixels
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = world.CreateObject("content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 600});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = *crt;
    GameObject* item = Widget("item", {0, 250}, 50, content);  // near the top of the content
    // Queues the pointer's position ahead of the wheel, so the turn is judged at that point, then
    // runs a frame and returns how far the content is scrolled. The offset carries over from one
    // call to the next.
    auto turn = [&](float notches, Vector2 at) {
        world.input().QueueMove(at);
        world.input().QueueWheel(notches);
        world.Step(1.f / 60.f);
        return crt->anchoredPosition().y;
    };
    EXPECT_EQ(turn(-2, kCentre), 2 * scroll->pixelsPerNotch) << "towards the player: further down the list";
    EXPECT_EQ(turn(1, kCentre), scroll->pixelsPerNotch);
    EXPECT_EQ(turn(-20, kCentre), 400) << "no further than the end";
    EXPECT_EQ(turn(20, kCentre), 0) << "nor past the top";
    EXPECT_EQ(turn(-1, kCentre + Vector2(0, 300)), 0) << "the pointer outside the view scrolls nothing";
    // The list is back at the top by now, so the item is inside the view again. Its position is
    // read before the wheel turns.
    EXPECT_EQ(turn(-1, Vector2(item->transform().position())), scroll->pixelsPerNotch) << "over an item it does";

    Rect clip;
    ASSERT_TRUE(item->GetComponent<Image>()->ClipRect(clip));
    // The clip is the view's own rectangle: 200 wide around (270, 480), so it starts at (170,
    // 380).
    EXPECT_EQ(clip, (Rect{170, 380, 200, 200})) << "an item draws only in the viewport";
    EXPECT_FALSE(view->GetComponent<Image>()->ClipRect(clip)) << "the view itself is not clipped";
}

TEST_F(UiTest, SliderShowsItsClampedValue) {
    GameObject* go = Widget("slider", {0, 0}, 200);
    auto* slider = go->AddComponent<Slider>();
    GameObject* fill = world.CreateObject("fill", &go->transform());
    auto* frt = fill->AddComponent<RectTransform>();
    frt->SetAnchors({0, 0}, {1, 1});
    frt->SetSizeDelta({0, 0});
    slider->fillRect = *frt;
    // The fill is stretched over the 200 pixel slider, and a value of 0.25 narrows it to 50
    // pixels.
    slider->SetValue(0.25f);
    EXPECT_EQ(frt->screenRect().width, 50);
    // A value above the range is stored as 1, so the fill cannot grow past the slider's 200
    // pixels.
    slider->SetValue(3);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(frt->screenRect().width, 200);
}

TEST_F(UiTest, RectangleContainsScreenPointFollowsTheWidgetsPose) {
    GameObject* button = Widget("button", {0, 0});  // 100 x 100 at the centre
    const auto& rect = *button->GetComponent<RectTransform>();
    // The offsets follow from the half size of 50. Doubled, it reaches 100, so 90 is inside.
    // Turned by 45 degrees, the corners point along the axes at about 70.7, so (0, 65) is inside,
    // while (45, 45) lies about 63.6 out along a side's normal and is outside.
    const struct {
        const char* name;
        Vector3 scale;
        float turn;  // degrees about the screen's normal
        Vector2 offset;
        bool inside;
    } cases[] = {
        {"the centre", {1, 1, 1}, 0, {0, 0}, true},
        {"just inside the right edge", {1, 1, 1}, 0, {49, 0}, true},
        {"just past the right edge", {1, 1, 1}, 0, {51, 0}, false},
        {"past the top edge", {1, 1, 1}, 0, {0, 60}, false},
        {"doubled in size", {2, 2, 1}, 0, {90, -90}, true},
        {"turned: the old corner is out", {1, 1, 1}, 45, {45, 45}, false},
        {"turned: the new corner is in", {1, 1, 1}, 45, {0, 65}, true},
    };
    for (const auto& c : cases) {
        // Scale and turn are both set for each row, so nothing is left over from the row before.
        button->transform().SetLocalScale(c.scale);
        button->transform().SetLocalEulerAngles({0, 0, c.turn});
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rect, kCentre + c.offset), c.inside) << c.name;
    }
}
