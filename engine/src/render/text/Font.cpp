/*
 * Stores bitmap fonts by name, tracks the current one, and turns UTF-8 text into widths or
 * textured quads. Measuring and quad building both decode a code, treat it as a space or look up
 * its glyph, sum whole font pixels and scale at the end. The space adjustment is shared state that
 * affects both, so it must be the same for a measurement and the drawing it belongs to. Functions
 * that use the current font give 0 until a font has been bound.
 */
#include "render/text/Font.h"

#include "core/text/Locale.h"
#include "core/Log.h"
#include "core/text/Utf8.h"
#include "render/text/FontDescription.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace Render {

namespace {

// Records are never removed, so pointers to them stay valid for the run. The
// map itself is never destroyed: fonts must not release their pictures after
// the device has gone at exit.
std::map<std::string, Font>& Registry()
{
    static auto* fonts = new std::map<std::string, Font>;
    return *fonts;
}

Font* currentFont = nullptr;
int spaceAdjust = 0;

}  // namespace

int ClampTextPixels(double value)
{
    // std::clamp would pass not-a-number through, and converting that to int is undefined.
    // Otherwise -3.7 gives -3 and 1e9 gives 16777216.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -double(kMaxTextPixels), double(kMaxTextPixels)));
}

Font::Font(const Font& other)
{
    CopyFrom(other);
}

Font& Font::operator=(const Font& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

Font::~Font()
{
    ReleaseTexture();
}

void Font::CopyFrom(const Font& other)
{
    SetTexture(other.texture);
    lineHeight = other.lineHeight;
    spacing = other.spacing;
    margin = other.margin;
    spaceWidth = other.spaceWidth;
    name = other.name;
    narrowSpaceFactor = other.narrowSpaceFactor;
    scale = other.scale;
    shared = other.shared;
    // Each record owns its pages, so they are duplicated; the indices in them stay right because
    // the glyph vector is copied in the same order.
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = other.pages[i] ? std::make_unique<Page>(*other.pages[i]) : nullptr;
    glyphs = other.glyphs;
}

void Font::ReleaseTexture()
{
    // Only the last owner releases the picture. An alias or a FontDescription counts as an owner;
    // the weak pointers of the picture cache do not.
    if (texture && texture.use_count() == 1)
        texture->Release();
}

void Font::SetTexture(std::shared_ptr<Texture> picture)
{
    if (picture == texture)
        return;
    ReleaseTexture();
    texture = std::move(picture);
}

const Glyph* Font::FindGlyph(std::uint32_t code) const
{
    // Code 0x0416 is entry 0x16 of page 4; 0x10416 lands on the same entry.
    const auto& page = pages[(code >> 8) & 0xFF];
    if (!page)
        return nullptr;
    std::uint16_t index = (*page)[code & 0xFF];
    return index == kNoGlyph ? nullptr : &glyphs[index];
}

Glyph& Font::GetOrAddGlyph(std::uint32_t code)
{
    auto& page = pages[(code >> 8) & 0xFF];
    if (!page) {
        page = std::make_unique<Page>();
        // A new page is all zeros, and 0 is a valid index: without the fill every unset code would
        // show the first glyph.
        page->fill(kNoGlyph);
    }
    std::uint16_t& index = (*page)[code & 0xFF];
    if (index == kNoGlyph) {
        index = std::uint16_t(glyphs.size());
        // Growing the vector may move the glyphs, so a reference or pointer to one holds only
        // until the next glyph is added.
        glyphs.emplace_back();
    }
    return glyphs[index];
}

// GetFont never returns null, so a reference made from a name keeps that record even while it is
// not loaded, and sees the font once it is registered. Only an empty reference falls back to the
// default font.
FontRef::FontRef(const std::string& name) : font(GetFont(name)) {}

Font* FontRef::Get() const
{
    return font ? font : GetDefaultFont();
}

std::string FontRef::GetName() const
{
    return font ? font->name : std::string();
}

int FontRef::GetHeight(const FontRef& reference)
{
    const Font* font = reference.Get();
    return font ? font->GetScaledHeight() : 0;
}

void RegisterFont(const FontDescription& reader)
{
    if (IsFontLoaded(reader.name))
        Core::LogTitled("Font already loaded", reader.name);
    // The record is overwritten whole: no glyph of the font it held stays.
    Font& record = Registry()[reader.name];
    record = Font();
    reader.CopyTo(record);
}

void AliasFont(const std::string& alias, const std::string& source)
{
    auto& fonts = Registry();
    // The glyphs are a snapshot: registering the source again later does not change the alias. The
    // name is copied too, so GetName on the alias gives the source's name.
    Font copy = fonts[source];
    Font& record = fonts[alias];
    record = copy;
    record.shared = true;
}

bool IsFontLoaded(const std::string& name)
{
    auto& fonts = Registry();
    auto found = fonts.find(name);
    // find is used so that asking does not create a record. A font declared without upload has no
    // texture and therefore counts as not loaded.
    return found != fonts.end() && found->second.texture && !found->second.texture->NeedsUpload();
}

bool CheckFont(const std::string& name)
{
    if (IsFontLoaded(name))
        return true;
    Core::LogError("Font \"" + name + "\" is not loaded.");
    return false;
}

Font* GetFont(const std::string& name)
{
    CheckFont(name);
    return &Registry()[name];
}

Font* GetDefaultFont()
{
    return IsFontLoaded("default") ? &Registry()["default"] : nullptr;
}

void BindFont(const std::string& name)
{
    BindFontRef(FontRef(GetFont(name)));
}

void BindFontRef(const FontRef& reference)
{
    currentFont = reference.Get();
    if (currentFont && currentFont->texture)
        currentFont->texture->Bind(0, 0);
}

Font* GetCurrentFont()
{
    return currentFont;
}

int GetFontHeight(const std::string& name)
{
    return GetFont(name)->GetScaledHeight();
}

int GetCurrentFontHeight()
{
    return currentFont ? currentFont->GetScaledHeight() : 0;
}

float GetFontNarrowSpaceFactor(const std::string& name)
{
    return GetFont(name)->narrowSpaceFactor;
}

int GetSpaceWidth(const std::string& name)
{
    if (!CheckFont(name))
        return -10;
    // These are unscaled font pixels, whereas MeasureString multiplies by the font's scale.
    const Font& font = Registry()[name];
    return font.spaceWidth + font.spacing + spaceAdjust;
}

void SetSpaceAdjust(int pixels)
{
    spaceAdjust = pixels;
}

bool IsSpaceChar(std::uint32_t code)
{
    return code == 0x00A0 || code == 0x202F || (code == 0x0020 && !Core::locale.IsWrapAnyCharacter());
}

float MeasureString(const std::string& text, const Font* font)
{
    if (!font)
        return 0;
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = Core::Utf8NextChar(text, i);
        if (IsSpaceChar(code)) {
            width += font->spaceWidth + font->spacing + spaceAdjust;
        } else if (const Glyph* glyph = font->FindGlyph(code)) {
            // With offsets of 1, width 8 and spacing 1 a glyph adds 11; two of them at scale 0.5
            // measure 11. U+202F was counted above as a full space, unlike in BuildGlyphQuads.
            width += font->spacing + glyph->rightOffset + glyph->width + glyph->xOffset;
        }
    }
    return float(width) * font->scale;
}

int GetStringWidth(const std::string& text, const std::string& fontName)
{
    return ClampTextPixels(MeasureString(text, GetFont(fontName)));
}

int GetStringWidthRef(const std::string& text, const FontRef& reference)
{
    return ClampTextPixels(MeasureString(text, reference.Get()));
}

int GetStringWidthCurrent(const std::string& text)
{
    return ClampTextPixels(MeasureString(text, currentFont));
}

int BuildGlyphQuads(const Font& font, const std::string& text, std::uint32_t argb, std::vector<Vertex>& vertices,
                    int& width)
{
    const float s = font.scale;
    const int spaceAdvance = font.spaceWidth + font.spacing + spaceAdjust;
    vertices.clear();
    std::int64_t pen = 0;  // many spaces of a wide font can pass any int
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = Core::Utf8NextChar(text, i);
        if (IsSpaceChar(code)) {
            // The part cut from a narrow space: with spaceWidth 10, spacing 2, no adjustment and
            // factor 0.25 it is 0.75 x 12 = 9, so the pen moves 3.
            int narrow = std::clamp(1.0f - font.narrowSpaceFactor, 0.0f, 1.0f) * float(spaceAdvance);
            pen += code == 0x202F ? font.spaceWidth + font.spacing - narrow : spaceAdvance;
            continue;
        }
        const Glyph* glyph = font.FindGlyph(code);
        if (!glyph)
            continue;
        pen += glyph->xOffset;
        // Spaces and codes without a glyph never reach this test, so only drawn glyphs use up the
        // limit.
        if (count == kMaxStringGlyphs) {
            Core::LogTitled("String is too long", text);
            break;
        }
        float x0 = float(pen) * s, x1 = float(pen + glyph->width) * s;
        // The margins widen the quad to match the texture rows CopyTo assigns: height 20 and
        // margin 2 give y from -2 to 22, the same 24 rows as vStart to vEnd.
        float y0 = float(glyph->yOffset - font.margin) * s;
        float y1 = float(glyph->yOffset + glyph->height + font.margin) * s;
        vertices.insert(vertices.end(), {Vertex(x0, y0, 0, argb, glyph->uStart, glyph->vStart),
                                         Vertex(x1, y0, 0, argb, glyph->uEnd, glyph->vStart),
                                         Vertex(x0, y1, 0, argb, glyph->uStart, glyph->vEnd),
                                         Vertex(x0, y1, 0, argb, glyph->uStart, glyph->vEnd),
                                         Vertex(x1, y0, 0, argb, glyph->uEnd, glyph->vStart),
                                         Vertex(x1, y1, 0, argb, glyph->uEnd, glyph->vEnd)});
        pen += font.spacing + glyph->rightOffset + glyph->width;
        ++count;
    }
    // Two glyphs of width 8 with spacing 2 and no offsets leave the pen at 20 and give width 18.
    // The test keeps empty text at 0 instead of minus the spacing.
    width = ClampTextPixels(float(pen > 0 ? pen - font.spacing : pen) * s);
    return count;
}

}  // namespace Render
