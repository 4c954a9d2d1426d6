/*
 * Turns strings into glyph quads, which are drawn at once or handed to a caller's vertex buffer.
 * Both ways go through BuildStringVertices, which refills one shared glyph array and returns the
 * string's width before scaling. The array holds just the string built last, so it has to be used
 * before the next build. The print functions for other position types convert and end in
 * PrintStringF.
 */
#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"
#include "render/text/Font.h"
#include "render/RenderDeviceInterface.h"
#include "render/VertexBuffer.h"

namespace Render {

namespace {

// The engine's glyph array: the quads of the string built last.
struct GlyphArray {
    // Six vertices make the two triangles of a glyph. Clearing keeps this capacity, so strings
    // within the limit don't allocate again.
    GlyphArray() { vertices.reserve(kMaxStringGlyphs * 6); }
    std::vector<Vertex> vertices;
    int glyphCount = 0;
    int width = 0;
};

GlyphArray& Glyphs()
{
    static GlyphArray glyphs;
    return glyphs;
}

}  // namespace

int BuildStringVertices(const std::string& text, const Color* colour)
{
    GlyphArray& glyphs = Glyphs();
    // Reset before the font test, so that without a font the callers find no glyphs and not those
    // of the previous string.
    glyphs.vertices.clear();
    glyphs.glyphCount = 0;
    glyphs.width = 0;
    const Font* font = GetCurrentFont();
    if (!font)
        return 0;
    std::uint32_t argb = colour ? colour->ToARGB() : device->GetCurrentColorArgb();
    glyphs.glyphCount = BuildGlyphQuads(*font, text, argb, glyphs.vertices, glyphs.width);
    return glyphs.width;
}

void StringToVertexBuffer(const std::string& text, VertexBuffer& buffer, const Color* colour)
{
    BuildStringVertices(text, colour);
    const GlyphArray& glyphs = Glyphs();
    buffer.InitQuads(glyphs.glyphCount);
    if (glyphs.glyphCount > 0)
        buffer.SetVertices(glyphs.vertices.data());
}

void PrintStringF(float x, float y, const std::string& text, float scale, int alignment, bool centreVertically)
{
    int width = BuildStringVertices(text);
    const GlyphArray& glyphs = Glyphs();
    if (glyphs.glyphCount == 0)
        return;
    device->PushMatrix();
    device->Translate(math::Vector3(x, y, 0));
    // The alignment moves below come after the scale and so are in unscaled units, like the width:
    // at scale 2, a right-aligned width of 100 moves by 100 units, which is 200 on screen.
    device->Scale(scale, scale, 1);
    if (centreVertically) {
        // There are glyphs, so BuildStringVertices found a current font and this one is not null.
        const Font* font = GetCurrentFont();
        device->Translate(math::Vector3(0, -(float(font->lineHeight) * font->scale) * 0.5f, 0));
    }
    if (alignment == AlignRight)
        device->Translate(math::Vector3(float(-width), 0, 0));
    else if (alignment == AlignCenter)
        device->Translate(math::Vector3(float(width / -2), 0, 0));
    device->DrawTriangleList(glyphs.vertices.data(), glyphs.glyphCount * 6);
    device->PopMatrix();
}

void PrintStringAt(const FPoint& position, const std::string& text, float scale, int alignment,
                   bool centreVertically)
{
    PrintStringF(position.x, position.y, text, scale, alignment, centreVertically);
}

void PrintString(int x, int y, const std::string& text, float scale, int alignment, bool centreVertically)
{
    PrintStringF(float(x), float(y), text, scale, alignment, centreVertically);
}

void PrintStringIPoint(const IPoint& position, const std::string& text, float scale, int alignment,
                       bool centreVertically)
{
    PrintStringF(float(position.x), float(position.y), text, scale, alignment, centreVertically);
}

}  // namespace Render
