// Scene objects: activation and component attachment.
#include "platform/GameObject.h"

#include <algorithm>
#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer <= 31);
    layer_ = layer;
}

void GameObject::RefreshHierarchyActive() {
    const Transform* p = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    for (Transform* c : transform_.children()) c->gameObject().RefreshHierarchyActive();
}

namespace {
void CollectSubtree(GameObject& o, std::vector<std::pair<GameObject*, bool>>& out) {
    out.emplace_back(&o, o.activeInHierarchy());
    for (Transform* c : o.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    ChangeActivity([&] { activeSelf_ = active; });
}

void GameObject::ChangeActivity(const std::function<void()>& change) {
    World& world = world_;  // this object may be destroyed by a hook below
    World::ActivityLists& lists = world.BeginActivityChange();
    CollectSubtree(*this, lists.before);
    change();
    RefreshHierarchyActive();
    world.NoteStructureChange();
    // Every object whose activity flipped gets the hooks SetActive gives it: OnEnable (and a first
    // Awake) when it came alive, OnDisable and the end of its own tasks when it went dark.
    for (auto& [o, was] : lists.before) {
        const bool is = o->activeInHierarchy();
        if (is == was) continue;
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            lists.changed.emplace_back(c.get());
            lists.nowActive.push_back(is);
        }
    }
    for (size_t i = 0; i < lists.changed.size(); ++i) {
        Component* c = lists.changed[i].Get();
        if (!c) continue;
        if (lists.nowActive[i])
            world.ActivateComponent(c);
        else
            world.DeactivateComponent(c);
    }
    world.EndActivityChange();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    assert(!destroyed_);
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_.OnComponentAdded(raw);
}

void GameObject::RemoveComponentImmediate(Component* component) {
    world_.DestroyComponentNow(component);
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == component; });
    // The memory goes at the end of the frame: the caller may be one of the component's own hooks.
    if (it != components_.end()) {
        world_.Bury(std::move(*it));
        components_.erase(it);
    }
}

bool GameObject::IsInSubtreeOf(const GameObject& root) const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// ---- Component ----

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::TypeName() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string n = (status == 0 && demangled) ? demangled : typeid(*this).name();
    std::free(demangled);
    return n;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && enabled) owner_->world().NoteMayStart(*this);  // a waiting first frame may run now
    if (!owner_ || destroyed_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}


TaskHandle Component::StartCoroutine(Task task) {
    // An inactive object cannot run tasks of its own.
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return {};
    owner_->world().NoteTasksBegun(*this);  // this component now has tasks to step each frame
    return runner_.Start(std::move(task).Anchor(this));
}

void Component::StopCoroutine(TaskHandle handle) { runner_.Stop(handle); }
void Component::StopAllCoroutines() { runner_.KillAll(); }

namespace {
Task InvokeAfter(std::function<void()> action, float delay) {
    co_await WaitForSeconds(delay);
    action();
}
}  // namespace

void Component::Invoke(std::function<void()> action, float delay) {
    StartCoroutine(InvokeAfter(std::move(action), delay));
}

}  // namespace platform
