/*
 * Checks the node tree of DisplayObject2D: how angles are stored, which device calls a draw makes,
 * and how links, presses, refreshes and bounds pass between parent and child. The drawing tests
 * build the expected calls as strings with small formatting helpers and compare them, in order,
 * with what the fixture's recording device captured. The tests about presses, refreshes and bounds
 * use a probe node that counts what reaches it and reports a chosen rectangle. Nodes added as
 * children are held by shared_ptr, while a root may live on the stack.
 */
#include "SpriteTestSupport.h"

#include "sprites/DisplayObject2D.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using SpriteTest::Num;

// Serves as the exclusive upper bound of a stored angle, so a full turn has to come out as 0.
constexpr float kTwoPi = 2.0f * 3.1415927f;

std::string Rotate(float degrees)
{
    return "Rotate([0 0 1], " + Num(degrees) + ")";
}

std::string Translate(float x, float y)
{
    return "Translate([" + Num(x) + " " + Num(y) + " 0])";
}

std::string Scale(float x, float y)
{
    return "Scale(" + Num(x) + ", " + Num(y) + ", 1)";
}

// A node that answers presses as told and counts what it is asked.
class ProbeNode : public DisplayObject2D {
public:
    ProbeNode(const std::string& name, bool takesPress = false, IRect rect = IRect(0, 0, 0, 0))
        : DisplayObject2D(name, "", FPoint()), takes(takesPress), localRect(rect)
    {
    }
    // Counts the press even when it is refused, so presses tells that the node was asked and takes
    // tells how it answered.
    bool MouseDown(const IPoint&) override
    {
        ++presses;
        return takes;
    }
    IRect GetLocalRect() const override { return localRect; }
    void RefreshSelf() override { ++refreshes; }

    bool takes;
    IRect localRect;
    int presses = 0;
    int refreshes = 0;
};

class DisplayListTest : public ::testing::Test {
protected:
    // Returns the recorded calls in order, without the device reads. rfind with position 0 can
    // match only at the start, so a name that merely contains "Get" further on is kept.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> kept;
        for (const std::string& call : recording.device.calls)
            if (call.rfind("Get", 0) != 0)  // the colour stack reads the device's colour
                kept.push_back(call);
        return kept;
    }

    SpriteTest::RecordingDeviceScope recording;
};

TEST_F(DisplayListTest, SetAngleKeepsTheAngleWithinOneTurn)
{
    // The range is half open. For example, 7 loses one turn and becomes about 0.717, and -2.5
    // turns gain three and leave half a turn.
    struct Case {
        float given, stored;
    } cases[] = {{-0.5f, kTwoPi - 0.5f}, {7.0f, 7.0f - kTwoPi}, {kTwoPi, 0.0f}, {0.0f, 0.0f}, {-kTwoPi * 2.5f, kTwoPi * 0.5f}};
    DisplayObject2D node("n", "", FPoint());
    for (const Case& c : cases) {
        node.SetAngle(c.given);
        EXPECT_NEAR(node.angle, c.stored, 1e-5f) << c.given;
        EXPECT_GE(node.angle, 0.0f);
        EXPECT_LT(node.angle, kTwoPi);
    }
    // 450 degrees is one turn and 90 degrees, which leaves a quarter turn.
    node.SetAngleDegrees(450);
    EXPECT_NEAR(node.angle, kTwoPi / 4.0f, 1e-5f);
}

TEST_F(DisplayListTest, AnAngleOfAMillionMillionTurnsIsBroughtIntoOneTurnAtOnce)
{
    // Runs under a time limit because taking off one turn at a time would never end: near 1e12
    // neighbouring floats are 65536 apart, so subtracting 6.28 changes nothing.
    TestSupport::ExpectReturnsWithin(1, [] {
        DisplayObject2D node("n", "", FPoint());
        const float huge = 1e12f;
        // For infinity and NaN only the range is asked, and since a comparison with NaN is false,
        // the stored angle must be a real number. The tiny -1e-9 is an edge case of its own: one
        // turn added to it rounds to exactly kTwoPi, which the strict upper bound refuses.
        for (float given : {huge, -huge, 3e38f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -1e-9f}) {
            node.SetAngle(given);
            EXPECT_GE(node.angle, 0.0f) << given;
            EXPECT_LT(node.angle, kTwoPi) << given;
        }
        node.SetAngle(huge);
        // The divisor must be the float kTwoPi widened to double. A more exact 2 pi differs by
        // only about 1.7e-7, but over some 1.6e11 turns that would shift the result completely.
        EXPECT_NEAR(node.angle, float(std::fmod(double(huge), double(kTwoPi))), 1e-3f);
    });
}

TEST_F(DisplayListTest, AChildKeepingItsRotationCancelsItsTurnedScaledRoot)
{
    auto root = std::make_shared<DisplayObject2D>("root", "", FPoint(100.0f, 50.0f));
    root->SetAngle(0.5f);
    root->scaleX = 2.0f;
    root->scaleY = 4.0f;
    auto child = std::make_shared<DisplayObject2D>("child", "", FPoint(10.0f, 20.0f));
    child->SetAngle(0.25f);
    child->inheritRotation = false;
    root->AddChild(child);

    root->Draw();

    const float degrees = 57.29578f;
    // The root is undone in reverse order with inverse values: scales 1/2 and 1/4, the negative
    // angle, then minus (100, 50). The child's place is the plain sum 100 + 10 and 50 + 20,
    // neither turned nor scaled by the root. Scale(2, 4) comes back because only the rotation flag
    // was cleared.
    const std::vector<std::string> expected = {
        "PushMatrix()", Translate(100, 50), Rotate(0.5f * degrees), Scale(2, 4),
        // The child: the root's transform undone, then its own placement.
        "PushMatrix()", Scale(0.5f, 0.25f), Rotate(-0.5f * degrees), Translate(-100, -50),
        Translate(110, 70), Rotate(0.25f * degrees), Scale(2, 4), "PopMatrix()",
        "PopMatrix()"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(DisplayListTest, ARootIgnoresTheInheritFlags)
{
    DisplayObject2D root("root", "", FPoint(5.0f, 6.0f));
    // With no parent there is nothing to cancel, so the calls hold just the node's own placement
    // and no undoing steps.
    root.inheritRotation = false;
    root.inheritScale = false;
    root.scaleX = 3.0f;
    root.Draw();
    const std::vector<std::string> expected = {"PushMatrix()", Translate(5, 6), Rotate(0), Scale(3, 1),
                                               "PopMatrix()"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(DisplayListTest, OpacityTintAndBlendingArePushedOnlyWhenTheyChangeSomething)
{
    DisplayObject2D plain("plain", "", FPoint());
    plain.Draw();
    EXPECT_EQ(recording.device.Count("SetCurrentColor"), 0);
    EXPECT_EQ(recording.device.Count("SetBlendMode"), 0);

    DisplayObject2D faded("faded", "", FPoint());
    faded.alpha = 0.5f;
    faded.color = Color::FromRGB(255, 0, 0);
    faded.normalBlend = 0;
    // Drops the plain node's calls, so the counts and the position from the end concern this draw
    // alone.
    recording.device.ClearCalls();
    faded.Draw();
    EXPECT_EQ(recording.device.Count("SetCurrentColor"), 4);  // two pushes, two pops
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetBlendMode(2)"), 1);
    // The blend mode is put back just before the last call of the draw, and white is the current
    // colour again once both pushes are popped.
    EXPECT_EQ(calls[calls.size() - 2], "SetBlendMode(0)");
    EXPECT_EQ(recording.device.GetCurrentColorArgb(), 0xFFFFFFFFu);
}

TEST_F(DisplayListTest, ADestroyedNodeLeavesNoLinkInChildrenKeptElsewhere)
{
    auto child = std::make_shared<DisplayObject2D>("child", "", FPoint(3.0f, 4.0f));
    {
        auto parent = std::make_shared<DisplayObject2D>("parent", "", FPoint(100.0f, 100.0f));
        parent->SetAngle(1.0f);
        parent->AddChild(child);
        EXPECT_EQ(child->parent, parent.get());
        // The parent's turn of one radian does not enter: 100 + 3 = 103, whereas a turned offset
        // would give about 98.3.
        EXPECT_FLOAT_EQ(child->GetWorldOrigin().x, 103.0f);
    }
    // The parent died with its last shared_ptr at the closing brace, while the child lives on. The
    // child's parent is a plain pointer, so it has to be cleared when the parent goes.
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_FALSE(child->hasParent);
    EXPECT_FLOAT_EQ(child->GetWorldOrigin().x, 3.0f);
    EXPECT_FLOAT_EQ(child->GetWorldAngle(), 0.0f);
    // Drawing must now treat the child as a root; a leftover link would lead into the destroyed
    // parent.
    child->Draw();
}

TEST_F(DisplayListTest, APressStopsAtTheFirstChildThatTakesIt)
{
    DisplayObject2D root("root", "", FPoint());
    auto first = std::make_shared<ProbeNode>("first");
    auto second = std::make_shared<ProbeNode>("second", true);
    // Would take the press as well, so its count of 0 shows that the walk stopped before it, not
    // that it refused.
    auto third = std::make_shared<ProbeNode>("third", true);
    root.AddChild(first);
    root.AddChild(second);
    root.AddChild(third);
    EXPECT_TRUE(root.MouseDown(IPoint(1, 1)));
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(second->presses, 1);
    EXPECT_EQ(third->presses, 0);
}

TEST_F(DisplayListTest, AddingAChildRefreshesTheWholeSubtree)
{
    auto root = std::make_shared<ProbeNode>("root");
    auto branch = std::make_shared<ProbeNode>("branch");
    auto leaf = std::make_shared<ProbeNode>("leaf");
    branch->AddChild(leaf);
    EXPECT_EQ(leaf->refreshes, 1);
    // Refreshes the receiving node and all below it. The branch already had one refresh from
    // receiving the leaf, so branch and leaf now stand at 2 and the root at 1.
    root->AddChild(branch);
    EXPECT_EQ(root->refreshes, 1);
    EXPECT_EQ(branch->refreshes, 2);
    EXPECT_EQ(leaf->refreshes, 2);
}

TEST_F(DisplayListTest, BoundsWidenByTheChildrenInTheirOwnCoordinates)
{
    DisplayObject2D empty("empty", "", FPoint(50.0f, 50.0f));
    FRect none = empty.GetBounds();
    // The node stands at (50, 50), yet its empty bounds start at 0, as its position plays no part.
    EXPECT_EQ(none.xStart, 0.0f);
    EXPECT_EQ(none.xEnd, 0.0f);

    ProbeNode root("root", false, IRect(0, 0, 10, 10));
    // The rectangle is x, y, width, height: it spans -5 to 25 across and 2 to 6 up. It therefore
    // widens the root's 0 to 10 in x only.
    auto child = std::make_shared<ProbeNode>("child", false, IRect(-5, 2, 30, 4));
    child->position = FPoint(1000.0f, 1000.0f);  // not applied
    root.AddChild(child);
    FRect bounds = root.GetBounds();
    EXPECT_EQ(bounds.xStart, -5.0f);
    EXPECT_EQ(bounds.xEnd, 25.0f);
    EXPECT_EQ(bounds.yStart, 0.0f);
    EXPECT_EQ(bounds.yEnd, 10.0f);
}

TEST_F(DisplayListTest, TheFirstChildAngleIsTheFirstTurnDownTheChainOfFirstChildren)
{
    auto root = std::make_shared<DisplayObject2D>("root", "", FPoint());
    auto first = std::make_shared<DisplayObject2D>("first", "", FPoint());
    auto deeper = std::make_shared<DisplayObject2D>("deeper", "", FPoint());
    auto second = std::make_shared<DisplayObject2D>("second", "", FPoint());
    second->SetAngle(2.0f);
    deeper->SetAngle(0.75f);
    first->AddChild(deeper);
    root->AddChild(first);
    root->AddChild(second);
    // The walk passes root and first, both at angle 0, and stops at deeper. The second child is
    // not looked at, although its angle is larger. A node's own angle counts first, and a chain
    // without a turn gives 0.
    EXPECT_FLOAT_EQ(root->GetFirstChildAngle(), 0.75f);
    EXPECT_FLOAT_EQ(second->GetFirstChildAngle(), 2.0f);
    EXPECT_FLOAT_EQ(DisplayObject2D("alone", "", FPoint()).GetFirstChildAngle(), 0.0f);
}

}  // namespace
