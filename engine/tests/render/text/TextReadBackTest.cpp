// Laid-out text drawn with the sample font through the GL device, read back
// and compared with a reviewed picture in this folder.
#include "fixtures/ReviewedPicture.h"
#include "fixtures/RenderTestSupport.h"
#include "render/DrawHelpers.h"
#include "resources/ResourceManager.h"
#include "render/text/Font.h"
#include "render/text/FontDescription.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "render/text/TText.h"
#include "render/TextureMaker.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 32;  // the compared strip at the bottom-left of the screen
// Largest difference allowed in any colour channel of any pixel.
constexpr int kTolerance = 2;

// Without the variable the current folder is taken, so a run from the source root needs no setup.
std::string SourceFolder()
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return source ? source : ".";
}

// The sample fonts read from data/, registered under the names given.
class SampleFonts : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        // The device comes first, because loading with true as second argument also uploads the
        // font's picture.
        DeviceTest::SetUp();
        // The font paths below are relative to data/, so it must be the current folder before they
        // are loaded.
        TestSupport::ScopedCurrentFolder data(SourceFolder() + "/data");
        Render::FontDescription body("SampleBody");
        ASSERT_TRUE(body.LoadTxt("font/default", true));
        Render::RegisterFont(body);
        Render::FontDescription big("SampleBig");
        ASSERT_TRUE(big.LoadFnt("font/Big", true));
        Render::RegisterFont(big);
    }
    // The pictures go with the device.
    void TearDown() override
    {
        // The textures are released while the device still exists, which the base TearDown may
        // end.
        for (const char* name : {"SampleBody", "SampleBig"})
            Render::GetFont(name)->texture->Release();
        DeviceTest::TearDown();
    }
};

TEST_F(SampleFonts, BothMetricsFormsLoadWithTheirPictures)
{
    EXPECT_TRUE(Render::IsFontLoaded("SampleBody"));
    EXPECT_TRUE(Render::IsFontLoaded("SampleBig"));
    // These numbers are the metrics of the sample font files, so exchanging a file means changing
    // them here.
    const Render::Font* body = Render::GetFont("SampleBody");
    EXPECT_EQ(body->lineHeight, 22);
    EXPECT_EQ(body->margin, 1);
    EXPECT_EQ(body->spaceWidth, 5);
    const Render::Font* big = Render::GetFont("SampleBig");
    EXPECT_EQ(big->lineHeight, 36);
    EXPECT_EQ(big->spaceWidth, 9);
    // The font has no glyph for the space, yet a space is 9 wide: the width comes from the metrics
    // and needs no picture.
    EXPECT_FALSE(big->HasGlyph(' '));
    for (const Render::Font* font : {body, big}) {
        // The codes are A, g, a with diaeresis and the euro sign, so lookups beyond ASCII and
        // beyond one byte are covered too.
        for (std::uint32_t code : {0x41u, 0x67u, 0xE4u, 0x20ACu}) {
            const Render::Glyph* glyph = font->FindGlyph(code);
            ASSERT_NE(glyph, nullptr) << font->name << " " << code;
            // The strict comparison demands a glyph with some area; equal edges would draw
            // nothing.
            EXPECT_LT(glyph->uStart, glyph->uEnd);
            EXPECT_LT(glyph->vStart, glyph->vEnd);
            EXPECT_GE(glyph->vStart, 0.0f);
            EXPECT_LE(glyph->vEnd, 1.0f);
        }
    }
}

TEST_F(SampleFonts, DescriptionsDeclareFontsAndAliases)
{
    TestSupport::ScopedCurrentFolder data(SourceFolder() + "/data");
    std::string xml = "<font name=\"Declared\" path=\"font/default\" track=\"2\" spaceSize=\"7\" spaceCoeff=\"0.5\" "
                      "scale=\"1.5\" pixelType=\"4444-\"/>";
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes into the buffer and its nodes point there, so the string
    // must be writable and outlive the use of the document.
    document.parse<0>(xml.data());
    Render::TextureMaker plainMaker;
    Render::DeclareFont("Declared", document.first_node(), plainMaker);
    ASSERT_TRUE(Render::IsFontLoaded("Declared"));
    Render::Font* declared = Render::GetFont("Declared");
    EXPECT_EQ(declared->spacing, 2);
    EXPECT_EQ(declared->spaceWidth, 7);
    EXPECT_FLOAT_EQ(declared->narrowSpaceFactor, 0.5f);
    EXPECT_FLOAT_EQ(declared->scale, 1.5f);
    // The height includes the scale: a line height of 22 times 1.5 is 33.
    EXPECT_EQ(Render::GetFontHeight("Declared"), 33);

    std::string alias = "<font name=\"Other\" aliasOf=\"Declared\" path=\"nowhere\"/>";
    // Parsing again drops the nodes of the first description, so "Declared" has to be declared by
    // now. The alias takes its font from there and ignores its own path, which leads nowhere.
    document.parse<0>(alias.data());
    Render::DeclareFont("Other", document.first_node(), plainMaker);
    EXPECT_TRUE(Render::IsFontLoaded("Other"));
    EXPECT_EQ(Render::GetFontHeight("Other"), 33);
    declared->texture->Release();
}

TEST_F(SampleFonts, FontsNamingOnePictureShareItsUploadAndKeepTheirMetrics)
{
    TestSupport::ScopedCurrentFolder data(SourceFolder() + "/data");
    Render::TextureMaker plainMaker;
    rapidxml::xml_document<> document;
    std::string first = "<font name=\"First\" path=\"font/default\" pixelType=\"4444-\"/>";
    document.parse<0>(first.data());
    Render::DeclareFont("First", document.first_node(), plainMaker);
    std::string second = "<font name=\"Second\" path=\"font/default\" pixelType=\"4444-\" track=\"3\"/>";
    document.parse<0>(second.data());
    Render::DeclareFont("Second", document.first_node(), plainMaker);
    // Same path but another pixelType: what is shared depends on both, so this one must get a
    // texture of its own.
    std::string dithered = "<font name=\"Dithered\" path=\"font/default\" pixelType=\"4444\"/>";
    document.parse<0>(dithered.data());
    Render::DeclareFont("Dithered", document.first_node(), plainMaker);

    const Render::Font* a = Render::GetFont("First");
    const Render::Font* b = Render::GetFont("Second");
    const Render::Font* c = Render::GetFont("Dithered");
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_NE(a->texture, c->texture) << "another pixel format is another picture";
    EXPECT_EQ(a->spacing, 0);
    EXPECT_EQ(b->spacing, 3);
    EXPECT_EQ(b->lineHeight, a->lineHeight);
    EXPECT_EQ(b->FindGlyph(0x41u)->uEnd, a->FindGlyph(0x41u)->uEnd);
    // The first two fonts hold the same texture, so it is released once, through the first; only
    // the third needs a call of its own.
    a->texture->Release();
    c->texture->Release();
}

TEST_F(SampleFonts, WithoutUploadOnlyThePictureSizeIsRead)
{
    TestSupport::ScopedCurrentFolder data(SourceFolder() + "/data");
    Render::FontDescription font("SizeOnly");
    // With false nothing is uploaded and the texture stays null, but the picture's size and the
    // metrics are still filled in.
    ASSERT_TRUE(font.LoadTxt("font/default", false));
    EXPECT_EQ(font.texture, nullptr);
    EXPECT_EQ(font.textureWidth, 512);
    EXPECT_EQ(font.textureHeight, 128);
    EXPECT_EQ(font.lineHeight, 22);
    Render::FontDescription missing("Missing");
    // A failed load returns false and leaves the description with zero metrics and no entries.
    EXPECT_FALSE(missing.LoadTxt("font/none", false));
    EXPECT_EQ(missing.lineHeight, 0);
    EXPECT_EQ(missing.GetEntryCount(), 0);
}

// The middle word is red and the others white; compared pixel by pixel with
// the reviewed picture, and word by word with the layout.
TEST_F(SampleFonts, AColourSpanDrawsItsWordInItsColour)
{
    TText text("Hello {color=255;0;0;255}red{} world", "font=SampleBody align=left");
    const std::vector<TWord>& words = text.GetLines().at(0).GetWords();
    ASSERT_EQ(words.size(), 3u);
    // The widths from the layout give the columns where red is expected: from the end of the first
    // word to the end of the second, both shifted by the drawing position.
    const int x = 4, redStart = x + const_cast<TWord&>(words[0]).GetSize().x;
    const int redEnd = redStart + const_cast<TWord&>(words[1]).GetSize().x;

    BeginFrame();
    device->SetTexturing(true);
    device->SetAlphaBlending(true);
    device->SetBlendMode(0);
    text.Draw(float(x), 27);
    EndFrame();
    const std::vector<uint32_t> screen = ReadBackBuffer();
    std::vector<uint32_t> actual;
    // Rows of the back buffer are backBufferWidth long, so the strip is cut out row by row: the
    // first 160 pixels of each of the first 32 rows, packed into 5120 values.
    for (int y = 0; y < kHeight; ++y)
        actual.insert(actual.end(), screen.begin() + std::ptrdiff_t(y) * backBufferWidth,
                      screen.begin() + std::ptrdiff_t(y) * backBufferWidth + kWidth);

    int redPixels = 0, whitePixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int column = 0; column < kWidth; ++column) {
            const uint32_t p = actual[std::size_t(y) * kWidth + column];
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest byte.
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Both red and white text have a strong red channel, so this test skips the background
            // and the faintest glyph edges.
            if (r < 64)
                continue;
            const bool inRed = column >= redStart && column < redEnd;
            if (inRed) {
                EXPECT_EQ(g + b, 0) << "column " << column << ", row " << y;
                ++redPixels;
            } else {
                // Smoothed edges of white text on black are grey, so equal channels are required
                // here and not full white.
                EXPECT_TRUE(g == r && b == r) << "column " << column << ", row " << y;
                ++whitePixels;
            }
        }
    // Without these minimums an empty picture would pass, since the loop checks only pixels that
    // were drawn.
    EXPECT_GT(redPixels, 30);
    EXPECT_GT(whitePixels, 150);

    const int worst = RenderTest::CompareWithReviewedPicture(actual, kWidth, kHeight, "engine/tests/render/text/TextReadBack", kTolerance);
    // A negative result means there was nothing to compare with. It has to stop the test here, as
    // it would satisfy the tolerance check below.
    ASSERT_GE(worst, 0) << "no reviewed picture of that size; what was drawn is kept as TextReadBack.actual.png";
    EXPECT_LE(worst, kTolerance) << "largest channel difference; what was drawn is kept as TextReadBack.actual.png";
}

// The brightest red, green and blue of the strip a text was drawn into, on black.
struct Brightest {
    int red = 0, green = 0, blue = 0;
};

class TextInScopes : public SampleFonts {
protected:
    // Draws the text inside the scope that `open` opens and `close` closes.
    template <class Open, class Close>
    Brightest Draw(TText& text, Open open, Close close)
    {
        // Every call draws a complete frame and sets the device state anew, so results of
        // successive calls can be compared. The scope is opened right before the text and closed
        // before the frame ends, so it touches nothing else.
        BeginFrame();
        device->SetTexturing(true);
        device->SetAlphaBlending(true);
        device->SetBlendMode(0);
        open();
        text.Draw(4, 27);
        close();
        EndFrame();
        Brightest brightest;
        const std::vector<uint32_t> screen = ReadBackBuffer();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = screen[std::size_t(y) * std::size_t(backBufferWidth) + std::size_t(x)];
                // Each channel keeps its own maximum, so the three values may come from different
                // pixels. On a black background this gives the text colour at full coverage,
                // whatever the edges look like.
                brightest.red = std::max(brightest.red, int((p >> 16) & 0xFF));
                brightest.green = std::max(brightest.green, int((p >> 8) & 0xFF));
                brightest.blue = std::max(brightest.blue, int(p & 0xFF));
            }
        return brightest;
    }
};

TEST_F(TextInScopes, AnAlphaScopeFadesTheTextAndAColourScopeTintsIt)
{
    TText text("Fade away", "font=SampleBody align=left");
    const Brightest full = Draw(text, [] {}, [] {});
    // The checks below rest on the text being close to full white: half of 255 is 127.5, which the
    // 128 with a margin of 4 allows for.
    ASSERT_GE(full.red, 250);
    const Brightest half = Draw(text, [] { Render::PushAlpha(0.5f); }, [] { Render::PopAlpha(); });
    EXPECT_NEAR(half.red, 128, 4);
    EXPECT_NEAR(half.green, 128, 4);
    // The scope's colour multiplies that of the text: white times red keeps the red channel and
    // leaves green and blue at 0.
    const Brightest red = Draw(text, [] { Render::PushColor(Color::FromRGBA(255, 0, 0, 255)); },
                               [] { Render::PopColor(); });
    EXPECT_GE(red.red, 250);
    EXPECT_EQ(red.green + red.blue, 0);
    const Brightest again = Draw(text, [] {}, [] {});
    EXPECT_EQ(again.green, full.green) << "outside the scopes the text is as before";
}

}  // namespace

namespace {

TEST_F(SampleFonts, TheSampleDescriptionDeclaresTheDefaultFont)
{
    TestSupport::ScopedCurrentFolder data(SourceFolder() + "/data");
    Core::ResourceManager manager;
    manager.LoadResourceFile("Resources.xml");
    EXPECT_TRUE(Render::IsFontLoaded("Big"));
    ASSERT_TRUE(Render::IsFontLoaded("default"));
    // A reference made without a name must lead to the very same font object as the name
    // "default", not to an equal copy.
    EXPECT_EQ(Render::FontRef().Get(), Render::GetFont("default"));
    // The empty attributes name no font, so a width above 30 shows that the default font was found
    // and measured.
    TText text("Hello", "");
    EXPECT_GT(text.GetSize().x, 30);
    for (const char* name : {"default", "Big"})
        Render::GetFont(name)->texture->Release();
}

}  // namespace
