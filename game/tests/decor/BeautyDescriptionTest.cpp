// Building a decoration from its element: fish points, border, groups,
// size limits and the reports of broken elements.
#include "DecorFixture.h"

#include "decor/BaseBeauty.h"

#include "core/math/Vector3.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using math::Vector3;

// Compares the components one by one with a tolerance of a few float steps, so a failure names the
// axis that differs.
void ExpectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(DecorTest, FishPointsAreKeptFromTheMiddleOfTheDrawnAreasBottomEdge)
{
    XmlTestDocument document(kSampleDecoration);
    StandingBeauty shell(document.Root(), "beauty", "Shell", "");
    EXPECT_FLOAT_EQ(shell.GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(shell.GetHeight(), 56.0f);
    // Both points of the sample are kept in document order, and the indexes below rely on that.
    ASSERT_EQ(shell.GetFishPointDescriptionsSize(), 2);
    const Beauty::FishPointDescription& first = shell.GetFishPoints()[0];
    // (60 - (10 + 30), 10 - 4, 5).
    ExpectVector(first.GetPos(), Vector3(20.0f, 6.0f, 5.0f));
    // The direction is stored apart from the point to look at, and the shift applied to the
    // position isn't applied to it.
    ExpectVector(first.GetDirection(), Vector3(0.0f, 0.0f, 1.0f));
    // A "z" of lookTo is not read.
    ExpectVector(first.GetLookTo(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(first.GetEventName(), "Feeding");
    // The same 40 and 4 are taken off here, so (-40, -4, 0) is what a point at the origin becomes.
    ExpectVector(shell.GetFishPoints()[1].GetPos(), Vector3(-40.0f, -4.0f, 0.0f));
    // The sample is complete, so building it must log no error; the broken elements further down
    // each do.
    EXPECT_EQ(Logged().find("error"), std::string::npos) << Logged();
}

TEST_F(DecorTest, StatesNamingAGroupShareItsPieces)
{
    XmlTestDocument document(kSampleDecoration);
    StandingBeauty shell(document.Root(), "beauty", "Shell", "");
    ASSERT_EQ(shell.GetStatePieces("idle").size(), 2u);
    ASSERT_EQ(shell.GetStatePieces("open").size(), 2u);
    // This compares the pieces' identity, not their contents. A group's piece exists once, so a
    // change made to it through one state shows in the other state and in the group too.
    EXPECT_EQ(shell.GetStatePieces("idle")[1], shell.GetStatePieces("open")[1]);
    EXPECT_EQ(shell.GetStatePieces("idle")[1], shell.GetGroupPieces("bubbles")[0]);
    // Index 0 is the state's own picture, and the group's piece follows it at index 1.
    EXPECT_EQ(shell.GetStatePieces("idle")[0]->GetTypeName(), "static");
    EXPECT_EQ(shell.GetCombinations("EVENT_NORMAL").size(), 2u);
}

TEST_F(DecorTest, SizeLimitsFollowTheCoefficientAndTheEyeHeight)
{
    XmlTestDocument document(kSampleDecoration);
    {
        // The inner block ends this decoration before the coefficient changes, while the document
        // stays in use for the second one.
        StandingBeauty shell(document.Root(), "beauty", "Shell", "");
        // Coefficient 0 (the default): nothing to fit.
        EXPECT_FLOAT_EQ(shell.GetMinSizeMultiplier(), 0.7f);
        EXPECT_FLOAT_EQ(shell.GetDefaultSizeMultiplier(), 1.0f);
        EXPECT_FLOAT_EQ(shell.GetMaxSizeMultiplier(), 1.4f);
    }
    // A coefficient that makes the decoration taller than the eye lowers max
    // below the default, which is reported.
    gameInfo.setGlobalFloat("DecorationSizeCoefficient", 1000.0f);
    // Built from the same element as before, so only the new coefficient can account for the
    // different limit and the report.
    StandingBeauty tall(document.Root(), "beauty", "Shell", "");
    // 1.0 is the default multiplier checked above, so a maximum below it leaves the default out of
    // range.
    EXPECT_LT(tall.GetMaxSizeMultiplier(), 1.0f);
    // The expected text stops after "LINE ", so the number that follows may change freely.
    EXPECT_NE(Logged().find("Decorations.xml error: defaultSizeMultiplier of decoration Shell is too big. "
                            "(ASSERTION FAILED IN THE FILE Beauty, LINE "),
              std::string::npos)
        << Logged();
}

// One row pairs an element with one report it must cause. An element with several faults appears
// in several rows: the mesh item without attributes has five, for textureId, maxShift, meshWidth,
// meshHeight and angle.
struct BrokenCase {
    const char* element;
    // The text up to the assertion suffix, which the test appends itself. Reports use long names
    // such as 'PermanentState' even where the element is spelled PerState, so the two columns
    // differ on purpose.
    const char* report;
};

// Each broken element is reported with its exact text; the decoration is
// still built.
const BrokenCase kBroken[] = {
    {"<D/>", "Decorations.xml error: 'baseTexture' of decoration D wasn't found"},
    {"<D/>", "Decorations.xml error: element 'States' of decoration D wasn't found"},
    {"<D><States><PerState/></States></D>",
     "Decorations.xml error: element 'PermanentState' of decoration D has no attribute 'type'"},
    {"<D><States><PerState t=\"g\"/></States></D>",
     "Decorations.xml error: element 'PermanentState' of decoration D has no child element 'item'"},
    {"<D><States><PerState t=\"g\"><item t=\"wave\"/></PerState></States></D>",
     "Decorations.xml error: element 'PermanentState' of decoration D has unknown child 'item' with type wave"},
    {"<D><States/></D>", "Decorations.xml error: element 'State' of decoration D wasn't found"},
    {"<D><States><State><g/></State></States></D>",
     "Decorations.xml error: some 'State' of decoration D has no attribute 'type'"},
    {"<D><States><State t=\"s\"/></States></D>",
     "Decorations.xml error: element 'State' of decoration D has no 'items' and no 'PermanentStates'"},
    {"<D><States><State t=\"s\"><item/></State></States></D>",
     "Decorations.xml error: some element 'State' of decoration D has unknown child 'item' with type "},
    {"<D><States><State t=\"s\"><nowhere/></State></States></D>",
     "Decorations.xml error: some element 'State' of decoration D has unknown permanent state nowhere"},
    {"<D/>", "Decorations.xml error: element 'Events' of decoration D wasn't found"},
    {"<D><Events/></D>", "Decorations.xml error: element 'Event' of decoration D wasn't found"},
    {"<D><Events><Event eComb=\"s(1)\"/></Events></D>",
     "Decorations.xml error: element 'Event' of decoration D has no attribute 'eventName'"},
    {"<D><Events><Event eName=\"EVENT_NORMAL\"/></Events></D>",
     "Decorations.xml error: element 'Event' of decoration D has no attribute 'eventCombinations'"},
    {"<D/>", "Decorations.xml error: element 'fishPoints' of decoration D wasn't found"},
    {"<D><fPoints/></D>", "Decorations.xml error: element 'fishPoint' of decoration D wasn't found"},
    {"<D><fPoints><fPoint/></fPoints></D>", "Decorations.xml error: element 'fishPoint' of decoration Dhas no child 'lookTo'"},
    {"<D><fPoints><fPoint eName=\"Gone\"><lookTo/></fPoint></fPoints></D>",
     "Decorations.xml error: element 'fishPoint' of decoration D has attribute 'eventName' with wrong value Gone"},
    {"<D><States><State t=\"s\"><item t=\"static\"/></State></States></D>",
     "Decorations.xml error: attribute 'textureId' of static texture wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"effect\"/></State></States></D>",
     "Decorations.xml error: attribute 'name' of effect wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"mesh\"/></State></States></D>",
     "Decorations.xml error: attribute 'textureId' of mesh wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"mesh\"/></State></States></D>",
     "Decorations.xml error: attribute 'maxShift' of mesh wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"mesh\"/></State></States></D>",
     "Decorations.xml error: attribute 'meshWidth' of mesh wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"mesh\"/></State></States></D>",
     "Decorations.xml error: attribute 'meshHeight' of mesh wasn't found"},
    {"<D><States><State t=\"s\"><item t=\"mesh\"/></State></States></D>",
     "Decorations.xml error: attribute 'angle' of mesh wasn't found"},
};

// Walks through the table and builds a decoration from each row. A fault in the description is
// reported in the log and doesn't stop the construction, so the object must stay usable
// afterwards.
TEST_F(DecorTest, BrokenElementsAreReportedAndTheDecorationIsStillBuilt)
{
    for (const BrokenCase& broken : kBroken) {
        XmlTestDocument document(broken.element);
        // The name "D" is passed in by the caller and is the one that the reports quote.
        StandingBeauty decoration(document.Root(), "beauty", "D", "");
        // The suffix is joined with a leading blank. For the item without a type, the report ends
        // in "type " and an empty type name, so two blanks meet there.
        EXPECT_NE(Logged().find(std::string(broken.report) + " (ASSERTION FAILED IN THE FILE Beauty, LINE "),
                  std::string::npos)
            << broken.element << " should report: " << broken.report;
        // Without its parts it shows nothing and takes no press.
        decoration.Update(0.1f);
        // Drawing runs on decorations without a base texture or states too, so the drawing code
        // must cope with both being absent.
        decoration.Draw();
        // With no picture under the point, the press isn't taken and is left for others.
        EXPECT_FALSE(decoration.MouseDown(IPoint(1, 1)));
    }
    // An idle behaviour the decoration lacks is logged once it is read.
    EXPECT_NE(Logged().find("Beauty: the decoration D has no combination of EVENT_NORMAL"), std::string::npos);
}

TEST_F(DecorTest, ACombinationNamingAMissingStateIsLoggedAndSkipped)
{
    // The event lists two states, "s", which exists, and "ghost(1)", which doesn't. Only the
    // second may be dropped.
    XmlTestDocument document(R"xml(<D><baseTex texId="DecorBase"/>
      <States><State t="s"><item t="static" texId="DecorBase"/></State></States>
      <Events><Event eName="EVENT_NORMAL" eComb="s,ghost(1)"/></Events></D>)xml");
    StandingBeauty decoration(document.Root(), "beauty", "D", "");
    // The message names the decoration, the state and the event, which is enough to find the entry
    // in the description.
    EXPECT_NE(Logged().find("Beauty: the decoration D has no state \"ghost\" named by its event EVENT_NORMAL"),
              std::string::npos);
    decoration.Update(0.1f);
    // Clearing the recorded calls here means that those checked below come from Draw alone.
    device.device.ClearCalls();
    decoration.Draw();
    // Something is still drawn, so the missing state didn't take the rest of the decoration with
    // it.
    EXPECT_FALSE(device.device.calls.empty());
}

}  // namespace
