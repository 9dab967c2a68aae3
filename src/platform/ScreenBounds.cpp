// Screen bounds of what the room draws.
#include "platform/ScreenBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace platform {

namespace {

/// Grows `bounds` by a screen point.
void Add(std::optional<Rect>& bounds, Vector2 p) {
    if (!bounds) {
        bounds = Rect{p.x, p.y, 0, 0};
        return;
    }
    const float x0 = std::min(bounds->x, p.x), y0 = std::min(bounds->y, p.y);
    const float x1 = std::max(bounds->x + bounds->width, p.x), y1 = std::max(bounds->y + bounds->height, p.y);
    *bounds = Rect{x0, y0, x1 - x0, y1 - y0};
}

void AddBounds(std::optional<Rect>& bounds, const std::optional<Rect>& more) {
    if (!more) return;
    Add(bounds, more->min());
    Add(bounds, more->max());
}

/// The bounds of world points through the camera; none when one is behind it.
std::optional<Rect> Project(const Camera& camera, const Vector3* corners, int count) {
    std::optional<Rect> out;
    const Camera::Projection& projection = camera.projection();
    for (int i = 0; i < count; ++i) {
        const Vector3 s = projection.ToScreen(corners[i]);
        if (s.z <= camera.nearClipPlane) return std::nullopt;
        Add(out, Vector2(s));
    }
    return out;
}

/// The bounds of a rectangle about `centre` spanned by half-axes `right` and `up` (world).
std::optional<Rect> ProjectQuad(const Camera& camera, Vector3 centre, Vector3 right, Vector3 up) {
    const Vector3 corners[4] = {centre - right - up, centre - right + up, centre + right + up, centre + right - up};
    return Project(camera, corners, 4);
}

}  // namespace

namespace {

/// Points on a primitive's outline in its unit space: the corners of the flat ones and the box, rings
/// around the round ones (close enough that the bounds miss at most a few hundredths of the size,
/// where a box around them would add a third at the corners). Worked out once per kind.
struct Outline {
    std::array<Vector3, 2 * 7 * 16> points;  // room for the capsule's two balls
    int count = 0;
};

Outline MakeOutline(MeshKind kind) {
    Outline o;
    auto ring = [&](float y, float radius) {
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 0.3926991f;  // 2 pi / 16
            o.points[o.count++] = {radius * std::cos(a), y, radius * std::sin(a)};
        }
    };
    auto ball = [&](float centreY) {
        for (float y : {-0.5f, -0.433f, -0.25f, 0.f, 0.25f, 0.433f, 0.5f})
            ring(centreY + y, std::sqrt(std::max(0.f, 0.25f - y * y)));
    };
    switch (kind) {
        case MeshKind::Sphere: ball(0); break;
        case MeshKind::Capsule: ball(-0.5f); ball(0.5f); break;
        case MeshKind::Cylinder: ring(-0.5f, 0.5f); ring(0.5f, 0.5f); break;
        default:
            for (int i = 0; i < 8; ++i) o.points[o.count++] = {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
    }
    return o;
}

const Outline& OutlineOf(MeshKind kind) {
    static const Outline sphere = MakeOutline(MeshKind::Sphere), capsule = MakeOutline(MeshKind::Capsule),
                         cylinder = MakeOutline(MeshKind::Cylinder), box = MakeOutline(MeshKind::Box);
    switch (kind) {
        case MeshKind::Sphere: return sphere;
        case MeshKind::Capsule: return capsule;
        case MeshKind::Cylinder: return cylinder;
        default: return box;
    }
}

}  // namespace

std::optional<Rect> ScreenBounds(const Camera& camera, const Renderer& mesh) {
    // Up to a hundred points: each goes from the outline into the camera's space through one matrix.
    const Outline& outline = OutlineOf(mesh.mesh);
    const Camera::Projection& projection = camera.projection();
    const Matrix4 toView = Matrix4(glm::mat3_cast(projection.inverseRotation)) *
                           glm::translate(Matrix4(1), -projection.position) * mesh.transform().localToWorldMatrix() *
                           glm::translate(Matrix4(1), mesh.offset) * glm::scale(Matrix4(1), mesh.size);
    std::optional<Rect> out;
    for (int i = 0; i < outline.count; ++i) {
        const Vector3 s = projection.FromView(Vector3(toView * Vector4(outline.points[i], 1)));
        if (s.z <= camera.nearClipPlane) return std::nullopt;
        Add(out, Vector2(s));
    }
    return out;
}

std::optional<Rect> ScreenBounds(const Camera& camera, const Image& picture) {
    Vector2 size(40, 40);  // pixels at 1 unit per 100, as the renderer takes them
    if (const RectTransform* rt = picture.rectTransform()) size = rt->sizeDelta();
    const Transform& t = picture.transform();
    const Vector3 scale = t.lossyScale();
    return ProjectQuad(camera, t.position(), t.right() * (scale.x * size.x * 0.005f), t.up() * (scale.y * size.y * 0.005f));
}

std::optional<Rect> ScreenBounds(const Camera& camera, const Text& text) {
    const Transform& t = text.transform();
    const float height = text.fontSize * text.worldUnitsPerPixel;
    const float halfWidth = height * kAverageCharWidth * static_cast<float>(text.text.size()) * 0.5f;
    const float shift = text.alignment == TextAlignment::Left    ? halfWidth
                        : text.alignment == TextAlignment::Right ? -halfWidth
                                                                 : 0;
    return ProjectQuad(camera, t.position() + t.right() * shift, t.right() * halfWidth, t.up() * (height * 0.5f));
}

std::optional<Rect> DrawnBounds(const Camera& camera, GameObject& object, bool evenDisabled) {
    std::optional<Rect> bounds;
    if (!object.activeInHierarchy()) return bounds;
    auto counts = [&](const Component* c) { return c && (evenDisabled || c->enabled()); };
    // One object at a time, its children walked in place: no lists are made.
    if (const auto* r = object.GetComponent<MeshRenderer>(); counts(r)) AddBounds(bounds, ScreenBounds(camera, *r));
    if (const auto* r = object.GetComponent<SkinnedMeshRenderer>(); counts(r)) AddBounds(bounds, ScreenBounds(camera, *r));
    if (auto* image = object.GetComponent<Image>();
        counts(image) && image->color.a > 0 && !object.GetComponentInParent<Canvas>())
        AddBounds(bounds, ScreenBounds(camera, *image));
    if (const auto* text = object.GetComponent<Text>(); counts(text) && !text->text.empty() && text->isWorldSpace())
        AddBounds(bounds, ScreenBounds(camera, *text));
    for (Transform* child : object.transform().children()) AddBounds(bounds, DrawnBounds(camera, child->gameObject(), evenDisabled));
    return bounds;
}

}  // namespace platform
