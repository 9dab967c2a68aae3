// Physics: ray casts and layer masks, box sweeps, triggers, resting bodies, determinism.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Physics.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepSeconds;

namespace {

GameObject* MakeBox(World& w, const std::string& name, Vector3 pos, Vector3 size, int layer = 0) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

GameObject* MakeBall(World& w, const std::string& name, Vector3 pos, float radius, int layer = 0) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    go->AddComponent<SphereCollider>()->radius = radius;
    go->AddComponent<Rigidbody>();
    return go;
}

struct TriggerLog : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name); }
};

}  // namespace

TEST(PhysicsRaycast, NearestHitOnTheMaskedLayers) {
    World w;
    MakeBox(w, "near", {0, 0, 5}, {1, 1, 1}, 8);
    MakeBox(w, "far", {0, 0, 10}, {1, 1, 1}, 9);
    MakeBox(w, "floor", {0, -2, 0}, {20, 1, 20}, 0);
    auto& physics = w.system<Physics>();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        int mask;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {kAllLayers, kInfinity, "near", 4.5f},
        {LayerMask(9), kInfinity, "far", 9.5f},
        {LayerMask(8) | LayerMask(9), kInfinity, "near", 4.5f},
        {LayerMask(10), kInfinity, nullptr, 0},
        {LayerMask(0), kInfinity, nullptr, 0},  // the floor is below the ray
        {kAllLayers, 4.f, nullptr, 0},          // too short to reach
        {LayerMask(9), 9.6f, "far", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " max " << c.maxDistance);
        RaycastHit hit;
        const bool got = physics.Raycast(ray, c.maxDistance, c.mask, hit);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    }
    // Every hit along the ray, nearest first (Bullet reports them unsorted).
    auto all = physics.RaycastAll(ray, kInfinity, kAllLayers);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "near");
    EXPECT_EQ(all[1].gameObject()->name, "far");
}

TEST(PhysicsRaycast, FollowsActivityMovesAndDestruction) {
    World w;
    GameObject* a = MakeBox(w, "a", {0, 0, 5}, {1, 1, 1});
    GameObject* b = MakeBox(w, "b", {0, 0, 10}, {1, 1, 1});
    auto& physics = w.system<Physics>();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    auto nearest = [&]() -> std::string {
        return physics.Raycast(ray, kInfinity, kAllLayers, hit) ? hit.gameObject()->name : "none";
    };
    EXPECT_EQ(nearest(), "a");
    a->SetActive(false);  // an inactive object leaves the physics world at once
    EXPECT_EQ(nearest(), "b");
    a->SetActive(true);
    EXPECT_EQ(nearest(), "a");
    a->transform().SetPosition({3, 0, 5});  // moved in this frame: queries see it
    EXPECT_EQ(nearest(), "b");
    b->SetLayer(4);
    EXPECT_FALSE(physics.Raycast(ray, kInfinity, ~LayerMask(4), hit));
    w.Destroy(b);
    w.Step(0.02f);
    EXPECT_EQ(nearest(), "none");
    EXPECT_EQ(physics.colliderCount(), 1);
}

TEST(PhysicsBoxCast, FindsTheHoldersUnderTheBox) {
    World w;
    const int holderLayer = 10;
    MakeBox(w, "left", {-2, 0, 0}, {1, 0.2f, 1}, holderLayer);
    MakeBox(w, "middle", {0, 0, 0}, {1, 0.2f, 1}, holderLayer);
    MakeBox(w, "right", {2, 0, 0}, {1, 0.2f, 1}, holderLayer);
    MakeBox(w, "below", {0, -3, 0}, {1, 0.2f, 1}, holderLayer);
    MakeBox(w, "counter", {0, -1, 0}, {10, 0.2f, 10}, 0);  // another layer: not in the mask
    auto& physics = w.system<Physics>();
    const Vector3 cup{0, 2, 0};
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> n;
        for (auto& h : hits) n.push_back(h.gameObject()->name);
        return n;
    };
    auto hits = physics.BoxCastAll(cup, Vector3(0.5f), {0, -1, 0}, Quaternion(1, 0, 0, 0), kInfinity,
                                   LayerMask(holderLayer), 5);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"middle", "below"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 2 - 0.5f - 0.1f, 0.05f);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    // At most N hits: the nearest.
    EXPECT_EQ(names(physics.BoxCastAll(cup, Vector3(0.5f), {0, -1, 0}, Quaternion(1, 0, 0, 0), kInfinity,
                                       LayerMask(holderLayer), 1)),
              std::vector<std::string>{"middle"});
    // A slanted sweep from above the right holder finds it; a box already touching a holder at
    // its start reports it at distance 0.
    EXPECT_EQ(names(physics.BoxCastAll({2, 2, 0}, Vector3(0.3f), {0, -1, 0}, Quaternion(1, 0, 0, 0), 5,
                                       LayerMask(holderLayer), 5)),
              std::vector<std::string>{"right"});
    auto start = physics.BoxCastAll({-2, 0.3f, 0}, Vector3(0.5f), {0, 1, 0}, Quaternion(1, 0, 0, 0), 1,
                                    LayerMask(holderLayer), 5);
    ASSERT_EQ(names(start), std::vector<std::string>{"left"});
    EXPECT_EQ(start[0].distance, 0);
}

TEST(PhysicsTrigger, EnterAndLeaveReachBothObjects) {
    World w;
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<TriggerLog>();
    GameObject* cup = MakeBox(w, "cup", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, 7);
    cup->AddComponent<Rigidbody>()->isKinematic = true;
    auto* cupLog = cup->AddComponent<TriggerLog>();

    w.Step(0.02f);
    EXPECT_TRUE(zoneLog->events.empty());
    cup->transform().SetPosition({0.5f, 0, 0});
    w.Step(0.02f);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter cup"});
    EXPECT_EQ(cupLog->events, std::vector<std::string>{"enter zone"});
    StepSeconds(w, 0.2, 0.02f);  // staying inside reports nothing more
    EXPECT_EQ(zoneLog->events.size(), 1u);
    cup->transform().SetPosition({5, 0, 0});
    w.Step(0.02f);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter cup", "exit cup"}));
    EXPECT_EQ(cupLog->events, (std::vector<std::string>{"enter zone", "exit zone"}));

    // A body that is switched off inside the volume leaves it (the zone is told at once).
    cup->transform().SetPosition({0, 0, 0});
    w.Step(0.02f);
    cup->SetActive(false);
    EXPECT_EQ(zoneLog->events.back(), "exit cup");
    EXPECT_EQ(zoneLog->events.size(), 4u);
    w.Step(0.02f);
    EXPECT_EQ(zoneLog->events.size(), 4u);

    // A zone destroyed around a body tells the body.
    cup->SetActive(true);
    w.Step(0.02f);
    EXPECT_EQ(cupLog->events.back(), "enter zone");
    w.DestroyImmediate(zone);
    EXPECT_EQ(cupLog->events.back(), "exit zone");
    w.Step(0.02f);
    EXPECT_EQ(cupLog->events.size(), 5u);  // enter, exit, enter, (switched off: nothing), enter, exit
}

// Objects that nothing moves keep their contacts from step to step; whatever the game does to one
// of them after a long still spell is seen. The zone is turned by 45 degrees, so that the corners
// of its bounds where the cup and the tray wait lie outside it: each pair stays known to the broad
// phase through every move below, and only a new test of the pair can tell it has changed.
TEST(PhysicsTrigger, StillCollidersMovedOrResizedByTheGameAreSeen) {
    World w;
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {1, 1, 1});
    zone->transform().SetRotation(Euler({0, 45, 0}));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    const Vector3 corner{0.6f, 0, 0.6f}, inside{0.2f, 0, 0.2f};
    GameObject* cup = MakeBox(w, "cup", corner, {0.1f, 0.1f, 0.1f});
    GameObject* tray = MakeBox(w, "tray", -corner, {0.1f, 0.1f, 0.1f});
    tray->AddComponent<Rigidbody>()->isKinematic = true;
    auto* cupBox = cup->GetComponent<BoxCollider>();
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* event;
    } cases[] = {
        {"static collider moved in", [&] { cup->transform().SetPosition(inside); }, "enter cup"},
        {"static collider moved out", [&] { cup->transform().SetPosition(corner); }, "exit cup"},
        {"kinematic body moved in", [&] { tray->transform().SetPosition(-inside); }, "enter tray"},
        {"kinematic body moved out", [&] { tray->transform().SetPosition(-corner); }, "exit tray"},
        {"trigger moved onto a collider", [&] { zone->transform().SetPosition({0.3f, 0, 0.3f}); }, "enter cup"},
        {"trigger moved away", [&] { zone->transform().SetPosition({0, 0, 0}); }, "exit cup"},
        {"collider grown", [&] { cupBox->size = Vector3(0.6f); }, "enter cup"},
        {"collider shrunk", [&] { cupBox->size = Vector3(0.1f); }, "exit cup"},
        {"collider scaled up", [&] { cup->transform().SetLocalScale(Vector3(6)); }, "enter cup"},
        {"collider scaled down", [&] { cup->transform().SetLocalScale(Vector3(1)); }, "exit cup"},
    };
    StepSeconds(w, 1.0, 0.02f);
    ASSERT_TRUE(log->events.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->events.clear();
        c.change();
        StepSeconds(w, 1.0, 0.02f);
        EXPECT_EQ(log->events, std::vector<std::string>{c.event});
    }
}

TEST(PhysicsTrigger, FallingBodyPassesThrough) {
    World w;
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {2, 0.5f, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    GameObject* ball = MakeBall(w, "ball", {0, 1, 0}, 0.1f);
    StepSeconds(w, 1.0, 0.02f);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter ball", "exit ball"}));
    EXPECT_LT(ball->transform().position().y, -1.f);  // a trigger holds nothing up
}

TEST(PhysicsBodies, DroppedBodiesComeToRestOnTheFloor) {
    struct Case {
        const char* shape;
        float restY;
        bool frozen;  // slides to a stop instead of rolling, and never turns
    } cases[] = {{"sphere", 0.25f, false}, {"box", 0.2f, false}, {"sphere", 0.25f, true}, {"deck", 0.035f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + (c.frozen ? ", frozen" : ""));
        World w;
        MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* body = w.CreateObject("body");
        body->transform().SetPosition({0, 3, 0});
        const std::string shape = c.shape;
        if (shape == "sphere")
            body->AddComponent<SphereCollider>()->radius = 0.25f;
        else
            body->AddComponent<BoxCollider>()->size = shape == "deck" ? Vector3(0.32f, 0.07f, 0.16f) : Vector3(0.4f);
        auto* rb = body->AddComponent<Rigidbody>();
        rb->freezeRotation = c.frozen;
        rb->AddForce({1, 0, 0}, ForceMode::Impulse);  // lands rolling or sliding
        if (shape == "deck") {  // a light bundle of notes that lands tumbling, and lies flat at last
            rb->mass = 0.1f;
            rb->SetAngularVelocity({6, 2, 4});
        }
        if (c.frozen) rb->SetAngularVelocity({0, 0, -8});  // asked to spin: it still does not turn
        StepSeconds(w, 6, 1.f / 60.f);
        EXPECT_NEAR(body->transform().position().y, c.restY, 0.03f);
        EXPECT_LT(glm::length(rb->velocity()), 0.05f);
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_LT(std::fabs(body->transform().position().x), 5.f);  // rolling or sliding friction stopped it
        if (c.frozen) {
            EXPECT_EQ(body->transform().rotation(), Quaternion(1, 0, 0, 0));
            EXPECT_EQ(rb->angularVelocity(), Vector3(0));
        }
    }
}

TEST(PhysicsBodies, WhatRestsOnABodyThatLeavesFallsIntoTheGap) {
    for (const char* how : {"destroyed", "deactivated"}) {
        SCOPED_TRACE(how);
        World w;
        MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* under = MakeBall(w, "under", {0, 0.1f, 0}, 0.1f);
        GameObject* over = MakeBall(w, "over", {0, 0.3f, 0}, 0.1f);
        for (GameObject* b : {under, over}) b->GetComponent<Rigidbody>()->freezeRotation = true;  // a stack that stands
        StepSeconds(w, 4, 1.f / 60.f);
        ASSERT_TRUE(over->GetComponent<Rigidbody>()->IsSleeping());
        ASSERT_NEAR(over->transform().position().y, 0.3f, 0.02f);
        if (std::string(how) == "destroyed")
            w.Destroy(under);
        else
            under->SetActive(false);
        StepSeconds(w, 1, 1.f / 60.f);
        EXPECT_NEAR(over->transform().position().y, 0.1f, 0.02f) << "it fell onto the floor";
    }
}

TEST(PhysicsBodies, ImpulseKinematicAndTeleport) {
    World w;
    GameObject* go = MakeBall(w, "ball", {0, 0, 0}, 0.1f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 2;
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5);
    StepSeconds(w, 1, 0.02f);
    EXPECT_NEAR(go->transform().position().x, 2, 0.05f);
    // Kinematic: forces do nothing, the transform rules.
    rb->isKinematic = true;
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    go->transform().SetPosition({0, 5, 0});
    StepSeconds(w, 0.5, 0.02f);
    EXPECT_EQ(go->transform().position(), Vector3(0, 5, 0));
    // Dynamic again: it falls from where it was put, at rest (no velocity from the teleport).
    rb->isKinematic = false;
    rb->useGravity = true;
    StepSeconds(w, 0.5, 0.02f);
    EXPECT_LT(go->transform().position().y, 4.f);
    EXPECT_NEAR(go->transform().position().x, 0, 1e-3);
}

TEST(PhysicsBodies, ChildCollidersMoveWithTheirBody) {
    World w;
    MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* deck = w.CreateObject("deck");
    deck->transform().SetPosition({0, 2, 0});
    auto* rb = deck->AddComponent<Rigidbody>();
    GameObject* mesh = w.CreateObject("mesh", &deck->transform());
    mesh->transform().SetLocalPosition({0, 0.5f, 0});
    mesh->AddComponent<BoxCollider>()->size = {0.4f, 0.1f, 0.2f};
    StepSeconds(w, 4, 0.02f);
    // The body rests on its child's box: the child's bottom on the floor.
    EXPECT_NEAR(mesh->transform().position().y, 0.05f, 0.02f);
    EXPECT_NEAR(deck->transform().position().y, -0.45f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(w.system<Physics>().Raycast({{0, 3, 0}, {0, -1, 0}}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), mesh);
    EXPECT_EQ(hit.rigidbody(), rb);
}

// A shape follows what it is made from, also once its body sleeps: its own settings, its object's
// scale or a parent's, and where a child collider sits on its body.
TEST(PhysicsBodies, ShapesFollowScaleSettingsAndChildPoses) {
    struct Case {
        const char* name;
        bool sphere;
        bool onChild;                                // the collider on a child of the body
        std::function<void(GameObject& parent, GameObject& body, GameObject& part)> change;
        float restY;                                 // of the body, after the change
    } cases[] = {
        {"sphere scaled", true, false, [](GameObject&, GameObject& b, GameObject&) { b.transform().SetLocalScale(Vector3(0.5f)); }, 0.125f},
        {"box scaled", false, false, [](GameObject&, GameObject& b, GameObject&) { b.transform().SetLocalScale(Vector3(2)); }, 0.4f},
        {"parent scaled", true, false, [](GameObject& p, GameObject&, GameObject&) { p.transform().SetLocalScale(Vector3(2)); }, 0.5f},
        {"radius set", true, false, [](GameObject&, GameObject& b, GameObject&) { b.GetComponent<SphereCollider>()->radius = 0.1f; }, 0.1f},
        {"box size set", false, false, [](GameObject&, GameObject& b, GameObject&) { b.GetComponent<BoxCollider>()->size = Vector3(1); }, 0.5f},
        {"child moved", false, true, [](GameObject&, GameObject&, GameObject& c) { c.transform().SetLocalPosition({0, 1, 0}); }, -0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* parent = w.CreateObject("parent");
        GameObject* body = w.CreateObject("body", &parent->transform());
        body->transform().SetPosition({0, 1, 0});
        GameObject* part = body;
        if (c.onChild) {
            part = w.CreateObject("part", &body->transform());
            part->transform().SetLocalPosition({0, 0.5f, 0});
        }
        if (c.sphere)
            part->AddComponent<SphereCollider>()->radius = 0.25f;
        else
            part->AddComponent<BoxCollider>()->size = Vector3(0.4f);
        auto* rb = body->AddComponent<Rigidbody>();
        StepSeconds(w, 3, 0.02f);
        ASSERT_TRUE(rb->IsSleeping());
        c.change(*parent, *body, *part);
        StepSeconds(w, 3, 0.02f);
        EXPECT_NEAR(body->transform().position().y, c.restY, 0.03f);
    }
}

// A static collider grown by its object's scale: queries meet its new faces.
TEST(PhysicsRaycast, FollowsAStaticColliderScale) {
    World w;
    GameObject* box = MakeBox(w, "box", {0, 0, 5}, {1, 1, 1});
    box->GetComponent<BoxCollider>()->center = {0, 0, 0.5f};
    auto& physics = w.system<Physics>();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3);
    box->transform().SetLocalScale(Vector3(2));  // the centre moves out with the scale
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3);
    box->transform().SetLocalScale(Vector3(4));
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3);
    box->GetComponent<BoxCollider>()->center = Vector3(0);
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3);
}

// Settings are public fields, read at every step: whatever is set on objects that have stood still
// for a long time is in the physics world after the next step (the queries here do not sync).
TEST(PhysicsRaycast, SettingsOfStillObjectsAreSeenAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject& capsule, GameObject& body)> change;
        Vector3 from;    // a ray from here towards the origin
        float distance;  // where it meets something after the change; < 0: it misses
    } cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, {0, 5, 0}, 4},
        {"layer", [](GameObject& c, GameObject&) { c.SetLayer(3); }, {0, 5, 0}, -1},
        {"trigger", [](GameObject& c, GameObject&) { c.GetComponent<CapsuleCollider>()->isTrigger = true; }, {0, 5, 0}, -1},
        {"centre", [](GameObject& c, GameObject&) { c.GetComponent<CapsuleCollider>()->center = {0, 0.5f, 0}; }, {0, 5, 0}, 3.5f},
        {"height", [](GameObject& c, GameObject&) { c.GetComponent<CapsuleCollider>()->height = 4; }, {0, 5, 0}, 3},
        {"radius", [](GameObject& c, GameObject&) { c.GetComponent<CapsuleCollider>()->radius = 0.25f; }, {5, 0, 0}, 4.75f},
        // The body's box on a child, from under the capsule to over it.
        {"body's child moved", [](GameObject&, GameObject& b) { b.transform().GetChild(0)->SetLocalPosition({0, 4, 0}); }, {0, 5, 0}, 3.9f},
        {"body's box grown", [](GameObject&, GameObject& b) { b.transform().GetChild(0)->gameObject().GetComponent<BoxCollider>()->size = {0.2f, 8.2f, 0.2f}; }, {0, 5, 0}, 3.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& physics = w.system<Physics>();
        physics.autoSyncTransforms = false;
        physics.queriesHitTriggers = false;
        // A static capsule (2 high, 0.5 round) at the origin, and under it a kinematic body whose
        // box sits on a child.
        GameObject* capsule = w.CreateObject("capsule");
        capsule->AddComponent<CapsuleCollider>();
        GameObject* body = w.CreateObject("body");
        body->transform().SetPosition({0, -3, 0});
        GameObject* part = w.CreateObject("part", &body->transform());
        part->AddComponent<BoxCollider>()->size = Vector3(0.2f);
        body->AddComponent<Rigidbody>()->isKinematic = true;
        StepSeconds(w, 1, 0.02f);
        c.change(*capsule, *body);
        w.Step(0.02f);
        RaycastHit hit;
        const bool met = physics.Raycast({c.from, -c.from}, 4.9f, LayerMask(0), hit);
        EXPECT_EQ(met, c.distance >= 0);
        if (met && c.distance >= 0) {
            EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        }
    }
}

TEST(PhysicsBodies, HitsNameThePartOfABodyTheyMet) {
    World w;
    GameObject* body = w.CreateObject("body");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    const char* names[] = {"left", "middle", "right"};
    for (int i = 0; i < 3; ++i) {
        GameObject* part = w.CreateObject(names[i], &body->transform());
        part->transform().SetLocalPosition({-1.f + i, 0, 0});
        part->AddComponent<SphereCollider>()->radius = 0.3f;
    }
    auto& physics = w.system<Physics>();
    for (int i = 0; i < 3; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({{-1.f + i, 0, -5}, {0, 0, 1}}, kInfinity, kAllLayers, hit));
        EXPECT_EQ(hit.gameObject()->name, names[i]);
        EXPECT_NEAR(hit.distance, 4.7f, 1e-3);
    }
    auto sweep = physics.BoxCastAll({1, 2, 0}, Vector3(0.1f), {0, -1, 0}, Quaternion(1, 0, 0, 0), 5, kAllLayers);
    ASSERT_EQ(sweep.size(), 1u);
    EXPECT_EQ(sweep[0].gameObject()->name, "right");
}

// Forty small heavy balls poured into an open box, as a machine's hopper fills: they stay inside,
// heap up instead of sinking into each other, and the heap goes to sleep once the pour is over,
// whether the balls roll (against rolling friction) or, frozen, only slide and never turn.
// (Under the heap's weight a ball gives a few millimetres, never half its radius.)
TEST(PhysicsBodies, PouredBallsHeapUpInABasinAndSleep) {
    constexpr float r = 0.022f, inner = 0.2f, t = 0.02f, give = 0.5f * r;
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "rolling");
        World w;
        MakeBox(w, "floor", {0, -t / 2, 0}, {inner + 2 * t, t, inner + 2 * t});
        for (float side : {-1.f, 1.f}) {
            MakeBox(w, "wall", {side * (inner + t) / 2, 0.2f, 0}, {t, 0.4f, inner + 2 * t});
            MakeBox(w, "wall", {0, 0.2f, side * (inner + t) / 2}, {inner, 0.4f, t});
        }
        std::vector<GameObject*> balls;
        for (int i = 0; i < 40; ++i) {
            GameObject* b = MakeBall(w, "piece", {0, 0.35f, 0}, r);
            auto* rb = b->GetComponent<Rigidbody>();
            rb->mass = 8;
            rb->drag = 0.1f;
            rb->freezeRotation = frozen;
            const float a = 2.4f * static_cast<float>(i);  // a push in a new direction each time
            rb->AddForce({std::cos(a) * 4, 0, std::sin(a) * 4}, ForceMode::Impulse);
            balls.push_back(b);
            StepSeconds(w, 0.1, 0.02f);
        }
        StepSeconds(w, 3, 0.02f);
        float top = 0;
        for (size_t i = 0; i < balls.size(); ++i) {
            const Vector3 p = balls[i]->transform().position();
            SCOPED_TRACE(i);
            EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), inner / 2 - r + give);
            EXPECT_GT(p.y, r - give);
            EXPECT_TRUE(balls[i]->GetComponent<Rigidbody>()->IsSleeping());
            if (frozen) {
                EXPECT_EQ(balls[i]->transform().rotation(), Quaternion(1, 0, 0, 0));
            }
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(glm::distance(p, balls[j]->transform().position()), 2 * r - give) << "with " << j;
            top = std::max(top, p.y);
        }
        EXPECT_GT(top, 3 * r);  // more than one layer: the balls stand on each other
    }
}

TEST(PhysicsBodies, SameSceneSameResult) {
    auto run = [] {
        World w;
        MakeBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<GameObject*> balls;
        for (int i = 0; i < 20; ++i)
            balls.push_back(MakeBall(w, "b", {0.05f * i, 1 + 0.3f * i, 0.02f * i}, 0.1f));
        StepSeconds(w, 2, 0.02f);
        std::vector<Vector3> out;
        for (auto* b : balls) out.push_back(b->transform().position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST(PhysicsLayers, IgnoredLayerPairsNeitherCollideNorTrigger) {
    const int ball = 8, floor = 9, other = 10;
    const struct {
        const char* name;
        int ignoreA, ignoreB;  // -1: nothing ignored
        bool restsOnFloor;
    } cases[] = {
        {"nothing ignored", -1, -1, true},
        {"ball and floor ignored", ball, floor, false},
        {"the other way round", floor, ball, false},
        {"another pair ignored", ball, other, true},
    };
    for (const auto& c : cases) {
        World w;
        auto& physics = w.system<Physics>();
        if (c.ignoreA >= 0) physics.IgnoreLayerCollision(c.ignoreA, c.ignoreB);
        EXPECT_EQ(physics.GetIgnoreLayerCollision(ball, floor), !c.restsOnFloor) << c.name;
        EXPECT_EQ(physics.GetIgnoreLayerCollision(floor, ball), !c.restsOnFloor) << c.name;
        MakeBox(w, "floor", {0, -0.5f, 0}, {10, 1, 10}, floor);
        GameObject* zone = MakeBox(w, "zone", {0, 2, 0}, {2, 0.5f, 2}, floor);
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* log = zone->AddComponent<TriggerLog>();
        GameObject* b = MakeBall(w, "ball", {0, 3, 0}, 0.2f, ball);
        StepSeconds(w, 1.5, 0.02f);
        EXPECT_EQ(b->transform().position().y > 0, c.restsOnFloor) << c.name;
        EXPECT_EQ(log->events.size(), c.restsOnFloor ? 2u : 0u) << c.name;
    }
    // Colliding again once the pair is no longer ignored.
    World w;
    auto& physics = w.system<Physics>();
    physics.IgnoreLayerCollision(ball, floor);
    MakeBox(w, "floor", {0, -0.5f, 0}, {10, 1, 10}, floor);
    GameObject* b = MakeBall(w, "ball", {0, 1, 0}, 0.2f, ball);
    physics.IgnoreLayerCollision(ball, floor, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(ball, floor));
    StepSeconds(w, 1.5, 0.02f);
    EXPECT_GT(b->transform().position().y, 0);
}

TEST(PhysicsLayers, ACosmeticLayerOnlyShowsAndIsLeftOutWhereNothingDraws) {
    const int looks = 20;
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        World w;
        w.SetDrawn(drawn);
        auto& physics = w.system<Physics>();
        physics.SetCosmeticLayer(looks);
        EXPECT_TRUE(physics.IsCosmeticLayer(looks));
        MakeBox(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
        GameObject* zone = MakeBox(w, "zone", {0, 2, 0}, {2, 0.5f, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* log = zone->AddComponent<TriggerLog>();
        // A ball of play rests on the floor right under the one that only shows.
        GameObject* player = MakeBall(w, "player", {0, 0.2f, 0}, 0.2f);
        GameObject* look = MakeBall(w, "look", {0, 3, 0}, 0.2f, looks);
        StepSeconds(w, 2, 0.02f);

        // It falls through the trigger unheard and through the ball of play, which it does not push,
        // onto the floor; where nothing draws it stays where it was put.
        EXPECT_NEAR(look->transform().position().y, drawn ? 0.2f : 3.f, 0.02f);
        EXPECT_TRUE(log->events.empty());
        EXPECT_NEAR(player->transform().position().x, 0, 1e-4f);
        EXPECT_NEAR(player->transform().position().y, 0.2f, 0.02f);
        // No query sees it.
        RaycastHit hit;
        EXPECT_FALSE(physics.Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, kInfinity, LayerMask(looks), hit));
        for (Collider* c : physics.OverlapBox(look->transform().position(), Vector3(0.3f), Quaternion(1, 0, 0, 0), kAllLayers))
            EXPECT_NE(&c->gameObject(), look);

        // Moved to a layer of play, it takes part (and falls) in either world.
        look->SetLayer(0);
        look->transform().SetPosition({3, 3, 0});
        StepSeconds(w, 2, 0.02f);
        EXPECT_NEAR(look->transform().position().y, 0.2f, 0.02f);
    }

    // A world that starts being drawn brings its cosmetic bodies in.
    World w;
    w.SetDrawn(false);
    w.system<Physics>().SetCosmeticLayer(looks);
    MakeBox(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* look = MakeBall(w, "look", {0, 3, 0}, 0.2f, looks);
    look->GetComponent<Rigidbody>()->AddForce({0, 0, 1}, ForceMode::Force);  // let go of, not kept
    StepSeconds(w, 1, 0.02f);
    EXPECT_EQ(look->transform().position(), Vector3(0, 3, 0));
    w.SetDrawn(true);
    StepSeconds(w, 2, 0.02f);
    EXPECT_NEAR(look->transform().position().y, 0.2f, 0.02f);
    EXPECT_NEAR(look->transform().position().z, 0, 1e-3f);
}

TEST(PhysicsOverlap, FindsTheCollidersInsideABoxOnTheMaskedLayers) {
    World w;
    const int cups = 7;
    MakeBox(w, "cup", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, cups);
    MakeBox(w, "far cup", {3, 0, 0}, {0.4f, 0.4f, 0.4f}, cups);
    MakeBox(w, "side cup", {1.05f, 0, 0}, {0.4f, 0.4f, 0.4f}, cups);
    MakeBox(w, "counter", {0, -0.5f, 0}, {10, 0.2f, 10}, 0);
    GameObject* zone = MakeBox(w, "zone", {0, 0, 0}, {1, 1, 1}, cups);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* hidden = MakeBox(w, "hidden cup", {0.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, cups);
    hidden->SetActive(false);
    auto& physics = w.system<Physics>();
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->gameObject().name);
        return n;
    };
    const Quaternion none(1, 0, 0, 0);
    const Vector3 bin(0.8f, 0.8f, 0.8f);  // half extents
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, bin, none, LayerMask(cups))),
              (std::vector<std::string>{"cup", "zone"}));
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, bin, none, LayerMask(cups) | LayerMask(0))),
              (std::vector<std::string>{"cup", "counter", "zone"}));
    // Turned by 45 degrees about y, the box reaches past its own side to the side cup.
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, bin, Euler({0, 45, 0}), LayerMask(cups))),
              (std::vector<std::string>{"cup", "side cup", "zone"}));
    physics.queriesHitTriggers = false;
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, bin, none, LayerMask(cups))), std::vector<std::string>{"cup"});
    // A cup moved in this frame is found where it is now.
    w.FindObject("far cup")->transform().SetPosition({0, 0.3f, 0});
    EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, bin, none, LayerMask(cups))),
              (std::vector<std::string>{"cup", "far cup"}));
    EXPECT_TRUE(physics.OverlapBox({0, 0, 0}, bin, none, LayerMask(12)).empty());
}
