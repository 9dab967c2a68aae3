// The base of every manager: one instance per scene, reached through T::instance(), initialised once
// per run of the game, duplicates removed, optionally surviving scene loads.
#pragma once
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

template <class T>
class MonoSingleton : public platform::Component {
public:
    /// The registered instance, found or created (with a warning) on demand.
    static T* instance();
    /// The instance when the current world has one, else nullptr: for callers that do without the
    /// manager in a scene that lacks it (none is created).
    static T* Existing();
    static bool isTemporaryInstance() { return isTemporaryInstance_; }

    /// One-time initialisation; managers that override it set persistOnSceneLoad, then call this.
    virtual void Init() {}

    /// The base creation step (a manager with its own creation step overrides Awake entirely).
    void Awake() override;
    /// The base quit step: clears the registration.
    void OnApplicationQuit() override { m_Instance.Reset(); }

protected:
    static inline bool persistOnSceneLoad = true;
    /// True when the registered instance is this object.
    bool IsRegisteredInstance() const { return m_Instance.Get() == static_cast<const T*>(this); }

private:
    static void ResetForNewRun() {
        m_Instance.Reset();
        isTemporaryInstance_ = false;
        persistOnSceneLoad = true;
        _isInitialized = false;
    }
    static inline platform::Ref<T> m_Instance;
    static inline bool isTemporaryInstance_ = false;
    static inline bool _isInitialized = false;
    // A new World is a new run of the game: the per-class state starts over.
    static inline const bool resetHookRegistered_ = (platform::World::AddRunResetHook(&ResetForNewRun), true);
};

template <class T>
T* MonoSingleton<T>::instance() {
    (void)resetHookRegistered_;
    if (T* live = m_Instance.Get()) return live;
    auto& world = platform::World::Current();
    m_Instance = world.template FindObjectOfType<T>();
    if (!m_Instance) {
        const std::string name = T::kClassName;
        platform::Log::Warning("No instance of " + name + ", a temporary one is created.");
        isTemporaryInstance_ = true;
        platform::GameObject* go = world.CreateObject("Temp Instance of " + name);
        T* created = go->AddComponent<T>();
        if (!m_Instance) m_Instance = *created;
        if (!m_Instance) platform::Log::Error("Problem during the creation of " + name);
    }
    if (!_isInitialized && m_Instance) {
        _isInitialized = true;
        m_Instance->Init();
    }
    return m_Instance.Get();
}

template <class T>
T* MonoSingleton<T>::Existing() {
    if (!platform::World::Exists()) return nullptr;
    if (!m_Instance && !platform::World::Current().template FindObjectOfType<T>()) return nullptr;
    return instance();
}

template <class T>
void MonoSingleton<T>::Awake() {
    (void)resetHookRegistered_;
    T* self = static_cast<T*>(this);
    if (!m_Instance) {
        m_Instance = *self;
    } else if (m_Instance.Get() != self) {
        platform::Log::Error(std::string("Another instance of ") + T::kClassName + " is already exist! Destroying self...");
        gameObject().RemoveComponentImmediate(this);
        return;
    }
    if (_isInitialized) return;
    _isInitialized = true;
    m_Instance->Init();
    if (persistOnSceneLoad) gameObject().world().DontDestroyOnLoad(&gameObject());
}
