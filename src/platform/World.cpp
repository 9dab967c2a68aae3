// The frame loop, object lifetimes and scene loading.
#include "platform/World.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "platform/AudioSettings.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace platform {

World* World::current_ = nullptr;

namespace {
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
const std::string kNoScene;
}  // namespace

void World::AddRunResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

World::World(uint64_t seed, std::string dataFolder)
    : seed_(seed),
      random_(seed),
      dataFolder_(std::move(dataFolder)),
      settings_(dataFolder_.empty() ? Settings() : Settings(dataFolder_ + "/" + kSettingsFileName)),
      analytics_(dataFolder_.empty() ? std::string() : dataFolder_ + "/" + kAnalyticsFileName) {
    assert(current_ == nullptr && "only one World at a time");
    current_ = this;
    RepairVolumes(settings_);
    for (auto& hook : ResetHooks()) hook();
}

World::~World() {
    scheduler_.KillAll();
    // Tear down in reverse creation order, so what was made later (and may lean on what came
    // before) goes first; hooks are not run at teardown.
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            c->runner_.KillAll();
            c->MarkDead();
        }
        o->MarkDead();
    }
    while (!objects_.empty()) {
        auto& components = objects_.back()->components_;
        while (!components.empty()) components.pop_back();
        objects_.pop_back();
    }
    components_.clear();
    graveyard_.clear();
    systems_.clear();
    current_ = nullptr;
}

World& World::Current() {
    assert(current_);
    return *current_;
}

bool World::Exists() { return current_ != nullptr; }

// ---- objects ----

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, name);
    o->creationIndex_ = nextCreationIndex_++;
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    NoteStructureChange();
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void World::OnComponentAdded(Component* c) {
    c->creationIndex_ = nextCreationIndex_++;
    c->slot_ = static_cast<uint32_t>(components_.size());
    components_.push_back(c);
    IndexAdded(c);
    NoteStructureChange();
    if (!c->owner_->activeInHierarchy()) return;
    if (buildDepth_ > 0)
        pendingAwake_.emplace_back(*c);
    else
        ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
    Ref<Component> ref(*c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (ref && !c->startQueued_) {
            c->startQueued_ = true;
            QueueStart(*c);
        }
    }
    if (ref) NoteMayStart(*c);
    if (!ref || !c->owner_->activeInHierarchy() || !c->enabled_ || c->enabledCalled_) return;
    c->enabledCalled_ = true;
    c->OnEnable();
}

void World::DeactivateComponent(Component* c) {
    // Tasks of the component's own runner die with the object's deactivation.
    c->runner_.KillAll();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::EndBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    const std::vector<Ref<Component>> pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& r : pending) {
        Component* c = r.Get();
        if (c && !c->destroyed_ && c->owner_->activeInHierarchy()) ActivateComponent(c);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    IndexRemoved(c);
    NoteStructureChange();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    for (WorldSystem* s : systemOrder_) s->OnComponentDestroyed(*c);
    c->runner_.KillAll();
    c->MarkDead();
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        components_[c->slot_] = nullptr;
        componentHoles_ = true;
    }
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_ || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(*object);
}

void World::Destroy(Component* component) {
    if (component) componentDestroyQueue_.emplace_back(*component);
}

void World::DestroyImmediate(GameObject* object) {
    if (object && !object->destroyed_) DestroyNow(object);
}

void World::DestroyNow(GameObject* o) {
    // Collect the subtree first: hooks may change the hierarchy.
    std::vector<Ref<GameObject>> subtree;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.emplace_back(*g);
        for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    NoteStructureChange();
    for (auto& r : subtree) {
        GameObject* g = r.Get();
        if (!g || g->destroyed_) continue;
        g->destroyed_ = true;
        for (auto& c : g->components_) DestroyComponentNow(c.get());
    }
    if (Transform* p = o->transform().parent()) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), &o->transform()), ch.end());
        o->transform().parent_ = nullptr;
        o->transform().MarkDirty();
    }
    for (auto& r : subtree) {
        if (GameObject* g = r.Get()) g->MarkDead();
    }
    // Free the memory (children are in the flat list too).
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; }),
                   objects_.end());
}

void World::RunDeferredDestroys() {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps)
        if (Component* c = r.Get()) c->owner_->RemoveComponentImmediate(c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
        if (GameObject* g = r.Get()) DestroyNow(g);
    CompactComponents();
    graveyard_.clear();
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* t = &object->transform();
    while (t->parent()) t = t->parent();
    t->gameObject().survivesLoad_ = true;
}

// ---- lookups by class ----

// The order of lookups: objects in creation order, each object's components in theirs.
struct World::LookupOrder {
    static bool Before(const Component* a, const Component* b) {
        const uint64_t objectA = a->owner_->creationIndex_, objectB = b->owner_->creationIndex_;
        return objectA != objectB ? objectA < objectB : a->creationIndex_ < b->creationIndex_;
    }
    bool operator()(const Component* a, const ClassIndex::Entry& b) const { return Before(a, b.component); }
    bool operator()(const ClassIndex::Entry& a, const Component* b) const { return Before(a.component, b); }
};

std::unique_ptr<World::ClassIndex> World::MakeClassIndex(void* (*cast)(Component*)) const {
    auto index = std::make_unique<ClassIndex>();
    index->cast = cast;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (!c->destroyed_)
                if (void* item = cast(c.get())) index->all.push_back({c.get(), item});
    return index;
}

const std::vector<void*>& World::Found(ClassIndex& index, bool includeInactive) const {
    const int which = includeInactive ? 1 : 0;
    std::vector<void*>& found = index.found[which];
    if (index.version[which] != lookupVersion_) {
        found.clear();
        for (const ClassIndex::Entry& e : index.all) {
            const GameObject* o = e.component->owner_;
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy())) found.push_back(e.item);
        }
        index.version[which] = lookupVersion_;
    }
    return found;
}

void World::IndexAdded(Component* c) {
    for (auto& index : classes_) {
        if (!index) continue;
        void* item = index->cast(c);
        if (!item) continue;
        // Usually the newest object's, so the end of the list; a component added to an older object
        // goes after that object's others.
        auto& all = index->all;
        all.insert(std::upper_bound(all.begin(), all.end(), c, LookupOrder{}), {c, item});
    }
}

void World::IndexRemoved(Component* c) {
    for (auto& index : classes_) {
        if (!index || !index->cast(c)) continue;
        auto& all = index->all;
        auto it = std::lower_bound(all.begin(), all.end(), c, LookupOrder{});
        if (it != all.end() && it->component == c) all.erase(it);
    }
}

GameObject* World::FindObject(const std::string& name, bool includeInactive) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == name && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

// ---- templates ----

GameObject* World::Instantiate(const Template& t, Transform* parent) {
    assert(t.build && "instantiating an empty template");
    BeginBuild();
    GameObject* root = t.build(*this);
    if (root && parent) root->transform().SetParent(parent, false);
    EndBuild();
    return root;
}

GameObject* World::Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    assert(t.build && "instantiating an empty template");
    BeginBuild();
    GameObject* root = t.build(*this);
    if (root) {
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPositionAndRotation(position, rotation);
    }
    EndBuild();
    return root;
}

// ---- scenes ----

void World::RegisterScene(int index, std::string name, SceneBuilder builder) {
    scenes_[index] = SceneEntry{std::move(name), std::move(builder)};
}

const std::string& World::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? kNoScene : it->second.name;
}

void World::PerformLoad(int index) {
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        Log::Error("Scene " + std::to_string(index) + " is not registered.");
        return;
    }
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->survivesLoad_) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DestroyNow(g);
    CompactComponents();
    // The pause menu that froze the world and answered its back key was the old scene's.
    frozenNext_ = false;
    backPressed.Clear();
    activeScene_ = index;
    ++sceneLoads_;
    BeginBuild();
    it->second.builder(*this);
    EndBuild();
}

void World::LoadScene(int index) {
    if (inFrame_) {
        pendingSyncLoad_ = index;  // finished at the end of this frame, after every hook returned
        return;
    }
    PerformLoad(index);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = index;
    pendingLoad_ = op;
    return op;
}

// ---- the frame ----

template <class F>
void World::ForEachLiveComponent(F&& f) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->destroyed_) f(c);
    }
}

void World::CompactComponents() {
    if (!componentHoles_) return;
    componentHoles_ = false;
    const size_t before = components_.size();
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    if (components_.size() == before) return;
    for (uint32_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    NoteHookChange();  // the hook lists hold the old places
}

void World::RefreshHookLists() {
    if (hookListsVersion_ == hookVersion_) return;
    for (auto& list : hookLists_) list.clear();
    for (uint32_t i = 0; i < components_.size(); ++i) {
        const Component* c = components_[i];
        if (!c || c->destroyed_) continue;
        if (c->started_ && c->hasUpdate_) hookLists_[kUpdate].push_back(i);
        if (c->started_ && c->hasLateUpdate_) hookLists_[kLateUpdate].push_back(i);
        if (c->started_ && c->hasFixedUpdate_) hookLists_[kFixedUpdate].push_back(i);
        if (!c->runner_.Empty()) hookLists_[kRunner].push_back(i);
    }
    hookListsVersion_ = hookVersion_;
}

void World::AddToHookList(Hook hook, const Component& c) {
    // Lists waiting for a rebuild get the component then; a current list takes it in its place.
    if (hookListsVersion_ != hookVersion_) return;
    std::vector<uint32_t>& list = hookLists_[hook];
    if (list.empty() || list.back() < c.slot_) {
        list.push_back(c.slot_);
        return;
    }
    auto it = std::lower_bound(list.begin(), list.end(), c.slot_);
    if (*it != c.slot_) list.insert(it, c.slot_);
}

void World::NoteStarted(const Component& c) {
    if (c.hasUpdate_) AddToHookList(kUpdate, c);
    if (c.hasLateUpdate_) AddToHookList(kLateUpdate, c);
    if (c.hasFixedUpdate_) AddToHookList(kFixedUpdate, c);
}

void World::NoteTasksBegun(const Component& c) {
    if (!c.destroyed_) AddToHookList(kRunner, c);
}

bool World::TakesHook(Hook hook, const Component* c) {
    if (!c || c->destroyed_) return false;
    switch (hook) {
        case kUpdate: return c->hasUpdate_;
        case kLateUpdate: return c->hasLateUpdate_;
        case kFixedUpdate: return c->hasFixedUpdate_;
        case kRunner:
        case kHookCount: break;
    }
    return !c->runner_.Empty();
}

template <class F>
void World::ForEachWithHook(Hook hook, F&& f) {
    RefreshHookLists();
    // A copy, as a hook may change the structure; kept from call to call (calls never nest).
    assert(!inHookPass_ && "hook passes do not nest");
    inHookPass_ = true;
    hookPass_.assign(hookLists_[hook].begin(), hookLists_[hook].end());
    // `f` answers whether the component still takes the hook; the gone ones leave the list when it
    // is made again after the compaction that follows them.
    bool stale = false;
    for (uint32_t i : hookPass_) {
        if (i >= components_.size()) continue;
        Component* c = components_[i];
        if (c && !c->destroyed_ && !f(c)) stale = true;
    }
    inHookPass_ = false;
    if (stale && hookListsVersion_ == hookVersion_)
        std::erase_if(hookLists_[hook], [&](uint32_t i) { return i >= components_.size() || !TakesHook(hook, components_[i]); });
}

void World::QueueStart(Component& c) {
    // The queue stays in creation order, so the first frames run in it without a sort; a component
    // awoken late (its object activated long after it was made) goes in its place.
    startsMayRun_ = true;
    PendingStart entry{c.creationIndex_, Ref<Component>(c)};
    if (startQueue_.empty() || startQueue_.back().creationIndex < entry.creationIndex) {
        startQueue_.push_back(std::move(entry));
        return;
    }
    auto it = std::upper_bound(startQueue_.begin(), startQueue_.end(), entry.creationIndex,
                               [](uint64_t index, const PendingStart& p) { return index < p.creationIndex; });
    startQueue_.insert(it, std::move(entry));
}

void World::NoteMayStart(const Component& c) {
    if (c.startQueued_ && !c.started_) startsMayRun_ = true;
}

void World::RunStarts() {
    // A waiting component can only start once it was enabled or its object came alive.
    if (startQueue_.empty() || !startsMayRun_) return;
    startsMayRun_ = false;
    // First frames run in creation order; those whose object is inactive wait in the queue. The
    // lists swap places rather than being made anew, so a steady frame allocates nothing.
    std::vector<PendingStart>& queue = startRun_;
    std::vector<PendingStart>& waiting = startWaiting_;
    queue.swap(startQueue_);
    startQueue_.clear();
    waiting.clear();
    bool ranAny = false;
    for (auto& p : queue) {
        Component* c = p.component.Get();
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(std::move(p));
            continue;
        }
        c->started_ = true;
        ranAny = true;
        NoteStarted(*c);  // it joins the per-frame hook lists
        c->Start();
    }
    queue.clear();
    // What waited and what the Start calls above queued, both in creation order, merge into one.
    const bool queuedMore = !startQueue_.empty();
    if (queuedMore) {
        std::merge(std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end()),
                   std::make_move_iterator(startQueue_.begin()), std::make_move_iterator(startQueue_.end()),
                   std::back_inserter(queue),
                   [](const PendingStart& a, const PendingStart& b) { return a.creationIndex < b.creationIndex; });
        startQueue_.swap(queue);
        queue.clear();
    } else {
        startQueue_.swap(waiting);
    }
    waiting.clear();
    if (ranAny || queuedMore) startsMayRun_ = true;  // a first frame may have made or woken others
}

void World::Step(float dt) {
    assert(!inFrame_ && "World::Step is not re-entrant");
    if (pendingLoad_) {
        auto op = std::move(pendingLoad_);
        pendingLoad_.reset();
        PerformLoad(op->sceneIndex);
        op->isDone = true;
    }
    inFrame_ = true;
    ++frameCount_;  // a frozen frame counts too: a recorded run replays the taps on the pause menu
    frozen_ = frozenNext_;
    deltaTime_ = frozen_ ? 0 : dt;
    if (!frozen_) time_ += dt;

    input_.BeginFrame();
    for (WorldSystem* s : systemOrder_) s->OnInputPhase();
    if (frozen_) {
        // What the player sees and hears goes on (the audio keeps its output fed); the game does not.
        for (WorldSystem* s : systemOrder_) s->OnLateFrame(dt);
        EndFrame();
        return;
    }

    RunStarts();
    // A long frame (a stall, a hidden window) catches up at most kMaxFixedStepsPerFrame steps and
    // drops the rest: running them all would make this frame longer still, and the next.
    fixedAccumulator_ = std::min(fixedAccumulator_ + dt, double(kMaxFixedStepsPerFrame) * kFixedDeltaTime);
    while (fixedAccumulator_ + 1e-7 >= kFixedDeltaTime) {
        fixedAccumulator_ -= kFixedDeltaTime;
        inFixedStep_ = true;
        const float frameDelta = deltaTime_;
        deltaTime_ = kFixedDeltaTime;
        ForEachWithHook(kFixedUpdate, [](Component* c) {
            if (c->hasFixedUpdate_ && c->isActiveAndEnabled()) c->FixedUpdate();
            return c->hasFixedUpdate_;
        });
        for (WorldSystem* s : systemOrder_) s->OnFixedStep(kFixedDeltaTime);
        deltaTime_ = frameDelta;
        inFixedStep_ = false;
    }

    RunStarts();
    ForEachWithHook(kUpdate, [](Component* c) {
        if (c->hasUpdate_ && c->isActiveAndEnabled()) c->Update();
        return c->hasUpdate_;
    });
    scheduler_.Tick();
    ForEachWithHook(kRunner, [](Component* c) {
        if (!c->runner_.Empty() && c->owner_->activeInHierarchy()) c->runner_.Tick();
        return !c->runner_.Empty();
    });
    ForEachWithHook(kLateUpdate, [](Component* c) {
        if (c->hasLateUpdate_ && c->isActiveAndEnabled()) c->LateUpdate();
        return c->hasLateUpdate_;
    });
    for (WorldSystem* s : systemOrder_) s->OnLateFrame(dt);
    EndFrame();
}

void World::EndFrame() {
    RunDeferredDestroys();
    inFrame_ = false;
    if (pendingSyncLoad_ >= 0) {
        const int index = pendingSyncLoad_;
        pendingSyncLoad_ = -1;
        PerformLoad(index);
    }
}

// ---- application events ----

void World::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    ForEachLiveComponent([](Component* c) {
        if (c->owner_->activeInHierarchy()) c->OnApplicationQuit();
    });
}

void World::Pause(bool paused) {
    ForEachLiveComponent([&](Component* c) {
        if (c->owner_->activeInHierarchy()) c->OnApplicationPause(paused);
    });
    for (WorldSystem* s : systemOrder_) s->OnApplicationPause(paused);
}

void World::Focus(bool focused) {
    ForEachLiveComponent([&](Component* c) {
        if (c->owner_->activeInHierarchy()) c->OnApplicationFocus(focused);
    });
    for (WorldSystem* s : systemOrder_) s->OnApplicationFocus(focused);
}

}  // namespace platform
