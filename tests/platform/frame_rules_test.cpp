// The engine's timing rules: the order of a frame's phases, how many fixed steps a frame runs, when a
// suspended task may go on, the hooks of destruction and re-parenting, and the order of teardown.
#include <gtest/gtest.h>

#include <functional>

#include "platform/World.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;

namespace {

// Where Note writes. It is null outside a TraceScope, and what hooks report then is dropped.
std::vector<std::string>* g_trace = nullptr;

void Note(const std::string& what) {
    if (g_trace) g_trace->push_back(what);
}

// Declared after the World in these tests, so it goes first: hooks that run during the World's
// teardown find a null g_trace instead of a dead vector. Scopes must not nest, since the inner
// one's end would switch off the outer one too.
struct TraceScope {
    std::vector<std::string> trace;
    TraceScope() { g_trace = &trace; }
    ~TraceScope() { g_trace = nullptr; }
};

// Turns each hook call into a line such as "a.Update", so that a test can compare the whole order
// with one list.
struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string i) : id(std::move(i)) {}
    void Awake() override { Note(id + ".Awake"); }
    void OnEnable() override { Note(id + ".OnEnable"); }
    void Start() override { Note(id + ".Start"); }
    void FixedUpdate() override { Note(id + ".FixedUpdate"); }
    void Update() override { Note(id + ".Update"); }
    void LateUpdate() override { Note(id + ".LateUpdate"); }
    void OnDisable() override { Note(id + ".OnDisable"); }
    void OnDestroy() override { Note(id + ".OnDestroy"); }
};

// Waits before it notes, so the frame that starts the task leaves no line. The text is taken by
// value and so lives in the coroutine, even when the caller passed a temporary. The loop has no
// end of its own; the task lasts until its runner drops it.
Task NoteEveryFrame(std::string what) {
    for (;;) {
        co_await NextFrame();
        Note(what);
    }
}

}  // namespace

TEST(FrameOrder, FixedStepsThenUpdateThenTasksThenLateUpdate) {
    World world;
    TraceScope t;
    GameObject* go = world.CreateObject("a");
    auto* tracer = go->AddComponent<Tracer>("a");
    tracer->StartCoroutine(NoteEveryFrame("own task"));
    world.scheduler().Start(NoteEveryFrame("global task"));
    // This frame covers the Start of the component and brings both tasks to their first wait. Its
    // lines are cleared, so the list below shows one ordinary frame.
    world.Step(0.02f);
    t.trace.clear();
    world.Step(0.02f);
    // The scheduler's tasks go on before the component's own, though the own task was started
    // first.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "global task", "own task",
                                                 "a.LateUpdate"}));
}

TEST(FrameOrder, FirstFramesRunInCreationOrderNotInWakingOrder) {
    World world;
    TraceScope t;
    // "early" is made first but wakes last: its object only becomes active after "late" woke.
    GameObject* early = world.CreateObject("early");
    early->SetActive(false);
    early->AddComponent<Tracer>("early");
    world.CreateObject("late")->AddComponent<Tracer>("late");
    early->SetActive(true);
    t.trace.clear();
    // Shorter than a fixed step of 0.02 s, so no FixedUpdate shows up in the list. Both Starts
    // come before the first Update.
    world.Step(0.01f);
    EXPECT_EQ(t.trace, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update",
                                                 "early.LateUpdate", "late.LateUpdate"}));
}

TEST(FixedSteps, AFrameRunsEveryStepItsTimeHoldsUpToTheCatchUpCap) {
    World world;
    int steps = 0;
    struct Counter : Component {
        int* steps = nullptr;
        void FixedUpdate() override { ++*steps; }
    };
    world.CreateObject("c")->AddComponent<Counter>()->steps = &steps;
    world.Step(0.01f);  // first frame: the component starts, half a step is kept
    EXPECT_EQ(steps, 0);
    // The rows share one World and run in order, as each may leave time for the next. The 0.05 s
    // frame runs two steps and keeps 0.01 s, which makes 0.04 s with the 0.03 s frame: two steps
    // again. Moving a row changes the counts expected after it.
    const struct {
        float frame;
        int steps;
    } frames[] = {
        {0.01f, 1},  // with the half step kept from before
        {0.1f, 5},
        {0.05f, 2},
        {0.03f, 2},  // 0.01 + 0.03
        {1.f, 5},    // the cap: five steps (0.1 s), the rest of a long frame is dropped
        {0.02f, 1},  // and not made up later
    };
    for (const auto& f : frames) {
        steps = 0;
        world.Step(f.frame);
        EXPECT_EQ(steps, f.steps) << "a frame of " << f.frame << " s";
    }
}

namespace {
// Records the frame number before and after a single wait. All three waits could be met at once,
// which is what would tempt a runner to go on in the same frame. The vector is reached by pointer
// and must outlive the task.
Task MarkFrames(std::vector<int64_t>* frames, int wait) {
    frames->push_back(World::Current().frameCount());
    switch (wait) {
        case 0: co_await NextFrame(); break;
        case 1: co_await WaitForSeconds(0); break;
        default: co_await WaitUntil([] { return true; }); break;
    }
    frames->push_back(World::Current().frameCount());
}

// Starts its tasks from Update, before both runners step in the same frame.
struct Starter : Component {
    std::vector<int64_t> own[3], global[3];
    bool started = false;
    void Update() override {
        // Without this guard each frame would start six more tasks writing to the same vectors.
        if (started) return;
        started = true;
        for (int wait = 0; wait < 3; ++wait) {
            StartCoroutine(MarkFrames(&own[wait], wait));
            gameObject().world().scheduler().Start(MarkFrames(&global[wait], wait));
        }
    }
};
}  // namespace

TEST(Tasks, NeverGoOnInTheFrameInWhichTheySuspended) {
    World world;
    auto* starter = world.CreateObject("s")->AddComponent<Starter>();
    // Started in frame 1 and resumed in frame 2; the third frame would expose a task that ran on
    // late or twice.
    testing_support::StepFrames(world, 3);
    const char* waits[] = {"the next frame", "no seconds", "a predicate that holds"};
    for (int wait = 0; wait < 3; ++wait) {
        EXPECT_EQ(starter->own[wait], (std::vector<int64_t>{1, 2})) << "own runner, waiting for " << waits[wait];
        EXPECT_EQ(starter->global[wait], (std::vector<int64_t>{1, 2})) << "scheduler, waiting for " << waits[wait];
    }
}

TEST(Tasks, WaitUntilGoesOnOnTheFirstFrameThePredicateHolds) {
    World world;
    int opened = 0;
    std::vector<int64_t> frames;
    // The pointers are passed as parameters, which the coroutine keeps in its own frame. Captures
    // would stay in the lambda object, which a suspended coroutine does not keep alive.
    auto waitForDoor = [](int* open, std::vector<int64_t>* marks) -> Task {
        co_await WaitUntil([open] { return *open > 0; });
        marks->push_back(World::Current().frameCount());
    };
    world.scheduler().Start(waitForDoor(&opened, &frames));
    testing_support::StepFrames(world, 3);
    EXPECT_TRUE(frames.empty());
    opened = 1;
    testing_support::StepFrames(world, 2);
    // The door is shut for frames 1 to 3 and opens between frames, so the task goes on in frame 4
    // and adds nothing in frame 5.
    EXPECT_EQ(frames, std::vector<int64_t>{4});
}

TEST(Destruction, AnEnabledComponentIsDisabledBeforeItIsDestroyed) {
    struct Way {
        const char* name;
        // Gets the world, the object and the component, so that every way of destroying fits one
        // signature.
        std::function<void(World&, GameObject&, Component&)> destroy;
    };
    const Way ways[] = {
        {"Destroy(component)", [](World& w, GameObject&, Component& c) { w.Destroy(&c); }},
        {"Destroy(object)", [](World& w, GameObject& o, Component&) { w.Destroy(&o); }},
        {"DestroyImmediate", [](World& w, GameObject& o, Component&) { w.DestroyImmediate(&o); }},
        {"RemoveComponentImmediate", [](World&, GameObject& o, Component& c) { o.RemoveComponentImmediate(&c); }},
    };
    for (const Way& way : ways) {
        for (bool enabled : {true, false}) {
            World world;
            TraceScope t;
            GameObject* go = world.CreateObject("x");
            auto* tracer = go->AddComponent<Tracer>("x");
            tracer->SetEnabled(enabled);
            // Drops the lines of setting up, including the OnDisable that SetEnabled(false)
            // causes. What remains comes from the destruction.
            t.trace.clear();
            way.destroy(world, *go, *tracer);
            // Destroy need not act at once, so a frame goes by before the trace is read.
            world.Step(0.01f);
            // That frame may also start or update a component, which is of no interest here.
            std::erase_if(t.trace, [](const std::string& hook) {
                return !hook.ends_with("OnDisable") && !hook.ends_with("OnDestroy");
            });
            const std::vector<std::string> expected =
                enabled ? std::vector<std::string>{"x.OnDisable", "x.OnDestroy"} : std::vector<std::string>{"x.OnDestroy"};
            // A component already disabled gets no second OnDisable.
            EXPECT_EQ(t.trace, expected) << way.name << (enabled ? ", enabled" : ", disabled");
        }
    }
}

TEST(Destruction, TeardownGoesInReverseCreationOrder) {
    std::vector<std::string> order;
    struct Last : Component {
        std::vector<std::string>* order = nullptr;
        std::string id;
        // Notes the destructor rather than OnDestroy, so the test sees the order in which the
        // components really go. It reads order without a null check, so each one must be given the
        // list before the World ends.
        ~Last() override { order->push_back(id); }
    };
    {
        World world;
        for (const char* name : {"first", "second"}) {
            GameObject* go = world.CreateObject(name);
            for (const char* part : {".a", ".b"}) {
                auto* c = go->AddComponent<Last>();
                c->order = &order;
                c->id = std::string(name) + part;
            }
        }
    }
    // Objects go last to first, and so do the components within each object.
    EXPECT_EQ(order, (std::vector<std::string>{"second.b", "second.a", "first.b", "first.a"}));
}

TEST(Reparenting, FollowsTheActivityRulesOfSetActive) {
    World world;
    TraceScope t;
    GameObject* shelf = world.CreateObject("shelf");
    GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    GameObject* cup = world.CreateObject("cup", &shelf->transform());
    GameObject* lid = world.CreateObject("lid", &cup->transform());
    // Sits one level below the object that is moved, so the change of activity has to reach down
    // the hierarchy.
    auto* tracer = lid->AddComponent<Tracer>("lid");
    const TaskHandle task = tracer->StartCoroutine(NoteEveryFrame("lid task"));
    t.trace.clear();

    cup->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(lid->activeInHierarchy());
    // The hook has run by the time SetParent returns; no Step is needed.
    EXPECT_EQ(t.trace, std::vector<std::string>{"lid.OnDisable"});
    // Disabling through the hierarchy ends the task, it does not pause it.
    EXPECT_FALSE(IsTaskRunning(task));
    t.trace.clear();
    world.Step(0.01f);
    EXPECT_TRUE(t.trace.empty());

    cup->transform().SetParent(&shelf->transform());
    // Awake is not repeated: the component woke when it was added under the active shelf.
    EXPECT_EQ(t.trace, std::vector<std::string>{"lid.OnEnable"});
    t.trace.clear();
    cup->transform().SetParent(nullptr);  // active to active: no hooks
    EXPECT_TRUE(t.trace.empty());

    // A component that never woke (added under an inactive parent) wakes when moved out.
    GameObject* spoon = world.CreateObject("spoon", &hidden->transform());
    spoon->AddComponent<Tracer>("spoon");
    EXPECT_TRUE(t.trace.empty());
    spoon->transform().SetParent(&shelf->transform());
    // Both hooks run inside SetParent, Awake first.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"spoon.Awake", "spoon.OnEnable"}));
}

TEST(Reparenting, ACycleIsRefusedAndTheHierarchyKept) {
    World world;
    Transform& a = world.CreateObject("a")->transform();
    Transform& b = world.CreateObject("b", &a)->transform();
    Transform& c = world.CreateObject("c", &b)->transform();
    // A grandchild, a child and the object itself: each would close a loop.
    for (Transform* into : {&c, &b, &a}) {
#ifdef NDEBUG
        // New for each target, so the count of 1 is that of a single attempt.
        LogCapture log;
        a.SetParent(into);
        EXPECT_EQ(log.Count(LogLevel::Error, "\"a\" cannot be moved under \"" + into->gameObject().name + "\""), 1);
#else
        // The error is logged before the assertion stops a debug build.
        EXPECT_DEATH(a.SetParent(into), "\"a\" cannot be moved under \"" + into->gameObject().name + "\"");
#endif
    }
    // The links are checked from both ends, parents and child counts, so a move that was only half
    // undone would show.
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(b.childCount(), 1);
    EXPECT_EQ(c.childCount(), 0);
}

TEST(Destruction, AnObjectDestroyedWhileATemplateIsBuiltNeverWakes) {
    World world;
    TraceScope t;
    // Holds back the waking of what is added until EndBuild.
    world.BeginBuild();
    GameObject* kept = world.CreateObject("kept");
    kept->AddComponent<Tracer>("kept");
    GameObject* gone = world.CreateObject("gone");
    gone->AddComponent<Tracer>("gone");
    world.DestroyImmediate(gone);  // its memory goes at once, while its wake-up is still pending
    world.EndBuild();
    // The destroyed object leaves no line at all, not even OnDestroy, since it never woke.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"kept.Awake", "kept.OnEnable"}));
}
