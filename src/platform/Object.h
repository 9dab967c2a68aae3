// The base of everything that lives in a scene, and Ref<T>: a handle that reads as absent once its
// object is gone (destroyed, or its scene unloaded), so nothing ever points at freed memory.
#pragma once
#include <cassert>
#include <memory>
#include <string>
#include <type_traits>

namespace platform {

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False from the moment the object is destroyed (before its memory goes).
    bool IsAlive() const { return alive_ != nullptr; }
    const std::weak_ptr<char>& AliveToken() const { return token_; }

protected:
    /// Called by the world when the object is destroyed: every Ref to it reads as absent from now on.
    void MarkDead() { alive_.reset(); }
    friend class World;
    friend class GameObject;

private:
    std::shared_ptr<char> alive_;
    std::weak_ptr<char> token_ = alive_;
};

/// A weak handle to a scene object or component.
///
/// A Ref is made from the object itself (a reference, `this`, `&object`) or from the answer of a
/// lookup or a creation (`GetComponent<T>()`, `CreateObject(...)`), which name live objects. A pointer
/// kept in a variable may have outlived its object, and nothing can be read through it to tell:
/// making a Ref from one is refused at compile time. Keep the handle, not the pointer; where a kept
/// pointer is known to be alive, say so with `Ref<T>(*pointer)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& object) {  // NOLINT: implicit on purpose: a live object is a handle to itself
        if (object.IsAlive()) {
            ptr_ = &object;
            token_ = object.AliveToken();
        }
    }
    /// From a pointer just produced by an expression (never from a pointer variable, see above).
    template <class P>
        requires(std::is_pointer_v<P> && std::is_convertible_v<P, T*>)
    Ref(P&& fresh) {  // NOLINT: implicit on purpose, like a pointer
        if (fresh) *this = Ref(static_cast<T&>(*fresh));
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        if (U* p = other.Get()) {
            ptr_ = p;
            token_ = other.token_;
        }
    }

    /// The object, or nullptr when it is gone.
    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing a Ref to a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

/// A Ref to a derived class, or empty when the object is gone or not of that class.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    T* p = dynamic_cast<T*>(r.Get());
    return p ? Ref<T>(*p) : Ref<T>();
}

}  // namespace platform
