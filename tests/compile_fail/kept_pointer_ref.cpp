// A handle made from a pointer kept in a variable: the pointer may have outlived its object, and
// reading it to find out would be reading freed memory.
#include "platform/Object.h"

namespace {
struct Thing : platform::Object {};
}  // namespace

int main() {
    Thing thing;
    Thing* kept = &thing;
#ifdef MISTAKE
    platform::Ref<Thing> handle(kept);
#else
    platform::Ref<Thing> handle(*kept);
#endif
    platform::Ref<platform::Object> fresh(&thing);  // the address of a live object is fine
    return handle && fresh ? 0 : 1;
}
