// Hook<R(Args...)>: a call that a lower subsystem makes upward, owned by the lower object and filled
// by the higher side (the scene wiring in scenes/). An unfilled hook does nothing and returns R{},
// so a small scene fills only the hooks it needs.
#pragma once
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    Hook() = default;

    /// Fills the hook (an empty function leaves it unfilled).
    template <class F>
    void Fill(F&& f) {
        fn_ = std::forward<F>(f);
    }
    /// Unfills the hook.
    void Clear() { fn_ = nullptr; }
    /// True when filled.
    bool filled() const { return static_cast<bool>(fn_); }

    /// Calls the filled function; unfilled, does nothing and returns R{}.
    R operator()(Args... args) const {
        if (!fn_) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return fn_(std::forward<Args>(args)...);
    }

private:
    std::function<R(Args...)> fn_;
};

}  // namespace platform
