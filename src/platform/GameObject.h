// A node of a scene: name, active flag, layer (0..31), transform, components.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace platform {

class World;

class GameObject : public Object {
public:
    std::string name;

    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active (kept up to date, cheap to read).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Adds a component. Its Awake (and OnEnable) run at once when the object is active, except
    /// while a template or scene is being built: then they run once the build is complete.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Removes one component at once (its OnDisable and OnDestroy run first).
    void RemoveComponentImmediate(Component* component);

    bool survivesSceneLoad() const { return survivesLoad_; }
    bool isDestroyed() const { return destroyed_; }
    uint64_t creationIndex() const { return creationIndex_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    /// True when this object is `root` or lies somewhere under it.
    bool IsInSubtreeOf(const GameObject& root) const;
    /// Runs `change` (of the active flag or of the parent), then gives every object whose activity
    /// it flipped the hooks of activation or deactivation.
    void ChangeActivity(const std::function<void()>& change);
    /// Recomputes the cached hierarchy flag of this object and its descendants.
    void RefreshHierarchyActive();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().template CollectInChildren<T>(out, includeInactive);
    }

    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoad_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    uint64_t creationIndex_ = 0;
};

inline bool Component::isActiveAndEnabled() const {
    return owner_ && !destroyed_ && enabled_ && owner_->activeInHierarchy();
}

}  // namespace platform
