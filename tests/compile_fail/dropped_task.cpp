// A coroutine called for its task and never started would silently do nothing.
#include "platform/Task.h"

namespace {
platform::Task Blink() { co_return; }
}  // namespace

int main() {
    platform::TaskRunner runner;
#ifdef MISTAKE
    Blink();
#else
    runner.Start(Blink());
#endif
}
