// Draws what the engine holds: every active mesh renderer (skinned ones by their blend shapes),
// particles and world-space texts under the main camera with a warm key light, blob shadows on the
// surfaces that take them, procedural surface patterns, then the screen-space canvases on top
// (images, texts, sliders). Multisampled where the driver offers it.
#pragma once
#include <map>
#include <glm/vec4.hpp>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/GlMesh.h"

namespace platform {
class World;
class Text;
class Image;
}  // namespace platform

namespace platform::sdl {

struct RenderStats {
    int meshes = 0;
    int particles = 0;
    int widgets = 0;
    int drawCalls = 0;  // GL draw commands issued
    int shadows = 0;    // blob shadows drawn
    int outside = 0;    // meshes left out as wholly outside the view
    int triangles = 0;  // triangles of the meshes drawn
};

class GameRenderer {
public:
    /// Samples per pixel chosen by the renderer: 4 on a graphics card, none on a software rasteriser
    /// (where 4 samples cost about four times the frame) or on a driver whose name the browser hides.
    static constexpr int kAutoSamples = 0;
    static constexpr int kHardwareSamples = 4;
    /// Builds shaders, meshes and the font atlas; false with `error` set on failure. `samples` asks for
    /// a number of samples per pixel (1: none), clamped to what the driver offers.
    bool Init(const std::string& fontPath, std::string& error, int samples = kAutoSamples);
    /// Draws a frame into the renderer's own framebuffer (colour and depth, the window's size).
    void Draw(World& world, int width, int height);
    /// Copies the last frame to the window's back buffer with its bottom-left corner at (x, y); the
    /// rest of the window is black (the bars beside a play area narrower or shorter than the window).
    /// Nothing to do for a frame drawn straight into the window (DrawInto).
    void Present(int windowWidth, int windowHeight, int x = 0, int y = 0);
    /// Draws the next frames straight into `framebuffer` (the window's is 0; it needs a depth buffer),
    /// a window of the given size with the play area's bottom-left corner at (x, y) and black bars
    /// around it, rather than into the renderer's own framebuffer and copying them there: on a
    /// software rasteriser that copy costs about as much as a frame of the interface. Only without
    /// multisampling (the window's framebuffer has none); false, changing nothing, with it.
    bool DrawInto(unsigned framebuffer, int windowWidth, int windowHeight, int x, int y);
    /// Waits until the driver has drawn everything asked of it (what a buffer swap does for a window
    /// on the screen).
    void Finish();
    /// The last frame, RGBA, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height);
    /// Samples per pixel of the frame (1: no multisampling); known after Init.
    int samples() const { return samples_ > 1 ? samples_ : 1; }
    /// True when a software rasteriser draws the frames (or when the driver's name is hidden).
    bool software() const { return software_; }
    /// A line of text drawn over everything (the frame-time counter, the pause overlay).
    void DrawOverlayText(const std::string& text, Vector2 topLeft, float size, Color color, int width, int height);
    /// A translucent full-screen veil with a centred title (pause).
    void DrawVeil(const std::string& title, int width, int height);
    const RenderStats& stats() const { return stats_; }

private:
    struct DrawItem {
        Renderer* r;
        Matrix4 model;
        float depth;
    };
    // A shadow-receiving top seen from above: its box in the world and the height of its top.
    struct ShadowTop {
        float minX, maxX, minZ, maxZ, y;
    };

    void DrawScene(World& world, int width, int height);
    void DrawBlobShadows(World& world, const std::vector<DrawItem>& opaque);
    /// The frame's plain (resolved) framebuffer, resolving the multisampled one once per frame.
    unsigned Resolved();
    void DrawInterface(World& world, int width, int height);
    void DrawMesh(MeshKind kind, const Matrix4& model, Color color, Color emission, float alpha,
                  const Material* material = nullptr);
    /// shape 7 is a painted icon: the icon program samples the atlas at `iconRect` (u, v of the quad's
    /// bottom-left, then top-right).
    void DrawQuad2D(const Vector2 corners[4], Color color, int shape, float fill, int fillMethod,
                    const glm::vec4& iconRect = glm::vec4(0));
    /// A sprite over the quad: its painted icon when it has one, else its plain shape.
    void DrawSprite(const Vector2 corners[4], const std::string& sprite, Color tint, float fill, int fillMethod);
    /// Makes the icon atlas and paints the icons every scene shows.
    void PrepareIcons();
    /// The atlas rectangle of a sprite's icon, painting it the first time; nullptr for a plain shape
    /// (or when the atlas is full).
    const glm::vec4* IconRect(const std::string& sprite);
    /// Queues the glyphs of a line of text; `toPixels` carries its layout plane to screen pixels.
    void DrawText2D(const std::string& text, float size, Vector2 anchor, TextAlignment align, Color color,
                    const Matrix4& toPixels);
    /// Draws the queued glyphs in one call: before anything else is drawn over them, and at the end.
    void FlushText();
    void DrawImage(const Image& image);
    void DrawText(const Text& text);
    /// Sets the winding GL takes for front faces, when it changes (mirroring transforms flip it).
    void SetFrontFace(bool mirrored);

    void EnsureTarget(int width, int height);
    bool software_ = false;
    /// Binds the frame's framebuffer and clears it: the renderer's own, or the window (bars black).
    void BeginTarget(int width, int height, Color background);
    struct {
        bool on = false;
        unsigned framebuffer = 0;
        int width = 0, height = 0, x = 0, y = 0;
    } window_;  // DrawInto's target
    unsigned fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    unsigned resolveFbo_ = 0, resolveRb_ = 0;  // the plain target a multisampled frame resolves into
    int samples_ = 1;
    bool resolved_ = false;
    int targetW_ = 0, targetH_ = 0;
    // The lit programs by variant: the surface pattern (0 plain, 1-3), plus kLitFlatMatte for a matte
    // mesh of flat faces (no highlight); then the blob shadows'. Each is built the first time it is
    // drawn, the plain one and the shadows' at Init (a program is memory kept: the variants are few).
    static constexpr int kLitFlatMatte = 4;
    static constexpr int kShadowProgram = 8;
    static constexpr int kLitPrograms = 9;
    struct LitProgram {
        GlProgram program;
        bool tried = false, built = false;
        int frame = -1;  // the frame whose view it holds
        int model = -1, normal = -1, viewProj = -1, color = -1, emission = -1, light = -1, eye = -1, spec = -1;
    };
    bool BuildLit(int variant, std::string& error);
    /// Makes a lit program current with this frame's view, building it the first time it is asked
    /// for; false (logged once) when it does not build.
    bool UseLit(int variant);
    LitProgram lit_[kLitPrograms];
    int litInUse_ = -1;
    int frame_ = 0;  // frames drawn with a camera
    Vector3 eye_{0};
    GlProgram glyph_;
    // The interface quads' programs by shape (0-6 plain, 7 a painted icon) and fill method (-1 none,
    // then Image::FillMethod's order), each built the first time it is drawn.
    static constexpr int kQuadShapes = 8, kQuadFills = 4;
    struct QuadProgram {
        GlProgram program;
        bool tried = false, built = false;
        int ortho = -1, color = -1, fill = -1, size = -1, iconRect = -1;  // uniform locations
    };
    bool BuildQuad(int shape, int fillMethod, std::string& error);
    /// The program of a shape and fill, built when first asked for; nullptr (logged once) when it
    /// does not build.
    const QuadProgram* Quad(int shape, int fillMethod);
    QuadProgram quad_[kQuadShapes][kQuadFills];
    // The icon atlas: square cells of painted icons, by sprite name and by picture.
    static constexpr int kIconUnit = 1;  // its texture unit (the font's is 0)
    // Eight by three cells hold the 22 pictures the shipped game shows with two to spare (a row
    // more would be 700 kB of texture kept for nothing); a picture past the last cell falls back to
    // its plain shape.
    static constexpr int kAtlasWidth = 1024, kAtlasHeight = 384, kIconCell = 128;
    static constexpr int kAtlasLevels = 4;  // smaller copies, down to 8 pixels a cell
    unsigned atlas_ = 0;
    int atlasCells_ = 0;  // cells painted so far
    std::map<std::string, int> iconOfSprite_;  // -1: a plain shape
    std::map<std::string, int> iconOfPicture_;
    std::vector<glm::vec4> iconRects_;
    struct {
        int ortho, atlas;
    } glyphU_{};
    // A round mesh at a few levels of detail, finest first; a small one on the screen takes the
    // coarsest whose outline strays less than half a pixel from the finest's.
    struct DetailLevels {
        std::vector<GlMesh> levels;
        std::vector<float> maxPixels;  // the largest radius on the screen, in pixels, each level suits
    };
    /// The level of `kind` for a mesh carried to clip space by `clip` with `model` its world matrix.
    const GlMesh& Detailed(MeshKind kind, const Matrix4& clip, const Matrix4& model) const;
    std::map<MeshKind, DetailLevels> meshes_;
    float pixelsPerClipUnit_ = 1;  // a length of 1 at clip distance 1, in pixels of the room's target
    std::vector<ShadowTop> shadowTops_;  // kept between frames: no allocation once it has grown
    Font font_;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    unsigned textVao_ = 0, textVbo_ = 0;
    std::vector<float> textVertices_;  // queued glyphs: x, y (pixels), u, v, r, g, b, a per corner
    int frontFaceMirrored_ = -1;       // the winding last set (-1: not yet)
    bool viewMirrored_ = false;        // the camera's view turns the world's handedness
    Matrix4 ortho_{1};
    Matrix4 viewProj_{1};
    RenderStats stats_;
};

/// A plain shape: the flat shader's shape (0 rectangle, 1 circle, 2 rounded rectangle, drawn raised,
/// 3 ring, 4 diamond, 5 cup, 6 star; 7 is a painted icon of the atlas) and the colour it takes when its
/// image is tinted white. Sprites with a picture (Icons.h) draw that instead; these shapes stay for
/// the rest, and for pictures once the atlas is full.
struct IconStyle {
    int shape = 0;
    Color color{1, 1, 1, 1};
};
/// The surface pattern of a base map's name, computed by the lit shader from the world position:
/// "tex_wood" 1 (planks, grain along x), "tex_tiles" 2 (floor tiles in two tones with grout),
/// "tex_plaster" 3 (soft mottling); 0 for any other name.
int SurfacePattern(const std::string& name);
/// True for a driver that rasterises on the processor (Mesa's llvmpipe and softpipe, SwiftShader).
bool IsSoftwareRenderer(const char* rendererName);

/// The icon drawn for a sprite name: drinks, ingredients, moods and plain shapes by keyword.
IconStyle IconFor(const std::string& sprite);
int SpriteShape(const std::string& sprite);

}  // namespace platform::sdl
