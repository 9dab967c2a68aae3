// The base of everything that lives in a scene, and Ref<T>: a handle that reads as absent once its
// object is gone (destroyed, or its scene unloaded), so nothing ever points at freed memory.
#pragma once
#include <cassert>
#include <memory>
#include <string>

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
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object && object->IsAlive()) {
            ptr_ = object;
            token_ = object->AliveToken();
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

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
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

/// A Ref to a derived class, or empty when the object is not of that class.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace platform
