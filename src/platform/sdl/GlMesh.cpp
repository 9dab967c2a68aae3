// Procedural primitives and GL objects.
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/Gl.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace platform::sdl {
namespace {
constexpr float kPi = 3.14159265358979f;

void Quad(std::vector<Vertex>& v, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    v.push_back({a, n, {0, 0}});
    v.push_back({b, n, {1, 0}});
    v.push_back({c, n, {1, 1}});
    v.push_back({a, n, {0, 0}});
    v.push_back({c, n, {1, 1}});
    v.push_back({d, n, {0, 1}});
}

// A surface of revolution around y from a profile of (radius, y) points.
void Lathe(std::vector<Vertex>& out, const std::vector<Vector2>& profile, int segments) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vector2 p0 = profile[i], p1 = profile[i + 1];
        const Vector2 edge = p1 - p0;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            auto at = [](Vector2 p, float a) { return Vector3(p.x * std::cos(a), p.y, p.x * std::sin(a)); };
            auto nrm = [&](Vector2 p, float a) {
                // Normal of the profile edge rotated around y; spheres pass their own profile.
                Vector3 n(edge.y * std::cos(a), -edge.x, edge.y * std::sin(a));
                if (glm::length(n) < 1e-6f) n = Vector3(0, p.y >= 0 ? 1 : -1, 0);
                return glm::normalize(n);
            };
            const Vector3 v00 = at(p0, a0), v01 = at(p0, a1), v10 = at(p1, a0), v11 = at(p1, a1);
            const float u0 = float(s) / segments, u1 = float(s + 1) / segments;
            const float t0 = float(i) / (profile.size() - 1), t1 = float(i + 1) / (profile.size() - 1);
            out.push_back({v00, nrm(p0, a0), {u0, t0}});
            out.push_back({v11, nrm(p1, a1), {u1, t1}});
            out.push_back({v01, nrm(p0, a1), {u1, t0}});
            out.push_back({v00, nrm(p0, a0), {u0, t0}});
            out.push_back({v10, nrm(p1, a0), {u0, t1}});
            out.push_back({v11, nrm(p1, a1), {u1, t1}});
        }
    }
}

std::vector<Vector2> ArcProfile(float radius, float centreY, float fromDeg, float toDeg, int steps) {
    std::vector<Vector2> p;
    for (int i = 0; i <= steps; ++i) {
        const float a = glm::radians(fromDeg + (toDeg - fromDeg) * i / steps);
        p.emplace_back(radius * std::cos(a), centreY + radius * std::sin(a));
    }
    return p;
}

// A torus lying flat: the tube's centre line a circle of radius `ring`, the tube of radius `tube`.
void Torus(std::vector<Vertex>& out, float ring, float tube, int segments, int sides) {
    auto corner = [&](int s, int k) {
        const float a = 2 * kPi * s / segments, b = 2 * kPi * k / sides;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        const Vector3 n = dir * std::cos(b) + Vector3(0, std::sin(b), 0);
        return Vertex{dir * ring + n * tube, n, {float(s) / segments, float(k) / sides}};
    };
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const Vertex v00 = corner(s, k), v10 = corner(s + 1, k), v01 = corner(s, k + 1), v11 = corner(s + 1, k + 1);
            out.insert(out.end(), {v00, v01, v11, v00, v11, v10});
        }
}

// A box with its edges cut at 45 degrees by `bevel`: the six faces, a strip along each edge and a
// triangle at each corner, over the 24 corners of the inset faces.
void RoundedBox(std::vector<Vertex>& v, float bevel) {
    const float h = 0.5f, i = 0.5f - bevel;
    // A point of the box surface from its signs along each axis: 0 takes the inset face, the others
    // the full extent on that axis.
    // Every corner is the corner of one face (one axis at the full extent); its normal leans from
    // that face's towards the bevels, so that corners are shared and the edges shade softly.
    auto normal = [&](Vector3 p) {
        Vector3 n;
        for (int k = 0; k < 3; ++k) n[k] = std::abs(std::abs(p[k]) - h) < 1e-6f ? (p[k] > 0 ? 1.f : -1.f) : p[k] / i * 0.3f;
        return glm::normalize(n);
    };
    auto triangle = [&](Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, a + b + c) < 0) std::swap(b, c);  // outward: the shape is convex about its centre
        v.push_back({a, normal(a), {a.x + 0.5f, a.y + 0.5f}});
        v.push_back({b, normal(b), {b.x + 0.5f, b.y + 0.5f}});
        v.push_back({c, normal(c), {c.x + 0.5f, c.y + 0.5f}});
    };
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        triangle(a, b, c);
        triangle(a, c, d);
    };
    // The faces, inset by the bevel on their two other axes.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (float side : {-1.f, 1.f}) {
            Vector3 c[4];
            const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = side * h;
                c[k][u] = su[k] * i;
                c[k][w] = sw[k] * i;
            }
            quad(c[0], c[1], c[2], c[3]);
        }
    }
    // A strip along each edge, between the faces of axes p and q, running along the third axis r.
    for (int p = 0; p < 3; ++p)
        for (int q = p + 1; q < 3; ++q) {
            const int r = 3 - p - q;
            for (float sp : {-1.f, 1.f})
                for (float sq : {-1.f, 1.f}) {
                    Vector3 a, b, c, d;
                    a[p] = b[p] = sp * h, a[q] = b[q] = sq * i;
                    c[p] = d[p] = sp * i, c[q] = d[q] = sq * h;
                    a[r] = d[r] = -i, b[r] = c[r] = i;
                    quad(a, b, c, d);
                }
        }
    // The corners.
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            for (float z : {-1.f, 1.f})
                triangle({x * h, y * i, z * i}, {x * i, y * h, z * i}, {x * i, y * i, z * h});
}

void SmoothSphereNormals(std::vector<Vertex>& v, float centreYSplit, float halfHeight) {
    for (auto& x : v) {
        Vector3 c(0, 0, 0);
        if (x.position.y > centreYSplit + 1e-4f) c.y = halfHeight;
        if (x.position.y < -centreYSplit - 1e-4f) c.y = -halfHeight;
        const Vector3 d = x.position - c;
        if (glm::length(d) > 1e-6f) x.normal = glm::normalize(d);
    }
}
}  // namespace

std::vector<Vertex> BuildPrimitive(Primitive p, int segments) {
    std::vector<Vertex> v;
    switch (p) {
        case Primitive::Box: {
            const float h = 0.5f;
            Quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
            Quad(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
            Quad(v, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
            Quad(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
            Quad(v, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
            Quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
            break;
        }
        case Primitive::Plane:
            Quad(v, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
            break;
        case Primitive::Quad:  // upright, its face towards -z: seen from a camera looking along +z
            Quad(v, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            std::swap(v[1], v[2]);  // wound about its -z normal
            std::swap(v[4], v[5]);
            break;
        case Primitive::Cylinder:
            Lathe(v, {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, segments);
            break;
        case Primitive::Cone:
            Lathe(v, {{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, segments);
            break;
        case Primitive::Sphere:
            Lathe(v, ArcProfile(0.5f, 0, -90, 90, segments / 2), segments);
            SmoothSphereNormals(v, 0, 0);
            break;
        // The props' shapes are small on the screen and many: fewer corners keep the software
        // rasteriser's triangle setup low.
        case Primitive::Torus:
            Torus(v, 0.4f, 0.1f, segments * 2 / 3, 8);
            break;
        case Primitive::Ring:
            Torus(v, 0.47f, 0.03f, segments, 4);
            break;
        case Primitive::Tumbler:
            // Outside up from the base, a lip rolled outward, the inside down to a floor near the base.
            Lathe(v, {{0, -0.5f}, {0.4f, -0.5f}, {0.49f, 0.45f}, {0.5f, 0.5f}, {0.475f, 0.5f}, {0.395f, -0.45f},
                      {0, -0.45f}},
                  segments * 2 / 3);
            break;
        case Primitive::Dome: {
            auto prof = ArcProfile(0.5f, 0, 0, 90, segments / 6);
            for (Vector2& p : prof) p.y = p.y * 2 - 0.5f;  // from the flat base at -0.5 to the top at 0.5
            prof.insert(prof.begin(), Vector2(0, -0.5f));
            Lathe(v, prof, segments * 2 / 3);
            // The half ellipsoid's own normals (the flat base keeps its downward one).
            for (auto& x : v) {
                const Vector3 d(x.position.x, (x.position.y + 0.5f) * 0.25f, x.position.z);
                if (x.normal.y > -0.99f && glm::length(d) > 1e-6f) x.normal = glm::normalize(d);
            }
            break;
        }
        case Primitive::RoundedBox:
            RoundedBox(v, 0.08f);
            break;
        case Primitive::Capsule: {
            auto prof = ArcProfile(0.5f, -0.5f, -90, 0, segments / 4);
            auto top = ArcProfile(0.5f, 0.5f, 0, 90, segments / 4);
            prof.insert(prof.end(), top.begin(), top.end());
            Lathe(v, prof, segments);
            SmoothSphereNormals(v, 0.5f, 0.5f);
            break;
        }
    }
    return v;
}

int SegmentsAround(Primitive p, int segments) {
    switch (p) {
        case Primitive::Cylinder:
        case Primitive::Cone:
        case Primitive::Sphere:
        case Primitive::Capsule:
        case Primitive::Ring: return segments;
        case Primitive::Torus:
        case Primitive::Tumbler:
        case Primitive::Dome: return segments * 2 / 3;
        case Primitive::Box:
        case Primitive::Plane:
        case Primitive::Quad:
        case Primitive::RoundedBox: return 0;
    }
    return 0;
}

Bounds BoundsOf(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return {};
    Bounds b{vertices.front().position, vertices.front().position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

bool OutsideView(const Matrix4& clipFromLocal, const Bounds& box) {
    // Bits of the sides each corner lies beyond; the box is out when one bit is set for all eight.
    unsigned all = 0x3f;
    for (int k = 0; k < 8 && all; ++k) {
        const glm::vec4 c = clipFromLocal * glm::vec4(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                                                      k & 4 ? box.max.z : box.min.z, 1);
        const unsigned out = (c.x < -c.w) | (c.x > c.w) << 1 | (c.y < -c.w) << 2 | (c.y > c.w) << 3 |
                             (c.z < -c.w) << 4 | (c.z > c.w) << 5;
        all &= out;
    }
    return all != 0;
}

bool IsClosed(Primitive p) { return p != Primitive::Plane && p != Primitive::Quad; }

bool HasFlatFaces(Primitive p) { return p == Primitive::Box || p == Primitive::Plane || p == Primitive::Quad; }

IndexedMesh IndexVertices(const std::vector<Vertex>& triangles) {
    IndexedMesh out;
    auto same = [](const Vertex& a, const Vertex& b) {
        return a.position == b.position && a.normal == b.normal && a.uv == b.uv;
    };
    for (const Vertex& v : triangles) {
        // Primitives have at most a few thousand corners: a linear search from the newest is enough.
        size_t i = out.vertices.size();
        while (i > 0 && !same(out.vertices[i - 1], v)) --i;
        if (i == 0) {
            assert(out.vertices.size() < 65535 && "a primitive's corners fit 16-bit indices");
            out.vertices.push_back(v);
            i = out.vertices.size();
        }
        out.indices.push_back(static_cast<uint16_t>(i - 1));
    }
    return out;
}

GlMesh::GlMesh(const std::vector<Vertex>& triangles) : bounds_(BoundsOf(triangles)) {
    const IndexedMesh mesh = IndexVertices(triangles);
    count_ = static_cast<int>(mesh.indices.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
}

GlMesh::GlMesh(GlMesh&& o) noexcept
    : vao_(o.vao_), vbo_(o.vbo_), ibo_(o.ibo_), count_(o.count_), bounds_(o.bounds_) {
    o.vao_ = o.vbo_ = o.ibo_ = 0;
    o.count_ = 0;
}

GlMesh& GlMesh::operator=(GlMesh&& o) noexcept {
    std::swap(vao_, o.vao_);
    std::swap(vbo_, o.vbo_);
    std::swap(ibo_, o.ibo_);
    std::swap(count_, o.count_);
    std::swap(bounds_, o.bounds_);
    return *this;
}

GlMesh::~GlMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Draw() const {
    if (!vao_) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_SHORT, nullptr);
}

std::string GlslForThisGl(const char* source) {
    static constexpr std::string_view kDesktop = "#version 330 core";
#ifdef __EMSCRIPTEN__
    static constexpr std::string_view kThisGl = "#version 300 es\nprecision highp float;\nprecision highp int;";
#else
    static constexpr std::string_view kThisGl = kDesktop;
#endif
    std::string text(source);
    if (text.compare(0, kDesktop.size(), kDesktop) == 0) text.replace(0, kDesktop.size(), kThisGl);
    return text;
}

namespace {
GLuint Compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const std::string text = GlslForThisGl(src);
    const char* textPtr = text.c_str();
    glShaderSource(s, 1, &textPtr, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool GlProgram::Build(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = log;
        return false;
    }
    return true;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::Use() const { glUseProgram(id_); }
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace platform::sdl
