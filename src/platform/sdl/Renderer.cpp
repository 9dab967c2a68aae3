// The GL renderer.
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/sdl/Icons.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace platform::sdl {
namespace {

// FLAT: the normal is made unit length here, once a corner, for the pixels of flat faces to take as it is.
const char* kLitVs = R"(
layout(location=0) in vec3 aPos; layout(location=1) in vec3 aNormal; layout(location=2) in vec2 aUv;
uniform mat4 uModel; uniform mat3 uNormal; uniform mat4 uViewProj;
out vec3 vNormal; out vec3 vWorld; out vec2 vUv;
void main(){ vec4 w = uModel*vec4(aPos,1); vWorld=w.xyz; vNormal=uNormal*aNormal;
#if FLAT
  vNormal=normalize(vNormal);
#endif
  vUv=aUv; gl_Position=uViewProj*w; })";

// A warm key light (uLight: towards it) over a cool-to-warm sky of ambient light; walls and sides
// darken a little towards the floor. A surface pattern (PATTERN 1 wood planks, 2 floor tiles, 3
// plaster) is computed from the world position along the axis the surface faces: a few arithmetic
// operations a pixel, which the software rasteriser runs far faster than a texture fetch. uSpec: the
// highlight's strength (rgb) and a rim of light at grazing angles (a), for glass and liquid. FLAT: a
// matte mesh of flat faces, whose normal is the same over each triangle and which takes no highlight:
// a flat face shows one only where it faces halfway between the light and the eye, which the room's
// floor, walls and counter never do from its views (a small box turned that way, a money deck in
// flight, loses a glint). SHADOW: a blob shadow, a soft disc with a darker
// core where its object stands. Each variant is a program of its own, since the software rasteriser
// pays for every branch of a shader on every pixel; powers are repeated products, as pow() is dear
// there too.
const char* kLitFs = R"(
in vec3 vNormal; in vec3 vWorld; in vec2 vUv; out vec4 frag;
uniform vec4 uColor; uniform vec4 uEmission; uniform vec3 uLight; uniform vec3 uEye; uniform vec4 uSpec;
#if PATTERN == 1 || PATTERN == 3
// sin(x) to within 0.06, a parabola over each half period: the patterns' waves need no more, and the
// software rasteriser's sine costs several times as much.
float Wave(float x){ float t=fract(x*0.15915494)*2.0-1.0; return -4.0*t*(1.0-abs(t)); }
#endif
#if PATTERN > 0
float Pattern(vec3 n){
  vec3 an=abs(n); vec2 p=an.y>0.7?vWorld.xz:(an.x>an.z?vWorld.zy:vWorld.xy);
#if PATTERN == 1
  float across=fract(p.y*2.4); float plank=floor(p.y*2.4);
  float grain=Wave(p.y*53.0+Wave(p.x*1.7+plank*2.1)*2.6+plank);
  float seam=smoothstep(0.0,0.05,across)*smoothstep(1.0,0.95,across);
  return (0.93+0.07*fract(plank*0.618)+0.045*grain)*(0.7+0.3*seam);
#elif PATTERN == 2
  vec2 t=p*1.43; vec2 f=fract(t); vec2 c=floor(t);
  float g=min(min(f.x,1.0-f.x),min(f.y,1.0-f.y)); float checker=mod(c.x+c.y,2.0);
  return mix(0.72,1.03-0.1*checker+0.03*fract((c.x*7.0+c.y*3.0)*0.618),smoothstep(0.015,0.04,g));
#else
  return 0.98+0.035*Wave(p.x*2.3+Wave(p.y*1.9)*1.6)*Wave(p.y*3.1);
#endif
}
#endif
void main(){
#if SHADOW
  float d=length(vUv-vec2(0.5))*2.0; float soft=clamp(1.0-d,0.0,1.0); float core=clamp(1.0-d*2.4,0.0,1.0);
  frag=vec4(0.09,0.05,0.02,(soft*soft*0.6+core*0.4)*uColor.a);
#else
#if FLAT
  vec3 n=vNormal;  // unit length from the vertex shader, and the same at every corner
#else
  vec3 n=normalize(vNormal);
#endif
  vec3 base=uColor.rgb;
#if PATTERN > 0
  base*=Pattern(n);
#endif
  float diff=max(dot(n,uLight),0.0);
  // The sky's colour from (0.33,0.29,0.29) below to (0.48,0.49,0.53) above.
  vec3 amb=vec3(0.405,0.39,0.41)+vec3(0.075,0.1,0.12)*n.y;
  amb*=1.0-(1.0-abs(n.y))*0.28*(1.0-clamp(vWorld.y*1.6,0.0,1.0));
#if FLAT
  vec3 c=base*(amb+diff*vec3(0.72,0.60,0.45))+uEmission.rgb;
  frag=vec4(c,uColor.a);
#else
  // The highlight (n.h)^32, h the unit half vector between light and view, taken as
  // ((n.hh)^2 / hh.hh)^16 of the unnormalised one: a square root fewer.
  vec3 e=uEye-vWorld; vec3 v=e*inversesqrt(dot(e,e)); vec3 hh=uLight+v;
  float d=max(dot(n,hh),0.0); float s=d*d/max(dot(hh,hh),1e-6); s*=s; s*=s; s*=s; s*=s;
  float g=1.0-abs(dot(n,v)); float rim=uSpec.a*g*g*g;
  vec3 c=base*(amb+diff*vec3(0.72,0.60,0.45))+uSpec.rgb*s+vec3(rim)+uEmission.rgb;
  frag=vec4(c,min(1.0,uColor.a+rim+s*uSpec.g*0.5));
#endif
#endif
})";

// The levels of detail of the round meshes, by segments around (the finest is the one they always had).
constexpr int kDetailSegments[] = {24, 16, 12, 8};

// The key light's direction (from above, behind the camera's left).
const Vector3 kLightDir{-0.3f, -0.8f, 0.6f};

const char* kFlatVs = R"(#version 330 core
layout(location=0) in vec2 aPos; layout(location=1) in vec2 aUv;
uniform mat4 uOrtho; out vec2 vUv;
void main(){ vUv=aUv; gl_Position=uOrtho*vec4(aPos,0,1); })";

// Interface quads: a plain shape (SHAPE 0-6) or a painted icon of the atlas (SHAPE 7), cut by a fill
// (FILL 0 horizontal, 1 vertical, 2 radial, -1 none). Each pair is a program of its own, as the
// software rasteriser would run every shape's sums (and a radial fill's arc tangent) on every pixel.
const char* kQuadFs = R"(
in vec2 vUv; out vec4 frag; uniform vec4 uColor; uniform float uFill; uniform vec2 uSize;
#if SHAPE == 7
uniform sampler2D uIcon; uniform vec4 uIconRect;
#endif
void main(){
  vec2 p=vUv*2.0-1.0; float a=1.0; vec3 rgb=uColor.rgb;
#if FILL == 0
  if(vUv.x>uFill) discard;
#elif FILL == 1
  if(vUv.y>uFill) discard;
#elif FILL == 2
  float ang=atan(p.x,p.y)/6.2831853+0.5; if(ang>uFill) discard;
#endif
  float px=2.0/max(min(uSize.x,uSize.y),1.0);
#if SHAPE == 1
  float d=length(p); a=clamp((1.0-d)/px,0.0,1.0);
#elif SHAPE == 2
  vec2 r=vec2(min(0.35*uSize.y/uSize.x*2.0,0.9),0.35*2.0); r=min(r,vec2(0.9));
  vec2 q=abs(p)-(1.0-r); float d=length(max(q,0.0)/r); a=clamp((1.0-d)/(px*2.0),0.0,1.0);
  // Raised: lighter towards the top, a darker lip along the bottom and a thin rim.
  vec2 e=(1.0-abs(p))*uSize*0.5; float edge=min(min(e.x,e.y), (1.0-d)/px);
  float lip=1.0-smoothstep(2.0, 5.0, vUv.y*uSize.y);
  float rim=1.0-smoothstep(1.0, 2.5, edge);
  rgb*=(0.9+0.14*vUv.y)*(1.0-0.2*lip)*(1.0-0.2*rim);
#elif SHAPE == 3
  float d=length(p); a=clamp((1.0-d)/px,0.0,1.0)*clamp((d-0.7)/px,0.0,1.0);
#elif SHAPE == 4
  float d=abs(p.x)+abs(p.y); a=clamp((1.0-d)/px,0.0,1.0);
#elif SHAPE == 5
  float hw=0.42+0.2*(p.y+1.0)*0.5; float inside=min(hw-abs(p.x), min(p.y+0.85, 0.75-p.y));
  float rim=step(0.6,p.y); a=clamp(inside/px,0.0,1.0); if(rim>0.5 && abs(p.x)<hw-0.06) a*=0.75;
#elif SHAPE == 6
  float r=length(p); float ang6=atan(p.y,p.x); float k=0.55+0.45*pow(abs(cos(ang6*2.5)),3.0);
  a=clamp((k-r)/px,0.0,1.0);
#elif SHAPE == 7
  vec4 t=texture(uIcon, mix(uIconRect.xy, uIconRect.zw, vUv)); rgb*=t.rgb; a=t.a;
#endif
  frag=vec4(rgb,uColor.a*a); })";

// Glyphs carry their colour, so that many texts go in one draw.
const char* kGlyphVs = R"(#version 330 core
layout(location=0) in vec2 aPos; layout(location=1) in vec2 aUv; layout(location=2) in vec4 aColor;
uniform mat4 uOrtho; out vec2 vUv; out vec4 vColor;
void main(){ vUv=aUv; vColor=aColor; gl_Position=uOrtho*vec4(aPos,0,1); })";

const char* kGlyphFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor; out vec4 frag; uniform sampler2D uAtlas;
void main(){ float a=texture(uAtlas,vUv).r; frag=vec4(vColor.rgb,vColor.a*a); })";

constexpr int kGlyphFloats = 8;  // x, y, u, v, r, g, b, a


// The matrix that turns normals as `model` turns surfaces (none for a flattened model: it shows
// nothing anyway).
glm::mat3 NormalMatrix(const Matrix4& model) {
    const glm::mat3 m(model);
    return std::abs(glm::determinant(m)) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
}

bool Mirrors(const Matrix4& m) { return glm::determinant(glm::mat3(m)) < 0; }

Primitive ToPrimitive(MeshKind k) {
    switch (k) {
        case MeshKind::Box: return Primitive::Box;
        case MeshKind::Cylinder: return Primitive::Cylinder;
        case MeshKind::Sphere: return Primitive::Sphere;
        case MeshKind::Capsule: return Primitive::Capsule;
        case MeshKind::Plane: return Primitive::Plane;
        case MeshKind::Quad: return Primitive::Quad;
        case MeshKind::Cone: return Primitive::Cone;
        case MeshKind::Torus: return Primitive::Torus;
        case MeshKind::Ring: return Primitive::Ring;
        case MeshKind::Tumbler: return Primitive::Tumbler;
        case MeshKind::Dome: return Primitive::Dome;
        case MeshKind::RoundedBox: return Primitive::RoundedBox;
    }
    return Primitive::Box;
}

void SetColor(int loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// A material without an emission colour glows not at all (GetColor answers white for unset ones).
Color Emission(const Material& m) {
    return m.HasColor(Material::kEmissionColor) ? m.GetColor(Material::kEmissionColor) : Color{0, 0, 0, 0};
}

// The soft highlight of a material that names none.
const Color kDefaultSpec{0.16f, 0.15f, 0.13f, 0};

// A material's highlight (see the lit shader).
Color Spec(const Material& m) { return m.HasColor(Material::kSpecColor) ? m.GetColor(Material::kSpecColor) : kDefaultSpec; }

// A world picture or text is printed on one side: the one a camera behind it, looking along its
// forward axis, sees.
bool FacesCamera(const Camera& cam, const Vector3& position, const Vector3& forward) {
    return glm::dot(forward, position - cam.transform().position()) > 0;
}

// A child of an animated figure takes the figure's procedural pose (walk bob, carry lean) and its
// cosmetic shift and lean; an animated object held by another (a rocking cup in a customer's hand)
// takes both poses.
Matrix4 PoseOffset(const GameObject& go) {
    Matrix4 pose(1);
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (auto* anim = t->gameObject().GetComponent<Animator>()) {
            const std::string s = anim->state();
            const float time = anim->stateTime();
            Vector3 shift = anim->poseShift;
            if (s.find("Walk") != std::string::npos || s.find("walk") != std::string::npos) {
                shift.y += std::abs(std::sin(time * 9.f)) * 0.05f;
            } else if (s.find("Grab") != std::string::npos || s.find("Hold") != std::string::npos ||
                       s.find("Carry") != std::string::npos) {
                shift.y += 0.02f * std::sin(time * 3.f);
            }
            Matrix4 own = glm::translate(Matrix4(1), shift);
            if (anim->poseLean != 0) {
                // Leaning about the figure's own feet and sideways axis.
                const Matrix4 figure = t->localToWorldMatrix();
                own = own * figure * glm::mat4_cast(Euler({anim->poseLean, 0, 0})) * glm::inverse(figure);
            }
            pose = own * pose;
        }
    }
    return pose;
}
}  // namespace

int SpriteShape(const std::string& s) { return IconFor(s).shape; }

IconStyle IconFor(const std::string& s) {
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    IconStyle icon;
    if (s.empty()) return icon;
    // The drinks and their ingredients, told apart by colour and shape.
    if (has("recipe")) {
        icon.shape = 5;
        icon.color = Color{0.72f, 0.52f, 0.36f, 1};
        if (has("espresso") || has("shot")) icon.color = Color{0.36f, 0.2f, 0.12f, 1};
        if (has("latte") || has("cappuccino") || has("milk")) icon.color = Color{0.8f, 0.64f, 0.46f, 1};
        if (has("blueberry") || has("berry")) icon.color = Color{0.52f, 0.36f, 0.72f, 1};
        if (has("cream")) icon.color = Color{0.74f, 0.6f, 0.86f, 1};
        return icon;
    }
    if (has("mood")) {
        icon.shape = 1;
        if (has("happy")) icon.color = Color{0.36f, 0.78f, 0.4f, 1};
        if (has("normal")) icon.color = Color{0.96f, 0.8f, 0.3f, 1};
        if (has("sad")) icon.color = Color{0.42f, 0.6f, 0.9f, 1};
        if (has("angry")) icon.color = Color{0.9f, 0.32f, 0.28f, 1};
        return icon;
    }
    if (has("banknote") || has("money")) return {2, Color{0.45f, 0.75f, 0.42f, 1}};
    if (has("smoothie")) return {6, Color{0.6f, 0.34f, 0.7f, 1}};
    if (has("coffee_beans")) return {1, Color{0.45f, 0.28f, 0.16f, 1}};
    if (has("espresso")) return {3, Color{0.3f, 0.17f, 0.1f, 1}};
    if (has("warm_milk")) return {2, Color{0.98f, 0.86f, 0.68f, 1}};
    if (has("milk")) return {2, Color{0.97f, 0.97f, 0.94f, 1}};
    if (has("sugar")) return {4, Color{0.98f, 0.98f, 1.0f, 1}};
    if (has("blueberr")) return {1, Color{0.32f, 0.38f, 0.78f, 1}};
    if (has("ring")) return {3, icon.color};
    if (has("circle") || has("coin") || has("dot") || has("bubble")) return {1, icon.color};
    if (has("star")) return {6, icon.color};
    if (has("diamond")) return {4, icon.color};
    if (has("round") || has("button") || has("panel") || has("card")) return {2, icon.color};
    return icon;
}

namespace {
// An image tinted white takes its icon's own colour; a coloured one keeps its colour.
Color IconColor(const Color& tint, const IconStyle& icon) {
    const bool white = tint.r > 0.99f && tint.g > 0.99f && tint.b > 0.99f;
    return white ? Color{icon.color.r, icon.color.g, icon.color.b, tint.a * icon.color.a} : tint;
}
}  // namespace

void GameRenderer::PrepareIcons() {
    glGenTextures(1, &atlas_);
    glActiveTexture(GL_TEXTURE0 + kIconUnit);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Every level cleared a row of cells at a time: one whole-atlas buffer of zeros would raise the
    // peak memory. Each cell's smaller copies come with its picture (IconRect).
    const std::vector<uint8_t> clear(static_cast<size_t>(kAtlasWidth) * kIconCell * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level <= kAtlasLevels; ++level) {
        const int w = kAtlasWidth >> level, h = kAtlasHeight >> level, cell = kIconCell >> level;
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int y = 0; y < h; y += cell)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, y, w, cell, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasLevels);
    glActiveTexture(GL_TEXTURE0);
    // The ingredients, the moods and the money: on screen from the first frames. Drinks come as
    // their recipes do.
    for (const char* sprite : {"icon_coffee_beans", "icon_milk", "icon_warm_milk", "icon_sugar", "icon_blueberries",
                               "icon_espresso", "icon_blueberry_smoothie", "banknote", "mood_happy", "mood_normal",
                               "mood_sad", "mood_angry"})
        IconRect(sprite);
}

const glm::vec4* GameRenderer::IconRect(const std::string& sprite) {
    auto known = iconOfSprite_.find(sprite);
    if (known == iconOfSprite_.end()) {
        const IconDescription icon = DescribeIcon(sprite);
        int cell = -1;
        if (icon.art != IconArt::None) {
            auto painted = iconOfPicture_.find(icon.Key());
            constexpr int perRow = kAtlasWidth / kIconCell, rows = kAtlasHeight / kIconCell;
            if (painted != iconOfPicture_.end()) {
                cell = painted->second;
            } else if (atlasCells_ < perRow * rows) {
                cell = atlasCells_++;
                IconPicture picture = PaintIcon(icon, kIconCell);
                const int x = cell % perRow * kIconCell, y = cell / perRow * kIconCell;
                glActiveTexture(GL_TEXTURE0 + kIconUnit);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // The picture's top row goes in the cell's first row: the rectangle turns it the right
                // way up. A cell's smaller copies are its own, halved on the processor: the driver's
                // mipmap generation would build and keep a drawing program of its own for it.
                for (int level = 0; level <= kAtlasLevels; ++level) {
                    if (level > 0) picture = HalfSize(picture);
                    glTexSubImage2D(GL_TEXTURE_2D, level, x >> level, y >> level, picture.size, picture.size, GL_RGBA,
                                    GL_UNSIGNED_BYTE, picture.rgba.data());
                }
                glActiveTexture(GL_TEXTURE0);
                const float ku = 1.f / kAtlasWidth, kv = 1.f / kAtlasHeight;
                iconRects_.push_back({x * ku, (y + kIconCell) * kv, (x + kIconCell) * ku, y * kv});
                iconOfPicture_.emplace(icon.Key(), cell);
            }
        }
        known = iconOfSprite_.emplace(sprite, cell).first;
    }
    return known->second < 0 ? nullptr : &iconRects_[static_cast<size_t>(known->second)];
}

void GameRenderer::DrawSprite(const Vector2 c[4], const std::string& sprite, Color tint, float fill, int method) {
    if (const glm::vec4* rect = IconRect(sprite)) {
        DrawQuad2D(c, tint, 7, fill, method, *rect);
        return;
    }
    const IconStyle icon = IconFor(sprite);
    DrawQuad2D(c, IconColor(tint, icon), icon.shape, fill, method);
}

int SurfacePattern(const std::string& name) {
    if (name == "tex_wood") return 1;
    if (name == "tex_tiles") return 2;
    if (name == "tex_plaster") return 3;
    return 0;
}

bool IsSoftwareRenderer(const char* renderer) {
    if (!renderer) return false;
    const std::string r(renderer);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

namespace {
// True when the frame is drawn by a software rasteriser, or when that cannot be told. A browser masks
// its driver's name: the unmasked one is there only when the page enabled WEBGL_debug_renderer_info.
bool OnSoftwareRenderer() {
#ifdef __EMSCRIPTEN__
    constexpr GLenum kUnmaskedRenderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
    const auto* name = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer));
    while (glGetError() != GL_NO_ERROR) {
    }
    return !name || IsSoftwareRenderer(name);
#else
    return IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
#endif
}
}  // namespace

bool GameRenderer::Init(const std::string& fontPath, std::string& error, int samples) {
    // The rest of the lit programs are built when first drawn: made here, they would add to the
    // start-up's time and peak of memory.
    if (!BuildLit(0, error) || !BuildLit(kShadowProgram, error)) return false;
    if (!glyph_.Build(kGlyphVs, kGlyphFs, error)) return false;
    // The interface quads' programs are built when first drawn: made here, they would add to the
    // start-up's peak of memory.
    PrepareIcons();
    glyphU_ = {glyph_.Uniform("uOrtho"), glyph_.Uniform("uAtlas")};
    for (MeshKind k : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Plane,
                       MeshKind::Quad, MeshKind::Cone, MeshKind::Torus, MeshKind::Ring, MeshKind::Tumbler, MeshKind::Dome,
                       MeshKind::RoundedBox}) {
        DetailLevels& d = meshes_[k];
        for (int segments : kDetailSegments) {
            const int around = SegmentsAround(ToPrimitive(k), segments);
            if (!d.levels.empty() && around == 0) break;  // flat sides: one level
            d.levels.emplace_back(BuildPrimitive(ToPrimitive(k), segments));
            // A circle of radius r drawn with n sides strays r (1 - cos(pi / n)) inside it.
            d.maxPixels.push_back(around > 0 ? 0.5f / (1 - std::cos(3.14159265f / float(around))) : 1e30f);
        }
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    software_ = OnSoftwareRenderer();
    if (samples == kAutoSamples) samples = software_ ? 1 : kHardwareSamples;
    samples_ = std::clamp(samples, 1, std::max(1, int(maxSamples)));

    if (!font_.Load(fontPath, error)) return false;
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVbo_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    constexpr GLsizei stride = kGlyphFloats * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, a == 2 ? 4 : 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(a * 2 * sizeof(float))));
    }
    glBindVertexArray(0);
    return true;
}

bool GameRenderer::BuildQuad(int shape, int fillMethod, std::string& error) {
    QuadProgram& q = quad_[shape][fillMethod + 1];
    q.tried = true;
    const std::string fs = "#version 330 core\n#define SHAPE " + std::to_string(shape) + "\n#define FILL " +
                           std::to_string(fillMethod) + "\n" + kQuadFs;
    if (!q.program.Build(kFlatVs, fs.c_str(), error)) return false;
    const GlProgram& p = q.program;
    q.ortho = p.Uniform("uOrtho"), q.color = p.Uniform("uColor"), q.fill = p.Uniform("uFill");
    q.size = p.Uniform("uSize"), q.iconRect = p.Uniform("uIconRect");
    if (shape == 7) {
        p.Use();
        glUniform1i(p.Uniform("uIcon"), kIconUnit);
    }
    q.built = true;
    return true;
}

const GameRenderer::QuadProgram* GameRenderer::Quad(int shape, int fillMethod) {
    if (shape < 0 || shape >= kQuadShapes) shape = 0;
    if (fillMethod < -1 || fillMethod >= kQuadFills - 1) fillMethod = -1;
    QuadProgram& q = quad_[shape][fillMethod + 1];
    if (!q.tried) {
        std::string error;
        if (!BuildQuad(shape, fillMethod, error))
            Log::Error("renderer: the program of shape " + std::to_string(shape) + ", fill " +
                       std::to_string(fillMethod) + " does not build: " + error);
    }
    return q.built ? &q : nullptr;
}

void GameRenderer::SetFrontFace(bool mirrored) {
    if (frontFaceMirrored_ == int(mirrored)) return;
    frontFaceMirrored_ = int(mirrored);
    // Meshes wind counter-clockwise about their outward normals; a mirroring transform on the way to
    // the screen (the view's own, a model's negative scale) turns that to clockwise there.
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

bool GameRenderer::BuildLit(int variant, std::string& error) {
    LitProgram& p = lit_[variant];
    p.tried = true;
    const bool shadow = variant == kShadowProgram;
    const std::string defines = "#version 330 core\n#define FLAT " +
                                std::to_string(!shadow && (variant & kLitFlatMatte) ? 1 : 0) + "\n";
    const std::string vs = defines + kLitVs;
    const std::string fs = defines + "#define PATTERN " + std::to_string(shadow ? 0 : variant % kLitFlatMatte) +
                           "\n#define SHADOW " + std::to_string(shadow ? 1 : 0) + "\n" + kLitFs;
    if (!p.program.Build(vs.c_str(), fs.c_str(), error)) return false;
    const GlProgram& g = p.program;
    p.model = g.Uniform("uModel"), p.normal = g.Uniform("uNormal"), p.viewProj = g.Uniform("uViewProj");
    p.color = g.Uniform("uColor"), p.emission = g.Uniform("uEmission"), p.light = g.Uniform("uLight");
    p.eye = g.Uniform("uEye"), p.spec = g.Uniform("uSpec");
    p.built = true;
    return true;
}

bool GameRenderer::UseLit(int variant) {
    LitProgram& p = lit_[variant];
    if (!p.tried) {
        std::string error;
        if (!BuildLit(variant, error))
            Log::Error("renderer: the lit program " + std::to_string(variant) + " does not build: " + error);
    }
    if (!p.built) return false;
    if (variant != litInUse_) {
        p.program.Use();
        litInUse_ = variant;
    }
    if (p.frame != frame_) {
        p.frame = frame_;
        const Vector3 light = glm::normalize(-kLightDir);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniform3f(p.light, light.x, light.y, light.z);
        glUniform3f(p.eye, eye_.x, eye_.y, eye_.z);
    }
    return true;
}

const GlMesh& GameRenderer::Detailed(MeshKind kind, const Matrix4& clip, const Matrix4& model) const {
    const DetailLevels& d = meshes_.at(kind);
    const Bounds& box = d.levels.front().bounds();
    const glm::vec4 centre = clip * glm::vec4((box.min + box.max) * 0.5f, 1);
    if (d.levels.size() == 1 || centre.w < 1e-3f) return d.levels.front();
    // The mesh's largest half extent in the world, on the screen at its centre's distance.
    const Vector3 half = (box.max - box.min) * 0.5f;
    const float radius = std::max({half.x * glm::length(Vector3(model[0])), half.y * glm::length(Vector3(model[1])),
                                   half.z * glm::length(Vector3(model[2]))});
    const float pixels = radius * pixelsPerClipUnit_ / centre.w;
    size_t level = 0;
    while (level + 1 < d.levels.size() && pixels <= d.maxPixels[level + 1]) ++level;
    return d.levels[level];
}

void GameRenderer::DrawMesh(MeshKind kind, const Matrix4& model, Color color, Color emission, float alpha,
                            const Material* material) {
    const Matrix4 clip = viewProj_ * model;
    if (OutsideView(clip, meshes_.at(kind).levels.front().bounds())) {
        ++stats_.outside;
        return;
    }
    const GlMesh& mesh = Detailed(kind, clip, model);
    const bool matte = !material || !material->HasColor(Material::kSpecColor);
    const int variant = (material ? SurfacePattern(material->GetTexture(Material::kBaseMap)) : 0) +
                        (matte && HasFlatFaces(ToPrimitive(kind)) ? kLitFlatMatte : 0);
    if (!UseLit(variant)) return;
    const LitProgram& u = lit_[variant];
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normal, 1, GL_FALSE, glm::value_ptr(NormalMatrix(model)));
    SetFrontFace(viewMirrored_ != Mirrors(model));
    color.a *= alpha;
    SetColor(u.color, color);
    SetColor(u.emission, emission);
    SetColor(u.spec, material ? Spec(*material) : kDefaultSpec);
    mesh.Draw();
    ++stats_.meshes;
    stats_.triangles += mesh.triangles();
    ++stats_.drawCalls;
}

void GameRenderer::EnsureTarget(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colorRb_);
        glGenRenderbuffers(1, &depthRb_);
        if (samples_ > 1) {
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveRb_);
        }
    }
    targetW_ = width;
    targetH_ = height;
    // With multisampling the frame is drawn into a multisampled target and resolved into a plain one,
    // which is what the window and ReadPixels get.
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (resolveFbo_) {
        glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
}

unsigned GameRenderer::Resolved() {
    if (window_.on) return window_.framebuffer;
    if (!resolveFbo_) return fbo_;
    if (!resolved_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        resolved_ = true;
    }
    return resolveFbo_;
}

bool GameRenderer::DrawInto(unsigned framebuffer, int windowWidth, int windowHeight, int x, int y) {
    if (samples_ > 1) return false;
    window_ = {true, framebuffer, windowWidth, windowHeight, x, y};
    return true;
}

void GameRenderer::BeginTarget(int width, int height, Color bg) {
    if (!window_.on) {
        EnsureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width, height);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    if (window_.x > 0 || window_.y > 0 || width < window_.width || height < window_.height) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(window_.x, window_.y, width, height);
    }
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glViewport(window_.x, window_.y, width, height);
}

void GameRenderer::Present(int windowWidth, int windowHeight, int x, int y) {
    if (window_.on) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolved());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (x > 0 || y > 0 || targetW_ < windowWidth || targetH_ < windowHeight) {  // the bars beside the play area
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, targetW_, targetH_, x, y, x + targetW_, y + targetH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GameRenderer::Finish() { glFinish(); }

std::vector<uint8_t> GameRenderer::ReadPixels(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolved());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(window_.on ? window_.x : 0, window_.on ? window_.y : 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // GL rows start at the bottom; images at the top. Turned in place: a second frame-sized buffer
    // would add to the peak memory of a run that takes a picture.
    const auto row = static_cast<long>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (height - 1 - y) * row);
    return rgba;
}

void GameRenderer::Draw(World& world, int width, int height) {
    stats_ = {};
    resolved_ = false;
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color{0.93f, 0.89f, 0.82f, 1};
    BeginTarget(width, height, bg);
    if (cam) DrawScene(world, width, height);
    DrawInterface(world, width, height);
    FlushText();
}

void GameRenderer::DrawScene(World& world, int width, int height) {
    Camera* cam = Camera::main();
    const Matrix4 view = cam->viewMatrix();
    viewProj_ = cam->projectionMatrix() * view;
    viewMirrored_ = Mirrors(view);
    pixelsPerClipUnit_ = 0.5f * float(height) * std::abs(cam->projectionMatrix()[1][1]);
    frontFaceMirrored_ = -1;
    glEnable(GL_DEPTH_TEST);
    // Opaque surfaces cover what lies behind them: unblended, the software rasteriser neither reads the
    // frame under them nor mixes it in.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    const Vector3 eye = cam->transform().position();
    eye_ = eye;
    ++frame_;  // the lit programs take the new view as each is first used
    litInUse_ = -1;

    // Opaque first, then translucent ones back to front.
    using Item = DrawItem;
    std::vector<Item> opaque, translucent;
    auto collect = [&](Renderer* r, Vector3 extraScale) {
        if (!r->isActiveAndEnabled()) return;
        const Matrix4 model = PoseOffset(r->gameObject()) * r->transform().localToWorldMatrix() *
                              glm::translate(Matrix4(1), r->offset) * glm::scale(Matrix4(1), r->size * extraScale);
        const float depth = glm::length(Vector3(model[3]) - eye);
        (r->material().color().a < 0.999f ? translucent : opaque).push_back({r, model, depth});
    };
    for (auto* r : world.ObjectsOfType<MeshRenderer>()) collect(r, Vector3(1));
    for (auto* r : world.ObjectsOfType<SkinnedMeshRenderer>()) {
        const Vector3 s = r->BlendScale();
        if (s.x <= 1e-4f || s.y <= 1e-4f || s.z <= 1e-4f) continue;
        // Blend shapes squeeze the mesh about their pivot.
        const Vector3 pivot = r->blendShapes.empty() ? Vector3(0) : r->blendShapes.front().pivot;
        if (!r->isActiveAndEnabled()) continue;
        const Matrix4 model = PoseOffset(r->gameObject()) * r->transform().localToWorldMatrix() *
                              glm::translate(Matrix4(1), r->offset + pivot * r->size * (Vector3(1) - s)) *
                              glm::scale(Matrix4(1), r->size * s);
        const float depth = glm::length(Vector3(model[3]) - eye);
        (r->material().color().a < 0.999f ? translucent : opaque).push_back({r, model, depth});
    }
    // Opaque ones front to back, so that the depth test turns away the hidden surfaces before they
    // are shaded; the back faces of closed ones are never seen.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
    for (auto& it : opaque) {
        const bool closed = IsClosed(ToPrimitive(it.r->mesh));
        (closed ? glEnable : glDisable)(GL_CULL_FACE);
        DrawMesh(it.r->mesh, it.model, it.r->material().color(), Emission(it.r->material()), 1, &it.r->material());
    }
    glDisable(GL_CULL_FACE);  // translucent ones show their far side through the near one

    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    DrawBlobShadows(world, opaque);
    std::sort(translucent.begin(), translucent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (auto& it : translucent)
        DrawMesh(it.r->mesh, it.model, it.r->material().color(), Emission(it.r->material()), 1, &it.r->material());
    glDepthMask(GL_TRUE);

    // Particles, each drawn as its renderer's mesh (a small sphere by default), turned as their
    // effect's object is: a billboarded effect's flat pieces face the camera.
    for (auto* ps : world.ObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        MeshKind kind = MeshKind::Sphere;
        if (auto* pr = ps->gameObject().GetComponent<ParticleSystemRenderer>()) kind = pr->mesh;
        const Matrix4 turn = glm::mat4_cast(ps->transform().rotation());
        for (const auto& p : ps->particles()) {
            const float fade = p.lifetime > 0 ? std::clamp(1.f - p.age / p.lifetime, 0.f, 1.f) : 1.f;
            Matrix4 m = glm::translate(Matrix4(1), p.position) * turn * glm::scale(Matrix4(1), Vector3(p.size));
            DrawMesh(kind, m, p.color, Color{p.color.r * 0.3f, p.color.g * 0.3f, p.color.b * 0.3f, 0}, fade);
            ++stats_.particles;
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // World-space pictures (order bubbles, mood icons) and texts (sign prices, order names), drawn over
    // the room in their object's plane, readable from the side their forward axis points away from.
    // What turns them towards the camera is their own facing component, not the renderer.
    ortho_ = glm::ortho(0.f, float(width), 0.f, float(height));
    for (auto* image : world.ObjectsOfType<Image>()) {
        if (!image->isActiveAndEnabled() || image->color.a <= 0 || image->gameObject().GetComponentInParent<Canvas>())
            continue;
        Vector2 size(40, 40);  // pixels of a world picture at 1 unit per 100 pixels
        if (const RectTransform* rt = image->rectTransform()) size = rt->sizeDelta();
        const Matrix4 m = image->transform().localToWorldMatrix();
        const Vector3 p(m[3]), right = Vector3(m[0]) * size.x * 0.005f, up = Vector3(m[1]) * size.y * 0.005f;
        if (!FacesCamera(*cam, p, Vector3(m[2]))) continue;
        const Vector3 corners[4] = {p - right - up, p - right + up, p + right + up, p + right - up};
        Vector2 c[4];
        bool inFront = true;
        for (int i = 0; i < 4; ++i) {
            const Vector3 s = cam->WorldToScreenPoint(corners[i]);
            inFront = inFront && s.z > cam->nearClipPlane;
            c[i] = Vector2(s);
        }
        if (!inFront) continue;
        int method = image->type == Image::Type::Filled ? static_cast<int>(image->fillMethod) : -1;
        DrawSprite(c, image->sprite, image->color, image->fillAmount(), method);
    }
    for (auto* t : world.ObjectsOfType<Text>()) {
        if (!t->isActiveAndEnabled() || !t->isWorldSpace() || t->text.empty()) continue;
        const Matrix4 m = t->transform().localToWorldMatrix();
        const Vector3 p(m[3]);
        if (!FacesCamera(*cam, p, Vector3(m[2]))) continue;
        const Vector3 s = cam->WorldToScreenPoint(p);
        if (s.z <= cam->nearClipPlane) continue;
        // The text is laid out in font pixels of its own plane, carried to the screen by the plane's
        // screen axes at its anchor (one font pixel = worldUnitsPerPixel along the object's axes).
        const float height = t->fontSize * t->worldUnitsPerPixel;
        const Vector3 sx = cam->WorldToScreenPoint(p + Vector3(m[0]) * height);
        const Vector3 sy = cam->WorldToScreenPoint(p + Vector3(m[1]) * height);
        const Vector2 ex = (Vector2(sx) - Vector2(s)) / t->fontSize, ey = (Vector2(sy) - Vector2(s)) / t->fontSize;
        const float pixels = t->fontSize * glm::length(ey);
        if (pixels < 3.f) continue;
        Matrix4 plane(1);
        plane[0] = glm::vec4(ex, 0, 0);
        plane[1] = glm::vec4(ey, 0, 0);
        plane[3] = glm::vec4(Vector2(s), 0, 1);
        // A dark rim keeps texts in the room legible over any floor or wall.
        const Vector2 at(0, -t->fontSize * font_.ascent() * 0.5f);
        const float o = std::max(1.f, pixels * 0.06f) * t->fontSize / pixels;
        const Color rim{0.12f, 0.08f, 0.06f, 0.85f * t->color.a};
        for (const Vector2 d : {Vector2(o, 0), Vector2(-o, 0), Vector2(0, o), Vector2(0, -o)})
            DrawText2D(t->text, t->fontSize, at + d, t->alignment, rim, plane);
        DrawText2D(t->text, t->fontSize, at, t->alignment, t->color, plane);
    }
}

void GameRenderer::DrawBlobShadows(World& world, const std::vector<DrawItem>& opaque) {
    // The tops that take shadows: each receiving mesh's box in the world, seen from above.
    using Top = ShadowTop;
    std::vector<Top>& tops = shadowTops_;
    tops.clear();
    for (const DrawItem& it : opaque) {
        if (!it.r->receivesShadows) continue;
        Top t{1e30f, -1e30f, 1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 p = it.model * glm::vec4(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f, 1);
            t.minX = std::min(t.minX, p.x), t.maxX = std::max(t.maxX, p.x);
            t.minZ = std::min(t.minZ, p.z), t.maxZ = std::max(t.maxZ, p.z);
            t.y = std::max(t.y, it.r->mesh == MeshKind::Plane ? it.model[3].y : p.y);
        }
        tops.push_back(t);
    }
    if (tops.empty()) return;
    if (!UseLit(kShadowProgram)) return;
    const LitProgram& u = lit_[kShadowProgram];
    // The key light falls from behind the camera's left: shadows lean a little away from it.
    const Vector2 away(-0.3f, 0.6f);
    for (auto* s : world.FindObjectsOfType<BlobShadow>()) {
        if (!s->isActiveAndEnabled() || s->strength <= 0) continue;
        const Vector3 base = s->transform().position();
        float y = -1e30f;
        for (const Top& t : tops)
            if (base.x >= t.minX && base.x <= t.maxX && base.z >= t.minZ && base.z <= t.maxZ && t.y <= base.y + 0.06f)
                y = std::max(y, t.y);
        if (y < -1e29f) continue;
        // Higher above its surface, a shadow spreads and fades.
        const float lift = std::clamp(base.y - y, 0.f, 1.5f);
        const float r = s->radius * (1 + lift * 0.4f);
        const Vector2 shift = away * (0.12f * s->radius + lift * 0.15f);
        const Matrix4 m = glm::translate(Matrix4(1), Vector3(base.x + shift.x, y + 0.004f, base.z + shift.y)) *
                          glm::scale(Matrix4(1), Vector3(2 * r, 1, 2 * r));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(m));
        SetColor(u.color, Color{0, 0, 0, 0.5f * std::clamp(s->strength, 0.f, 1.f) / (1 + lift * 1.2f)});
        meshes_.at(MeshKind::Plane).levels.front().Draw();
        ++stats_.drawCalls;
        ++stats_.shadows;
    }
}

void GameRenderer::DrawQuad2D(const Vector2 c[4], Color color, int shape, float fill, int fillMethod,
                              const glm::vec4& iconRect) {
    // corners: bottom-left, top-left, top-right, bottom-right
    const float v[24] = {c[0].x, c[0].y, 0, 0, c[3].x, c[3].y, 1, 0, c[2].x, c[2].y, 1, 1,
                         c[0].x, c[0].y, 0, 0, c[2].x, c[2].y, 1, 1, c[1].x, c[1].y, 0, 1};
    FlushText();  // the texts queued before this quad lie under it
    const QuadProgram* program = Quad(shape, fillMethod);
    if (!program) return;
    const QuadProgram& u = *program;
    u.program.Use();
    glUniformMatrix4fv(u.ortho, 1, GL_FALSE, glm::value_ptr(ortho_));
    SetColor(u.color, color);
    glUniform1f(u.fill, fill);
    glUniform2f(u.size, glm::length(c[3] - c[0]), glm::length(c[1] - c[0]));
    if (shape == 7) glUniform4f(u.iconRect, iconRect.x, iconRect.y, iconRect.z, iconRect.w);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // A fresh store each time: rewriting one the driver may still be reading would make it wait.
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
}

void GameRenderer::DrawText2D(const std::string& text, float size, Vector2 anchor, TextAlignment align, Color color,
                              const Matrix4& toPixels) {
    float x = anchor.x;
    const float w = font_.Measure(text, size);
    if (align == TextAlignment::Center) x -= w * 0.5f;
    if (align == TextAlignment::Right) x -= w;
    auto corner = [&](float px, float py, float u, float v) {
        const glm::vec4 p = toPixels * glm::vec4(px, py, 0, 1);
        textVertices_.insert(textVertices_.end(), {p.x, p.y, u, v, color.r, color.g, color.b, color.a});
    };
    for (const GlyphQuad& q : font_.Layout(text, size, Vector2(x, anchor.y))) {
        corner(q.p0.x, q.p0.y, q.uv0.x, q.uv0.y);
        corner(q.p1.x, q.p0.y, q.uv1.x, q.uv0.y);
        corner(q.p1.x, q.p1.y, q.uv1.x, q.uv1.y);
        corner(q.p0.x, q.p0.y, q.uv0.x, q.uv0.y);
        corner(q.p1.x, q.p1.y, q.uv1.x, q.uv1.y);
        corner(q.p0.x, q.p1.y, q.uv0.x, q.uv1.y);
    }
}

void GameRenderer::FlushText() {
    if (textVertices_.empty()) return;
    glyph_.Use();
    glUniformMatrix4fv(glyphU_.ortho, 1, GL_FALSE, glm::value_ptr(ortho_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glUniform1i(glyphU_.atlas, 0);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices_.size() * sizeof(float)), textVertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices_.size() / kGlyphFloats));
    ++stats_.drawCalls;
    textVertices_.clear();
}

void GameRenderer::DrawImage(const Image& image) {
    Vector3 w[4];
    image.rectTransform()->GetWorldCorners(w);
    const Vector2 c[4] = {Vector2(w[0]), Vector2(w[1]), Vector2(w[2]), Vector2(w[3])};
    int method = -1;
    if (image.type == Image::Type::Filled) method = static_cast<int>(image.fillMethod);
    DrawSprite(c, image.sprite, image.color, image.fillAmount(), method);
}

void GameRenderer::DrawText(const Text& text) {
    if (text.text.empty()) return;
    const Rect r = text.rectTransform() ? text.rectTransform()->screenRect() : Rect{};
    const float scale = text.transform().lossyScale().y;
    const float size = text.fontSize * scale;
    Vector2 anchor(r.x, r.y + r.height * 0.5f - size * font_.ascent() * 0.5f);
    if (text.alignment == TextAlignment::Center) anchor.x = r.x + r.width * 0.5f;
    if (text.alignment == TextAlignment::Right) anchor.x = r.x + r.width;
    DrawText2D(text.text, size, anchor, text.alignment, text.color, Matrix4(1));
}

void GameRenderer::DrawInterface(World& world, int width, int height) {
    ortho_ = glm::ortho(0.f, float(width), 0.f, float(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (Graphic* g : world.system<UiSystem>().GraphicsInDrawOrder()) {
        if (g->color.a <= 0.f) continue;
        // A widget inside a scroll view draws only in its viewport (the rest of the list never
        // shows under the buttons around it).
        Rect clip;
        if (g->ClipRect(clip)) {
            if (clip.width <= 0 || clip.height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            const int x0 = window_.on ? window_.x : 0, y0 = window_.on ? window_.y : 0;
            glScissor(x0 + static_cast<GLint>(std::floor(clip.x)), y0 + static_cast<GLint>(std::floor(clip.y)),
                      static_cast<GLsizei>(std::ceil(clip.width)), static_cast<GLsizei>(std::ceil(clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (auto* image = dynamic_cast<Image*>(g))
            DrawImage(*image);
        else if (auto* text = dynamic_cast<Text*>(g))
            DrawText(*text);
        ++stats_.widgets;
    }
    glDisable(GL_SCISSOR_TEST);
}

void GameRenderer::DrawOverlayText(const std::string& text, Vector2 topLeft, float size, Color color, int width,
                                   int height) {
    resolved_ = false;
    ortho_ = glm::ortho(0.f, float(width), 0.f, float(height));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    const float w = font_.Measure(text, size);
    const Vector2 bg[4] = {{topLeft.x - 4, topLeft.y - size * 1.1f},
                           {topLeft.x - 4, topLeft.y + 4},
                           {topLeft.x + w + 4, topLeft.y + 4},
                           {topLeft.x + w + 4, topLeft.y - size * 1.1f}};
    DrawQuad2D(bg, Color{0, 0, 0, 0.55f}, 0, 1, -1);
    DrawText2D(text, size, Vector2(topLeft.x, topLeft.y - size * 0.85f), TextAlignment::Left, color, Matrix4(1));
    FlushText();
}

void GameRenderer::DrawVeil(const std::string& title, int width, int height) {
    resolved_ = false;
    ortho_ = glm::ortho(0.f, float(width), 0.f, float(height));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    const Vector2 all[4] = {{0, 0}, {0, float(height)}, {float(width), float(height)}, {float(width), 0}};
    DrawQuad2D(all, Color{0.05f, 0.05f, 0.1f, 0.6f}, 0, 1, -1);
    DrawText2D(title, 56, Vector2(width * 0.5f, height * 0.5f), TextAlignment::Center, Color{1, 1, 1, 1}, Matrix4(1));
    DrawText2D("Esc to go on", 26, Vector2(width * 0.5f, height * 0.5f - 50), TextAlignment::Center,
               Color{0.9f, 0.9f, 0.9f, 1}, Matrix4(1));
    FlushText();
}

}  // namespace platform::sdl
