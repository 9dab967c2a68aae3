// The procedural primitives as the renderer culls them: every triangle wound the same way about its
// normal, the closed ones without a hole (so only their outside is ever seen), the indexed form
// the same triangles with shared corners; the view test of a box and the coarser levels of detail.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/sdl/GlMesh.h"

using namespace platform;
using platform::sdl::Primitive;

namespace {

struct Named {
    const char* name;
    Primitive primitive;
};
const Named kPrimitives[] = {{"box", Primitive::Box},         {"plane", Primitive::Plane},
                             {"quad", Primitive::Quad},       {"cylinder", Primitive::Cylinder},
                             {"cone", Primitive::Cone},       {"sphere", Primitive::Sphere},
                             {"capsule", Primitive::Capsule}, {"torus", Primitive::Torus},
                             {"ring", Primitive::Ring},       {"tumbler", Primitive::Tumbler},
                             {"dome", Primitive::Dome},       {"rounded box", Primitive::RoundedBox}};

float Area(const Vector3& a, const Vector3& b, const Vector3& c) { return glm::length(glm::cross(b - a, c - a)); }

// A position rounded so that the seam's two computations of one corner meet.
std::tuple<long, long, long> Key(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

}  // namespace

TEST(Primitives, EveryTriangleWindsCounterClockwiseAboutItsNormal) {
    for (const Named& n : kPrimitives) {
        const auto v = sdl::BuildPrimitive(n.primitive);
        ASSERT_EQ(v.size() % 3, 0u) << n.name;
        int checked = 0;
        for (size_t i = 0; i < v.size(); i += 3) {
            const Vector3 &a = v[i].position, &b = v[i + 1].position, &c = v[i + 2].position;
            if (Area(a, b, c) < 1e-7f) continue;  // the collapsed corners at a pole
            const Vector3 normal = v[i].normal + v[i + 1].normal + v[i + 2].normal;
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0.f) << n.name << ", triangle " << i / 3;
            ++checked;
        }
        EXPECT_GT(checked, 0) << n.name;
    }
}

TEST(Primitives, ClosedOnesHaveEveryEdgeMetByANeighbourGoingTheOtherWay) {
    for (const Named& n : kPrimitives) {
        const auto v = sdl::BuildPrimitive(n.primitive);
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (size_t i = 0; i < v.size(); i += 3) {
            if (Area(v[i].position, v[i + 1].position, v[i + 2].position) < 1e-7f) continue;
            for (int k = 0; k < 3; ++k) {
                const auto from = Key(v[i + k].position), to = Key(v[i + (k + 1) % 3].position);
                ++edges[{from, to}];
                --edges[{to, from}];
            }
        }
        bool watertight = true;
        for (const auto& [edge, balance] : edges) watertight = watertight && balance == 0;
        EXPECT_EQ(watertight, sdl::IsClosed(n.primitive)) << n.name;
    }
}

TEST(Primitives, IndexingKeepsTheTrianglesAndSharesTheirCorners) {
    for (const Named& n : kPrimitives) {
        const auto triangles = sdl::BuildPrimitive(n.primitive);
        const sdl::IndexedMesh mesh = sdl::IndexVertices(triangles);
        ASSERT_EQ(mesh.indices.size(), triangles.size()) << n.name;
        for (size_t i = 0; i < triangles.size(); ++i) {
            ASSERT_LT(mesh.indices[i], mesh.vertices.size()) << n.name;
            const sdl::Vertex& v = mesh.vertices[mesh.indices[i]];
            EXPECT_TRUE(v.position == triangles[i].position && v.normal == triangles[i].normal &&
                        v.uv == triangles[i].uv)
                << n.name << ", corner " << i;
        }
        EXPECT_LE(mesh.vertices.size() * 3, triangles.size() * 2) << n.name << ": corners are shared";
    }
    EXPECT_EQ(sdl::IndexVertices(sdl::BuildPrimitive(Primitive::Box)).vertices.size(), 24u)  // 4 per face
        << "corners with different normals stay apart";
}

// The view's test of a mesh's box: out only when all of it lies beyond one side of the view.
TEST(Primitives, ABoxIsOutsideTheViewOnlyWhenWhollyBeyondOneOfItsSides) {
    const Matrix4 viewProj = glm::perspective(glm::radians(60.f), 0.5625f, 0.3f, 100.f) *
                             glm::lookAt(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0));
    const sdl::Bounds unit = sdl::BoundsOf(sdl::BuildPrimitive(Primitive::Box));
    EXPECT_TRUE(unit.min == Vector3(-0.5f) && unit.max == Vector3(0.5f));
    struct Case {
        const char* name;
        Vector3 at;
        float size;
        bool outside;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, -5}, 1, false},
        {"across the left edge", {-1.6f, 0, -5}, 1, false},
        {"beyond the left edge", {-2.5f, 0, -5}, 1, true},
        {"beyond the right edge", {2.5f, 0, -5}, 1, true},
        {"above", {0, 4, -5}, 1, true},
        {"below", {0, -4, -5}, 1, true},
        {"behind the camera", {0, 0, 3}, 1, true},
        {"across the near plane", {0, 0, -0.2f}, 0.5f, false},
        {"past the far plane", {0, 0, -120}, 1, true},
        {"around the camera", {0, 0, 0}, 20, false},
    };
    for (const Case& c : cases) {
        const Matrix4 model = glm::scale(glm::translate(Matrix4(1), c.at), Vector3(c.size));
        EXPECT_EQ(sdl::OutsideView(viewProj * model, unit), c.outside) << c.name;
    }
}

// The coarser levels of a round primitive: fewer triangles, inside the finest one's box (which the
// view's test uses for all of them).
TEST(Primitives, CoarserLevelsHaveFewerTrianglesInsideTheFinestBox) {
    for (const Named& n : kPrimitives) {
        if (sdl::SegmentsAround(n.primitive, 24) == 0) continue;
        const auto finest = sdl::BuildPrimitive(n.primitive, 24);
        const sdl::Bounds box = sdl::BoundsOf(finest);
        size_t triangles = finest.size();
        for (int segments : {16, 12, 8}) {
            const auto level = sdl::BuildPrimitive(n.primitive, segments);
            EXPECT_LT(level.size(), triangles) << n.name << " at " << segments;
            triangles = level.size();
            const sdl::Bounds b = sdl::BoundsOf(level);
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(b.min, box.min - 1e-5f)) &&
                        glm::all(glm::lessThanEqual(b.max, box.max + 1e-5f)))
                << n.name << " at " << segments;
        }
    }
}

// The flat-faced primitives' program takes the normal a triangle's corners give as the one of its
// every pixel: they must all give the same.
TEST(Primitives, FlatFacedOnesAndOnlyTheyShareOneNormalAtTheCornersOfEachTriangle) {
    for (const Named& n : kPrimitives) {
        const auto v = sdl::BuildPrimitive(n.primitive);
        bool shared = true;
        for (size_t i = 0; i < v.size(); i += 3)
            shared = shared && v[i].normal == v[i + 1].normal && v[i].normal == v[i + 2].normal;
        EXPECT_EQ(shared, sdl::HasFlatFaces(n.primitive)) << n.name;
    }
}
