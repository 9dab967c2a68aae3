// The icons' pictures: each is a few filled shapes (circles, ellipses, rounded boxes, strokes,
// convex polygons) laid over each other with anti-aliased edges from their signed distances.
#include "platform/sdl/Icons.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace platform::sdl {
namespace {

using P = glm::vec2;

// ---- signed distances (negative inside), in icon units: the picture spans -1..1, y up ----

float Circle(P p, P c, float r) { return glm::length(p - c) - r; }

// Takes a point into the frame of a shape that is turned counter-clockwise by `degrees`, so the
// point itself turns clockwise: (1, 0) at 90 degrees gives (0, -1). Calling it with the negated
// angle goes back from the shape's frame to the picture.
P Turn(P p, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// Measures in a space where the ellipse is a unit circle, then scales by the smaller radius, so
// the result may fall short of the true distance but does not exceed it. With radii 0.34 and 0.48,
// a point 0.96 up the long axis gets 0.34 where the true distance is 0.48. A rim made by
// subtracting a constant is therefore wider at the long ends.
float Ellipse(P p, P c, P radii, float degrees = 0) {
    const P q = Turn(p - c, degrees) / radii;
    return (glm::length(q) - 1.f) * std::min(radii.x, radii.y);
}

// `half` is the full half extent with the rounding included: the box is shrunk by `radius` here
// and grown back by the final subtraction. The first term measures outside the shrunken box, the
// min term inside it.
float RoundBox(P p, P c, P half, float radius, float degrees = 0) {
    const P q = glm::abs(Turn(p - c, degrees)) - half + P(radius);
    return glm::length(glm::max(q, P(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Stroke(P p, P a, P b, float r) {
    const P ab = b - a;
    // t is the nearest point's place along a-b, held to the segment so that the ends come out
    // round. The 1e-9 floor keeps a == b from dividing by zero; the stroke is then a circle about
    // a.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
    return glm::length(p - a - ab * t) - r;
}

/// A convex polygon, corners counter-clockwise.
float Convex(P p, std::initializer_list<P> corners) {
    const P* v = corners.begin();
    const size_t n = corners.size();
    // The greatest of the signed distances to the edge lines. Beyond a corner this understates the
    // distance, so a shape grown by subtracting a rim keeps sharp corners. Corners given clockwise
    // would turn the normals inward and swap inside and outside.
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        const P a = v[i], b = v[(i + 1) % n];
        const P e = glm::normalize(b - a);
        d = std::max(d, glm::dot(p - a, P(e.y, -e.x)));  // outward normal of a counter-clockwise edge
    }
    return d;
}

/// Part of a ring of radius `r` and half width `w` about `c`: the part below (or above) c.y + cut.
float Arc(P p, P c, float r, float w, bool lower, float cut = 0) {
    const float ring = std::abs(glm::length(p - c) - r) - w;
    const float side = lower ? (p.y - (c.y + cut)) : ((c.y + cut) - p.y);
    // The larger of two distances is the intersection of two shapes, so the ring is cut off along
    // a horizontal line and its ends are flat, not round.
    return std::max(ring, side);
}

// Blends straight (not premultiplied) colours, alpha included. t is not clamped here, so callers
// clamp it to 0..1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Leaves alpha alone. With k above 1 a channel may pass 1 (0.96 * 1.12 = 1.075); Picture clamps it
// at the end.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// A picture being painted: premultiplied colour per pixel.
class Canvas {
public:
    // The picture starts fully transparent. px_ is the width over which an edge fades, a little
    // under one pixel: at size 64 it is 0.031 against a unit_ of 0.036.
    explicit Canvas(int size)
        : size_(size), unit_(2.3f / static_cast<float>(size)), px_(2.f / static_cast<float>(size)),
          data_(size_t(size) * size * 4, 0.f) {}

    /// Lays a shape over the picture; `color` may vary over the picture.
    void Fill(const std::function<float(P)>& shape, const std::function<Color(P)>& color) {
        // Tiles whose centre lies farther from the shape than their corners do hold none of it (the
        // distances never overstate), so most of the picture is passed over at one sample a tile.
        constexpr int kTile = 8;
        // Seven pixels in icon units. A tile's farthest pixel centre is 3.5 * sqrt(2) = 4.95
        // pixels from the tile's centre, so about two pixels are left for the soft edge and for
        // shapes whose value climbs a little faster than a true distance. Enlarging kTile scales
        // this along, but a steeper shape needs more slack.
        const float reach = (kTile * 0.75f + 1.f) * unit_;
        for (int ty = 0; ty < size_; ty += kTile)
            for (int tx = 0; tx < size_; tx += kTile) {
                // Point gives pixel centres, while an 8-pixel tile's middle lies on the corner
                // between pixels, hence the half-pixel step left and up.
                if (shape(Point(tx + kTile / 2, ty + kTile / 2) - P(unit_ * 0.5f, -unit_ * 0.5f)) > reach) continue;
                for (int y = ty; y < std::min(ty + kTile, size_); ++y)
                    for (int x = tx; x < std::min(tx + kTile, size_); ++x) Cover(x, y, shape, color);
            }
    }
    /// Lays the shape over one pixel.
    void Cover(int x, int y, const std::function<float(P)>& shape, const std::function<Color(P)>& color) {
            {
                const P p = Point(x, y);
                const float d = shape(p);
                if (d > px_) return;
                // Coverage falls from 1 at half of px_ inside the edge to 0 at half of px_
                // outside; a pixel centre exactly on the edge gets 0.5.
                const float cover = std::clamp(0.5f - d / px_, 0.f, 1.f);
                if (cover <= 0) return;
                const Color c = color(p);
                const float a = c.a * cover;
                float* out = &data_[(size_t(y) * size_ + x) * 4];
                // Source-over blending on premultiplied values, so `out` must not be multiplied by
                // its own alpha again. A full white shine of alpha 0.55 over an opaque 0.5 gives
                // 0.55 + 0.5 * 0.45 = 0.775, with alpha staying 1.
                out[0] = c.r * a + out[0] * (1 - a);
                out[1] = c.g * a + out[1] * (1 - a);
                out[2] = c.b * a + out[2] * (1 - a);
                out[3] = a + out[3] * (1 - a);
            }
    }
    void Fill(const std::function<float(P)>& shape, Color color) {
        Fill(shape, [color](P) { return color; });
    }
    /// The shape with a darker rim of `rim` units round it (drawn first, under it).
    void Outlined(const std::function<float(P)>& shape, Color color, Color edge, float rim = 0.06f) {
        // The rim layer is the whole grown shape, not just a band, so a translucent `color` would
        // let `edge` show through.
        Fill([&](P p) { return shape(p) - rim; }, edge);
        Fill(shape, color);
    }

    // Converts to straight 8-bit colour: the channels are divided by alpha, and pixels nothing
    // covered become all zeros instead of dividing by zero. Rows run from the top of the picture
    // down.
    IconPicture Picture() const {
        IconPicture out;
        out.size = size_;
        out.rgba.resize(data_.size());
        for (size_t i = 0; i < data_.size(); i += 4) {
            const float a = data_[i + 3];
            for (int k = 0; k < 3; ++k)
                out.rgba[i + k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? data_[i + k] / a : 0.f, 0.f, 1.f) * 255));
            out.rgba[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
        }
        return out;
    }

private:
    // The picture keeps a clear margin: it spans -1.15..1.15 so that -1..1 sits inside it.
    P Point(int x, int y) const {
        // Samples at pixel centres and flips y, since rows count downwards while icon units count
        // upwards: row 0 lies just below +1.15.
        const float k = 2.3f / static_cast<float>(size_);
        return {(static_cast<float>(x) + 0.5f) * k - 1.15f, 1.15f - (static_cast<float>(y) + 0.5f) * k};
    }
    int size_;
    float unit_;  // icon units per pixel
    float px_;
    std::vector<float> data_;
};

const Color kInk{0.2f, 0.12f, 0.08f, 1};
const Color kShine{1, 1, 1, 0.55f};

// ---- the pieces ----

void Bean(Canvas& c, P at, float turn, float scale) {
    const Color bean{0.5f, 0.3f, 0.15f, 1}, dark{0.27f, 0.15f, 0.07f, 1};
    auto body = [=](P p) { return Ellipse(p, at, P(0.34f, 0.48f) * scale, turn); };
    c.Fill([&](P p) { return body(p) - 0.05f; }, dark);
    c.Fill(body, [=](P p) {
        // The shading is worked out in the bean's own frame, so it turns with the bean instead of
        // staying fixed to the picture.
        const P q = Turn(p - at, turn);
        return Mix(Shade(bean, 1.25f), bean, std::clamp(0.5f - q.x / scale, 0.f, 1.f));
    });
    // The crease: a gentle S down the bean's length.
    c.Fill(
        [=](P p) {
            // Dividing by scale and multiplying the result back keeps the value in icon units,
            // which the edge fade and the tile test rely on. The crease stops at 0.38 of the
            // bean's 0.48 half length, where the sine is near its peak (4 * 0.38 = 1.52 radians),
            // so its ends lean 0.09 to opposite sides.
            const P q = Turn(p - at, turn) / scale;
            const float bend = 0.09f * std::sin(q.y * 4.f);
            return std::max(std::abs(q.x - bend) - 0.045f, std::abs(q.y) - 0.38f) * scale;
        },
        dark);
    // The offset is given in the bean's frame; the negated turn carries it into the picture, so
    // the shine stays at the same spot on the bean at whatever angle.
    c.Fill([=](P p) { return Ellipse(p, at + Turn(P(-0.16f, 0.22f) * scale, -turn), P(0.06f, 0.12f) * scale, turn); },
           kShine);
}

void Drop(Canvas& c, P at, float scale, Color fill, Color edge) {
    auto drop = [=](P p) {
        const P q = (p - at) / scale;
        const float round = Circle(q, P(0, -0.28f), 0.55f);
        // The triangle's lower corners lie 0.546 from the circle's centre, just within its 0.55
        // radius, so the union below has no step where the point meets the round part. Changing
        // either shape alone can break that.
        const float point = Convex(q, {{-0.5f, -0.06f}, {0.5f, -0.06f}, {0, 0.88f}});
        return std::min(round, point) * scale;
    };
    c.Fill([&](P p) { return drop(p) - 0.06f; }, edge);
    // Plain fill from `at` upwards, darkening towards the bottom: at the lowest point, 0.83 below,
    // the blend is about 0.75 of the way to the shade.
    c.Fill(drop, [=](P p) { return Mix(fill, Shade(fill, 0.86f), std::clamp((at.y - p.y) / scale * 0.9f, 0.f, 1.f)); });
    c.Fill([=](P p) { return Ellipse(p, at + P(-0.2f, -0.18f) * scale, P(0.09f, 0.2f) * scale, -20); }, kShine);
}

void Cube(Canvas& c, P at, float s) {
    const Color top{1, 1, 1, 1}, left{0.86f, 0.88f, 0.93f, 1}, right{0.72f, 0.75f, 0.84f, 1};
    const Color edge{0.45f, 0.48f, 0.6f, 1};
    const P n = at + P(0, 0.5f) * s, e = at + P(0.55f, 0.22f) * s, w = at + P(-0.55f, 0.22f) * s;
    // m is the near corner shared by all three visible faces; the other six points form the
    // silhouette.
    const P m = at + P(0, -0.06f) * s, se = at + P(0.55f, -0.5f) * s, sw = at + P(-0.55f, -0.5f) * s,
            b = at + P(0, -0.78f) * s;
    // Each corner list here and below runs counter-clockwise, as Convex needs. The faces are laid
    // over the dark silhouette, so along a shared edge, where each face covers half a pixel, a
    // quarter of the edge colour remains as a thin line.
    auto whole = [=](P p) { return Convex(p, {b, se, e, n, w, sw}); };
    c.Fill([&](P p) { return whole(p) - 0.06f; }, edge);
    c.Fill([=](P p) { return Convex(p, {m, e, n, w}); }, top);
    c.Fill([=](P p) { return Convex(p, {sw, b, m, w}); }, left);
    c.Fill([=](P p) { return Convex(p, {b, se, e, m}); }, right);
    // Sugar's sparkle of grains on the top.
    for (P g : {P(-0.12f, 0.22f), P(0.1f, 0.3f), P(0.05f, 0.1f)})
        c.Fill([=](P p) { return Circle(p, at + g * s, 0.035f * s); }, edge);
}

void Berry(Canvas& c, P at, float r) {
    const Color berry{0.3f, 0.36f, 0.76f, 1}, deep{0.16f, 0.16f, 0.42f, 1};
    c.Fill([=](P p) { return Circle(p, at, r + 0.05f); }, deep);
    c.Fill([=](P p) { return Circle(p, at, r); },
           [=](P p) { return Mix(Shade(berry, 1.2f), Shade(berry, 0.8f), std::clamp((glm::length(p - at - P(-r, r) * 0.4f)) / (2 * r), 0.f, 1.f)); });
    // Its crown: a small dark star on top.
    for (int i = 0; i < 5; ++i) {
        // Five rays 72 degrees apart, the first pointing straight up.
        const float a = glm::radians(90.f + 72.f * static_cast<float>(i));
        const P tip = at + P(0, r * 0.35f) + P(std::cos(a), std::sin(a)) * (r * 0.3f);
        c.Fill([=](P p) { return Stroke(p, at + P(0, r * 0.35f), tip, r * 0.08f); }, deep);
    }
    c.Fill([=](P p) { return Ellipse(p, at + P(-0.45f, -0.1f) * r, P(0.12f, 0.22f) * r, 25); }, kShine);
}

void Leaf(Canvas& c, P at, float turn, float s) {
    c.Outlined([=](P p) { return Ellipse(p, at, P(0.1f, 0.24f) * s, turn); }, Color{0.36f, 0.68f, 0.32f, 1},
               Color{0.16f, 0.36f, 0.14f, 1}, 0.03f);
}

/// A cup with a handle (ceramic) or a glass, the drink at its rim; `s` is its half height.
void Cup(Canvas& c, P at, float s, Color drink, bool ceramic) {
    const Color body = ceramic ? Color{0.98f, 0.97f, 0.94f, 1} : Color{0.86f, 0.93f, 0.98f, 0.55f};
    const Color edge{0.35f, 0.3f, 0.3f, 1};
    auto shell = [=](P p) {
        const P q = (p - at) / s;
        return Convex(q, {{-0.48f, -0.62f}, {0.48f, -0.62f}, {0.6f, 0.5f}, {-0.6f, 0.5f}}) * s;
    };
    // The handle is a full ring painted before the cup's body, whose opaque edge layer then hides
    // the part that runs behind it. Taking abs of a circle's distance and subtracting a half width
    // is what makes the ring.
    c.Fill([=](P p) { return std::abs(Circle(p, at + P(0.62f, -0.02f) * s, 0.24f * s)) - 0.11f * s; }, edge);
    c.Fill([=](P p) { return std::abs(Circle(p, at + P(0.62f, -0.02f) * s, 0.24f * s)) - 0.06f * s; }, body);
    c.Fill([&](P p) { return shell(p) - 0.06f; }, edge);
    if (!ceramic)  // a glass shows the drink through it, nearly to the top
        c.Fill([=](P p) { return std::max(shell(p), p.y - (at.y + 0.36f * s)); }, drink);
    c.Fill(shell, [=](P p) { return Mix(body, Shade(body, 0.82f), std::clamp((p.x - at.x) / s + 0.5f, 0.f, 1.f)); });
    // The drink's surface in the rim.
    c.Fill([=](P p) { return Ellipse(p, at + P(0, 0.5f) * s, P(0.6f, 0.14f) * s); }, edge);
    c.Fill([=](P p) { return Ellipse(p, at + P(0, 0.5f) * s, P(0.54f, 0.1f) * s); }, drink);
    c.Fill([=](P p) { return Ellipse(p, at + P(-0.3f, -0.05f) * s, P(0.06f, 0.3f) * s); }, kShine);
}

void Steam(Canvas& c, P from, float s) {
    const Color steam{1, 1, 1, 0.85f}, edge{0.55f, 0.55f, 0.6f, 0.7f};
    for (float dx : {-0.22f, 0.0f, 0.22f}) {
        auto wave = [=](P p) {
            // Each wisp starts at `from` and rises 0.5 s, nearly one full wave (0.5 * 12 = 6
            // radians). The sideways wave makes the value climb up to about 1.23 times as fast as
            // a true distance, which the slack in Fill's reach absorbs; a stronger wave could lose
            // tiles.
            const P q = (p - from) / s - P(dx, 0);
            const float band = std::abs(q.y - 0.25f) - 0.25f;  // between the wisp's ends
            return std::max(std::abs(q.x - 0.06f * std::sin(q.y * 12.f)) - 0.03f, band) * s;
        };
        c.Fill([&](P p) { return wave(p) - 0.02f; }, edge);
        c.Fill(wave, steam);
    }
}

void Face(Canvas& c, Mood mood) {
    // The starting colour is the one for Mood::Normal; the lines below replace it for the other
    // moods.
    Color skin{0.96f, 0.8f, 0.3f, 1};
    if (mood == Mood::Happy) skin = {0.46f, 0.8f, 0.42f, 1};
    if (mood == Mood::Sad) skin = {0.5f, 0.66f, 0.92f, 1};
    if (mood == Mood::Angry) skin = {0.92f, 0.38f, 0.32f, 1};
    c.Fill([](P p) { return Circle(p, P(0), 0.95f); }, Shade(skin, 0.6f));
    c.Fill([](P p) { return Circle(p, P(0), 0.88f); },
           [=](P p) { return Mix(Shade(skin, 1.12f), skin, std::clamp(0.5f - p.y * 0.6f, 0.f, 1.f)); });
    for (float x : {-0.32f, 0.32f}) c.Fill([=](P p) { return Ellipse(p, P(x, 0.2f), P(0.1f, 0.16f)); }, kInk);
    switch (mood) {
        // The smile is the part of a circle below y = 0.02 - 0.12 = -0.1. The frowns below use a
        // circle centred under the mouth and keep the part above y = -0.72 + 0.14 = -0.58.
        case Mood::Happy: c.Fill([](P p) { return Arc(p, P(0, 0.02f), 0.46f, 0.07f, true, -0.12f); }, kInk); break;
        case Mood::Normal: c.Fill([](P p) { return Stroke(p, P(-0.3f, -0.38f), P(0.3f, -0.38f), 0.07f); }, kInk); break;
        case Mood::Sad: c.Fill([](P p) { return Arc(p, P(0, -0.72f), 0.4f, 0.07f, false, 0.14f); }, kInk); break;
        case Mood::Angry:
            c.Fill([](P p) { return Arc(p, P(0, -0.72f), 0.4f, 0.07f, false, 0.14f); }, kInk);
            // The brows slope down towards the middle: outer ends at 0.52, inner ends at 0.38.
            c.Fill([](P p) { return Stroke(p, P(-0.52f, 0.52f), P(-0.16f, 0.38f), 0.07f); }, kInk);
            c.Fill([](P p) { return Stroke(p, P(0.52f, 0.52f), P(0.16f, 0.38f), 0.07f); }, kInk);
            break;
    }
}

void Note(Canvas& c) {
    const Color green{0.42f, 0.72f, 0.38f, 1}, dark{0.2f, 0.42f, 0.2f, 1}, light{0.7f, 0.88f, 0.62f, 1};
    // All the boxes share the centre and the 8 degree turn, so they stay parallel. Turned, the
    // outer one reaches about 1.06 sideways, past 1 but still inside the 1.15 margin.
    c.Fill([](P p) { return RoundBox(p, P(0), P(0.98f, 0.62f), 0.12f, 8); }, dark);
    c.Fill([](P p) { return RoundBox(p, P(0), P(0.9f, 0.54f), 0.08f, 8); }, green);
    c.Fill([](P p) { return std::abs(RoundBox(p, P(0), P(0.74f, 0.4f), 0.06f, 8)) - 0.03f; }, light);
    c.Fill([](P p) { return Circle(p, P(0), 0.26f); }, light);
    c.Fill([](P p) { return Circle(p, P(0), 0.16f); }, dark);
}

void Drink(Canvas& c, const IconDescription& d) {
    // Two shots are drawn alone: ice, foam, berries and sugar are ignored. The second cup is laid
    // over part of the first one's handle.
    if (d.twoShots) {
        Cup(c, P(-0.42f, -0.15f), 0.55f, d.liquid, true);
        Cup(c, P(0.36f, -0.28f), 0.55f, d.liquid, true);
        return;
    }
    // Ice or berries call for a see-through glass; every other drink gets a ceramic cup.
    const bool glass = d.ice || d.berries;
    Cup(c, P(-0.08f, -0.12f), 0.95f, d.liquid, !glass);
    if (d.ice)
        for (P at : {P(-0.36f, 0.0f), P(0.1f, 0.05f)})
            c.Fill([=](P p) { return RoundBox(p, at, P(0.15f), 0.04f, 15); }, Color{0.92f, 0.97f, 1, 0.85f});
    if (d.foam) {
        const Color foam{1, 0.97f, 0.9f, 1}, edge{0.6f, 0.5f, 0.4f, 1};
        // The union of three puffs and a flat base. The base's half width of 0.56 nearly matches
        // the cup's rim (0.6 * 0.95 = 0.57), so changing the cup's size above means changing the
        // foam too.
        auto cap = [](P p) {
            return std::min({Circle(p, P(-0.36f, 0.42f), 0.2f), Circle(p, P(-0.06f, 0.5f), 0.25f),
                             Circle(p, P(0.26f, 0.42f), 0.2f), RoundBox(p, P(-0.08f, 0.36f), P(0.56f, 0.1f), 0.08f)});
        };
        c.Fill([&](P p) { return cap(p) - 0.05f; }, edge);
        c.Fill(cap, foam);
    }
    // After the foam, so that the berries rest on top of it.
    if (d.berries) {
        Berry(c, P(-0.28f, 0.58f), 0.2f);
        Berry(c, P(0.12f, 0.64f), 0.2f);
    }
    if (d.sugar) Cube(c, P(0.7f, -0.58f), 0.42f);
}

}  // namespace

// Text made of what PaintIcon reads: art, mood and, for a drink only, the liquid and the flags. A
// field that changes the painting must be added here, or different pictures would share a key. The
// liquid counts in 8-bit steps without its alpha: 0.36, 0.2, 0.12 with foam ends in ",92,51,31f".
std::string IconDescription::Key() const {
    // Appended piece by piece (g++ 12 warns wrongly about a "literal" + string chain here).
    std::string k = std::to_string(static_cast<int>(art));
    k += ':';
    k += std::to_string(static_cast<int>(mood));
    if (art != IconArt::Drink) return k;
    for (float v : {liquid.r, liquid.g, liquid.b}) {
        k += ',';
        k += std::to_string(static_cast<int>(std::lround(v * 255)));
    }
    // The fixed order makes equal sets of flags give equal text; each letter must stay unique.
    const std::pair<bool, char> tags[] = {{foam, 'f'}, {berries, 'b'}, {sugar, 's'}, {ice, 'i'}, {twoShots, 'd'}};
    for (const auto& [on, tag] : tags)
        if (on) k += tag;
    return k;
}

// Plain case-sensitive substring search, so the order of the tests decides. "recipe" is looked for
// first, then "mood", then the single goods; a name that matches nothing keeps the default art.
IconDescription DescribeIcon(const std::string& s) {
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    IconDescription d;
    if (has("recipe")) {
        d.art = IconArt::Drink;
        if (has("espresso") || has("shot")) d.liquid = {0.36f, 0.2f, 0.12f, 1};
        // Later matches overwrite earlier ones: a recipe naming both "latte" and "blueberry" ends
        // up violet, and "cream" wins over both.
        if (has("latte") || has("cappuccino") || has("milk")) d.liquid = {0.8f, 0.64f, 0.46f, 1};
        if (has("blueberry") || has("berry")) d.liquid = {0.52f, 0.36f, 0.72f, 1};
        if (has("cream")) d.liquid = {0.74f, 0.6f, 0.86f, 1};
        d.foam = has("latte") || has("cappuccino") || has("cream") || has("shake");
        d.berries = has("berry");
        d.sugar = has("sweet");
        d.ice = has("iced");
        d.twoShots = has("double");
        return d;
    }
    if (has("mood")) {
        d.art = IconArt::Face;
        if (has("happy")) d.mood = Mood::Happy;
        if (has("sad")) d.mood = Mood::Sad;
        if (has("angry")) d.mood = Mood::Angry;
        return d;
    }
    // Longer or more telling words come before those they contain or appear with: "warm_milk"
    // before "milk", and "smoothie" before "blueberr", so a blueberry smoothie is not drawn as
    // loose berries.
    if (has("banknote") || has("money")) d.art = IconArt::Banknote;
    else if (has("smoothie")) d.art = IconArt::Smoothie;
    else if (has("coffee_beans")) d.art = IconArt::CoffeeBeans;
    else if (has("espresso")) d.art = IconArt::Espresso;
    else if (has("warm_milk")) d.art = IconArt::WarmMilk;
    else if (has("milk")) d.art = IconArt::Milk;
    else if (has("sugar")) d.art = IconArt::Sugar;
    else if (has("blueberr")) d.art = IconArt::Blueberries;
    return d;
}

// Coordinates outside the picture read the nearest border pixel. The picture must hold at least
// one pixel, since size 0 leaves no valid range to clamp to.
Color IconPicture::At(int x, int y) const {
    x = std::clamp(x, 0, size - 1);
    y = std::clamp(y, 0, size - 1);
    const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

IconPicture HalfSize(const IconPicture& picture) {
    // In builds without asserts an odd size loses its last row and column: 5 becomes 2.
    assert(picture.size >= 2 && picture.size % 2 == 0 && "a cell halves evenly");
    IconPicture half;
    half.size = picture.size / 2;
    half.rgba.resize(static_cast<size_t>(half.size) * half.size * 4);
    const auto at = [&](int x, int y, int k) { return picture.rgba[(static_cast<size_t>(y) * picture.size + x) * 4 + k]; };
    for (int y = 0; y < half.size; ++y)
        for (int x = 0; x < half.size; ++x)
            for (int k = 0; k < 4; ++k) {
                // The sum is at most 4 * 255 = 1020, and adding 2 rounds to the nearest value with
                // halves going up: 10, 10, 11, 11 sum to 42 and give 11.
                const int sum = at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                                at(2 * x + 1, 2 * y + 1, k);
                half.rgba[(static_cast<size_t>(y) * half.size + x) * 4 + k] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return half;
}

IconPicture PaintIcon(const IconDescription& icon, int size) {
    // Sizes under 8, zero and negative ones included, are raised to 8, so the returned picture can
    // be larger than asked for; take its dimensions from the result's `size`.
    Canvas c(std::max(size, 8));
    switch (icon.art) {
        case IconArt::None: break;
        case IconArt::CoffeeBeans:
            Bean(c, P(-0.34f, -0.08f), 28, 1.05f);
            Bean(c, P(0.36f, 0.1f), -22, 1.05f);
            break;
        case IconArt::Milk: Drop(c, P(0, -0.12f), 1.0f, Color{0.98f, 0.98f, 0.96f, 1}, Color{0.5f, 0.62f, 0.8f, 1}); break;
        case IconArt::WarmMilk:  // milk with steam rising off it
            // The drop is smaller and lower than the cold one to make room: its tip ends near y =
            // 0.23 and the steam rises from 0.3 to 0.75.
            Drop(c, P(0, -0.42f), 0.74f, Color{0.99f, 0.9f, 0.74f, 1}, Color{0.78f, 0.5f, 0.32f, 1});
            Steam(c, P(0, 0.3f), 0.9f);
            break;
        case IconArt::Sugar: Cube(c, P(0, 0.1f), 1.15f); break;
        case IconArt::Blueberries:
            Berry(c, P(-0.4f, -0.3f), 0.4f);
            Berry(c, P(0.4f, -0.34f), 0.4f);
            Berry(c, P(0, 0.3f), 0.42f);
            Leaf(c, P(0.42f, 0.6f), -40, 1.3f);
            break;
        case IconArt::Espresso:
            // The saucer goes first so that the cup stands on it.
            c.Fill([](P p) { return Ellipse(p, P(0, -0.62f), P(0.82f, 0.16f)); }, Color{0.35f, 0.3f, 0.3f, 1});
            c.Fill([](P p) { return Ellipse(p, P(0, -0.64f), P(0.76f, 0.11f)); }, Color{0.96f, 0.95f, 0.92f, 1});
            Cup(c, P(-0.1f, -0.08f), 0.72f, Color{0.36f, 0.2f, 0.12f, 1}, true);
            Steam(c, P(-0.1f, 0.42f), 0.9f);
            break;
        case IconArt::Smoothie: {
            // Borrows the drink painter with a description of its own; the berries flag also
            // selects the glass. The liquid and flags of `icon` play no part here.
            IconDescription d;
            d.liquid = {0.6f, 0.34f, 0.7f, 1};
            d.berries = true;
            Drink(c, d);
            // The straw is painted last, over glass and berries. Its round end reaches 1.02 + 0.07
            // = 1.09, just within the 1.15 margin.
            c.Fill([](P p) { return Stroke(p, P(0.1f, 0.2f), P(0.5f, 1.02f), 0.07f); }, Color{0.9f, 0.3f, 0.35f, 1});
            break;
        }
        case IconArt::Banknote: Note(c); break;
        case IconArt::Face: Face(c, icon.mood); break;
        case IconArt::Drink: Drink(c, icon); break;
    }
    return c.Picture();
}

}  // namespace platform::sdl
