/*
 * Tests fonts from their metrics files to the measured and built text. A description is filled
 * from lines of one of two text formats, turning picture coordinates into cells counted from the
 * bottom, and is then copied into a font record or registered under its name. The later tests
 * start from a registered font with equal glyph widths and change its fields directly before
 * measuring strings or building quads. The registry, the space adjustment and the locale switch
 * are shared by the whole program, so tests use different font names and put the switches back.
 */
#include "fixtures/TextTestSupport.h"

#include "core/text/Locale.h"
#include "render/text/Font.h"
#include "render/image/ImageData.h"
#include "render/text/FontDescription.h"
#include "render/Vertex.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using Render::Font;
using Render::FontDescription;

// Gives six header lines in a fixed order, then one line per glyph. The order is part of the
// format, since a header value without its key is still understood by its position. The ascent and
// descent stay fixed at 30 and 6.
std::vector<std::string> TxtFont(int height, int margin, int marginX, const std::vector<std::string>& chars)
{
    std::vector<std::string> lines = {"ascent = 30",
                                      "descent = 6",
                                      "height = " + std::to_string(height),
                                      "xOffset = " + std::to_string(marginX),
                                      "yOffset = " + std::to_string(margin),
                                      "numChars = " + std::to_string(chars.size())};
    lines.insert(lines.end(), chars.begin(), chars.end());
    return lines;
}

TEST(FontDescription, TxtMetricsTakeTheMarginsOffTheCells)
{
    FontDescription font("f");
    font.ReadTxtMetrics(TxtFont(40, 2, 1, {"char = 65; A = 3; B = 10; C = 4; x = 20; y = 50; "}), 128, "font/f");
    // The margin of 2 comes off at the top and at the bottom: 40 - 2 * 2 = 36. The space is a
    // quarter of that line height, 36 / 4 = 9, as this format is given no width for it here.
    EXPECT_EQ(font.lineHeight, 36);
    EXPECT_EQ(font.spaceWidth, 9);
    EXPECT_EQ(font.margin, 2);
    ASSERT_EQ(font.GetEntryCount(), 1);
    const FontDescription::Entry& a = font.GetEntry(0);
    EXPECT_EQ(a.code, 65);
    // The horizontal margin of 1 moves from the offsets into the quad: the offsets shrink to 3 - 1
    // = 2 and 4 - 1 = 3, while the width grows to 10 + 2 * 1 = 12.
    EXPECT_EQ(a.xOffset, 2);
    EXPECT_EQ(a.width, 12);
    EXPECT_EQ(a.rightOffset, 3);
    EXPECT_EQ(a.xOffset + a.width + a.rightOffset, 3 + 10 + 4);  // the advance is kept
    EXPECT_EQ(a.x, 20);
    EXPECT_EQ(a.y, 128 - 4 - 50 - 6 - 1);  // counted from the bottom
    // A glyph of this format is as tall as the line, so nothing is left to offset vertically.
    EXPECT_EQ(a.height, 36);
    EXPECT_EQ(a.yOffset, 0);
}

TEST(FontDescription, TxtCellAboveThePictureBottomStartsAtZeroAndBrokenLinesAreLogged)
{
    LogCapture log;
    FontDescription font("f");
    font.ReadTxtMetrics(TxtFont(20, 0, 0, {"char = 66; A = 1; B = 2; C = 3; x = 4; y = 90; ", "char = 67; A = 1"}), 64,
                        "font/f");
    ASSERT_EQ(font.GetEntryCount(), 2);
    EXPECT_EQ(font.GetEntry(0).y, 0);
    EXPECT_EQ(font.GetEntry(1).code, 67);  // keeps what was read
    EXPECT_NE(log.Text().find("Font \"font/f\". Char coordinates definition at line 1 is wrong."), std::string::npos);
}

TEST(FontDescription, TxtCountBeyondTheFileStopsAtItsEnd)
{
    LogCapture log;
    FontDescription font("f");
    font.ReadTxtMetrics(TxtFont(20, 0, 0, {}), 64, "font/f");
    EXPECT_EQ(font.GetEntryCount(), 0);
    std::vector<std::string> lines = TxtFont(20, 0, 0, {"char = 66; A = 1; B = 2; C = 3; x = 4; y = 5; "});
    // Index 5 is the numChars line of the header. The reader must stop with the one line there is,
    // whatever the count promises.
    lines[5] = "numChars = 1000000000";
    font.ReadTxtMetrics(lines, 64, "font/f");
    EXPECT_EQ(font.GetEntryCount(), 1);
}

TEST(FontDescription, HeaderLinesWithoutTheirKeyAreReadAsNumbers)
{
    FontDescription font("f");
    font.ReadTxtMetrics({"30", "6", "44", "0", "2", "0"}, 64, "font/f");
    // Taken by position: height 44 less twice the margin of 2 is 40, and a quarter of that is 10.
    // The ascent and descent would give (30 + 6) / 4 = 9, so the space follows the line height.
    EXPECT_EQ(font.lineHeight, 40);
    EXPECT_EQ(font.spaceWidth, 10);
}

// Gives four header lines, the last being the "chars count" line at index 3, then one line per
// glyph. Tests that insert or pick header lines by index depend on this layout.
std::vector<std::string> FntFont(int lineHeight, const std::vector<std::string>& chars)
{
    std::vector<std::string> lines = {
        "info face=\"x\" size=32",
        "common lineHeight=" + std::to_string(lineHeight) + " base=24 scaleW=256 scaleH=256 pages=1 packed=0",
        "page id=0 file=\"x.png\"", "chars count=" + std::to_string(chars.size())};
    lines.insert(lines.end(), chars.begin(), chars.end());
    return lines;
}

TEST(FontDescription, FntGlyphsKeepTheirRectanglesAndTheSpaceIsDropped)
{
    FontDescription font("f");
    font.ReadFntMetrics(FntFont(30, {"char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=24 xadvance=8 page=0 "
                                     "chnl=15 letter=\"space\"",
                                     "char id=65   x=10   y=20  width=10 height=18 xoffset=1 yoffset=6 xadvance=12 "
                                     "page=0 chnl=15 letter=\"A\""}),
                        256, "font/f");
    EXPECT_EQ(font.lineHeight, 30);
    // 30 / 4 rounded down; the xadvance of 8 on the dropped space line is not used.
    EXPECT_EQ(font.spaceWidth, 7);
    EXPECT_EQ(font.margin, 0);
    ASSERT_EQ(font.GetEntryCount(), 1);
    const FontDescription::Entry& a = font.GetEntry(0);
    EXPECT_EQ(a.code, 65);
    EXPECT_EQ(a.xOffset, 1);
    EXPECT_EQ(a.width, 10);
    // This is xadvance less width, 12 - 10 = 2; xoffset takes no part in it.
    EXPECT_EQ(a.rightOffset, 2);
    // The file counts y from the top, the entry from the bottom, to the glyph's lower edge: 256 -
    // 20 - 18 = 218.
    EXPECT_EQ(a.y, 256 - 20 - 18);
    EXPECT_EQ(a.height, 18);
    EXPECT_EQ(a.yOffset, 30 - 18 - 6);
}

// A font of several pages has one "page" line each before its "chars" line.
TEST(FontDescription, FntGlyphsFollowTheCharsLineWhereverItStands)
{
    LogCapture log;
    std::vector<std::string> lines = FntFont(30, {"char id=65 x=10 y=20 width=10 height=18 xoffset=1 yoffset=6 "
                                                  "xadvance=12 page=1 chnl=15"});
    // Pushes the "chars" line from index 3 to 4, so a reader that trusted a fixed position would
    // miss the glyph.
    lines.insert(lines.begin() + 3, "page id=1 file=\"x_1.png\"");
    FontDescription twoPages("f");
    twoPages.ReadFntMetrics(lines, 256, "font/f");
    ASSERT_EQ(twoPages.GetEntryCount(), 1);
    EXPECT_EQ(twoPages.GetEntry(0).code, 65);

    FontDescription noChars("f");
    // After the insertion the first three lines are info, common and the first page, so no glyph
    // count is among them.
    noChars.ReadFntMetrics({lines[0], lines[1], lines[2]}, 256, "font/nochars");
    EXPECT_EQ(noChars.GetEntryCount(), 0);
    EXPECT_NE(log.Text().find("Font \"font/nochars\" has no \"chars count\" line"), std::string::npos);
}

// A disk file ending with a line break gives one more empty read at its end;
// a count beyond the file must not make a glyph of it.
TEST(FontDescription, TxtCountBeyondADiskFileAddsNoGlyph)
{
    TestSupport::TempDir dir;
    std::string text;
    for (const std::string& line : TxtFont(20, 0, 0, {"char = 66; A = 1; B = 2; C = 3; x = 4; y = 5; "}))
        text += line + "\n";
    // The text replaced is 12 characters long, and so is the new one. The file now promises three
    // glyphs and holds one.
    TestSupport::WriteWholeFile(dir.File("f.txt"), text.replace(text.find("numChars = 1"), 12, "numChars = 3"));
    LogCapture log;
    FontDescription font("f");
    // The path goes in without its extension, which the loader adds. A wrong count is no reason to
    // fail the load.
    ASSERT_TRUE(font.LoadTxt(dir.File("f"), false));
    ASSERT_EQ(font.GetEntryCount(), 1);
    EXPECT_EQ(font.GetEntry(0).code, 66);
}

// Counts the places where part stands in text without overlapping. Part must not be empty: the
// search would then find the same place again and not end.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The standard fixes the numbers this generator gives for a seed, so a failing case can be
// repeated with the same bytes.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

// Whatever is wrong in a metrics file, the log says it once, with the file.
TEST(FontDescription, ADamagedMetricsFileIsToldInOneLogLine)
{
    // Twelve glyph lines are wrong in the same way, to show that the message is given per file and
    // not per line.
    std::string wrongLines;
    for (const std::string& line : TxtFont(20, 0, 0, std::vector<std::string>(12, "char = 66; A = 1")))
        wrongLines += line + "\n";
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"random bytes", RandomBytes(4096, 7)},
        {"random bytes after a count of glyphs", "a\nb\nc\nd\ne\nnumChars = 40\n" + RandomBytes(4096, 11)},
        {"every glyph line wrong", wrongLines},
    };
    // A new folder and a new log for each case keep messages of one case out of the count of the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        TestSupport::WriteWholeFile(dir.File("f.txt"), c.contents);
        LogCapture log;
        FontDescription font("f");
        ASSERT_TRUE(font.LoadTxt(dir.File("f"), false));
        EXPECT_EQ(CountOf(log.Text(), "Font \"" + dir.File("f") + "\""), 1u) << log.Text();
    }
}

// No glyph reaches further than the longest side of a picture, so sums of
// metrics cannot overflow.
TEST(FontDescription, ExtremeMetricsAreClampedToWhatAPictureHolds)
{
    const int limit = int(Render::kMaxPictureSide);
    FontDescription txt("f");
    // Values are clamped before they are combined. The height becomes limit and the margin -limit,
    // so the line height is limit - 2 * -limit = 3 * limit. The width follows the same pattern
    // with the horizontal margin: limit + 2 * -limit.
    txt.ReadTxtMetrics({"ascent = 1", "descent = -2147483648", "height = 2147483647", "xOffset = -2147483648",
                        "yOffset = -2147483648", "numChars = 1",
                        "char = 65; A = 2147483647; B = 2147483647; C = -2147483648; x = 2147483647; y = -2147483647; "},
                       2147483647, "font/f");
    ASSERT_EQ(txt.GetEntryCount(), 1);
    EXPECT_EQ(txt.margin, -limit);
    EXPECT_EQ(txt.lineHeight, 3 * limit);
    EXPECT_EQ(txt.GetEntry(0).width, limit - 2 * limit);

    FontDescription fnt("f");
    fnt.ReadFntMetrics(FntFont(2147483647, {"char id=65 x=-2147483648 y=2147483647 width=2147483647 "
                                            "height=-2147483648 xoffset=7 yoffset=2147483647 xadvance=-2147483648 "
                                            "page=0 chnl=15"}),
                       -2147483647, "font/f");
    ASSERT_EQ(fnt.GetEntryCount(), 1);
    EXPECT_EQ(fnt.lineHeight, limit);
    const FontDescription::Entry& a = fnt.GetEntry(0);
    EXPECT_EQ(a.x, -limit);
    EXPECT_EQ(a.width, limit);
    // Both parts were clamped first: xadvance to -limit, less a width of limit.
    EXPECT_EQ(a.rightOffset, -2 * limit);
    EXPECT_EQ(a.yOffset, limit + limit - limit);
}

TEST(FontDescription, CopyToFillsTheRecordWithTextureCoordinates)
{
    FontDescription description("copy");
    description.ReadTxtMetrics(TxtFont(24, 1, 1, {"char = 228; A = 0; B = 6; C = 1; x = 16; y = 40; "}), 64,
                               "font/copy");
    description.textureWidth = 128;
    description.textureHeight = 64;
    description.spacing = 2;
    description.scale = 1.5f;
    Font font;
    description.CopyTo(font);
    EXPECT_EQ(font.name, "copy");
    EXPECT_EQ(font.lineHeight, 22);
    EXPECT_EQ(font.margin, 1);
    EXPECT_EQ(font.spacing, 2);
    EXPECT_FLOAT_EQ(font.scale, 1.5f);
    const Render::Glyph* glyph = font.FindGlyph(228);
    ASSERT_NE(glyph, nullptr);
    const FontDescription::Entry& entry = description.GetEntry(0);
    // Texture coordinates are shares of the picture's sides. They span the cell with its margins:
    // from 16 to 16 + 8 of 128 across, and 2 + 22 = 24 of 64 upwards from the entry's y.
    EXPECT_FLOAT_EQ(glyph->uStart, 16.0f / 128);
    EXPECT_FLOAT_EQ(glyph->uEnd, (16.0f + 8) / 128);
    EXPECT_FLOAT_EQ(glyph->vStart, float(entry.y) / 64);
    EXPECT_FLOAT_EQ(glyph->vEnd, float(entry.y + 2 + 22) / 64);
    EXPECT_FALSE(font.HasGlyph(229));
}

TEST(Font, GlyphPagesFoldCodesAboveTheBasicPlane)
{
    Font font;
    font.GetOrAddGlyph(0x20AC).width = 7;
    EXPECT_EQ(font.GetOrAddGlyph(0x20AC).width, 7);  // found, not added again
    // Only the low 16 bits of a code choose the glyph: 0x120AC folds to 0x20AC, so both lookups
    // give the same record.
    EXPECT_EQ(font.FindGlyph(0x120AC), font.FindGlyph(0x20AC));
    EXPECT_FALSE(font.HasGlyph(0x20AD));
}

TEST(Font, HeightsAreTruncatedAfterScaling)
{
    Font& font = TextTest::RegisterMonoFont("Heights");
    font.lineHeight = 21;
    font.scale = 1.5f;
    // 21 * 1.5 = 31.5 and, below, 25 * 0.5 = 12.5; rounding the first to the nearest number would
    // give 32.
    EXPECT_EQ(Render::GetFontHeight("Heights"), 31);
    font.lineHeight = 25;
    font.scale = 0.5f;
    EXPECT_EQ(Render::FontRef::GetHeight(Render::FontRef(&font)), 12);
}

TEST(Font, AFontWithoutAnUploadedPictureIsNotLoaded)
{
    LogCapture log;
    TextTest::RegisterMonoFont("NoPicture");
    EXPECT_FALSE(Render::IsFontLoaded("NoPicture"));
    EXPECT_FALSE(Render::IsFontLoaded("NeverRegistered"));
    // The glyph data is there, but without a picture the font counts as not loaded, and -10 is the
    // answer instead of its real space width of 5.
    EXPECT_EQ(Render::GetSpaceWidth("NoPicture"), -10);
    EXPECT_NE(log.Text().find("Font \"NoPicture\" is not loaded."), std::string::npos);
}

// Loading a font again under its name replaces it whole.
TEST(Font, ARegisteredAgainFontKeepsNoGlyphOfTheOldOne)
{
    FontDescription first("Again");
    FontDescription::Entry a;
    a.code = 'A';
    a.width = 9;
    first.glyphs.push_back(a);
    Render::RegisterFont(first);
    FontDescription second("Again");
    FontDescription::Entry b;
    b.code = 'B';
    b.width = 4;
    second.glyphs.push_back(b);
    Render::RegisterFont(second);
    Font* font = Render::GetFont("Again");
    EXPECT_FALSE(font->HasGlyph('A'));
    ASSERT_TRUE(font->HasGlyph('B'));
    EXPECT_EQ(font->FindGlyph('B')->width, 4);
}

TEST(Font, AnAliasSharesTheGlyphs)
{
    TextTest::RegisterMonoFont("Source");
    Render::AliasFont("Alias", "Source");
    // An alias of an alias leads to the first font: the record is marked shared and carries the
    // name of the source, not of either alias.
    Render::AliasFont("AliasOfAlias", "Alias");
    Font* alias = Render::GetFont("AliasOfAlias");
    EXPECT_TRUE(alias->shared);
    EXPECT_TRUE(alias->HasGlyph('A'));
    EXPECT_EQ(alias->name, "Source");
}

TEST(Font, AnEmptyReferenceStandsForTheDefaultFontOnlyWhenItIsLoaded)
{
    Render::FontRef empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(Render::FontRef::GetHeight(empty), 0);
}

// Measuring keeps the spacing after the last glyph; building drops it.
TEST(Font, MeasuringAndBuildingDifferByTheTrailingSpacing)
{
    Font& font = TextTest::RegisterMonoFont("Measure");
    font.spacing = 3;
    font.scale = 2.0f;
    // Two advances of 10 + 3, times the scale, make 52; building leaves out the last 3 before
    // scaling and gives 46.
    EXPECT_FLOAT_EQ(Render::MeasureString("AB", &font), (10 + 3) * 2 * 2.0f);
    std::vector<Render::Vertex> vertices;
    int width = 0;
    EXPECT_EQ(Render::BuildGlyphQuads(font, "AB", 0xFF00FF00, vertices, width), 2);
    EXPECT_EQ(width, int((2 * 13 - 3) * 2.0f));
    // Each glyph is two triangles of three vertices, so the second glyph starts at index 6.
    ASSERT_EQ(vertices.size(), 12u);
    // Second glyph: pen at 13, quad 8 wide, line 20 high, all times the scale.
    const Render::Vertex* b = &vertices[6];
    EXPECT_FLOAT_EQ(b[0].x, 26);
    EXPECT_FLOAT_EQ(b[1].x, 42);
    EXPECT_FLOAT_EQ(b[0].y, 0);
    EXPECT_FLOAT_EQ(b[2].y, 40);
    EXPECT_FLOAT_EQ(b[5].x, 42);
    EXPECT_FLOAT_EQ(b[5].y, 40);
    EXPECT_EQ(b[0].color, 0xFF00FF00u);
}

TEST(Font, SpacesAdvanceByTheSpaceWidthAndTheAdjustment)
{
    Font& font = TextTest::RegisterMonoFont("Spaces");
    Render::SetSpaceAdjust(4);
    // The adjustment of 4 is added to the space width of 5 for the plain and the no-break space
    // alike, giving 38 in total.
    EXPECT_FLOAT_EQ(Render::MeasureString("A B\xC2\xA0", &font), 10 + 9 + 10 + 9);
    Render::SetSpaceAdjust(0);
    // A narrow no-break space keeps its share of a space when building quads
    // and counts as a whole space when measuring.
    font.narrowSpaceFactor = 0.4f;
    std::vector<Render::Vertex> vertices;
    int width = 0;
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xAF escape.
    Render::BuildGlyphQuads(font, "A\xE2\x80\xAF" "B", 0xFFFFFFFF, vertices, width);
    // A share of 0.4 leaves 2 of the 5 pixels, so the second glyph starts at 12.
    EXPECT_FLOAT_EQ(vertices[6].x, 10 + 5 - 3);
    EXPECT_FLOAT_EQ(Render::MeasureString("A\xE2\x80\xAF" "B", &font), 25);
}

TEST(Font, WrappingAtAnyCharacterMakesThePlainSpaceAGlyph)
{
    Font& font = TextTest::RegisterMonoFont("WrapAny");
    Core::locale.SetWrapAnyCharacter(true);
    EXPECT_FALSE(Render::IsSpaceChar(' '));
    EXPECT_TRUE(Render::IsSpaceChar(0xA0));
    // As a glyph that the font lacks, the space adds nothing: 10 + 10. The no-break space is still
    // a space and adds its 5.
    EXPECT_FLOAT_EQ(Render::MeasureString("A B", &font), 20);  // the font has no glyph for U+0020
    EXPECT_FLOAT_EQ(Render::MeasureString("A\xC2\xA0" "B", &font), 25);
    Core::locale.SetWrapAnyCharacter(false);
    EXPECT_TRUE(Render::IsSpaceChar(' '));
}

// Widths of long strings in wide fonts, at any scale, stay whole pixels in
// range: the sums do not overflow and the float results are clamped.
TEST(Font, ExtremeWidthsAndHeightsStayInRange)
{
    const int limit = int(Render::kMaxPictureSide);
    Font& font = TextTest::RegisterMonoFont("Wide");
    font.spaceWidth = limit;
    font.spacing = limit;
    Render::Glyph& x = font.GetOrAddGlyph('x');
    x.xOffset = x.width = x.rightOffset = limit;
    // Spaces build no quads, so this string drives the pen far out without meeting the limit of
    // 400 glyphs.
    const std::string spaces(70000, ' ');
    EXPECT_EQ(Render::GetStringWidth(std::string(70000, 'x'), "Wide"), Render::kMaxTextPixels);
    std::vector<Render::Vertex> vertices;
    int width = 0;
    Render::BuildGlyphQuads(font, spaces + "x", 0xFFFFFFFF, vertices, width);
    EXPECT_EQ(width, Render::kMaxTextPixels);

    font.scale = 1e30f;
    font.lineHeight = 20;
    EXPECT_EQ(Render::GetFontHeight("Wide"), Render::kMaxTextPixels);
    EXPECT_EQ(Render::GetStringWidth("x", "Wide"), Render::kMaxTextPixels);
    // A negative scale turns the width negative, so the clamp has to hold on that side too.
    font.scale = -1e30f;
    EXPECT_EQ(Render::GetStringWidth("x", "Wide"), -Render::kMaxTextPixels);
    font.scale = 1.0f;
}

TEST(Font, AStringOfMoreThan400GlyphsIsCut)
{
    LogCapture log;
    Font& font = TextTest::RegisterMonoFont("Long");
    std::vector<Render::Vertex> vertices;
    int width = 0;
    // The result counts the glyphs built, not the characters given: 400 glyphs of 6 vertices are
    // 2400.
    EXPECT_EQ(Render::BuildGlyphQuads(font, std::string(401, 'x'), 0xFFFFFFFF, vertices, width), 400);
    EXPECT_EQ(vertices.size(), 2400u);
    EXPECT_NE(log.Text().find("String is too long"), std::string::npos);
}

}  // namespace
