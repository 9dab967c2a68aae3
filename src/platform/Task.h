// Frame tasks: C++20 coroutines that advance one step per frame or after a wait.
//
//   Task Blink(Ref<GameObject> go) {
//       for (;;) { go->SetActive(!go->activeSelf()); co_await WaitForSeconds(0.5f); }
//   }
//   TaskHandle h = world.scheduler().Start(Blink(go).Anchor(go.Get()));
//
// A runner runs a task's first step at once when it is started; later steps run in the runner's
// phase of the frame once the wait asked for is over. A task anchored to objects ends (without
// running on) at its next step once any anchor is gone. Coroutine parameters are copied into the
// frame; pass handles (Ref) or values, never references to temporaries.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace platform {

/// Identifies a started task; reads as not running once the task ended or was stopped.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

struct TaskWait {
    enum class Kind { None, Frame, Seconds, Task, Until };
    Kind kind = Kind::None;
    double resumeAt = 0;    // Seconds: the game time at which the task may go on
    int64_t fromFrame = 0;  // the frame in which the task suspended (never resumed in that frame)
    TaskHandle other;       // Task: the task being waited for
    std::function<bool()> until;
};

/// A coroutine's task. Calling a coroutine only makes the task: it runs once a runner starts it, so
/// a task that is dropped instead is a mistake the compiler reports.
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskWait wait;
        std::vector<std::weak_ptr<char>> anchors;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    /// Ends the task at its next step once `anchor` is destroyed. Chainable.
    Task&& Anchor(const Object* anchor) &&;
    Task& Anchor(const Object* anchor) &;
    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

// ---- awaitables (each has a constructor: see the toolchain note on brace-initialised awaiters) ----

/// Resume on the next frame.
struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume once `seconds` of game time have passed (at least one frame later).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
    float seconds;
};

/// Resume once another task is no longer running (at once if it already ended).
struct WaitFor {
    explicit WaitFor(TaskHandle t) : task(t) {}
    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
    TaskHandle task;
};

/// Resume on the first frame (after this one) on which the predicate holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
};

/// Runs tasks. The world owns the global scheduler; every component owns a runner of its own.
class TaskRunner {
public:
    TaskRunner() = default;
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;
    ~TaskRunner();

    /// Runs the task's first step at once and returns its handle (already ended if it finished).
    TaskHandle Start(Task task);
    /// Stops one task; a no-op for a task of another runner or one that ended.
    void Stop(TaskHandle handle);
    /// Stops every task of this runner (safe to call from inside one of them).
    void KillAll();
    bool IsRunning(TaskHandle handle) const;
    /// Runs the next step of every task whose wait is over. Called once a frame by the world.
    void Tick();
    int Count() const;
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        uint64_t id = 0;
        Task::Handle handle;
        bool finished = false;
        bool running = false;
    };
    /// Ends the task (without running on) when an object it is anchored to is gone.
    bool EndIfAnchorGone(Entry& e);
    void Resume(Entry& e);
    void Finish(Entry& e);
    bool Ready(const Entry& e, int64_t frame, double now) const;
    void Sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;          // > 0 while a step of one of our tasks runs
    bool sweepDue_ = false;  // an entry finished since the last sweep
};

/// True while a task with this handle runs on any runner.
bool IsTaskRunning(TaskHandle handle);
/// How many tasks were ever started, on any runner.
uint64_t StartedTaskCount();

}  // namespace platform
