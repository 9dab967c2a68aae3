// GPU meshes of the procedural primitives (box, cylinder, sphere, capsule, plane) and the two
// shader programs of the renderer: lit 3D surfaces and flat 2D interface quads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform::sdl {

enum class Primitive { Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone, Torus, Ring, Tumbler, Dome, RoundedBox };

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

/// CPU geometry of a unit primitive: box and plane 1x1(x1), cylinder/cone radius 0.5 height 1,
/// sphere radius 0.5, capsule radius 0.5 height 2, torus and ring 1 across lying flat (tube 0.1 and
/// 0.03 thick), tumbler and dome 1 across and 1 high, rounded box 1x1x1; centred at the origin. Triangles, three vertices
/// each, wound counter-clockwise about their normal (seen from the side the normal points to).
std::vector<Vertex> BuildPrimitive(Primitive p, int segments = 24);

/// The primitives that enclose a volume: only their outer side is ever seen, so their back faces
/// can be culled. A plane or a quad is a single sheet, seen from both sides.
bool IsClosed(Primitive p);

/// The primitives of flat faces: the three corners of each triangle share one normal.
bool HasFlatFaces(Primitive p);

/// The segments around a primitive built with `segments` (the props' shapes take fewer than the
/// round bodies); 0 for the flat-sided ones, whose corners never change.
int SegmentsAround(Primitive p, int segments);

/// The box a mesh's corners lie in, in its own space.
struct Bounds {
    Vector3 min{0}, max{0};
};
Bounds BoundsOf(const std::vector<Vertex>& vertices);

/// True when `box`, carried to clip space by `clipFromLocal` (projection, view and model), lies wholly
/// outside the view: all eight corners beyond one of its six sides. A box across a corner of the view
/// may pass although it shows nothing; one that shows a pixel never fails.
bool OutsideView(const Matrix4& clipFromLocal, const Bounds& box);

/// Triangles as shared vertices and indices into them (each distinct vertex kept once, in first-use
/// order), so that the vertex shader runs once per corner, not once per triangle corner.
struct IndexedMesh {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};
IndexedMesh IndexVertices(const std::vector<Vertex>& triangles);

class GlMesh {
public:
    GlMesh() = default;
    explicit GlMesh(const std::vector<Vertex>& vertices);
    GlMesh(GlMesh&& o) noexcept;
    GlMesh& operator=(GlMesh&& o) noexcept;
    ~GlMesh();
    void Draw() const;
    const Bounds& bounds() const { return bounds_; }
    /// Triangles drawn by Draw.
    int triangles() const { return count_ / 3; }

private:
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    int count_ = 0;
    Bounds bounds_;
};

class GlProgram {
public:
    GlProgram() = default;
    /// Compiles and links; on failure `error` holds the driver's message.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    ~GlProgram();
    void Use() const;
    /// The location of a uniform (-1 when the program has none): look it up once, after Build.
    int Uniform(const char* name) const;
    uint32_t id() const { return id_; }

private:
    uint32_t id_ = 0;
};

}  // namespace platform::sdl
