// Bitmap-font metrics files, and laid-out text in the font they make. An
// input that holds "common lineHeight" is read as ".fnt" metrics, any other
// as the engine's ".txt" metrics.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/text/Font.h"
#include "render/text/FontDescription.h"
#include "render/text/TText.h"
#include "render/Vertex.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The input shapes only the font, while these texts stay fixed. They cover nested markup, escaped
// braces, characters of several bytes, empty lines and a width of 1, too narrow for a word.
const char* const kSamples[] = {
    "Hello, world! {font=FuzzFont scale=2}Big{} and small \\{braces\\}",
    ("{font=FuzzFont width=120 align=width}A justified paragraph of several words that wraps over lines.\n"
     "\xC3\x84pfel \xE2\x80\xAF 100 \xC2\xA0% {color=255;0;0;255 shift=-3}red{}"),
    "{font=FuzzFont width=1 valign=center align=right}x y z\n\n{yScale=0.5}half{}",
};

// The results are dropped: what counts is that measuring, layout and drawing get through whatever
// metrics the font has.
void LayOut(const std::string& attributes, const std::string& text)
{
    TText laidOut(text, attributes);
    laidOut.GetSize();
    laidOut.GetPlainText();
    std::vector<IPoint> positions;
    std::vector<std::string> characters;
    laidOut.GetCharacterLayout(positions, &characters);
    laidOut.Draw(100, 100);
}

}  // namespace

int FuzzFontMetrics(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    // Built with the size because the input has no terminating null and may hold null bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool fnt = text.find("common lineHeight") != std::string::npos;
    FuzzSupport::WriteFile(fnt ? "fuzz.fnt" : "fuzz.txt", data, size);
    Render::FontDescription description("FuzzFont");
    if (fnt)
        description.LoadFnt("fuzz", false);
    else
        description.LoadTxt("fuzz", false);
    // No picture comes with the metrics, so the texture size is set by hand, after loading and
    // before the description is registered. Whether loading succeeded is not asked, so partly read
    // metrics are laid out too.
    description.textureWidth = 256;
    description.textureHeight = 128;
    Render::RegisterFont(description);

    // The name has to match the one in the samples and in LayOut's attributes.
    Render::Font* font = Render::GetFont("FuzzFont");
    std::vector<Render::Vertex> vertices;
    int width = 0;
    for (const char* sample : kSamples) {
        Render::MeasureString(sample, font);
        Render::BuildGlyphQuads(*font, sample, 0xFFFFFFFF, vertices, width);
        LayOut("font=FuzzFont", sample);
    }
    return 0;
}
