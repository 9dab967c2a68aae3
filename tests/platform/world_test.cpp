// Scene objects, hooks, handles, scenes and frame tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/World.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::TempDir;

namespace {
// Where the tracers write. It is null outside a TraceScope, and hooks that run then leave no
// record.
std::vector<std::string>* g_trace = nullptr;

// Writes each hook it receives as "id.hook", so one list shows the order across several objects.
struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string i) : id(std::move(i)) {}
    void Note(const char* hook) {
        if (g_trace) g_trace->push_back(id + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Points the tracers at its own list for as long as it lives. Declare it after the World: locals
// are destroyed in reverse order, so the pointer is cleared before the World goes, and hooks run
// by the World's end do not write into a dead list. Scopes do not nest, since the destructor sets
// null instead of restoring an earlier list.
struct TraceScope {
    std::vector<std::string> trace;
    TraceScope() { g_trace = &trace; }
    ~TraceScope() { g_trace = nullptr; }
};
}  // namespace

TEST(World, HooksRunInCreationOrderAndStartBeforeFirstUpdate) {
    World world;
    TraceScope t;
    Template tpl{"pair", [](World& w) {
                     GameObject* a = w.CreateObject("a");
                     a->AddComponent<Tracer>("a");
                     GameObject* b = w.CreateObject("b", &a->transform());
                     b->AddComponent<Tracer>("b");
                     return a;
                 }};
    world.Instantiate(tpl);
    // Awake waits for the whole template, then runs in creation order.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    t.trace.clear();
    world.Step(0.1f);
    // The phases go across the whole world: both Starts come before the first Update, and both
    // Updates before the first LateUpdate.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate"}));
}

TEST(World, InactiveObjectsWaitForActivationAndDeactivationDisables) {
    World world;
    TraceScope t;
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", &parent->transform());
    // The child stays active itself but not in the hierarchy, so the component added next must get
    // no hook at all, not even Awake.
    parent->SetActive(false);
    child->AddComponent<Tracer>("c");
    world.Step(0.1f);
    EXPECT_TRUE(t.trace.empty());
    parent->SetActive(true);
    // The hooks run inside SetActive, with no frame needed in between.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    t.trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(t.trace, (std::vector<std::string>{"c.OnDisable"}));
}

TEST(World, HandlesReadAbsentOnceTheObjectIsDestroyed) {
    World world;
    TraceScope t;
    GameObject* go = world.CreateObject("x");
    Tracer* tr = go->AddComponent<Tracer>("x");
    // Handles to the object and to its component are both taken, because the component must read
    // absent too once its object is gone.
    Ref<GameObject> goRef(*go);
    Ref<Tracer> trRef(*tr);
    world.Destroy(go);
    EXPECT_TRUE(goRef);  // deferred to the end of the frame
    world.Step(0.1f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(trRef);
    EXPECT_EQ(trRef.Get(), nullptr);
    EXPECT_EQ(t.trace.back(), "x.OnDestroy");
    EXPECT_EQ(world.objectCount(), 0);
}

namespace {
// Three classes for the lookups: Derived must be found when asking for Base, Base must not be
// found as Derived, and Other shares nothing with them but Component.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};

// Keeps the order of the lookup, so comparing names also checks that results come in creation
// order.
std::vector<std::string> Names(const std::vector<Base*>& found) {
    std::vector<std::string> out;
    for (Base* b : found) out.push_back(b->gameObject().name);
    return out;
}
}  // namespace

// Lookups are cached between changes: each kind of change must show in the next lookup, and
// the cast behind them must answer per class, base classes included.
TEST(World, LookupsFollowEveryChangeOfObjectsComponentsAndActivity) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    a->AddComponent<Base>();
    a->AddComponent<Other>();
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>()), std::vector<std::string>{"a"});
    // The lookup just above has already filled the cache for Base, so adding a Derived must
    // refresh the answer for its base class as well.
    Derived* d = b->AddComponent<Derived>();
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.FindObjectOfType<Derived>(), d);
    EXPECT_EQ(a->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(b->GetComponent<Other>(), nullptr);
    EXPECT_EQ(b->GetComponent<Base>(), d);

    // An inactive object drops out of the plain lookup and stays in the one that passes true.
    b->SetActive(false);
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>()), std::vector<std::string>{"a"});
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>(true)), (std::vector<std::string>{"a", "b"}));
    b->SetActive(true);
    d->SetEnabled(false);  // a disabled component is still found, as before the change
    EXPECT_EQ(world.FindObjectOfType<Derived>(), d);
    // Created under b, so destroying b below takes this object along and both disappear from the
    // lookup together.
    GameObject* c = world.CreateObject("c", &b->transform());
    c->AddComponent<Derived>();
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>()), (std::vector<std::string>{"a", "b", "c"}));
    // Takes effect without a frame. From here on b, c and d point at destroyed objects and must
    // not be used.
    world.DestroyImmediate(b);
    EXPECT_EQ(Names(world.FindObjectsOfType<Base>()), std::vector<std::string>{"a"});
    EXPECT_EQ(world.FindObjectOfType<Derived>(), nullptr);
}

namespace {
// What a lookup of the class should answer: the live objects in creation order, each one's
// components in theirs, walked through the public interface alone.
template <class T>
std::vector<T*> Walk(const std::vector<Ref<GameObject>>& made, bool includeInactive) {
    std::vector<T*> out;
    for (const auto& r : made) {
        // A handle whose object is gone gives null. The list of made objects keeps such entries,
        // so they are skipped here.
        GameObject* o = r.Get();
        if (!o || (!includeInactive && !o->activeInHierarchy())) continue;
        // Components that are no longer alive can still be in the list, so each is asked before
        // the cast.
        for (const auto& c : o->components())
            if (c->IsAlive())
                if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

// Looks up its own base class while it is being destroyed. As a Base itself, it would turn up in
// the result if the index still held its object.
struct LooksUpWhenGone : Base {
    std::vector<Base*>* seen = nullptr;
    void OnDestroy() override {
        if (seen) *seen = gameObject().world().FindObjectsOfType<Base>(true);
    }
};
}  // namespace

// The lookups keep an index per class: whatever is made, added to an older object, removed,
// destroyed, moved or (de)activated, in any order, they answer what a walk of the world would.
TEST(World, LookupsAnswerWhatAWalkOfTheWorldWould) {
    World world;
    // A fixed seed repeats the same sequence of changes on each run, so a failing step can be
    // reached again.
    Random random(5);
    std::vector<Ref<GameObject>> made;
    // Picks a random live object. Destroyed ones stay in the list as empty handles, so it tries up
    // to eight times and may still return null, which each use has to allow for.
    auto pick = [&]() -> GameObject* {
        for (int tries = 0; tries < 8 && !made.empty(); ++tries)
            if (GameObject* o = made[random.Range(0, static_cast<int>(made.size()))].Get()) return o;
        return nullptr;
    };
    for (int step = 0; step < 600; ++step) {
        GameObject* o = pick();
        switch (random.Range(0, 8)) {
            case 0:
            case 1: {
                // With a picked object, about half of the new ones become its child; without one,
                // the object is made at the top level.
                GameObject* child = world.CreateObject("o" + std::to_string(step), o && random.Range(0, 2) ? &o->transform() : nullptr);
                made.emplace_back(*child);
                if (random.Range(0, 2)) child->AddComponent<Derived>();
                break;
            }
            case 2:  // to an older object, after objects made since
                // Adds a Base in about two cases of three and an Other in the rest. The cast gives
                // both branches of the conditional a common type.
                if (o) random.Range(0, 3) ? static_cast<Component*>(o->AddComponent<Base>()) : o->AddComponent<Other>();
                break;
            case 3:
                if (o && !o->components().empty()) o->RemoveComponentImmediate(o->components().front().get());
                break;
            case 4:
                if (o && random.Range(0, 3) == 0) world.DestroyImmediate(o);
                break;
            case 5:
                // Destruction is deferred and a frame follows in about one case of four, so
                // objects can wait for their end over several steps while the lookups are
                // compared.
                if (o) world.Destroy(o);  // at the end of the frame
                if (random.Range(0, 4) == 0) world.Step(0.02f);
                break;
            case 6:
                if (o) o->SetActive(!o->activeSelf());
                break;
            case 7:
                // The new parent must have no parent of its own. It then cannot be a descendant of
                // the moved object, which rules out a cycle in the hierarchy.
                if (GameObject* parent = pick(); o && parent && parent != o && !parent->transform().parent()) o->transform().SetParent(&parent->transform());
                break;
        }
        // Compared after each step, pointer by pointer and in order, so a wrong answer is reported
        // at the change that caused it. The four lookups cover a base class, a derived class and
        // an unrelated one, with and without inactive objects.
        ASSERT_EQ(world.FindObjectsOfType<Base>(), Walk<Base>(made, false)) << "step " << step;
        ASSERT_EQ(world.FindObjectsOfType<Base>(true), Walk<Base>(made, true)) << "step " << step;
        ASSERT_EQ(world.FindObjectsOfType<Derived>(), Walk<Derived>(made, false)) << "step " << step;
        ASSERT_EQ(world.FindObjectsOfType<Other>(true), Walk<Other>(made, true)) << "step " << step;
    }

    // A component's own hooks at its destruction no longer find its object.
    std::vector<Base*> seen;
    GameObject* dying = world.CreateObject("dying");
    dying->AddComponent<Base>();
    // Added after a plain Base on the same object, so the lookup made during destruction could
    // wrongly find either of the two.
    dying->AddComponent<LooksUpWhenGone>()->seen = &seen;
    world.DestroyImmediate(dying);
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](Base* b) { return b->gameObject().name == "dying"; }));
}

TEST(World, SceneLoadKeepsSurvivorsAndRebuildsTheRest) {
    World world;
    int builds = 0;
    world.RegisterScene(0, "start", [](World& w) { w.CreateObject("session"); });
    world.RegisterScene(1, "play", [&](World& w) {
        ++builds;
        w.CreateObject("manager");
    });
    world.LoadScene(0);
    GameObject* session = world.FindObject("session");
    // Marks the object to outlive scene loads. The handle taken next shows that the same object
    // survives, not a new one of the same name.
    world.DontDestroyOnLoad(session);
    Ref<GameObject> sessionRef(*session);
    auto op = world.LoadSceneAsync(1);
    EXPECT_FALSE(op->isDone);
    // The asynchronous load is carried out by a frame; until then the operation reports that it is
    // not done.
    world.Step(0.1f);
    EXPECT_TRUE(op->isDone);
    Ref<GameObject> firstManager(world.FindObject("manager"));
    ASSERT_TRUE(firstManager);
    // Loading the scene that is already active rebuilds it: the first manager is destroyed and the
    // builder runs a second time, while the session object stays.
    world.LoadScene(1);
    EXPECT_FALSE(firstManager);
    EXPECT_TRUE(sessionRef);
    EXPECT_NE(world.FindObject("manager"), nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

namespace {
// Counts before it waits, so the count is already 1 when Start returns. The counter belongs to the
// caller and must outlive the task.
Task Counter(int* steps, float wait) {
    for (;;) {
        ++*steps;
        co_await WaitForSeconds(wait);
    }
}
Task OneSecond(std::vector<double>* marks) {
    marks->push_back(World::Current().time());
    co_await WaitForSeconds(1.f);
    marks->push_back(World::Current().time());
}
// Sets the flag once the other task has ended, whether it finished or was stopped.
Task WaitOther(TaskHandle other, bool* done) {
    co_await WaitFor(other);
    *done = true;
}
}  // namespace

TEST(World, AFrozenWorldRoutesInputToWidgetsAndStandsStillOtherwise) {
    World world;
    TraceScope scope;
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Tracer>("a");
    int ticks = 0;
    // The counter comes in as a parameter, not a capture. The lambda is a temporary that is gone
    // after this statement, and a coroutine reading its captures later would use a dead object;
    // the reference parameter is kept in the coroutine's frame.
    world.scheduler().Start([](int& n) -> Task {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    }(ticks));
    StepFrames(world, 1);
    const int ticksBefore = ticks;
    const double timeBefore = world.time();
    // Drops the hooks of the ordinary first frame, so that anything found in the list later was
    // run by a frozen frame.
    scope.trace.clear();

    world.SetFrozen(true);
    EXPECT_TRUE(world.frozen());
    world.input().QueueDown({10, 10});
    StepFrames(world, 30);
    EXPECT_TRUE(scope.trace.empty()) << "no update while frozen";
    EXPECT_EQ(ticks, ticksBefore) << "no task step";
    EXPECT_EQ(world.time(), timeBefore) << "no time";
    EXPECT_EQ(world.deltaTime(), 0);
    EXPECT_TRUE(world.input().GetMouseButton()) << "input still arrives";
    const int64_t frozenFrame = world.frameCount();

    world.SetFrozen(false);
    StepFrames(world, 1);
    EXPECT_EQ(world.frameCount(), frozenFrame + 1) << "frozen frames count, so a recording replays them";
    EXPECT_GT(world.time(), timeBefore);
    // One frame gives one step: the 30 frozen frames are not caught up on after the thaw.
    EXPECT_EQ(ticks, ticksBefore + 1);

    // A scene load thaws the world and forgets the old scene's back key.
    world.RegisterScene(0, "empty", [](World&) {});
    int backs = 0;
    world.backPressed.Fill([&] { ++backs; });
    world.SetFrozen(true);
    world.LoadScene(0);
    EXPECT_FALSE(world.frozen());
    // Called by hand after the load: the handler filled in above must be gone, so the count stays
    // at zero.
    world.backPressed();
    EXPECT_EQ(backs, 0);
}

TEST(Tasks, FirstStepAtOnceAndOneSecondAtQuarterFrames) {
    World world;
    std::vector<double> marks;
    TaskHandle h = world.scheduler().Start(OneSecond(&marks));
    ASSERT_EQ(marks.size(), 1u);  // first step ran at once
    // Three quarter frames make 0.75 seconds, which is short of the wait; the fourth reaches 1.0.
    // A quarter is exact in binary, so the sum can be compared without drift.
    StepFrames(world, 3, 0.25f);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_TRUE(IsTaskRunning(h));
    world.Step(0.25f);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[1], 1.0);
    EXPECT_FALSE(IsTaskRunning(h));
}

TEST(Tasks, StopByHandleKillAllAndWaitForAnother) {
    World world;
    int a = 0, b = 0;
    TaskHandle ha = world.scheduler().Start(Counter(&a, 0.f));
    TaskHandle hb = world.scheduler().Start(Counter(&b, 0.f));
    bool waited = false;
    world.scheduler().Start(WaitOther(ha, &waited));
    StepFrames(world, 2);
    // One step at the start and one in each of the two frames, since a wait of zero lasts until
    // the next frame.
    EXPECT_EQ(a, 3);
    world.scheduler().Stop(ha);
    world.Step(0.1f);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    // A stopped task counts as ended for whoever waits on it; otherwise the waiter would hang for
    // good.
    EXPECT_TRUE(waited);
    world.scheduler().KillAll();
    world.Step(0.1f);
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(IsTaskRunning(hb));
    EXPECT_EQ(world.scheduler().Count(), 0);
}

TEST(Tasks, AnchoredTaskEndsWhenItsObjectIsDestroyedMidTask) {
    World world;
    GameObject* go = world.CreateObject("anchor");
    int steps = 0;
    // Ties the task's life to the object, although the world's scheduler runs it.
    TaskHandle h = world.scheduler().Start(Counter(&steps, 0.f).Anchor(go));
    world.Step(0.1f);
    EXPECT_EQ(steps, 2);
    world.Destroy(go);
    world.Step(0.1f);  // destroyed at the end of this frame, after the task stepped
    world.Step(0.1f);
    // The task still steps in the frame that destroys its object, going from 2 to 3, and is ended
    // before the frame after.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(IsTaskRunning(h));
}

TEST(Tasks, OwnRunnerDiesWithDeactivation) {
    World world;
    GameObject* go = world.CreateObject("owner");
    auto* c = go->AddComponent<Tracer>("o");
    int steps = 0;
    TaskHandle h = c->StartCoroutine(Counter(&steps, 0.f));
    world.Step(0.1f);
    EXPECT_EQ(steps, 2);
    go->SetActive(false);
    // Deactivating the object ends the coroutines its component started at once, before another
    // frame runs.
    EXPECT_FALSE(IsTaskRunning(h));
    world.Step(0.1f);
    EXPECT_EQ(steps, 2);
}

TEST(Settings, PersistAndSurviveACorruptFile) {
    TempDir dir;
    const std::string file = dir.File("settings.json");
    {
        // Each block has its own Settings, so the second can know the values from the file alone.
        Settings s(file);
        s.SetInt("Key_LevelIndex", 4);
        s.SetInt("Key_IsGameFromNext", -1);
    }
    {
        Settings s(file);
        // The defaults passed here differ from the stored values, so a value that was not read
        // back would show.
        EXPECT_EQ(s.GetInt("Key_LevelIndex", 1), 4);
        EXPECT_EQ(s.GetInt("Key_IsGameFromNext", 0), -1);
        EXPECT_EQ(s.GetInt("missing", 7), 7);
        s.DeleteAll();
        EXPECT_EQ(s.GetInt("Key_LevelIndex", 1), 1);
    }
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the file is opened again.
    std::ofstream(file) << "{ not json";
    // Must exist before the Settings below, because the warning is logged while that object is
    // being constructed.
    LogCapture log;
    Settings s(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, "corrupt"), 1);
    EXPECT_EQ(s.GetInt("Key_LevelIndex", 1), 1);
    ASSERT_FALSE(s.movedAsideTo().empty());
    EXPECT_TRUE(std::filesystem::exists(s.movedAsideTo()));  // moved aside, not deleted
}

TEST(Settings, OnlyAChangeIsWrittenAndAFailedWriteIsTriedAgain) {
    TempDir dir;
    const std::string file = dir.File("settings.json");
    Settings s(file);
    s.SetInt("level", 2);
    s.SetString("name", "Ada");
    const uint64_t version = s.version();
    auto contents = [&] {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Replaces the file behind the object's back. The object still holds its values in memory, so
    // a set that compares equal leaves this text in place, and a real write overwrites it.
    std::ofstream(file) << "untouched";  // whatever is written next shows
    s.SetInt("level", 2);
    s.SetString("name", "Ada");
    EXPECT_EQ(contents(), "untouched") << "the same values, nothing written";
    EXPECT_EQ(s.version(), version);
    s.SetInt("level", 3);
    EXPECT_NE(contents(), "untouched");
    EXPECT_GT(s.version(), version);
    s.SetString("level", "3");  // the same digits as text are another value
    // Opens the file afresh, so this checks what was written and not what the first object
    // remembers.
    EXPECT_EQ(Settings(file).GetString("level"), "3");

    // A write that fails is tried again by the next set, even of the value it failed to write.
    std::filesystem::remove_all(dir.path());
    {
        LogCapture quiet;
        s.SetInt("level", 4);
        EXPECT_FALSE(s.lastWriteOk());
    }
    std::filesystem::create_directories(dir.path());
    // The same value as the failed set. Skipping it as unchanged would leave the file without it,
    // so a failed write has to be remembered.
    s.SetInt("level", 4);
    EXPECT_TRUE(s.lastWriteOk());
    EXPECT_EQ(Settings(file).GetInt("level"), 4);
}

TEST(Random, RangesFollowTheirBounds) {
    Random r(42);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole number range leaves its upper bound out, giving 3, 4 or 5, while the float
        // range below may return either bound.
        int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin = sawMin || v == 3;
        float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        // The small excess over 1 allows for rounding in the length.
        ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0001f);
    }
    EXPECT_TRUE(sawMin);
    // Two generators with the same seed must give the same numbers, which is what makes seeded
    // runs repeatable.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
