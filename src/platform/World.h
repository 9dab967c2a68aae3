// The engine instance: scene objects in creation order, the frame loop, scenes, templates, the global
// task scheduler, time, the random source, input and the engine's systems (physics, interface, ...).
//
// One World is one run of the game (tests make a fresh one per case). The frame:
//   input -> fixed steps at 50 Hz, at most five a frame (FixedUpdate, then systems: physics and
//   triggers) -> Start of new components -> Update -> global scheduler, then each component's own
//   runner -> LateUpdate -> deferred destroys -> pending asynchronous scene load.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Hook.h"
#include "platform/Analytics.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/Task.h"

namespace platform {

/// An engine service that takes part in the frame (physics, interface routing, rendering data).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// After the input phase, before the fixed steps (interface pointer routing).
    virtual void OnInputPhase() {}
    /// Once per fixed step, after the components' FixedUpdate.
    virtual void OnFixedStep(float /*dt*/) {}
    /// After LateUpdate (animation, particles).
    virtual void OnLateFrame(float /*dt*/) {}
    /// Just before a component is destroyed.
    virtual void OnComponentDestroyed(Component& /*c*/) {}
    /// After the components hear of a pause or a change of focus.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
};

/// A named builder of an object tree, instantiated to make copies.
struct Template {
    std::string name;
    std::function<GameObject*(World&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// The done flag of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    int sceneIndex = -1;
};

/// The components of one class in a world's list of them (World::ObjectsOfType).
template <class T>
class ObjectsView {
public:
    explicit ObjectsView(const std::vector<void*>& items) : items_(items) {}
    struct Iterator {
        std::vector<void*>::const_iterator it;
        T* operator*() const { return static_cast<T*>(*it); }
        Iterator& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return it != o.it; }
    };
    Iterator begin() const { return {items_.begin()}; }
    Iterator end() const { return {items_.end()}; }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

private:
    const std::vector<void*>& items_;
};

class World {
public:
    /// `dataFolder` holds the settings file and the analytics queue; empty keeps both in memory.
    explicit World(uint64_t seed = 1, std::string dataFolder = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of this run; asserts that there is one.
    static World& Current();
    static bool Exists();

    // ---- time ----
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    static constexpr float kFixedDeltaTime = 0.02f;
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    /// The most fixed steps one frame runs (0.1 s of physics); a longer frame's remaining time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 5;
    /// True while FixedUpdate and the physics run (deltaTime reads the fixed step then).
    bool inFixedStep() const { return inFixedStep_; }

    /// Runs one frame of `dt` seconds.
    void Step(float dt);

    /// The gameplay's random source: every draw of it is part of the simulation.
    Random& random() { return random_; }
    /// The run's seed (cosmetic streams, such as the sounds' variation, are derived from it).
    uint64_t seed() const { return seed_; }
    /// A cosmetic source of its own for `stream` (looks, the bot's mistakes), derived from the seed,
    /// so that cosmetic draws never change the simulation.
    Random CosmeticRandom(std::string_view stream) const { return Random::Derived(seed_, stream); }
    TaskRunner& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    Settings& settings() { return settings_; }
    Analytics& analytics() { return analytics_; }
    const std::string& dataFolder() const { return dataFolder_; }

    // ---- objects ----
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    void Destroy(GameObject* object);
    /// Destroys a component at the end of the frame.
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    /// The first component of class T in creation order (on an active object unless asked).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const auto& found = Cached<T>(includeInactive);
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    /// Every component of class T in creation order (on active objects unless asked).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        const auto& found = Cached<T>(includeInactive);
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* p : found) out.push_back(static_cast<T*>(p));
        return out;
    }
    /// The components FindObjectsOfType finds, without a copy: for a loop that makes, destroys and
    /// (de)activates nothing while it runs (the view reads the world's own list).
    template <class T>
    ObjectsView<T> ObjectsOfType(bool includeInactive = false) const {
        return ObjectsView<T>(Cached<T>(includeInactive));
    }
    /// Marks the set of live, active components as changed (drops the lookups' cache).
    void NoteStructureChange() {
        ++lookupVersion_;
    }
    /// A component was enabled or its object came alive: its first frame, if it waits, may run now.
    /// The lookups, which ask for objects and activity alone, and the hook lists stay valid.
    void NoteMayStart(const Component& c);
    /// Marks the per-frame hook lists as changed: a component started or began a task, or the list
    /// of components was compacted. A change of activity or of being enabled leaves them valid, as
    /// the hook passes ask each component for both as they go.
    void NoteHookChange() { ++hookVersion_; }
    /// A component began a task on its own runner: its runner is stepped from this frame on.
    void NoteTasksBegun(const Component& c);
    GameObject* FindObject(const std::string& name, bool includeInactive = false) const;
    int objectCount() const { return static_cast<int>(objects_.size()); }
    /// Changes whenever an object or component is made or destroyed or an object's activity
    /// changes: a watcher of objects may skip a frame in which it stayed the same.
    uint64_t lookupVersion() const { return lookupVersion_; }
    /// How many objects and components were ever made in this world.
    uint64_t madeCount() const { return nextCreationIndex_ - 1; }

    // ---- templates ----
    /// Builds a copy under `parent` (local pose from the template) or at a world pose.
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    /// While a build scope is open, Awake/OnEnable of new components wait for the scope to close.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // ---- scenes ----
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    /// Destroys every object not marked to survive loads and builds the scene: at once outside a
    /// frame, at the end of the current frame when called from a hook or task.
    void LoadScene(int index);
    /// Loads the scene at the start of the next frame; the operation reports done from then on.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    int sceneLoadCount() const { return sceneLoads_; }

    // ---- application events ----
    void Quit();
    void Pause(bool paused);
    void Focus(bool focused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// The back key of the window (Esc on the desktop, the back button of a phone); filled by the
    /// scene that answers it (the play scene opens and closes its pause menu), else it does nothing.
    platform::Hook<void()> backPressed;

    // ---- the picture ----
    /// False for a run that nothing will ever draw (a headless run): work that shapes only the
    /// picture (where the order labels stand and which of them show) is then skipped, as it changes
    /// nothing of the play. True unless set.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    // ---- the frozen world (a pause menu over the game) ----
    /// While frozen, a frame routes input to the widgets, runs the systems' late phase (the audio),
    /// destroys and scene loads, and nothing else: time, physics, updates and tasks stand still. A change takes effect from the
    /// next frame; a scene load thaws the world.
    void SetFrozen(bool frozen) { frozenNext_ = frozen; }
    /// True when frozen, or asked to be from the next frame.
    bool frozen() const { return frozenNext_; }

    // ---- systems ----
    template <class S>
    S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it == systems_.end()) {
            auto s = std::make_unique<S>(*this);
            S& ref = *s;
            systemOrder_.push_back(s.get());
            systems_.emplace(std::type_index(typeid(S)), std::move(s));
            return ref;
        }
        return static_cast<S&>(*it->second);
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Called once at construction of every World (resets per-run static state such as the
    /// managers' singletons). Register from a static initialiser or at first use.
    static void AddRunResetHook(std::function<void()> hook);

    // used by GameObject and Component
    /// The lists one change of activity works with, kept from change to change so that a steady
    /// frame allocates nothing; changes nest (a hook may change another object's activity), each
    /// level with lists of its own. EndActivityChange gives them back.
    struct ActivityLists {
        std::vector<std::pair<GameObject*, bool>> before;  // the subtree and its activity before
        std::vector<Ref<Component>> changed;
        std::vector<bool> nowActive;
    };
    ActivityLists& BeginActivityChange() {
        if (activityDepth_ == activityLists_.size()) activityLists_.push_back(std::make_unique<ActivityLists>());
        ActivityLists& lists = *activityLists_[activityDepth_++];
        lists.before.clear();
        lists.changed.clear();
        lists.nowActive.clear();
        return lists;
    }
    void EndActivityChange() { --activityDepth_; }
    void OnComponentAdded(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyComponentNow(Component* c);
    /// Keeps a removed component's memory until the end of the frame.
    void Bury(std::unique_ptr<Component> c) { graveyard_.push_back(std::move(c)); }

private:
    void DestroyNow(GameObject* o);
    void RunDeferredDestroys();
    /// The end of every frame: deferred destroys, then a scene load asked for during it.
    void EndFrame();
    void RunStarts();
    void PerformLoad(int index);
    template <class F>
    void ForEachLiveComponent(F&& f);
    // The components that take each per-frame hook, as indices into components_ in creation order
    // (stable until the list is compacted).
    enum Hook { kUpdate, kLateUpdate, kFixedUpdate, kRunner, kHookCount };
    template <class F>
    void ForEachWithHook(Hook hook, F&& f);
    void RefreshHookLists();
    // The lists change in place as components start or begin tasks (by their places in
    // components_); they are rebuilt only when components_ is compacted.
    void AddToHookList(Hook hook, const Component& c);
    void NoteStarted(const Component& c);
    static bool TakesHook(Hook hook, const Component* c);  // belongs in that hook's list
    void CompactComponents();
    std::vector<uint32_t> hookLists_[kHookCount];
    std::vector<uint32_t> hookPass_;  // the list of the hook pass under way
    struct PendingStart {
        uint64_t creationIndex;  // kept, as a component that is gone no longer tells it
        Ref<Component> component;
    };
    void QueueStart(Component& c);
    std::vector<PendingStart> startRun_, startWaiting_;  // RunStarts' working lists
    bool inHookPass_ = false;
    uint64_t hookListsVersion_ = ~0ull;
    // A waiting first frame may run: a component was queued, enabled or its object came alive.
    bool startsMayRun_ = false;
    // Lookups by class: for each class asked for, every live component of it in creation order (of
    // its object, then of the component), kept up to date as components come and go; what a lookup
    // answers is filtered from that list again after a change of objects, components or activity,
    // a pass over the components of that class alone.
    struct ClassIndex {
        void* (*cast)(Component*) = nullptr;  // the component as the class (T*), or null
        struct Entry {
            Component* component;
            void* item;  // T*
        };
        std::vector<Entry> all;
        uint64_t version[2] = {~0ull, ~0ull};  // lookupVersion_ when found[] was filtered
        std::vector<void*> found[2];           // [includeInactive]
    };
    static size_t NextLookupSlot() {
        static size_t next = 0;
        return next++;
    }
    template <class T>
    static size_t LookupSlot() {
        static const size_t slot = NextLookupSlot();
        return slot;
    }
    template <class T>
    static void* CastTo(Component* c) {
        return ComponentCast<T>(c);
    }
    template <class T>
    const std::vector<void*>& Cached(bool includeInactive) const {
        const size_t slot = LookupSlot<T>();
        if (classes_.size() <= slot) classes_.resize(slot + 1);
        if (!classes_[slot]) classes_[slot] = MakeClassIndex(&CastTo<T>);
        return Found(*classes_[slot], includeInactive);
    }
    struct LookupOrder;
    std::unique_ptr<ClassIndex> MakeClassIndex(void* (*cast)(Component*)) const;
    const std::vector<void*>& Found(ClassIndex& index, bool includeInactive) const;
    void IndexAdded(Component* c);
    void IndexRemoved(Component* c);
    mutable std::vector<std::unique_ptr<ClassIndex>> classes_;  // by LookupSlot<T>(); null until asked
    uint64_t hookVersion_ = 0;       // anything the frame's hook lists depend on
    uint64_t lookupVersion_ = 0;     // objects, components and activity only
    bool componentHoles_ = false;    // components_ holds destroyed entries (nullptr) to remove

    static World* current_;
    double time_ = 0;
    float deltaTime_ = 0;
    int64_t frameCount_ = 0;
    double fixedAccumulator_ = 0;
    bool inFixedStep_ = false;
    uint64_t seed_;
    Random random_;
    TaskRunner scheduler_;
    Input input_;
    Screen screen_;
    std::string dataFolder_;
    Settings settings_;
    Analytics analytics_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order; nulls compacted
    uint64_t nextCreationIndex_ = 1;
    std::vector<std::unique_ptr<ActivityLists>> activityLists_;  // by nesting depth
    size_t activityDepth_ = 0;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;  // a build may destroy what it made
    std::vector<PendingStart> startQueue_;  // awoken, first frame still to come, in creation order
    std::vector<std::unique_ptr<Component>> graveyard_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int sceneLoads_ = 0;
    std::shared_ptr<AsyncOperation> pendingLoad_;
    bool quitRequested_ = false;
    bool drawn_ = true;
    bool frozen_ = false;      // this frame is frozen
    bool frozenNext_ = false;  // the next frame is
    bool inFrame_ = false;
    int pendingSyncLoad_ = -1;
    bool quitDone_ = false;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
};

}  // namespace platform
