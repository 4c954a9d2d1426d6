/*
 * Compares what the hint arrows and the tutorial panel draw with rectangles, colours and call
 * strings worked out by hand. A recording device notes the draw calls as text; one helper clears
 * that record, draws the hint and returns the new calls, another turns them into quads at their
 * screen positions. The fixture prepares a field whose hint is already due and whose first-match
 * panel is marked as seen, so that just the arrows are drawn unless a test undoes this.
 */
#include "PlayRulesFixture.h"

#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/TextTestSupport.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// A picture of one colour declared as a texture of the resources (once per
// run: the ids are the program's own).
void DeclarePicture(const std::string& id, int width, int height)
{
    static TestSupport::TempDir folder;
    const std::string path = folder.File(id + ".png");
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8,
                             std::vector<std::uint8_t>(std::size_t(width * height * 4), 200));
    Core::resourceManager.AddTexture(path, id, "HintDrawingTests", true, false);
}

void DeclareHintPictures()
{
    // The fixture's constructor calls this for each test, so the flag keeps the ids from being
    // added twice. The four arrows differ in width (40 to 43), so a swapped picture shows up as a
    // different rectangle.
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    DeclarePicture("right_arrow", 40, 48);
    DeclarePicture("left_arrow", 41, 48);
    DeclarePicture("up_arrow", 42, 50);
    DeclarePicture("down_arrow", 43, 50);
    DeclarePicture("HintDrawingPanel", 128, 144);
    DeclarePicture("HintDrawingArrow", 60, 30);
}

// The screen rectangles and colours of the quads drawn, with the matrix
// stack's translations and scales (the hint arrows use no rotation) applied.
std::vector<std::string> ScreenQuads(const std::vector<std::string>& calls)
{
    struct Affine {
        float a = 1, b = 1, tx = 0, ty = 0;
    };
    std::vector<Affine> stack(1);
    std::vector<std::string> quads;
    for (const std::string& call : calls) {
        float x = 0, y = 0, z = 0, x1 = 0, y1 = 0;
        char colour[11] = {};
        // Fetched anew for each call, since a push may move the vector's elements and a pop
        // removes the last one.
        Affine& m = stack.back();
        if (call == "PushMatrix()") {
            stack.push_back(m);
        } else if (call == "PopMatrix()") {
            stack.pop_back();
        } else if (std::sscanf(call.c_str(), "Translate([%f %f %f])", &x, &y, &z) == 3) {
            // An offset is measured in the current scale: after a scale of 2, a translation by 5
            // moves the origin by 10.
            m.tx += m.a * x;
            m.ty += m.b * y;
        } else if (std::sscanf(call.c_str(), "Scale(%f, %f, %f)", &x, &y, &z) == 3) {
            m.a *= x;
            m.b *= y;
        } else if (std::sscanf(call.c_str(), "DrawQuadAltUV([%f %f %*f], [%*f %*f %*f], [%*f %*f %*f], [%f %f %*f], %10s",
                               &x, &y, &x1, &y1, colour) == 5) {
            // Five fields count because %*f reads without storing: the first corner, the opposite
            // fourth one and the colour, whose ten characters just fit the array with its
            // terminator. Two decimals hide small rounding differences.
            char text[128];
            std::snprintf(text, sizeof text, "(%.2f, %.2f)-(%.2f, %.2f) %s", m.a * x + m.tx, m.b * y + m.ty,
                          m.a * x1 + m.tx, m.b * y1 + m.ty, colour);
            quads.push_back(text);
        }
    }
    return quads;
}

class HintDrawingTest : public PlayRulesTest {
protected:
    // The base class and the scope member are constructed before this body runs, so the pictures
    // are declared with the recording scope in place.
    HintDrawingTest() { DeclareHintPictures(); }

    std::unique_ptr<RecordingField> Hinted(const IPoint& a, const IPoint& b)
    {
        auto field = StartMap({"34563", "45634", "56345", "63456"});
        field->hintMoveFound = true;
        field->hintMove = {a, b};
        field->hintTimer = 5.0f;
        field->hintAnimTime = 0.3f;
        // Otherwise DrawHint would also bring up the first-match panel.
        player->SetHintShown("first_hint", true);
        return field;
    }

    std::vector<std::string> Drawn(RifGameFieldWidget& field)
    {
        scope.device.ClearCalls();
        field.DrawHint(field.position.x, field.position.y);
        return scope.device.calls;
    }

    RecordingDeviceScope scope;
};

TEST_F(HintDrawingTest, APairDrawsTheSameArrowsInEitherOrder)
{
    const std::pair<IPoint, IPoint> pairs[] = {{IPoint(1, 2), IPoint(2, 2)}, {IPoint(3, 1), IPoint(3, 2)}};
    for (const auto& [a, b] : pairs) {
        auto forwards = Hinted(a, b);
        const std::vector<std::string> first = ScreenQuads(Drawn(*forwards));
        auto backwards = Hinted(b, a);
        EXPECT_EQ(ScreenQuads(Drawn(*backwards)), first);
        ASSERT_EQ(first.size(), 2u);
    }
    // The horizontal pair at t = 0.3: d = 5 + 12 (1 - |cos 0.3 pi|), the
    // right arrow from (d + 8, 11) of the left cell's corner, squashed about
    // its pivot (34, 24).
    auto field = Hinted(IPoint(2, 2), IPoint(1, 2));
    // Traced: d = 9.95 and s = 0.81, hence sx = 0.919 and sy = 1.162. Relative to the field's
    // position the arrow spans x from 80.70 to 117.46 and y from 67.12 to 122.88.
    const float d = 5.0f + 12.0f * (1.0f - std::fabs(std::cos(3.14159265f * 0.3f)));
    const float s = std::fabs(std::sin(3.14159265f * 0.3f));
    const IPoint corner = field->position + IPoint(60, 60);
    // Of the 40 x 48 picture, 6 pixels lie right of the pivot and 24 on either side of it
    // vertically, which gives the 34, 6 and 24 below.
    const float sx = 1.0f - 0.1f * s, sy = 1.0f + 0.2f * s;
    char expected[128];
    std::snprintf(expected, sizeof expected, "(%.2f, %.2f)-(%.2f, %.2f) 0xFFFFFFFF",
                  corner.x + d + 8 + 34 - 34 * sx, corner.y + 11 + 24 - 24 * sy, corner.x + d + 8 + 34 + 6 * sx,
                  corner.y + 11 + 24 + 24 * sy);
    EXPECT_EQ(ScreenQuads(Drawn(*field)).at(0), expected);
    EXPECT_EQ(scope.device.Count("PushMatrix"), scope.device.Count("PopMatrix"));
}

TEST_F(HintDrawingTest, TheArrowsFadeInAfterTheIdleTimeAndOutAfterAMove)
{
    auto field = Hinted(IPoint(1, 1), IPoint(2, 1));
    struct Case {
        float hintTimer;
        const char* colour;
    };
    const float before = field->settings.TIME_BEFORE_HELP, hide = field->settings.HIDE_HELP;
    // Negative times fade out and times past TIME_BEFORE_HELP fade in, both over HIDE_HELP: half
    // way gives 0.5 * 255 = 127.5, rounded to 0x80, and a quarter gives 63.75, rounded to 0x40.
    for (const Case& c : {Case{-hide / 2.0f, "0x80FFFFFF"}, Case{before + hide / 4.0f, "0x40FFFFFF"},
                          Case{before + hide, "0xFFFFFFFF"}}) {
        field->hintTimer = c.hintTimer;
        for (const std::string& quad : ScreenQuads(Drawn(*field)))
            EXPECT_THAT(quad, ::testing::EndsWith(c.colour)) << c.hintTimer;
    }
}

TEST_F(HintDrawingTest, ShowHelpSoundsInTheFrameTheArrowsAppearAndNothingIsDrawnAfterTheGoals)
{
    auto field = Hinted(IPoint(1, 1), IPoint(2, 1));
    field->fieldShown = true;
    for (int frame = 0; frame < 3; ++frame) {
        scope.device.ClearCalls();
        field->Draw();
    }
    // Three frames but one sound: it belongs to the change to shown, not to each drawing.
    EXPECT_EQ(field->Played("show_help"), 1);
    EXPECT_TRUE(field->hintShown);

    field->moneyCellsLeft = field->treasuresLeft = 0;
    EXPECT_TRUE(ScreenQuads(Drawn(*field)).empty());
}

TEST_F(HintDrawingTest, TheFirstMatchPanelComesOncePerPlayerWithoutArrowNeverOnBonusLevelsOrOverAnotherPanel)
{
    auto field = Hinted(IPoint(1, 1), IPoint(1, 2));
    player->SetHintShown("first_hint", false);
    field->fieldShown = true;
    field->isBonusLevel = true;
    Drawn(*field);
    EXPECT_FALSE(field->tutorial.IsShowing());

    field->isBonusLevel = false;
    field->tutorial.Show("Other", IPoint(100, 100), 0.0f, true);
    Drawn(*field);
    EXPECT_EQ(field->tutorial.textId, "Other");
    EXPECT_TRUE(player->NeedShowHint("first_hint"));

    // An update of 0.02 carries the timer from -0.01 across zero, which ends the other panel and
    // leaves room for the first-match one.
    field->tutorial.timer = -0.01f;
    field->tutorial.Update(0.02f);
    field->hintPaused = true;
    Drawn(*field);
    EXPECT_EQ(field->tutorial.textId, "Match3TutorialFirstMatch");
    EXPECT_FALSE(field->tutorial.withArrow);
    float angle = 0.0f;
    EXPECT_EQ(XY(field->tutorial.target), XY(field->FirstMatchTutorialPoint(IPoint(1, 1), IPoint(1, 2), angle)));
    EXPECT_FALSE(field->hintPaused);
    EXPECT_FLOAT_EQ(field->hintCooldown, field->settings.HINT_PAUSE);
    EXPECT_FALSE(player->NeedShowHint("first_hint"));
}

TEST_F(HintDrawingTest, ThePanelIsANineSliceFrameAroundItsTextAndTheArrowHasShadowAndGlow)
{
    TextTest::RegisterMonoFont("HintDrawingMono");
    Core::resourceManager.SetText("HintDrawingText", new TText(std::string(20, 'x'), "font=HintDrawingMono"));
    Match3Tutorial tutorial(nullptr, nullptr);
    tutorial.SetPictures(Core::resourceManager.GetTexture("HintDrawingPanel"),
                         {Core::resourceManager.GetTexture("HintDrawingArrow"), nullptr, nullptr, nullptr});
    tutorial.Show("HintDrawingText", IPoint(700, 400), 0.0f, true);
    tutorial.Update(1.0f);  // at rest: alpha and scale 1
    const IPoint size = tutorial.text->GetSize();
    const int tw = size.x, th = size.y;

    scope.device.ClearCalls();
    tutorial.Draw();
    const std::vector<std::string> quads = scope.Calls({"DrawQuadAltUV"});
    // Nine slices, at least one quad of text, then shadow, arrow and glow. The number of text
    // quads is left open, so the last three are found from the end.
    ASSERT_GE(quads.size(), 9u + 3u);
    // The slices in the table's order, in the frame's own coordinates.
    const float u1 = 32.0f / 128, u2 = 1 - 32.0f / 128, v1 = 36.0f / 144, v2 = 1 - 36.0f / 144;
    struct Slice {
        int x, y, w, h;
        float u0, u1, v0, v1;
    };
    // The four corners keep 32 x 36 pixels, a quarter of the 128 x 144 picture each way. The edges
    // stretch in one direction and the centre in both, so the frame measures tw + 64 by th + 72.
    const Slice slices[] = {
        {0, 0, 32, 36, 0, u1, 0, v1},           {32 + tw, 0, 32, 36, u2, 1, 0, v1},
        {0, 36 + th, 32, 36, 0, u1, v2, 1},     {32 + tw, 36 + th, 32, 36, u2, 1, v2, 1},
        {32, 0, tw, 36, u1, u2, 0, v1},         {0, 36, 32, th, 0, u1, v1, v2},
        {32, 36 + th, tw, 36, u1, u2, v2, 1},   {32 + tw, 36, 32, th, u2, 1, v1, v2},
        {32, 36, tw, th, u1, u2, v1, v2},
    };
    for (std::size_t i = 0; i < 9; ++i) {
        const Slice& s = slices[i];
        std::ostringstream expected;
        expected << "DrawQuadAltUV([" << s.x << " " << s.y << " 0], [" << s.x + s.w << " " << s.y << " 0], [" << s.x
                 << " " << s.y + s.h << " 0], [" << s.x + s.w << " " << s.y + s.h << " 0], 0xFFFFFFFF, 0xFFFFFFFF, "
                 << "0xFFFFFFFF, 0xFFFFFFFF, " << s.u0 << ", " << s.u1 << ", " << s.v0 << ", " << s.v1 << ")";
        EXPECT_EQ(quads[i], expected.str()) << i;
    }
    // The shadow (black, alpha 150), the arrow, then its glow added on top.
    const std::size_t n = quads.size();
    // The 60 x 30 picture starts at (-60, -15), so the middle of its right edge sits on the origin
    // of its own coordinates.
    EXPECT_THAT(quads[n - 3], ::testing::HasSubstr("[-60 -15 0]"));
    EXPECT_THAT(quads[n - 3], ::testing::HasSubstr("0x96000000"));
    EXPECT_THAT(quads[n - 2], ::testing::HasSubstr("0xFFFFFFFF"));
    // At t = 1 the sine is 0, so the glow's alpha is 0.2 * 255 = 51, or 0x33.
    const int glow = int(std::lround((0.2f - 0.2f * std::sin(2.0f * 3.14159265f * 1.0f)) * 255.0f));
    char glowColour[16];
    std::snprintf(glowColour, sizeof glowColour, "0x%02XFFFFFF", glow);
    EXPECT_THAT(quads[n - 1], ::testing::HasSubstr(glowColour));
    EXPECT_EQ(scope.Calls({"Rotate"}), std::vector<std::string>(2, "Rotate([0 0 1], 180)"));
    // The glow's blend mode must not leak into later drawing, so mode 0 is set after it.
    EXPECT_EQ(scope.Calls({"SetBlendMode"}), (std::vector<std::string>{"SetBlendMode(2)", "SetBlendMode(0)"}));
    EXPECT_EQ(scope.device.Count("PushMatrix"), scope.device.Count("PopMatrix"));

    // Without the arrow flag only the frame and the text are drawn.
    Match3Tutorial plain(nullptr, nullptr);
    // The same arrow picture is supplied, so the missing calls come from the flag and not from an
    // absent texture.
    plain.SetPictures(Core::resourceManager.GetTexture("HintDrawingPanel"),
                      {Core::resourceManager.GetTexture("HintDrawingArrow"), nullptr, nullptr, nullptr});
    plain.Show("HintDrawingText", IPoint(700, 400), 0.0f, false);
    plain.Update(1.0f);
    scope.device.ClearCalls();
    plain.Draw();
    EXPECT_EQ(scope.device.Count("Rotate"), 0);
    EXPECT_EQ(scope.device.Count("SetBlendMode"), 0);
}

}  // namespace
