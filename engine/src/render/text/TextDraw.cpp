// Drawing laid-out texts and placing their characters.
#include "core/text/Utf8.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/TText.h"
#include "render/VertexBuffer.h"

#include <cmath>

// One matrix push, one buffer draw and one pop. The glyph quads are in the
// word's colour times the device's current colour, so that colour and alpha
// scopes tint and fade texts as they do pictures; they are built again only
// after the word's size or that colour changed.
void TWord::Draw(float x, float y)
{
    // Must come before the quads are built, as BuildStringVertices takes its glyphs from the
    // current font.
    Render::BindFontRef(style.font);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(x, y + float(style.shift), 0));
    Render::device->Scale(style.xScale, style.yScale, 1);
    if (!glyphs)
        glyphs = std::make_unique<VertexBuffer>();
    Color colour = style.color;
    colour *= Render::device->GetCurrentColor();
    if (glyphsDirty || !colour.Equals(glyphColour)) {
        glyphColour = colour;
        // The adjustment is a global setting of the font code. It has to equal the one UpdateSize
        // measured with, or the drawn word would not fill its size, and it goes back to 0 so that
        // other strings keep their normal spaces.
        Render::SetSpaceAdjust(extraSpace);
        Render::StringToVertexBuffer(text, *glyphs, &glyphColour);
        if (glyphs->vertexCount > 0)
            glyphs->Upload(0);
        Render::SetSpaceAdjust(0);
    }
    if (glyphs->vertexCount > 0)
        glyphs->Draw(0);
    Render::device->PopMatrix();
    glyphsDirty = false;
}

void TLine::Draw(float x, float y)
{
    for (TWord& word : words) {
        word.Draw(x, y);
        // Steps by the measured size, which includes the pixels added to spaces, so the next word
        // starts where this one ends.
        x += float(word.GetSize().x);
    }
}

float TText::AnchorTop(float y)
{
    // With y at 100 and a height of 60, the top is 160 for bottom alignment, 130 for centre and
    // 100 otherwise, since y grows upwards.
    int height = GetSize().y;
    if (style.vAlign == kTextCenter)
        return y + float(height / 2);
    if (style.vAlign == kTextBottom)
        return y + float(height);
    return y;
}

float TText::LineLeft(float x, TLine& line) const
{
    // Each line is placed by its own width, halved in whole pixels: a centred line of 101 starts
    // 50 left of x. Justified lines start at x like left-aligned ones, as their spaces have
    // already been widened.
    int width = line.GetSize().x;
    if (style.hAlign == kTextRight)
        return x - float(width);
    if (style.hAlign == kTextCenter)
        return x - float(width / 2);
    return x;
}

void TText::Draw(float x, float y)
{
    UpdateLayout();
    y = AnchorTop(y);
    for (TLine& line : lines) {
        // A line is drawn from its lower edge, so its height comes off first: from a top of 100,
        // lines of 20 and 30 are drawn at 80 and 50.
        y -= float(line.GetSize().y);
        line.Draw(LineLeft(x, line), y);
    }
}

void TText::GetCharacterLayout(std::vector<IPoint>& positions, std::vector<std::string>* characters)
{
    // Results are appended to both vectors, which are not emptied here; the caller passes empty
    // ones to get this text alone.
    UpdateLayout();
    float y = AnchorTop(0);
    for (TLine& line : lines) {
        y -= float(line.GetSize().y);
        float x = LineLeft(0, line);
        for (TWord& word : line.GetWords()) {
            const std::string& text = word.GetText();
            const Render::Font* font = word.GetStyle().font.Get();
            float advance = 0;
            for (std::size_t i = 0; i < text.size();) {
                std::size_t start = i;
                Core::Utf8NextChar(text, i);
                std::string character = text.substr(start, i - start);
                // The advance is summed unscaled and rounded once for each character, so rounding
                // errors don't add up. With advances of 7 and a scale of 0.5, the first three
                // characters stand at 0, 4 and 7.
                positions.emplace_back(Render::ClampTextPixels(x + std::round(advance * word.GetStyle().xScale)),
                                       Render::ClampTextPixels(y));
                if (characters)
                    characters->push_back(character);
                advance += Render::MeasureString(character, font);
            }
            x += float(word.GetSize().x);
        }
    }
}
