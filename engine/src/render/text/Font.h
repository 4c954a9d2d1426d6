#pragma once

#include "render/Vertex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Color;
struct FPoint;
struct IPoint;
class VertexBuffer;

// Bitmap fonts in one engine-wide registry under their names, and the
// operations every screen uses to measure and print a line of text. Text is
// UTF-8. Metrics are pixels of the font's picture, multiplied by the font's
// scale where the operation says so. Rendering thread only.
namespace Render {

class Texture;
class FontDescription;

// The longest extent, in pixels, that measured text takes: far beyond any
// screen, and small enough that a float holds every such value exactly.
constexpr int kMaxTextPixels = 1 << 24;
// A measured extent as whole pixels, truncated toward zero and clamped to
// plus or minus kMaxTextPixels (extreme scales and metrics stay in range);
// not-a-number gives 0.
int ClampTextPixels(double value);

// Where one character lies in the font's picture and how far it moves the
// pen: xOffset + width + rightOffset + the font's spacing. The quad of a
// glyph spans yOffset - margin to yOffset + height + margin above the line's
// bottom. Texture coordinates have v = 0 at the bottom of the picture.
struct Glyph {
    int xOffset = 0;
    int width = 0;
    int rightOffset = 0;
    int height = 0;
    int yOffset = 0;
    float uStart = 0, uEnd = 0;
    float vStart = 0, vEnd = 0;
};

// A registry record. A character code c is looked up in page (c >> 8) mod 256
// at entry c mod 256 (codes above 0xFFFF fold onto the first 65,536).
class Font {
public:
    static constexpr std::uint16_t kNoGlyph = 0xFFFF;

    Font() = default;
    // Copies everything, the glyph pages included; a copy made by AliasFont
    // is then marked shared.
    Font(const Font& other);
    Font& operator=(const Font& other);
    // Releases the picture when no other record (an alias) still holds it.
    ~Font();

    bool HasGlyph(std::uint32_t code) const { return FindGlyph(code) != nullptr; }
    // The glyph of the code, or null.
    const Glyph* FindGlyph(std::uint32_t code) const;
    // The glyph of the code, appended zeroed when the font has none yet.
    Glyph& GetOrAddGlyph(std::uint32_t code);
    // Replaces the picture; the previous one is released when nothing else holds it.
    void SetTexture(std::shared_ptr<Texture> picture);
    // trunc(lineHeight x scale): the height of a line on screen.
    int GetScaledHeight() const { return ClampTextPixels(float(lineHeight) * scale); }

    std::shared_ptr<Texture> texture;
    int lineHeight = 0;
    int spacing = 0;       // extra advance after every glyph and every space
    int margin = 0;        // added below and above every glyph quad
    int spaceWidth = 0;    // advance of a space character
    std::string name;
    float narrowSpaceFactor = 0;  // share of a space's width that U+202F keeps
    float scale = 1.0f;
    bool shared = false;   // an alias of another font: the picture is not its own

private:
    using Page = std::array<std::uint16_t, 256>;
    void CopyFrom(const Font& other);
    void ReleaseTexture();

    std::array<std::unique_ptr<Page>, 256> pages;
    std::vector<Glyph> glyphs;
};

// A font of the registry, or none (then the font "default" stands in).
class FontRef {
public:
    FontRef() = default;
    explicit FontRef(Font* font) : font(font) {}
    // GetFont(name): logs when the font is not loaded.
    explicit FontRef(const std::string& name);

    // The held font, else the default font (null when that is not loaded).
    Font* Get() const;
    void Assign(const FontRef& other) { font = other.font; }
    bool operator==(const FontRef& other) const { return font == other.font; }
    bool operator!=(const FontRef& other) const { return font != other.font; }
    // The held font's name; empty for an empty reference.
    std::string GetName() const;
    // trunc(lineHeight x scale) of Get(); 0 when there is no font.
    static int GetHeight(const FontRef& reference);

private:
    Font* font = nullptr;
};

// Alignment of printed strings.
enum FontAlign { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// Stores a font the reader has read under its name; a name already loaded is
// logged as "Font already loaded" and overwritten in place.
void RegisterFont(const FontDescription& reader);
// The record of alias becomes a shared copy of the record of source.
void AliasFont(const std::string& alias, const std::string& source);
// The registry holds the name and its picture is uploaded.
bool IsFontLoaded(const std::string& name);
// IsFontLoaded; when false logs the error "Font \"name\" is not loaded.".
bool CheckFont(const std::string& name);
// CheckFont, then the record of the name (created empty when absent).
Font* GetFont(const std::string& name);
// The font "default" when it is loaded, else null.
Font* GetDefaultFont();

// Binding makes a font current and binds its picture to stage 0.
void BindFont(const std::string& name);
void BindFontRef(const FontRef& reference);
Font* GetCurrentFont();

int GetFontHeight(const std::string& name);  // trunc(lineHeight x scale)
int GetCurrentFontHeight();
float GetFontNarrowSpaceFactor(const std::string& name);
// spaceWidth + spacing + space adjustment; -10 for a font that is not loaded.
int GetSpaceWidth(const std::string& name);

// Pixels added to every space character while measuring and building quads;
// the text layout sets it around justified words. 0 at start.
void SetSpaceAdjust(int pixels);
// U+00A0 and U+202F, and U+0020 unless the locale wraps at any character.
bool IsSpaceChar(std::uint32_t code);

// Width of the text in pixels x the font's scale: spaces add spaceWidth +
// spacing + adjustment, glyphs their advance plus spacing (the trailing
// spacing included), other codes nothing. 0 without a font.
float MeasureString(const std::string& text, const Font* font);
int GetStringWidth(const std::string& text, const std::string& fontName);
int GetStringWidthRef(const std::string& text, const FontRef& reference);
int GetStringWidthCurrent(const std::string& text);

// Glyph quads of a string: six vertices a glyph (bottom-left, bottom-right,
// top-left, then top-left, bottom-right, top-right), x from the pen, y from
// the line's bottom, both times the font's scale; U+202F is narrowed by
// narrowSpaceFactor. At most kMaxStringGlyphs glyphs; longer strings are cut
// and logged as "String is too long". Returns the number of glyphs; width
// gets the pen's end without the trailing spacing, times the scale.
constexpr int kMaxStringGlyphs = 400;
int BuildGlyphQuads(const Font& font, const std::string& text, std::uint32_t argb, std::vector<Vertex>& vertices,
                    int& width);

// BuildGlyphQuads with the current font into the engine's glyph array, in the
// colour given or else the device's current colour. Returns the width.
int BuildStringVertices(const std::string& text, const Color* colour = nullptr);
// BuildStringVertices, then the buffer sized for as many quads and filled.
void StringToVertexBuffer(const std::string& text, VertexBuffer& buffer, const Color* colour = nullptr);

// Prints with the current font (bound by the caller) in the current colour:
// one triangle list under a pushed matrix translated to (x, y) and scaled.
// Alignment is a FontAlign; centreVertically moves the text down by half the
// font's line height.
void PrintStringF(float x, float y, const std::string& text, float scale, int alignment, bool centreVertically);
void PrintStringAt(const FPoint& position, const std::string& text, float scale, int alignment,
                   bool centreVertically);
void PrintString(int x, int y, const std::string& text, float scale, int alignment, bool centreVertically);
void PrintStringIPoint(const IPoint& position, const std::string& text, float scale, int alignment,
                       bool centreVertically);

}  // namespace Render
