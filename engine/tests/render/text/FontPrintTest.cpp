#include "fixtures/TextTestSupport.h"

#include "render/text/Font.h"
#include "render/RecordingRenderDevice.h"
#include "render/text/TText.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Printing and text drawing on the recording device, with a font whose
// printable characters advance by 10 pixels and lines are 20 high.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = Render::device;
        Render::device = &recorder;
        font = &TextTest::RegisterMonoFont("Print");
        Render::BindFontRef(Render::FontRef(font));
        recorder.ClearCalls();
    }
    void TearDown() override { Render::device = previous; }

    // The calls whose names are among the given ones.
    std::vector<std::string> Calls(const std::vector<std::string>& names) const
    {
        std::vector<std::string> found;
        for (const std::string& call : recorder.calls) {
            for (const std::string& name : names) {
                if (call.compare(0, name.size() + 1, name + "(") == 0)
                    found.push_back(call);
            }
        }
        return found;
    }

    Render::RecordingRenderDevice recorder;
    Render::RenderDeviceInterface* previous = nullptr;
    Render::Font* font = nullptr;
};

// The translations after the scale are scaled too: half the line height
// down, half the built width (without the trailing spacing) to the left.
TEST_F(Printing, CentredPrintingShiftsByHalfTheBuiltWidthAndHalfTheLine)
{
    font->spacing = 2;
    Render::PrintStringF(100, 50, "AB", 2, Render::AlignCenter, true);
    EXPECT_THAT(Calls({"PushMatrix", "Translate", "Scale", "DrawTriangleList", "PopMatrix"}),
                ElementsAre("PushMatrix()", "Translate([100 50 0])", "Scale(2, 2, 1)", "Translate([0 -10 0])",
                            "Translate([-11 0 0])", "DrawTriangleList(ptr, 12)", "PopMatrix()"));
    font->spacing = 0;
}

TEST_F(Printing, RightAlignedPrintingEndsAtX)
{
    Render::PrintString(300, 20, "ABC", 1, Render::AlignRight, false);
    EXPECT_THAT(Calls({"Translate"}), ElementsAre("Translate([300 20 0])", "Translate([-30 0 0])"));
}

TEST_F(Printing, AStringWithoutGlyphsDrawsNothing)
{
    Render::PrintStringF(0, 0, "   ", 1, Render::AlignLeft, false);
    EXPECT_EQ(recorder.Count("PushMatrix"), 0);
    EXPECT_EQ(recorder.Count("DrawTriangleList"), 0);
}

// Words are placed from the top line down, each under its own matrix, with
// its shift and scale; their quads are built once and drawn again after.
TEST_F(Printing, WordsBuildTheirQuadsOnceAndDrawUnderTheirOwnMatrix)
{
    TextStyle style;
    style.font = Render::FontRef(font);
    TText text("ab {shift=3 scale=2}c{}", "align=left", &style);  // a line 43 high
    text.Draw(10, 300);
    text.Draw(10, 300);
    EXPECT_THAT(Calls({"Translate", "Scale"}),
                ElementsAre("Translate([10 257 0])", "Scale(1, 1, 1)", "Translate([35 260 0])", "Scale(2, 2, 1)",
                            "Translate([10 257 0])", "Scale(1, 1, 1)", "Translate([35 260 0])", "Scale(2, 2, 1)"));
    EXPECT_EQ(recorder.Count("UpdateVertexBuffer"), 2);
    EXPECT_EQ(recorder.Count("DrawVertexBuffer"), 4);
}

TEST_F(Printing, AlignmentsPlaceTheBlockAroundThePoint)
{
    TextStyle style;
    style.font = Render::FontRef(font);
    TText text("abcd\nab", "align=right valign=bottom", &style);  // 40 high
    text.Draw(500, 100);
    EXPECT_THAT(Calls({"Translate"}), ElementsAre("Translate([460 120 0])", "Translate([480 100 0])"));
}

}  // namespace
