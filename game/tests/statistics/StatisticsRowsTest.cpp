// The rows of the statistics screen: stripes with their caption and money
// figure, and the cells row.
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsCellsLine.h"
#include "statistics/StatisticsJewelsLine.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"

#include "core/messages/Message.h"
#include "fixtures/RecordingDevice.h"
#include "fixtures/TextTestSupport.h"
#include "fixtures/XmlTestDocument.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests the rows of the statistics screen one at a time, without the screen around them. A row is
// built from an XML element, the level's record and a running offset on the progress scale; its
// constructor shifts its own windows by that offset and moves the offset on for the row that
// follows. The tests then read the letters, icons or pieces it made, or step it through Update and
// Draw with progress values just before and after a window's edge. Sounds go into a list shared by
// the fixture, so a test can tell once from twice.
class StatisticsRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextTest::RegisterMonoFont("StatRowsMono");
        // The caption and the money text both start as "Bonus", which is where the five caption
        // letters expected below come from.
        for (const char* id : {"StatRowsCaption", "StatRowsMoney", "Match3StatisticsNCells", "Match3StatisticsPlus"})
            Core::resourceManager.SetText(id, new TText("Bonus", "font=StatRowsMono align=left"));
        // The lambda holds a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        StatisticsTiming::SetSamplePlayer([this](const std::string& id) { samples.push_back(id); });
    }
    void TearDown() override { StatisticsTiming::SetSamplePlayer(nullptr); }

    // A stripe from the element's attributes, built at the running offset.
    std::unique_ptr<Statistics::Stripe> MakeStripe(const std::string& attributes, float& offset,
                                                   const std::string& sound = "")
    {
        // The documents are kept in the fixture, so the element given to a stripe stays valid
        // until after the test's own stripe is gone.
        documents.push_back(std::make_unique<XmlTestDocument>("<Stripe " + attributes + "/>"));
        return std::make_unique<Statistics::Stripe>(documents.back()->Root(), record, FPoint(30, 200), &offset,
                                                    sound);
    }

    RecordingDevice device;
    Message record{"StatisticsInformation"};
    std::vector<std::string> samples;
    std::vector<std::unique_ptr<XmlTestDocument>> documents;
};

// The money window counts from the stripe's end, not from its start: with the offset at 10 the
// stripe ends at 12 and the figure runs from 12.25 to 13.5.
const char* kMoneyRow = "textId='StatRowsCaption' lettersStartProgress='0.5' lettersEndProgress='1' endProgress='2' "
                        "moneyTextId='StatRowsMoney' moneyStartProgress='0.25' moneyEndProgress='1.5' ";

// A value of 0 has two meanings here: for a total it means the row has nothing to show, while for
// a bonus it is a result worth showing as "0". Only a row that shows a figure moves the offset
// past the money window.
TEST_F(StatisticsRowsTest, OnlyRowsWithMoneyShowAFigureAndAdvanceTheOffset)
{
    record.getVariables().setInt("totalGoldMoney", 0);
    record.getVariables().setInt("totalCellsMoney", 75);
    record.getVariables().setInt("timeBonus", -1);
    record.getVariables().setString("levelBonus", "damaged");
    struct Case {
        const char* variable;
        int letters;        // of the money figure
        float offsetAfter;  // starting from 10
    };
    const Case cases[] = {
        {"totalGoldMoney", 0, 10.0f},    // a total kind at 0: nothing, offset kept
        {"totalCellsMoney", 2, 13.5f},   // 10 + 2 + 1.5
        {"timeBonus", 0, 11.0f},         // -1: offset moves by the letters' end
        {"levelBonus", 1, 13.5f},        // of another kind: read as 0, shown as "0"
        {"noSuchVariable", 1, 13.5f},    // missing: read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Each case starts again from 10, as the constructor writes the new offset back through
        // the pointer.
        float offset = 10.0f;
        std::unique_ptr<Statistics::Stripe> stripe;
        ASSERT_NO_THROW(stripe = MakeStripe(std::string(kMoneyRow) + "moneyVariableName='" + c.variable + "'", offset));
        EXPECT_EQ(int(stripe->GetMoneyLetters().size()), c.letters);
        EXPECT_FLOAT_EQ(offset, c.offsetAfter);
        // The caption is built in full in every case, even where the money figure is left out.
        EXPECT_EQ(stripe->GetCaptionLetters().size(), 5u);
    }
}

TEST_F(StatisticsRowsTest, TheMoneyFigureIsRightAlignedWithCommasAndCountsAfterTheStripe)
{
    record.getVariables().setInt("levelBonus", 1234567);
    float offset = 1.0f;
    auto stripe = MakeStripe(std::string(kMoneyRow) +
                                 "moneyVariableName='levelBonus' formatMoney='true' moneyTextX='300' moneyTextY='5'",
                             offset);
    const auto& letters = stripe->GetMoneyLetters();
    ASSERT_EQ(letters.size(), 9u);  // "1,234,567"
    EXPECT_EQ(letters[1]->printer->text, ",");
    // 1 for the offset, 2 for the stripe's end and 0.25 for the figure's own start; the end is 1 +
    // 2 + 1.5 in the same way.
    EXPECT_FLOAT_EQ(stripe->GetMoneyStart(), 3.25f);
    EXPECT_FLOAT_EQ(stripe->GetMoneyEnd(), 4.5f);
    // Mono font: 10 px per character, the last one ends at the anchor.
    const FPoint last = letters.back()->path.getGlobalFrame(0.5f);
    const FPoint first = letters.front()->path.getGlobalFrame(0.5f);
    // Nine characters take 90 px, so the first stands at 210 and the last at 290, eight steps of
    // 10 px apart.
    EXPECT_NEAR(last.x - first.x, 80.0f, 0.01f);
    EXPECT_NEAR(first.x, 300.0f - 90.0f, 0.01f);
    EXPECT_NEAR(last.y, 5.0f, 0.01f);
    // Each digit grows inside its own window of 0.3.
    EXPECT_NEAR(letters.back()->alpha.getGlobalFrame(0.1f + 8 * 0.2f / 9), 0.0f, 1e-5f);
    // The starts of the nine windows are spread over 0.2. For the last letter, index 8, that gives
    // 0.1 + 0.178 = 0.278 as its start and 0.578 as its end.
    EXPECT_NEAR(letters.back()->alpha.getGlobalFrame(0.4f + 8 * 0.2f / 9), 1.0f, 1e-5f);
}

// In UTF-8 "ü" and "ß" take two bytes each, so this caption has seven bytes but must give five
// letters. Splitting by bytes would tear both characters apart.
TEST_F(StatisticsRowsTest, CaptionLettersAreCharactersNotBytes)
{
    Core::resourceManager.SetText("StatRowsCaption", new TText("Grüße", "font=StatRowsMono align=left"));
    float offset = 0.0f;
    auto stripe = MakeStripe("textId='StatRowsCaption' lettersStartProgress='0' lettersEndProgress='1'", offset);
    const auto& letters = stripe->GetCaptionLetters();
    ASSERT_EQ(letters.size(), 5u);
    EXPECT_EQ(letters[2]->printer->text, "ü");
    EXPECT_EQ(letters[3]->printer->text, "ß");
    // The last letter's window closes before 0.9 of the caption's.
    EXPECT_LT(letters.back()->alpha.getGlobalFrame(0.1f + 4 * 0.49999996f / 5), 1e-5f);
    // The last of five letters starts at about 0.1 + 4 * 0.1 = 0.5 and is whole at 0.8. The factor
    // sits just under one half to match float rounding.
    EXPECT_NEAR(letters.back()->alpha.getGlobalFrame(0.4f + 4 * 0.49999996f / 5), 1.0f, 1e-5f);
}

// When start and end are equal there is no length to measure progress against, so the value has to
// jump from 0 to 1 at the start. With the offset at 2 and the start at 1, the jump falls at 3.
TEST_F(StatisticsRowsTest, WindowsOfNoWidthStepAtTheirStart)
{
    float offset = 2.0f;
    auto stripe = MakeStripe("textureId='NoSuchStripe' startProgress='1' endProgress='1' textId='StatRowsCaption' "
                             "lettersStartProgress='1' lettersEndProgress='1'",
                             offset, "StatLine");
    stripe->Update(2.99f);
    EXPECT_EQ(stripe->GetLettersT(), 0.0f);
    EXPECT_EQ(stripe->GetColumnAlpha(10), 0);
    EXPECT_TRUE(samples.empty());
    stripe->Update(3.0f);
    // The second update past the start must not play the sound again; the list below holds a
    // single entry.
    stripe->Update(3.5f);
    EXPECT_EQ(stripe->GetLettersT(), 1.0f);
    // Whole: the centre opaque, the outer columns at 11/12 of it.
    EXPECT_EQ(stripe->GetColumnAlpha(10), 255);
    // 255 * 11 / 12 is 233.75, which rounds to 234.
    EXPECT_EQ(stripe->GetColumnAlpha(0), 234);
    EXPECT_EQ(stripe->GetColumnAlpha(20), 234);
    EXPECT_EQ(samples, std::vector<std::string>{"StatLine"});
}

// The window runs from 0 to 5, so growth takes the first 1.0. Halfway through it the centre column
// is already opaque while the outer columns 0 and 20 are still clear.
TEST_F(StatisticsRowsTest, TheStripeGrowsFromItsCentreInTheFirstFifthOfItsWindow)
{
    float offset = 0.0f;
    auto stripe = MakeStripe("textureId='NoSuchStripe' startProgress='0' endProgress='5'", offset);
    stripe->Update(0.5f);
    EXPECT_EQ(stripe->GetColumnAlpha(10), 255);
    EXPECT_EQ(stripe->GetColumnAlpha(0), 0);
    EXPECT_EQ(stripe->GetColumnAlpha(20), 0);
    stripe->Update(1.0f);
    EXPECT_EQ(stripe->GetColumnAlpha(0), 234);
    EXPECT_EQ(stripe->GetColumnAlpha(10), 255);
}

struct PileCase {
    int silver, golden;
    int silverIcons, goldenIcons;
    const char* silverCount;  // on the last silver icon, "" for none
    bool plus;
};

// The two piles share 36 icons once there are more cells than that: 30 and 30 become 18 and 18.
// With 0 silver and 40 golden, one silver icon is still shown, beside 36 golden ones. Below the
// cap, as with 3 and 2, each cell has its icon, and 0 silver then shows none.
TEST_F(StatisticsRowsTest, ThePilesAreCappedKeepingOneSilverIcon)
{
    const PileCase cases[] = {
        {40, 0, 36, 0, "40", false},
        {30, 30, 18, 18, "30", true},
        {0, 40, 1, 36, "0", true},
        {0, 5, 0, 5, "", false},
        {3, 2, 3, 2, "3", true},
    };
    XmlTestDocument element("<CellsLine startProgress='1' endProgress='3'/>");
    for (const PileCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.silver) + "/" + std::to_string(c.golden));
        float offset = 0.0f;
        Statistics::CellsLine line(element.Root(), c.silver, c.golden, FPoint(0, 0), &offset);
        int silver = 0, golden = 0;
        std::string silverCount, goldenCount;
        bool plus = false;
        // The figures hang on single icons of a pile, so the whole row is searched for them. They
        // give the real number of cells, not of icons: 40 silver cells read "40" on 36 icons.
        for (const auto& cell : line.GetCells()) {
            (cell.golden ? golden : silver)++;
            if (cell.silverCount)
                silverCount = cell.silverCount->text;
            if (cell.goldenCount)
                goldenCount = cell.goldenCount->text;
            // The plus sign is expected only where both piles have at least one icon.
            plus = plus || cell.plus != nullptr;
        }
        EXPECT_EQ(silver, c.silverIcons);
        EXPECT_EQ(golden, c.goldenIcons);
        EXPECT_EQ(silverCount, c.silverCount);
        EXPECT_EQ(goldenCount, c.golden > 0 ? std::to_string(c.golden) : "");
        EXPECT_EQ(plus, c.plus);
    }
}

// The offset of 1 and the start of 1 put the row's beginning at 2, between the draws at 1.9 and
// 2.1. Draw itself triggers the sound, and the later draw at 3.0 must not repeat it.
TEST_F(StatisticsRowsTest, TheCellsRowPlaysItsSoundOnceWhenTheFirstIconShows)
{
    XmlTestDocument element("<CellsLine startProgress='1' endProgress='3'/>");
    float offset = 1.0f;
    Statistics::CellsLine line(element.Root(), 4, 1, FPoint(0, 0), &offset);
    line.Draw(1.9f);
    EXPECT_TRUE(samples.empty());
    line.Draw(2.1f);
    line.Draw(3.0f);
    EXPECT_EQ(samples, std::vector<std::string>{"StatLine"});
    EXPECT_FALSE(device.quads.empty());
}

}  // namespace

namespace {

TEST_F(StatisticsRowsTest, AJewelsRowShowsGroupsByItsShareAndAtLeastOne)
{
    XmlTestDocument root("<root><Statistics><DiamondsLine startProgress='2' endProgress='4'/></Statistics>"
                         "<DiamondsFlight><doubleDiamondParticle textureId='a' x='30' y='30'/>"
                         "<doubleDiamondParticle textureId='b' x='40' y='30'/><diamondParticle textureId='c'/>"
                         "<goldParticle textureId='d'/></DiamondsFlight></root>");
    struct Case {
        float ratio;
        std::size_t doubles, singles;
    };
    for (const Case& c : {Case{0.0f, 2, 0}, Case{0.2f, 2, 0}, Case{1.0f, 14, 6}}) {
        SCOPED_TRACE(c.ratio);
        float offset = 1.0f;
        Statistics::JewelsLine line(root.Root(), "DiamondsLine", "DiamondsFlight", "doubleDiamondParticle",
                                    "diamondParticle", c.ratio, FPoint(0, 0), &offset);
        EXPECT_EQ(line.GetDoublePieces().size(), c.doubles);
        EXPECT_EQ(line.GetSinglePieces().size(), c.singles);
        for (const auto& piece : line.GetDoublePieces()) {
            // The element's window of 2 to 4 moves by the offset of 1, so no double piece may
            // start before 3 or end after 5.
            EXPECT_GE(piece.start, 3.0f);
            EXPECT_LE(piece.end, 5.0f);
        }
    }
}

}  // namespace

namespace {

TEST_F(StatisticsRowsTest, ArtefactsMissingFromTheGamesTableAreLoggedAndLeftOut)
{
    LogCapture log;
    record.getVariables().setString("artefact0", "NoSuchArtefact");
    record.getVariables().setInt("artefact1", 3);  // another kind ends the list
    record.getVariables().setString("artefact2", "NoSuchArtefact");
    XmlTestDocument element("<ArtefactsLine startProgress='1' endProgress='3'/>");
    float offset = 0.0f;
    Statistics::ArtefactsLine line(element.Root(), record, FPoint(0, 0), &offset);
    EXPECT_TRUE(line.GetArtefacts().empty());
    const std::string text = log.Text();
    const std::string logged = "unknown artefact \"NoSuchArtefact\"";
    EXPECT_NE(text.find(logged), std::string::npos) << text;
    // The second search begins just after the first hit and must find nothing: the number at
    // "artefact1" stopped the reading, so the same name at "artefact2" was never looked up.
    EXPECT_EQ(text.find(logged, text.find(logged) + 1), std::string::npos) << text;
    // A row left without artefacts still gets its frames and mouse moves, and has to take them
    // without a piece to work on.
    line.Update(0.1f);
    line.Draw(5.0f);
    line.MouseMove(IPoint(10, 10), FPoint(0, 0));
}

}  // namespace
