// Frame-task runners.
#include "platform/Task.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unordered_set>

#include "platform/World.h"

namespace platform {
namespace {
// Drives coroutines through a wait record kept in their promise. Start takes the handle out of the
// Task and resumes it; each co_await that suspends writes what it waits for, and Tick resumes the
// task once Ready accepts that record. Ending is split in two: Finish only marks the entry, and
// Sweep destroys the coroutine later, when no step is on the stack. The id counter and the set of
// running ids are shared by all runners without a lock, so runners belong on one thread.
uint64_t g_nextTaskId = 1;
std::unordered_set<uint64_t>& Running() {
    static std::unordered_set<uint64_t> running;
    return running;
}
double Now() { return World::Exists() ? World::Current().time() : 0.0; }
// Without a world the frame stays 0, so Ready refuses every wait that was recorded at frame 0.
int64_t Frame() { return World::Exists() ? World::Current().frameCount() : 0; }
}  // namespace

void Task::promise_type::unhandled_exception() {
    std::fprintf(stderr, "fatal: exception escaped a frame task\n");
    std::abort();
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

Task&& Task::Anchor(const Object* anchor) && {
    Anchor(anchor);
    return std::move(*this);
}

Task& Task::Anchor(const Object* anchor) & {
    // Anchors live in the promise, so they must be added before Start, which empties the Task.
    assert(handle_);
    if (anchor)
        handle_.promise().anchors.push_back(anchor->AliveToken());
    else
        handle_.promise().anchors.push_back(std::weak_ptr<char>());  // absent anchor: ends at once
    return *this;
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    auto& w = h.promise().wait;
    // Resetting the whole record also drops the predicate of an earlier WaitUntil, with whatever
    // it captured.
    w = TaskWait{};
    w.kind = TaskWait::Kind::Frame;
    w.fromFrame = Frame();
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    auto& w = h.promise().wait;
    w = TaskWait{};
    w.kind = TaskWait::Kind::Seconds;
    w.fromFrame = Frame();
    w.resumeAt = Now() + static_cast<double>(seconds);
}

// When this is true the coroutine does not suspend and goes on within the same step; the empty
// handle, id 0, counts as ended too.
bool WaitFor::await_ready() const noexcept { return !IsTaskRunning(task); }

void WaitFor::await_suspend(Task::Handle h) const noexcept {
    auto& w = h.promise().wait;
    w = TaskWait{};
    w.kind = TaskWait::Kind::Task;
    w.fromFrame = Frame();
    w.other = task;
}

void WaitUntil::await_suspend(Task::Handle h) noexcept {
    auto& w = h.promise().wait;
    w = TaskWait{};
    w.kind = TaskWait::Kind::Until;
    w.fromFrame = Frame();
    w.until = std::move(predicate);
}

bool IsTaskRunning(TaskHandle handle) { return handle.id != 0 && Running().count(handle.id) != 0; }

TaskRunner::~TaskRunner() {
    for (auto& e : entries_) {
        Running().erase(e->id);
        if (e->handle) e->handle.destroy();
    }
}

uint64_t StartedTaskCount() { return g_nextTaskId - 1; }

TaskHandle TaskRunner::Start(Task task) {
    Task::Handle h = task.Release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = g_nextTaskId++;
    entry->handle = h;
    // The entry sits on the heap, so this reference survives the list growing when the task's
    // first step starts further tasks.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    Running().insert(e.id);
    // Copied out now because the sweep below may free the entry.
    const TaskHandle handle{e.id};
    if (!EndIfAnchorGone(e)) Resume(e);
    if (depth_ == 0) Sweep();
    return handle;
}

bool TaskRunner::EndIfAnchorGone(Entry& e) {
    // An anchor gone means the objects the task works on are gone: end without running on.
    for (const auto& a : e.handle.promise().anchors) {
        if (a.expired()) {
            Finish(e);
            return true;
        }
    }
    return false;
}

void TaskRunner::Finish(Entry& e) {
    e.finished = true;
    sweepDue_ = true;
    Running().erase(e.id);
}

void TaskRunner::Resume(Entry& e) {
    e.running = true;
    // A counter rather than a flag, since a step may start another task on this runner and so
    // nest. While it is above 0 no sweep runs, which would destroy a coroutine still executing.
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    // Stop or KillAll may have marked the task from inside its own step; it then runs on to its
    // next suspension and is not resumed again.
    if (e.handle.done() || e.finished) Finish(e);
}

bool TaskRunner::Ready(const Entry& e, int64_t frame, double now) const {
    const TaskWait& w = e.handle.promise().wait;
    // A task that suspended in frame 7 is looked at in frame 8 at the earliest, even for a wait of
    // 0 seconds.
    if (frame <= w.fromFrame) return false;
    switch (w.kind) {
        case TaskWait::Kind::None:
        case TaskWait::Kind::Frame: return true;
        case TaskWait::Kind::Seconds: return now + 1e-9 >= w.resumeAt;
        case TaskWait::Kind::Task: return !IsTaskRunning(w.other);
        case TaskWait::Kind::Until: return !w.until || w.until();
    }
    return true;
}

void TaskRunner::Tick() {
    // Tasks started during this pass already ran their first step; they wait for the next frame.
    // The frame and the time stand still while the tasks run.
    const int64_t frame = Frame();
    const double now = Now();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // A Tick called from inside a step meets that step's own entry, and resuming a coroutine
        // that is not suspended is undefined.
        if (e.finished || e.running) continue;
        // Anchors are checked every frame, so a task whose object is gone ends even while waiting.
        if (EndIfAnchorGone(e)) continue;
        if (Ready(e, frame, now)) Resume(e);
    }
    if (depth_ == 0) Sweep();
}

void TaskRunner::Sweep() {
    if (!sweepDue_) return;
    sweepDue_ = false;
    for (size_t i = 0; i < entries_.size();) {
        Entry& e = *entries_[i];
        if (e.finished && !e.running) {
            Running().erase(e.id);
            // The handle is copied because erasing frees the entry. The index stays put, as the
            // next entry moves into this slot.
            Task::Handle h = e.handle;
            entries_.erase(entries_.begin() + static_cast<long>(i));
            h.destroy();  // may run destructors of the task's locals: done after it left the list
        } else {
            if (e.finished) sweepDue_ = true;  // still running: the next sweep takes it
            ++i;
        }
    }
}

void TaskRunner::Stop(TaskHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id && !e->finished) Finish(*e);
    }
    if (depth_ == 0) Sweep();
}

void TaskRunner::KillAll() {
    for (auto& e : entries_) Finish(*e);
    if (depth_ == 0) Sweep();
}

bool TaskRunner::IsRunning(TaskHandle handle) const {
    for (const auto& e : entries_)
        if (e->id == handle.id) return !e->finished;
    return false;
}

int TaskRunner::Count() const {
    int n = 0;
    // Finished entries can linger until a sweep, so this may give 0 while Empty() is still false.
    for (const auto& e : entries_) n += e->finished ? 0 : 1;
    return n;
}

}  // namespace platform
