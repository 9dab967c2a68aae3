// The world pose of a transform is cached: every change up the hierarchy must show in the
// descendants read before it.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/World.h"

using namespace platform;

namespace {

// The world pose worked out afresh from the local values, parent by parent.
Matrix4 WorldFromLocals(const Transform& t) {
    // The product applies right to left: a point is scaled first, then rotated, then moved.
    // Another order would let the scale stretch the translation or the rotation swing it.
    const Matrix4 m = glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(Matrix4(1), t.localScale());
    // The parent's matrix goes on the left, so the local step happens first. The recursion ends at
    // a transform without a parent.
    return t.parent() ? WorldFromLocals(*t.parent()) * m : m;
}

// Rotations are multiplied on their own, root first, because the matrix also carries scale and
// cannot be read back directly as a rotation.
Quaternion RotationFromLocals(const Transform& t) {
    return t.parent() ? RotationFromLocals(*t.parent()) * t.localRotation() : t.localRotation();
}

void ExpectFresh(const Transform& t, const std::string& after) {
    const Matrix4 m = WorldFromLocals(t);
    const Vector3 p = t.position(), want = Vector3(m[3]);
    EXPECT_NEAR(glm::distance(p, want), 0.f, 1e-5f) << t.gameObject().name << " after " << after;
    // A quaternion and its negation describe the same turn, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), RotationFromLocals(t))), 1.f, 1e-5f) << t.gameObject().name << " after " << after;
    // Three different non-zero components make a stale rotation or scale show up even when the
    // position itself is right.
    const Vector3 local(0.3f, -0.2f, 0.5f);
    EXPECT_NEAR(glm::distance(t.TransformPoint(local), Vector3(m * Vector4(local, 1))), 0.f, 1e-5f)
        << t.gameObject().name << " after " << after;
}

TEST(Transform, WorldPoseFollowsEveryChangeUpTheHierarchy) {
    World world;
    Transform& root = world.CreateObject("root")->transform();
    Transform& other = world.CreateObject("other")->transform();
    Transform& mid = world.CreateObject("mid", &root)->transform();
    Transform& leaf = world.CreateObject("leaf", &mid)->transform();
    root.SetLocalPosition({1, 2, 3});
    mid.SetLocalPosition({1, 0, 0});
    leaf.SetLocalPosition({0, 1, 0});
    other.SetLocalPosition({-4, 0, 2});

    // The changes build on one another and must stay in this order: the later ones count on the
    // middle already hanging under the other parent, and the last takes it out again.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"moving the root", [&] { root.SetLocalPosition({0, 5, -1}); }},
        {"turning the middle", [&] { mid.SetLocalRotation(Euler({0, 90, 0})); }},
        {"scaling the root", [&] { root.SetLocalScale({2, 2, 2}); }},
        {"rotating the middle in world space", [&] { mid.Rotate({30, 0, 0}, true); }},
        {"placing the middle in world space", [&] { mid.SetPositionAndRotation({2, 2, 2}, Euler({0, 0, 45})); }},
        {"euler angles on the root", [&] { root.SetLocalEulerAngles({10, 20, 30}); }},
        {"moving the middle under another parent", [&] { mid.SetParent(&other); }},
        {"moving the old parent", [&] { root.SetPosition({9, 9, 9}); }},
        {"moving the new parent", [&] { other.SetLocalScale({1, 3, 1}); }},
        {"taking the middle out to the top", [&] { mid.SetParent(nullptr, false); }},
    };
    for (const auto& [what, change] : changes) {
        // Read everything first, so the change has a cached pose to make stale.
        for (Transform* t : {&root, &mid, &leaf}) (void)t->position();
        change();
        for (Transform* t : {&root, &mid, &leaf}) ExpectFresh(*t, what);
    }
}

TEST(Transform, ReparentingKeepsTheWorldPoseWhenAsked) {
    World world;
    Transform& a = world.CreateObject("a")->transform();
    Transform& b = world.CreateObject("b")->transform();
    Transform& c = world.CreateObject("c", &a)->transform();
    a.SetPositionAndRotation({1, 0, 0}, Euler({0, 90, 0}));
    // With this parent's scale of 2, keeping the world position means halving the local one: a
    // child at (2, 0, 0) in the world needs (1, 0, 0) here.
    b.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    const Vector3 before = c.position();
    c.SetParent(&b);
    EXPECT_NEAR(glm::distance(c.position(), before), 0.f, 1e-5f);
    // Passing false keeps the local values instead, so the world position changes and is expected
    // wherever the first parent puts that local point.
    c.SetParent(&a, false);
    EXPECT_NEAR(glm::distance(c.position(), a.TransformPoint(c.localPosition())), 0.f, 1e-5f);
}

}  // namespace
