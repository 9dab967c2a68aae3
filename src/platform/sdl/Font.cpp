// Font atlas.
#include "platform/sdl/Font.h"
#include "platform/sdl/Gl.h"

#include <stb_truetype.h>

#include <fstream>

namespace platform::sdl {
namespace {
// Bakes a font's printable ASCII glyphs into one texture and turns strings into textured quads.
// Load comes first, with a GL context current: it fills baked_, the glyph metrics that Layout and
// Measure share. Both go byte by byte, so a UTF-8 character outside ASCII becomes one '?' per
// byte.
constexpr int kFirst = 32, kCount = 95;
}

bool Font::Load(const std::string& path, std::string& error) {
    // Read at its own size: growing a buffer towards it would need about twice the file at once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so tellg gives the file's size; a file that did not open
    // counts as 0 and fails below.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<unsigned char> ttf(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (ttf.empty() || !in.read(reinterpret_cast<char*>(ttf.data()), size)) {
        error = "cannot read the font " + path;
        return false;
    }
    std::vector<unsigned char> bitmap(kAtlasWidth * kAtlasHeight);
    baked_.resize(sizeof(stbtt_bakedchar) * kCount);
    auto* chars = reinterpret_cast<stbtt_bakedchar*>(baked_.data());
    // stb returns a positive row count only if all the glyphs fitted; zero or a negative number
    // means some did not.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakeSize, bitmap.data(), kAtlasWidth, kAtlasHeight, kFirst, kCount, chars) <= 0) {
        error = "cannot bake the font " + path;
        return false;
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

std::vector<GlyphQuad> Font::Layout(const std::string& text, float size, Vector2 origin) const {
    std::vector<GlyphQuad> out;
    if (baked_.empty()) return out;
    const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(baked_.data());
    const float scale = size / kBakeSize;
    float x = 0, y = 0;  // stb's y grows downwards
    for (unsigned char c : text) {
        if (c < kFirst || c >= kFirst + kCount) c = '?';
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(chars, kAtlasWidth, kAtlasHeight, c - kFirst, &x, &y, &q, 1);
        // Flipping y makes stb's lower edge y1 the bottom of the quad, paired with t1. At size 32
        // the scale is 0.5, so y1 = 8 lands 4 pixels below the baseline.
        out.push_back({{origin.x + q.x0 * scale, origin.y - q.y1 * scale},
                       {origin.x + q.x1 * scale, origin.y - q.y0 * scale},
                       {q.s0, q.t1},
                       {q.s1, q.t0}});
    }
    return out;
}

float Font::Measure(const std::string& text, float size) const {
    if (baked_.empty()) return 0;
    const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(baked_.data());
    float w = 0;
    for (unsigned char c : text) {
        if (c < kFirst || c >= kFirst + kCount) c = '?';
        // The same '?' substitution as in Layout keeps the width in step with the glyphs drawn.
        w += chars[c - kFirst].xadvance;
    }
    return w * size / kBakeSize;
}

}  // namespace platform::sdl
