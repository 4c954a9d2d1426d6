/*
 * Loads credits pages from small XML strings, runs them in fixed time steps and checks their
 * timing, layout and states, along with single letter bubbles. A page goes from idle through
 * appearing, showing and leaving back to idle, and its Update answers true when the next page is
 * due. Tests that compare random results seed the generator first, so a run can be repeated. Texts
 * have to be registered before a page loads, since its letters are made then. The fixture's shared
 * resources bring the bubble paths and the picture scale keys into Update.
 */
#include "extras/CreditsPage.h"

#include "../state/GameStateFixture.h"

#include "core/math/Random.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A "page" (or any) element parsed from text; the document owns the buffer.
struct CreditsXml {
    // Copies the text because rapidxml parses in place: it writes into the buffer, and its nodes
    // point there. A node taken from Root() is valid only while this object lives.
    explicit CreditsXml(const std::string& text) : buffer(text.begin(), text.end())
    {
        // rapidxml stops at a zero byte, which the copied characters lack.
        buffer.push_back('\0');
        document.parse<0>(buffer.data());
    }
    // Null when the text holds no element.
    const rapidxml::xml_node<char>* Root() const { return document.first_node(); }
    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

bool Finite(const FPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Texts in a monospaced font without picture: 10 px a character, lines 20 high.
class CreditsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameState();
        // The reading times expected below are worked out for this speed.
        gameInfo.SetTextSpeed(2.0f);
        Core::resourceManager.ClearTexts();
        TextTest::RegisterMonoFont("CreditsMono");
        shared = CreditsSharedResources();
    }
    void TearDown() override
    {
        Core::resourceManager.ClearTexts();
        ResetGameState();
    }
    static void Text(const std::string& id, const std::string& text)
    {
        Core::resourceManager.SetText(id, new TText(text, "font=CreditsMono align=left"));
    }
    // Runs the page for seconds in steps of dt; answers the times it asked for its successor.
    std::vector<float> Run(CreditsPage& page, float seconds, float dt = 0.05f)
    {
        // The recorded time is the start of a step, so it lies one dt before the moment the page
        // has reached.
        std::vector<float> asked;
        for (float t = 0.0f; t < seconds; t += dt)
            if (page.Update(dt, shared))
                asked.push_back(t);
        return asked;
    }

    CreditsSharedResources shared;
};

// char_count gives a picture line a length without any text, so the table is checked alone. A page
// with one line is expected to last half that line's reading time: 50 characters read in 9 s give
// 4.5 s. Ten and twenty characters share 4 s, so the time does not grow in proportion there.
TEST_F(CreditsPageTest, ReadingTimeGrowsByTheLengthsTable)
{
    struct Case {
        int characters;
        float seconds;  // text speed 2
    };
    for (const Case& c : {Case{0, 0.0f}, Case{10, 4.0f}, Case{20, 4.0f}, Case{50, 9.0f}}) {
        CreditsXml xml("<page><text textureId='CreditsTestLogo' time_scale='1' char_count='" +
                       std::to_string(c.characters) + "'/></page>");
        CreditsPage page;
        page.Load(xml.Root());
        EXPECT_FLOAT_EQ(page.GetDuration(), c.seconds * 0.5f) << c.characters << " characters";
    }
}

TEST_F(CreditsPageTest, APageOfTwoTenCharacterLinesShowsForOneLinesReadingTime)
{
    Text("CreditsA", "Tenletters");
    Text("CreditsB", "Ten chars!");
    CreditsXml xml("<page count='2'><text id='CreditsA' x='100' y='500'/><text id='CreditsB' x='100' y='400'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    // This is 4 s, twice the 2 s that a single line of ten characters gets in the test above,
    // which fits a page that adds half a reading time per line.
    EXPECT_FLOAT_EQ(page.GetDuration(), 10.0f * 2.0f / 5.0f);
}

TEST_F(CreditsPageTest, ABlankMakesNoBubbleAndTheOthersKeepTheirPlaces)
{
    Text("CreditsGap", "AB CD");
    CreditsXml xml("<page><text id='CreditsGap' x='100' y='500' radius='20'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    const auto& letters = page.GetLines()[0].GetLetters();
    // Asserted, because the checks below index four letters.
    ASSERT_EQ(letters.size(), 4u);
    std::string glyphs;
    for (const auto& letter : letters)
        glyphs += letter->GetGlyph();
    EXPECT_EQ(glyphs, "ABCD");
    const float space = 5.0f;  // the mono font's space
    // A target is the middle of its glyph. The 10 px cells put A at 100 to 110 and B at 110 to
    // 120, the blank fills 120 to 125, so C has its middle at 130 and D at 140.
    EXPECT_FLOAT_EQ(letters[0]->GetTarget().x, 100.0f + 5.0f);
    EXPECT_FLOAT_EQ(letters[1]->GetTarget().x, 110.0f + 5.0f);
    EXPECT_FLOAT_EQ(letters[2]->GetTarget().x, 120.0f + space + 5.0f);
    EXPECT_FLOAT_EQ(letters[3]->GetTarget().x, 130.0f + space + 5.0f);
    for (const auto& letter : letters) {
        // The y in the XML is the top of the line, with y growing upwards: 500 less the height of
        // 20 is the bottom, and half the height more gives 490.
        EXPECT_FLOAT_EQ(letter->GetTarget().y, 500.0f - 20.0f + 10.0f);
        // The radius in the XML is the lower bound; chance adds less than 30 percent, so 20 stays
        // below 26.
        EXPECT_GE(letter->GetRadius(), 20.0f);
        EXPECT_LT(letter->GetRadius(), 26.0f);
        EXPECT_EQ(letter->GetState(), CreditsBubble::kIdle);
    }
}

// Page start: one draw for the line's path, then nine a letter, the first
// of which is its wait: -0.6 .. -0.2 less its delay.
TEST_F(CreditsPageTest, LettersStartAHundredthApartAndTheNextLineOneAndAHalfSecondsLater)
{
    Text("CreditsFirst", "ab");
    Text("CreditsSecond", "cd");
    CreditsXml xml("<page count='2'><text id='CreditsFirst' x='100' y='500'/>"
                   "<text id='CreditsSecond' x='100' y='400'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    Core::SeedRand(77);
    page.Start();
    // The same seed again: the loop below draws in the order that Start did and so predicts its
    // values. A draw added to Start or taken from it would shift the numbers after it and break
    // the comparison.
    Core::SeedRand(77);
    std::vector<float> expected;
    for (float lineDelay : {0.0f, 1.5f}) {
        Core::RandUnit();
        for (int k = 0; k < 2; ++k) {
            // Negative progress is waiting time. The second letter of the second line has a delay
            // of 1.5 + 0.01, so its progress starts between -2.11 and -1.71.
            expected.push_back(-0.6f + Core::RandUnit() * 0.4f - (lineDelay + 0.01f * float(k)));
            for (int skipped = 0; skipped < 8; ++skipped)
                Core::RandUnit();
        }
    }
    std::vector<float> actual;
    for (const CreditsLine& line : page.GetLines())
        for (const auto& letter : line.GetLetters())
            actual.push_back(letter->GetProgress());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "letter " << i;
    EXPECT_EQ(page.GetState(), CreditsPage::kAppearing);
}

TEST_F(CreditsPageTest, ALetterAboveTheFadeBandEndIsDrawnFaded)
{
    struct Case {
        float targetY;
        bool faded;
    };
    // 740 lies close to the top of the 768 high screen, where letters fade; 300 lies well below
    // that band.
    for (const Case& c : {Case{740.0f, true}, Case{300.0f, false}}) {
        Core::SeedRand(5);
        CreditsBubble letter("Q", 30.0f, FPoint(5.0f, 10.0f), FPoint(500.0f, c.targetY));
        letter.Start(0.0f, 0);
        // The limit of 400 frames, or 8 s, ends the loop for a letter that does not arrive, and
        // the assertion after it reports the case.
        for (int frame = 0; frame < 400 && letter.GetState() != CreditsBubble::kInPlace; ++frame)
            letter.Update(0.02f, shared);
        ASSERT_EQ(letter.GetState(), CreditsBubble::kInPlace);
        // Read before the last update: the alpha expected below belongs to the height the letter
        // had when that update began.
        const float y = letter.GetPosition().y;
        letter.Update(0.02f, shared);
        if (c.faded) {
            EXPECT_LT(letter.GetAlpha(), 1.0f);
            // Alpha falls in a straight line from 1 at the band's end to 0 at height 768. With a
            // band end of 0.9, a letter at 0.95 of the height would get 0.05 / 0.1 = 0.5.
            EXPECT_NEAR(letter.GetAlpha(), (1.0f - y / 768.0f) / (1.0f - letter.GetFadeBandEnd()), 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(letter.GetAlpha(), 1.0f);
        }
    }
}

TEST_F(CreditsPageTest, APoppingBubbleSpraysThreeToSixDropletsRoundIt)
{
    // These values fit 360 * i / (n - 1): four droplets point to 0, 120, 240 and 360 degrees, so
    // the first and the last share a direction before their random spread.
    EXPECT_FLOAT_EQ(CreditsBubble::DropletAngle(0, 4), 0.0f);
    EXPECT_FLOAT_EQ(CreditsBubble::DropletAngle(1, 4), 120.0f);
    EXPECT_FLOAT_EQ(CreditsBubble::DropletAngle(3, 4), 360.0f);
    // Indexed by the number of droplets, hence seven entries for counts up to 6.
    std::vector<bool> seen(7, false);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Core::SeedRand(seed);
        CreditsBubble letter("Q", 30.0f, FPoint(5.0f, 10.0f), FPoint(500.0f, 400.0f));
        letter.Start(0.0f, 0);
        // Stops at the first change of the pop state, so the offsets are measured right after the
        // burst.
        for (int frame = 0; frame < 400 && letter.GetPopState() == CreditsBubble::kWhole; ++frame)
            letter.Update(0.01f, shared);
        ASSERT_EQ(letter.GetPopState(), CreditsBubble::kPopping);
        const auto& droplets = letter.GetDroplets();
        const int n = int(droplets.size());
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 6);
        seen[std::size_t(n)] = true;
        for (int i = 0; i < n; ++i) {
            const CreditsDroplet& droplet = droplets[std::size_t(i)];
            const float length = droplet.offset.Length();
            EXPECT_GE(length, 35.0f - 1e-3f);
            EXPECT_LE(length, 60.0f + 1e-3f);
            const float degrees = std::atan2(droplet.offset.y, droplet.offset.x) * 180.0f / 3.14159265f;
            // Adding 720 keeps the value positive for fmod, as atan2 can give -180 and the droplet
            // angle can be 360. The next line takes the shorter way round: a droplet at -10
            // degrees meant for 0 gives 710, then 350, then 10.
            float off = std::fmod(degrees - CreditsBubble::DropletAngle(i, n) + 720.0f, 360.0f);
            off = std::min(off, 360.0f - off);
            EXPECT_LE(off, 30.0f + 1e-2f) << "droplet " << i << " of " << n;
            // For a radius of 30 the sizes run from 4.5 up to, but not including, 13.5.
            EXPECT_GE(droplet.size, 0.5f * 0.3f * letter.GetRadius() - 1e-4f);
            EXPECT_LT(droplet.size, 1.5f * 0.3f * letter.GetRadius());
        }
    }
    // Both ends of the range have to turn up over the 40 seeds, which catches a draw that cannot
    // reach 3 or 6.
    EXPECT_TRUE(seen[3] && seen[6]);
}

TEST_F(CreditsPageTest, ASinglePageAsksForItsSuccessorOnceOneSecondIntoLeaving)
{
    Text("CreditsOnly", "Hi");
    CreditsXml xml("<page><text id='CreditsOnly' x='100' y='300'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    Core::SeedRand(11);
    page.Start();
    float leftAt = -1.0f;
    float askedAt = -1.0f;
    int asks = 0;
    // Steps the page itself instead of calling Run, because the update that enters the leaving
    // state has to be timed too.
    for (float t = 0.0f; t < 30.0f; t += 0.05f) {
        const int before = page.GetState();
        if (page.Update(0.05f, shared)) {
            ++asks;
            askedAt = t;
            EXPECT_EQ(page.GetState(), CreditsPage::kLeaving) << "it asks while still leaving";
        }
        if (before != CreditsPage::kLeaving && page.GetState() == CreditsPage::kLeaving)
            leftAt = t;
    }
    EXPECT_EQ(asks, 1);
    // Both times are starts of 0.05 s steps, so 0.11 allows for about two steps.
    EXPECT_NEAR(askedAt - leftAt, 1.0f, 0.11f);
    EXPECT_EQ(page.GetState(), CreditsPage::kIdle);
    page.Start();
    EXPECT_EQ(page.GetState(), CreditsPage::kAppearing) << "an idle page starts again when asked";
}

TEST_F(CreditsPageTest, APageWithoutLinesPassesInAboutOneSecond)
{
    CreditsPage page;
    page.Load(nullptr);
    page.Start();
    // With nothing to bring in and nothing to read, what remains is the second a leaving page
    // takes before it asks.
    const std::vector<float> asked = Run(page, 3.0f);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 1.0f, 0.11f);
    EXPECT_EQ(page.GetState(), CreditsPage::kIdle);
}

// A picture line advances by its time_scale, so without one it stands still and the page waits for
// it. No successor is asked for either, so the content has to give picture lines a time_scale if
// the credits are to go on.
TEST_F(CreditsPageTest, APictureLineWithoutTimeScaleNeverFinishesAppearing)
{
    LogCapture log;
    CreditsXml xml("<page><text textureId='CreditsTestLogo' x='500' y='400'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    EXPECT_NE(log.Text().find("CreditsTestLogo"), std::string::npos);
    page.Start();
    EXPECT_TRUE(Run(page, 20.0f).empty());
    EXPECT_EQ(page.GetState(), CreditsPage::kAppearing);
}

TEST_F(CreditsPageTest, APictureLineGrowsByTheScaleCurveAndFadesOutWhenLeaving)
{
    CreditsXml content("<info><texture_scale><key value='0.5'/><key value='1.5'/></texture_scale></info>");
    shared.Load(content.Root());
    CreditsXml xml("<page><text textureId='CreditsTestLogo' time_scale='2' pause='0.5' char_count='10'/></page>");
    CreditsPage page;
    page.Load(xml.Root());
    page.Start();
    const CreditsLine& line = page.GetLines()[0];
    // The pause of 0.5 s is stored as negative progress.
    EXPECT_FLOAT_EQ(line.GetProgress(), -0.5f);
    // Three updates: two of 0.25 s use up the pause unscaled, from -0.5 to 0, and the third adds
    // 0.25 * 2 = 0.5 by the time_scale. Quarter seconds are exact in binary, so the number of
    // steps is certain.
    Run(page, 0.5f + 0.25f, 0.25f);
    EXPECT_NEAR(line.GetProgress(), 0.5f, 1e-5f);
    EXPECT_NEAR(line.GetScale(), shared.PictureScale(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(line.GetAlpha(), 1.0f);
    // Progress reaches 1 with the first of these two updates. As this is the page's only line, its
    // end also takes the page on to showing.
    Run(page, 0.5f, 0.25f);
    EXPECT_EQ(line.GetState(), CreditsLine::kShown);
    EXPECT_EQ(page.GetState(), CreditsPage::kShowing);
}

// Guards the data may leave open: no paths, a path "alpha_scale" of 0, a
// one-key path, a path whose keys coincide, no scale keys.
TEST_F(CreditsPageTest, EveryPositionStaysFiniteWhateverTheBubblePaths)
{
    Text("CreditsMany", "Finite letters");
    const std::string pageText = "<page><text id='CreditsMany' x='100' y='400'/></page>";
    for (const std::string& info :
         {std::string("<info/>"),
          std::string("<info><BubbleInfo><splineStart alpha_scale='0'><key x='0' y='0'/><key x='500' y='300'/>"
                      "</splineStart></BubbleInfo></info>"),
          std::string("<info><BubbleInfo><splineStart alpha_scale='-3'><key x='10' y='10'/></splineStart>"
                      "</BubbleInfo></info>"),
          std::string("<info><BubbleInfo><splineStart><key x='7' y='7'/><key x='7' y='7'/><key x='7' y='7'/>"
                      "</splineStart></BubbleInfo></info>")}) {
        CreditsXml content(info);
        shared.Load(content.Root());
        // An alpha_scale of 0 or -3 in the data has to come out positive.
        for (const auto& path : shared.paths)
            EXPECT_GT(path.alphaScale, 0.0f);
        // None of these contents has a texture_scale, so the picture scale falls back to 1.
        EXPECT_FLOAT_EQ(shared.PictureScale(0.3f), 1.0f);
        CreditsXml xml(pageText);
        CreditsPage page;
        page.Load(xml.Root());
        Core::SeedRand(21);
        page.Start();
        // 18 s of page time, checked after each update because a bad value may show in a single
        // frame.
        for (int frame = 0; frame < 600; ++frame) {
            page.Update(0.03f, shared);
            for (const auto& letter : page.GetLines()[0].GetLetters()) {
                ASSERT_TRUE(Finite(letter->GetPosition())) << info << " frame " << frame;
                ASSERT_TRUE(std::isfinite(letter->GetAlpha()));
            }
        }
    }
}

TEST_F(CreditsPageTest, WithoutBubblePathsALetterGoesStraightUpToItsPlace)
{
    Core::SeedRand(8);
    CreditsBubble letter("Q", 30.0f, FPoint(5.0f, 10.0f), FPoint(300.0f, 400.0f));
    letter.Start(0.0f, 0);
    // Start values beyond the screen, so the first position measured replaces both.
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 400 && letter.GetState() == CreditsBubble::kArriving; ++frame) {
        letter.Update(0.02f, shared);
        // Positions during the wait are left out; only the way up is measured.
        if (letter.GetProgress() > 0.0f) {
            lowest = std::min(lowest, letter.GetPosition().x);
            highest = std::max(highest, letter.GetPosition().x);
        }
    }
    EXPECT_EQ(letter.GetState(), CreditsBubble::kInPlace);
    // Only the sway (at most 50 px) moves it sideways.
    EXPECT_GT(lowest, 300.0f - 51.0f);
    EXPECT_LT(highest, 300.0f + 51.0f);
}

}  // namespace
