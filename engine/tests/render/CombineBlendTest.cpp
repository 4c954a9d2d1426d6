/*
 * Draws rectangles through the device and compares single pixels with worked-out colours, first
 * for the ways a texture combines with the vertex colour, then for the ways a drawn colour blends
 * with the screen. The small tolerances take up rounding in the 8-bit channels. Two more tests
 * check that an unknown combine field or blend mode leaves the earlier state in force.
 */
#include "fixtures/RenderTestSupport.h"

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

using RenderTest::ColourNear;
using RenderTest::DeviceTest;

namespace {

// Texture (a, r, g, b) = (128, 64, 192, 32); vertex colour (192, 128, 255, 64).
constexpr std::uint32_t kTexel = 0x8040C020;
constexpr std::uint32_t kVertex = 0xC080FF40;

// In mode the second byte picks the colour operation and the lowest byte the alpha operation:
// 0x0700 is colour 7, alpha 0. A mode of 0 as a whole means the default, so the row for "fields 0"
// sets a higher bit to be told apart from it.
struct CombineCase {
    const char* name;
    int mode;
    int colorOperation;  // the texture's setting (1 modulate, 2 add for mode 0)
    std::uint32_t rgb;   // expected 0xRRGGBB
    int alpha;           // expected alpha 0..255
};

// Red as an example, texture 64 and vertex 128: modulate gives 64 * 128 / 255 = 32 (0x20), add 192
// (0xC0), subtract 128 - 64 = 64 (0x40). Added alpha, 128 + 192, stops at 255. The additive
// setting changes the colour alone; alpha is still the product, 96.
const CombineCase kCombineCases[] = {
    {"default: modulate", 0, 1, 0x20C008, 96},
    {"default with additive setting", 0, 2, 0xC0FF60, 96},
    {"fields 0: current passes", 0x20000, 1, 0x80FF40, 192},
    {"texture", 0x0101, 1, 0x40C020, 128},
    {"modulate", 0x0202, 1, 0x20C008, 96},
    {"modulate by inverse", 0x0303, 1, 0x603F38, 96},
    {"add", 0x0404, 1, 0xC0FF60, 255},
    {"subtract", 0x0505, 1, 0x403F20, 64},
    {"blend by vertex alpha", 0x0606, 1, 0x50D028, 144},
    {"colour blend by texture alpha, alpha current", 0x0700, 1, 0x60DF30, 192},
};

// GoogleTest finds this by argument type and prints the name instead of the struct's bytes.
void PrintTo(const CombineCase& c, std::ostream* out)
{
    *out << c.name;
}

// "blend by vertex alpha" gives "BlendByVertexAlpha".
std::string CombineName(const ::testing::TestParamInfo<CombineCase>& info)
{
    // Test names may hold letters, digits and underscores and must differ within the suite. A run
    // of other characters counts as one word break, so "default: modulate" gives
    // "DefaultModulate".
    std::string name;
    bool startWord = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            startWord = true;
            continue;
        }
        name += startWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        startWord = false;
    }
    return name;
}

class Combine : public DeviceTest, public ::testing::WithParamInterface<CombineCase> {};

// The combination drawn opaquely shows its colour; drawn with alpha blending
// over white it shows its alpha.
TEST_P(Combine, GivesTheExpectedPixel)
{
    const CombineCase& c = GetParam();
    auto texture = RenderTest::SolidTexture(4, 4, kTexel);
    // Mode 0 takes its colour operation from this setting, so it is set before Bind.
    texture->colorOperation = c.colorOperation;
    texture->Upload(true);
    BeginFrame();
    UseColourOnly();
    device->SetBlendMode(Render::kBlendReplace);
    FillRect(0, 0, 1024, 768);  // opaque white
    texture->Bind(0, c.mode);
    DrawRect(100, 100, 50, 50, kVertex);
    device->SetBlendMode(Render::kBlendAlpha);
    DrawRect(300, 100, 50, 50, kVertex);
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(120, 120), c.rgb, 2)) << c.name;
    const double a = c.alpha / 255.0;
    // Works out one channel over white and leaves it in its place in the word. For red 32 at alpha
    // 96: 32 * 0.376 + 255 * 0.624 = 171.
    auto over = [a](std::uint32_t rgb, int shift) {
        return static_cast<std::uint32_t>(std::lround(((rgb >> shift) & 0xFF) * a + 255 * (1 - a))) << shift;
    };
    EXPECT_TRUE(ColourNear(Pixel(320, 120), over(c.rgb, 16) | over(c.rgb, 8) | over(c.rgb, 0), 3)) << c.name;
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Modes, Combine, ::testing::ValuesIn(kCombineCases), CombineName);

using CombineState = DeviceTest;

TEST_F(CombineState, AnUnknownFieldLeavesThatOperationAsItWas)
{
    auto texture = RenderTest::SolidTexture(4, 4, kTexel);
    texture->Upload(true);
    BeginFrame();
    device->SetBlendMode(Render::kBlendReplace);
    texture->Bind(0, 0x0101);
    // Had the alpha operation become modulate too, alpha would be 96 and green about 72 instead of
    // 96 (0x60).
    texture->Bind(0, 0x0207);  // colour modulate, alpha as before (the texture's)
    device->SetBlendMode(Render::kBlendAlpha);
    DrawRect(100, 100, 50, 50, kVertex);
    EndFrame();
    // (32, 192, 8) at alpha 128 over black.
    EXPECT_TRUE(ColourNear(Pixel(120, 120), 0x106004, 2));
    texture->Release();
}

struct BlendCase {
    int mode;
    std::uint32_t rgb;
};

// Destination (200, 100, 50); source (100, 200, 250) at alpha 128.
const BlendCase kBlendCases[] = {
    {0, 0x969696}, {1, 0x4E4E31}, {2, 0xFAC8B0}, {3, 0x64C8FA}, {4, 0x7A1601},
};

void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << "blend mode " << c.mode;
}

class BlendModes : public DeviceTest, public ::testing::WithParamInterface<BlendCase> {};

// Red as an example, 200 on the screen and 100 drawn at alpha 128. Mode 0 mixes by alpha: 150
// (0x96). Mode 1 multiplies: 78 (0x4E). Mode 2 adds the source times its alpha: 250 (0xFA). Mode 3
// replaces: 100 (0x64). Mode 4 multiplies by the inverse: 200 * 155 / 255 = 122 (0x7A).
TEST_P(BlendModes, GiveTheExpectedPixel)
{
    BeginFrame();
    UseColourOnly();
    device->SetBlendMode(Render::kBlendReplace);
    DrawRect(0, 0, 1024, 768, 0xFFC86432);
    device->SetBlendMode(GetParam().mode);
    DrawRect(100, 100, 50, 50, 0x8064C8FA);
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(120, 120), GetParam().rgb, 2)) << "blend mode " << GetParam().mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendModes, ::testing::ValuesIn(kBlendCases),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

// A plain TEST_F on the parameterised fixture: it runs once and must not call GetParam().
TEST_F(BlendModes, AnUnknownModeIsRememberedAndChangesNoState)
{
    BeginFrame();
    UseColourOnly();
    device->SetBlendMode(Render::kBlendReplace);
    DrawRect(0, 0, 1024, 768, 0xFFC86432);
    device->SetBlendMode(7);
    EXPECT_EQ(device->GetBlendMode(), 7);
    DrawRect(100, 100, 50, 50, 0x8064C8FA);
    EndFrame();
    // The source colour arrives unmixed despite its alpha of 128, so replacing is still in force
    // although the device reports mode 7.
    EXPECT_TRUE(ColourNear(Pixel(120, 120), 0x64C8FA, 1));
}

}  // namespace
