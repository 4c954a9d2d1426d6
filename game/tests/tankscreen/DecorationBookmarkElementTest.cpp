/*
 * Tests a single decoration element outside any panel: its fit to a box, its size and hover
 * changes, its tooltip, its hits and its label. Flat builds the element around a decoration in 2D
 * mode and puts its middle at (300, 200), and the tests then set its public fields directly and
 * step it with Update. Mouse moves only set the hover state; the visible changes follow in the
 * next Update.
 */
#include "DesignPanelFixture.h"

#include "widgets/Tooltip.h"

class DecorationBookmarkElementTest : public DesignPanelTest {
protected:
    std::shared_ptr<Element> Flat(const std::string& name, const IPoint& box = IPoint(100, 100), bool mirrored = false)
    {
        auto decoration = std::make_shared<BeautyMover>(decorations.Root()->first_node(name.c_str()), "beauty", name,
                                                        math::Vector3(), 1.0f, mirrored, "");
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        auto element = std::make_shared<Element>(decoration, box, "DesignCount");
        element->position = FPoint(300.0f, 200.0f);
        return element;
    }
};

// The fit is the smaller of the two ratios of box to picture. Wide, 200 x 100, in 400 x 50 gives
// min(2, 0.5) = 0.5. Shell, 60 x 56, in 100 x 100 gives 100 / 60, so small pictures are enlarged
// too. Start and target scale equal the fit, so a new element does not begin by changing size.
TEST_F(DecorationBookmarkElementTest, TheDecorationFitsItsBox)
{
    struct Case {
        const char* name;
        IPoint box;
        float fit;
    };
    for (const Case& c : {Case{"Wide", IPoint(100, 100), 0.5f}, Case{"Wide", IPoint(400, 50), 0.5f},
                          Case{"Shell", IPoint(100, 100), 100.0f / 60.0f}, Case{"Shell", IPoint(120, 28), 0.5f}}) {
        const auto element = Flat(c.name, c.box);
        EXPECT_FLOAT_EQ(element->displayScale, c.fit) << c.name;
        EXPECT_FLOAT_EQ(element->startScale, c.fit);
        EXPECT_FLOAT_EQ(element->targetScale, c.fit);
    }
    EXPECT_EQ(Flat("Wide")->GetOrigin().x, 100);
    EXPECT_EQ(Flat("Wide")->GetOrigin().y, 50);
}

TEST_F(DecorationBookmarkElementTest, ASizeChangeEasesOverHalfASecond)
{
    const auto element = Flat("Wide");
    element->startScale = 0.5f;
    element->targetScale = 1.0f;
    // Zero growth starts the change from startScale. After 0.25 of the 0.5 seconds the scale is
    // halfway, 0.75, and time beyond the end leaves it at the target.
    element->growth = 0.0f;
    element->Update(0.25f);
    EXPECT_NEAR(element->displayScale, 0.75f, 1e-5f);
    element->Update(0.25f);
    EXPECT_FLOAT_EQ(element->displayScale, 1.0f);
    element->Update(0.25f);
    EXPECT_FLOAT_EQ(element->displayScale, 1.0f);
}

// The mouse leaves while the enlargement is still under way, and the scale must fall from the
// value it had reached. The shadow target is made in Update and not in MouseMove, hence the check
// on both sides of the first step.
TEST_F(DecorationBookmarkElementTest, HoveringEnlargesWithAShadowAndReversesFromWhereItIs)
{
    const auto element = Flat("Wide");
    element->MouseMove(IPoint(300, 200));
    EXPECT_TRUE(element->IsHovered());
    EXPECT_FALSE(element->HasShadowTarget());
    element->Update(0.15f);
    const float halfway = element->hoverScale->GetValue();
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.15f);
    EXPECT_TRUE(element->HasShadowTarget()) << "made at the first hover";
    element->MouseMove(IPoint(600, 600));
    element->Update(0.01f);
    EXPECT_LT(element->hoverScale->GetValue(), halfway);
    element->Update(0.5f);
    EXPECT_FLOAT_EQ(element->hoverScale->GetValue(), 1.0f);
}

TEST_F(DecorationBookmarkElementTest, TheNameTooltipShowsOnlyWhileNotDragged)
{
    // The tooltip is global, so it is reset before and after; otherwise a text from one test could
    // show up in another.
    Tooltip::ResetGlobal();
    Tooltip& tooltip = Tooltip::MakeGlobal();
    const auto element = Flat("Wide");
    element->MouseMove(IPoint(300, 200));
    element->dragged = true;
    element->Update(0.01f);
    EXPECT_EQ(tooltip.GetTextId(), "");
    element->dragged = false;
    element->Update(0.01f);
    EXPECT_EQ(tooltip.GetTextId(), "DecorationName_Wide");
    Tooltip::ResetGlobal();
}

// The point is 10 left of the middle of a box 60 wide. The grab offset is 30 - 10 = 20, and 60 -
// 20 = 40 when mirrored, as it is measured in the picture's own direction. The height is not
// mirrored and stays 28, half of 56.
TEST_F(DecorationBookmarkElementTest, HitsAndGrabPointsFollowTheMirror)
{
    // Shell's picture is opaque left of its own x 70 (80 less the border of 10).
    for (const bool mirrored : {false, true}) {
        const auto element = Flat("Shell", IPoint(60, 56), mirrored);
        element->position = FPoint(300.0f, 200.0f);
        EXPECT_TRUE(element->ContainsPoint(IPoint(300, 200)));
        EXPECT_FALSE(element->ContainsPoint(IPoint(331, 200)));
        EXPECT_EQ(element->GetCursorState(IPoint(290, 200)), 1) << mirrored;
        const FPoint grab = element->GetGrabOffset(IPoint(290, 200));
        EXPECT_FLOAT_EQ(grab.x, mirrored ? 40.0f : 20.0f);
        EXPECT_FLOAT_EQ(grab.y, 28.0f);
    }
}

TEST_F(DecorationBookmarkElementTest, TheLabelKeepsItsSizeWhateverTheFit)
{
    const auto wide = Flat("Wide");    // fit 0.5
    const auto shell = Flat("Shell");  // fit 100 / 60
    // Draws the element and answers only the Scale calls of that draw, which is why the recorded
    // calls are cleared first. The first belongs to the decoration and the last to the label; the
    // size checks below make sure they are two different calls.
    const auto scalesOf = [this](Element& element) {
        device.device.calls.clear();
        element.Draw();
        return device.Calls({"Scale("});
    };
    const std::vector<std::string> wideScales = scalesOf(*wide);
    const std::vector<std::string> shellScales = scalesOf(*shell);
    ASSERT_GE(wideScales.size(), 2u);
    ASSERT_GE(shellScales.size(), 2u);
    EXPECT_NE(wideScales.front(), shellScales.front()) << "the decorations fit their box";
    EXPECT_EQ(wideScales.back(), shellScales.back()) << "the labels are drawn at the hover scale alone";
}
