// A behaviour attached to a scene object. The world calls its hooks in object-creation order.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/Object.h"
#include "platform/Task.h"

namespace platform {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // ---- hooks (all optional) ----
    /// Creation: once, when the object is first active (after its whole template was built).
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// First frame: once, before the first Update of the component.
    virtual void Start() {}
    // The base versions note that the class has no such hook, so the frame skips it from then on.
    virtual void Update() { hasUpdate_ = false; }
    /// After every component's Update and the frame tasks.
    virtual void LateUpdate() { hasLateUpdate_ = false; }
    /// Every physics step (0.02 s).
    virtual void FixedUpdate() { hasFixedUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The class name, for log lines.
    virtual std::string TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;  // defined in GameObject.h

    /// Runs a task on this component's own runner: it dies when the object is deactivated or destroyed.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle handle);
    void StopAllCoroutines();
    /// Calls `action` after `delay` seconds (on the own runner, so it is dropped on deactivation).
    void Invoke(std::function<void()> action, float delay);
    TaskRunner& runner() { return runner_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    uint64_t creationIndex_ = 0;
    uint32_t slot_ = 0;  // its place in the world's list of components (renumbered when compacted)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool hasUpdate_ = true, hasLateUpdate_ = true, hasFixedUpdate_ = true;
    bool startQueued_ = false;
    TaskRunner runner_;
};

/// `dynamic_cast<T*>` of a component, with the answer remembered per concrete class: lookups ask
/// the same question of the same few classes over and over, and a failed dynamic_cast walks the
/// whole class tree comparing type names.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        if (!c) return nullptr;
        enum class Is : char { No, Yes, Complex };  // Complex: the T is not reached through this base
        // Keyed by the class's type_info: a class has one within the program, and were there two,
        // each would only be asked once.
        thread_local std::unordered_map<const std::type_info*, Is> known;
        thread_local const std::type_info* lastType = nullptr;
        thread_local Is last = Is::No;
        const std::type_info& type = typeid(*c);
        if (&type != lastType) {
            auto [it, fresh] = known.try_emplace(&type, Is::No);
            if (fresh) {
                T* t = dynamic_cast<T*>(c);
                it->second = !t ? Is::No : t == static_cast<T*>(c) ? Is::Yes : Is::Complex;
            }
            lastType = &type;
            last = it->second;
        }
        if (last == Is::Yes) return static_cast<T*>(c);
        return last == Is::No ? nullptr : dynamic_cast<T*>(c);
    }
}

}  // namespace platform
