// Text drawing: DejaVu Sans baked once into an alpha atlas with stb_truetype.
#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform::sdl {

struct GlyphQuad {
    Vector2 p0, p1;    // pixels, y up
    Vector2 uv0, uv1;  // atlas coordinates
};

class Font {
public:
    /// Loads and bakes the font file; false with `error` set when it cannot be read.
    bool Load(const std::string& path, std::string& error);
    /// Quads of `text` at `size` pixels with its baseline starting at `origin` (y up).
    std::vector<GlyphQuad> Layout(const std::string& text, float size, Vector2 origin) const;
    /// Width of `text` at `size` pixels.
    float Measure(const std::string& text, float size) const;
    unsigned texture() const { return texture_; }
    /// Height above the baseline of capital letters, as a fraction of the size.
    float ascent() const { return 0.72f; }

private:
    // The 95 glyphs baked at 64 pixels fill 164 rows of a 1024-wide atlas: a quarter of a square one.
    static constexpr int kAtlasWidth = 1024, kAtlasHeight = 256;
    static constexpr float kBakeSize = 64.f;
    unsigned texture_ = 0;
    std::vector<unsigned char> baked_;  // stbtt_bakedchar array for 32..126
};

}  // namespace platform::sdl
