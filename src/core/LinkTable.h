// A table of calls from one subsystem into others, kept as one replaceable value: the defaults call
// the real managers, tests swap single entries for recorders, and every new run (World) starts
// again from the defaults.
#pragma once
#include "platform/World.h"

template <class Links, Links (*Defaults)()>
Links& LinkTable() {
    static Links table = Defaults();
    static const bool resetEachRun =
        (platform::World::AddRunResetHook([] { LinkTable<Links, Defaults>() = Defaults(); }), true);
    (void)resetEachRun;
    return table;
}
