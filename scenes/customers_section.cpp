// Reading the customer side of the play scene.
#include "scenes/customers_section.h"

#include <map>
#include <set>

#include "cups/CupHolder.h"
#include "customers/CustomerManager.h"
#include "customers/OrderLabels.h"

namespace {

// Starts from the defaults of CustomerLook and passes each current value as the fallback of its
// own read, so a key that is left out keeps its default. Without a "customer" node the defaults
// come back untouched.
CustomerLook ReadLook(const SceneNode& n) {
    CustomerLook look;
    if (!n.exists()) return look;
    look.moveSpeed = n.Float("moveSpeed", look.moveSpeed, 0.1f, 20.f);
    if (n.Has("figures")) {
        SceneNode figures = n.List("figures");
        // The colours are gathered apart and replace the defaults only when there is at least one.
        // An empty list is reported and the default figures stay, so the look is not emptied by
        // bad data.
        std::vector<platform::Color> colors;
        for (size_t i = 0; i < figures.size(); ++i) colors.push_back(figures[i].AsColor({1, 1, 1, 1}));
        if (colors.empty())
            n.Report("figures", "expected at least one figure colour");
        else
            look.figureColors = colors;
    }
    look.happyIcone = n.String("happyIcone", look.happyIcone);
    look.angryIcone = n.String("angryIcone", look.angryIcone);
    look.sadIcone = n.String("sadIcone", look.sadIcone);
    look.normalIcone = n.String("normalIcone", look.normalIcone);
    look.bubbleOffset = n.Vec3("bubbleOffset", look.bubbleOffset);
    look.nameOffset = n.Vec3("nameOffset", look.nameOffset);
    look.handOffset = n.Vec3("handOffset", look.handOffset);
    return look;
}

// Fills the line step by step and returns false when it cannot serve as a queue. The line may be
// half filled by then: the id and the unlocked flag are read before the spots are checked, and the
// caller still stores the line, only closed.
bool ReadLine(const SceneNode& n, LineSetup& line) {
    if (!n.isObject()) {
        n.Report("expected a queue line object");
        return false;
    }
    if (!n.Has("routeID")) n.Report("routeID", "expected the line's id");
    line.routeID = n.Int("routeID", 0);
    line.unlocked = n.Bool("unlocked", false);
    line.showGizmos = n.Bool("showGizmos", false);
    SceneNode spots = n.List("spots");
    for (size_t i = 0; i < spots.size(); ++i) {
        SceneNode s = spots[i];
        if (!s.isObject() || !s.Has("position")) {
            s.Report("expected a spot with a position (and canWait)");
            // A refused spot is left out, so the ones after it move up. Both spot indexes count
            // accepted spots: if the second of three entries is refused, the third becomes index
            // 1.
            continue;
        }
        line.spots.push_back({s.Vec3("position", {0, 0, 0}), s.Bool("canWait", false)});
    }
    const int count = static_cast<int>(line.spots.size());
    // This check must come before the index reads, whose upper bound is count - 2: a single spot
    // would make that bound -1.
    if (count < 2) {
        n.Report("spots", "expected at least two spots: an ordering spot and a take-order spot after it");
        return false;
    }
    if (!n.Has("orderingSpotIndex")) n.Report("orderingSpotIndex", "expected the index of the ordering spot");
    if (!n.Has("takaOrderSpotIndex")) n.Report("takaOrderSpotIndex", "expected the index of the take-order spot");
    // The ordering spot may be at most the last but one, which leaves a spot after it. With four
    // spots it ranges from 0 to 2 (2 if not given) and the take-order spot from 0 to 3 (3 if not
    // given). The ranges alone do not keep the order: 2 and 1 are both in range, yet the check
    // below refuses them.
    line.orderingSpotIndex = n.Int("orderingSpotIndex", count - 2, 0, count - 2);
    line.takaOrderSpotIndex = n.Int("takaOrderSpotIndex", count - 1, 0, count - 1);
    if (line.takaOrderSpotIndex <= line.orderingSpotIndex) {
        n.Report("takaOrderSpotIndex", "expected a take-order spot after the ordering spot (index above " +
                                           std::to_string(line.orderingSpotIndex) + ")");
        return false;
    }
    return true;
}

}  // namespace

// Reports bad data and reads on, so one pass can show several mistakes and the caller gets a setup
// in any case. The lines are read before the signs, because a sign is checked against the ids
// gathered from the lines.
CustomersSetup ReadCustomersSetup(const SceneNode& section) {
    CustomersSetup setup;
    setup.minSpawnIntervalWaitTime = section.Float("minSpawnIntervalWaitTime", 5, 0, 3600);
    setup.maxSpawnIntervalWaitTime = section.Float("maxSpawnIntervalWaitTime", 15, 0, 3600);
    // The check also covers a default that no longer fits: a shortest pause of 20 with no longest
    // given meets the default 15, is reported, and both become 20. The range handed on is
    // therefore never reversed.
    if (setup.maxSpawnIntervalWaitTime < setup.minSpawnIntervalWaitTime) {
        section.Report("maxSpawnIntervalWaitTime", "expected the longest pause to be at least the shortest (" +
                                                       std::to_string(setup.minSpawnIntervalWaitTime) + ")");
        setup.maxSpawnIntervalWaitTime = setup.minSpawnIntervalWaitTime;
    }
    setup.routeOnePrice = section.Float("routeOnePrice", setup.routeOnePrice, 0, 1e9f);
    setup.routeTwoPrice = section.Float("routeTwoPrice", setup.routeTwoPrice, 0, 1e9f);
    setup.look = ReadLook(section["customer"]);

    SceneNode lines = section.List("lines");
    std::map<int32_t, std::string> ids;
    bool anyOpen = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        LineSetup line;
        const bool ok = ReadLine(lines[i], line);
        // A refused line keeps its place (serving holders address lines by index) but stays closed.
        if (!ok) line.unlocked = false;
        // try_emplace keeps the first path stored for an id, so the report on a repeat can say
        // where the id was first given. A repeat is reported but its line still goes into the
        // list, since dropping it would shift the index of every later line.
        if (auto [it, added] = ids.try_emplace(line.routeID, lines[i].path()); !added && ok)
            lines[i].Report("routeID", "expected a line id of its own (" + std::to_string(line.routeID) +
                                           " is already given at " + it->second + ")");
        // Taken after a refused line has been closed, so a faulty line marked as unlocked does not
        // count as the open one.
        anyOpen = anyOpen || line.unlocked;
        setup.lines.push_back(line);
    }
    if (lines.exists() && !anyOpen) section.Report("lines", "expected at least one line open from the start");

    SceneNode exits = section.List("exitPoints");
    for (size_t i = 0; i < exits.size(); ++i) setup.exitPoints.push_back(exits[i].AsVec3({0, 0, 0}));
    if (exits.exists() && setup.exitPoints.empty()) section.Report("exitPoints", "expected at least one exit point");

    SceneNode signs = section.OptionalList("signs");
    std::set<int32_t> signed_;
    for (size_t i = 0; i < signs.size(); ++i) {
        SceneNode s = signs[i];
        // The fallback -1 lies outside the ids allowed below, so a sign without an id is refused
        // by the same check as one with a wrong id.
        const int32_t id = s.Int("routeID", -1);
        if (id != 1 && id != 2) {
            s.Report("routeID", "expected 1 or 2: only those lines are bought through signs");
            continue;
        }
        if (!ids.count(id)) {
            s.Report("routeID", "expected the id of a line in the list");
            continue;
        }
        // insert gives false for an id already in the set, so the first sign of a line stays and
        // later ones are skipped.
        if (!signed_.insert(id).second) {
            s.Report("routeID", "expected one sign per line");
            continue;
        }
        if (!s.Has("position")) s.Report("position", "expected where the sign stands");
        setup.signs.push_back({id, s.Vec3("position", {0, 0, 0})});
    }
    return setup;
}

// Builds the manager from plain values first and links the serving holders afterwards. A holder
// belongs to another section, so it is asked for by name and joined to its line in a callback.
void BuildCustomersSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("customers", true);
    const CustomersSetup setup = ReadCustomersSetup(section);
    CustomerManager* manager = BuildCustomerManager(ctx.world(), setup);
    manager->gameObject().AddComponent<OrderLabelLayout>();  // neighbours' order labels never overlap
    ctx.AddObject("CustomerManager", &manager->gameObject(), section);

    SceneNode lines = section.OptionalList("lines");
    // Entry i and route i belong together because the reader stores a setup for each entry,
    // refused ones included. The second bound keeps the access valid if the manager holds fewer
    // routes than the list has entries.
    for (size_t i = 0; i < lines.size() && i < manager->customerRoutes.size(); ++i) {
        // The callback holds the route weakly, so it does not keep the route alive and does
        // nothing if the route is gone when it runs.
        std::weak_ptr<CustomerRoute> route = manager->customerRoutes[i];
        SceneNode at = lines[i];
        const int32_t index = static_cast<int32_t>(i);
        ctx.UseObject(at, "cupHolder", [route, at, index](platform::GameObject& holder) {
            auto line = route.lock();
            if (!line) return;
            const CupHolder* h = holder.GetComponent<CupHolder>();
            // The holder must point back at the same line. The number compared is the place in the
            // list and not the routeID: the holder of the second entry needs routeIndex 1,
            // whatever id that line has.
            if (!h || h->cupHolderType != CupHolderType::ServingHolder || h->routeIndex != index) {
                at.Report("cupHolder", "expected a serving holder whose routeIndex is " + std::to_string(index) +
                                           " (this line's place in the list)");
                return;
            }
            line->cupHolder = &holder;
            holder.SetActive(line->unlocked);
        });
    }
}
