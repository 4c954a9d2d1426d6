// The sponge and the dirt: placing blots for the tank's pollution, wiping
// them along the cursor's path, the pollution, stars and celebration that
// follow, the take-and-put-back protocol, the motion line, the scrub sounds
// and the panels files the generation could not end with.
#include "HudPanelFixture.h"

#include "MM/Manager.h"
#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "render/Texture.h"
#include "state/TankInfo.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"
#include "tankscreen/SpongePanel.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>

namespace {

// Wiped pixels that pay for one star, unless a test passes another weight to SpongeElement. Wiping
// 2560 pixels would pay 51 stars and leave 10 pixels towards the next.
constexpr float kStarWeight = 50.0f;

// Fills all four channels with 200, so alpha is 200 too. A pixel counts as dirt here by not being
// zero, which is why the tests compare alpha with 0 and never with 255.
void WriteOpaqueSquare(const std::string& path, int width, int height)
{
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8,
                             std::vector<uint8_t>(std::size_t(width * height * 4), 200));
}

// A 9 x 9 mask (81 pixels), blots of 16 x 16 (256 pixels), 32 x 16 (512)
// and 128 x 16 (2048), a 32 x 32 sponge and a dirt picture, declared once
// for the whole run: the resource manager keeps what it was told.
const std::string& SpongeTestFolder()
{
    // Static, so the folder outlives the single test: panels made by later tests still read the
    // mask and the pictures from it.
    static TestSupport::TempDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        WriteOpaqueSquare(dir.File("mask.png"), 9, 9);
        WriteOpaqueSquare(dir.File("small.png"), 16, 16);
        WriteOpaqueSquare(dir.File("large.png"), 32, 16);
        WriteOpaqueSquare(dir.File("long.png"), 128, 16);
        WriteOpaqueSquare(dir.File("sponge.png"), 32, 32);
        // The mask is left out of the resource list because the panel element names it by its file
        // path. The dirt id reuses the small picture.
        TestSupport::WriteWholeFile(
            dir.File("Resources.xml"),
            "<Resources><Textures basePath='" + dir.Path() +
                "/'><texture id='SpongeTestSmall' path='small.png'/><texture id='SpongeTestLarge' "
                "path='large.png'/><texture id='SpongeTestLong' path='long.png'/><texture id='SpongeTestSponge' "
                "path='sponge.png'/><texture id='SpongeTestDirt' path='small.png'/></Textures></Resources>");
        Core::resourceManager.LoadResourceFile(dir.File("Resources.xml"));
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        // Without the environment variable the path is relative, so the sound is found only when
        // the tests run from the source root.
        const std::string loop = std::string(source ? source : ".") + "/data/sounds/click.ogg";
        // Both scrub sounds share one recording. The tests tell them apart by their handles and
        // volumes, not by what is heard.
        for (const char* id : {"SpongeLeft", "SpongeRight"})
            MM::manager.AddSampleDescription(id, loop, 0, 2, 1.0f, "", 1, 0.0f, true);
    }
    return dir.Path();
}

// The weight is the share of pollution a blot stands for. opaquePixels is declared by hand and
// must agree with the picture, as 16 x 16 gives 256, or the wiped share would not match the pixels
// really cleared.
std::string Blot(float weight, const char* id, int opaquePixels)
{
    return "<blot weight='" + std::to_string(weight) + "' textureId='" + id + "' opaquePixels='" +
           std::to_string(opaquePixels) + "'/>";
}

// Both kinds carry 25.6 pixels per unit of weight, so the pixel total depends only on the weight
// sum: 2560 for 100 and 2816 for 110, whatever the mix.
const std::string kTwoKinds = Blot(10, "SpongeTestSmall", 256) + Blot(20, "SpongeTestLarge", 512);

// Builds the whole panel element. Asking for SpongeTestFolder here also makes sure the mask exists
// before the panel loads. A percent of 96 lets a blot fade once 4 percent of its pixels are left.
std::string SpongeElement(const std::string& blots, int percent = 100, float starWeight = kStarWeight)
{
    return "<panel x='210' y='50' minYToPlaceBlot='150' maxYToPlaceBlot='650' allClearedPercent='" +
           std::to_string(percent) +
           "' timeOfDisappearance='0.5'><rect x='210' y='50' width='60' height='60'/>"
           "<sponge textureId='SpongeTestSponge' angle='0'/><spongeRotated path='" +
           SpongeTestFolder() + "/mask.png'/><xpStar opaquePixelsWeight='" + std::to_string(starWeight) +
           "'/><bigDirt textureId='SpongeTestDirt'/>" + blots +
           "<button name='sponge' x='0' y='0' textureIdBase='T'/></panel>";
}

class SpongePanelTest : public HudPanelTest {
protected:
    // The base comes first because it finds the player whose tank SetPollution writes to. The
    // textures must be declared before a panel loads, and the fixed seed makes the random places
    // repeat from run to run.
    void SetUp() override
    {
        HudPanelTest::SetUp();
        SpongeTestFolder();
        gameInfo.setGlobalFloat("maxPollution", 100.0f);
        SetPollution(100.0f);
        Core::SeedRand(7);
    }

    void SetPollution(float value) { player->GetCurrentTankInfo().pollution = value; }
    float Pollution() const { return player->GetCurrentTankInfo().pollution; }

    // Blots are placed during this call, so pollution, maxPollution and the seed must be set
    // before it. Messages sent while loading are dropped, so a test sees only what it causes
    // itself.
    std::unique_ptr<SpongePanel> MakeSponge(const std::string& element)
    {
        auto sponge = std::make_unique<SpongePanel>(6);
        Load(*sponge, element);
        sponge->Update(kFrame);  // no appearance curves: shown at once
        TakeSent();
        return sponge;
    }
    // Presses the panel's own button by message, then forgets the SetCursorMode it sends, so later
    // counts start from nothing.
    void Take(SpongePanel& sponge)
    {
        sponge.AcceptMessage(Message("sponge", "down"));
        sent.clear();
    }
    // One frame with the cursor at the point: the tank draws the dirt, then the panel updates.
    void Frame(SpongePanel& sponge, int x, int y)
    {
        // The order matters: DrawPollution wipes along the path to the current mouse position, and
        // Update then pays stars for those pixels. Updating first would pay a frame late.
        Mouse(x, y);
        sponge.DrawPollution();
        sponge.Update(kFrame);
    }
    // The alpha of a blot's pixel (picture coordinates, y up).
    static int Alpha(const PollutionBlot& blot, int x, int y)
    {
        const Render::ImageData& image = blot.texture->image;
        // Byte 3 of an RGBA pixel is alpha. In a picture 128 wide, x 5 and y 8 give (8 * 128 + 5)
        // * 4 + 3 = 4119. Nothing checks the range, so x and y must lie inside the blot.
        return image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * image.bytesPerPixel + 3];
    }
    // Sums of whole weights such as 10 and 20 are exact in a float, so callers may compare the
    // result with ==.
    static float BlotWeights(const SpongePanel& sponge)
    {
        float sum = 0.0f;
        for (const PollutionBlot& blot : sponge.GetBlots())
            sum += blot.weight;
        return sum;
    }
};

TEST_F(SpongePanelTest, BlotsOfWeightsTenAndTwentyAddUpToTheWholePollutionOrTenMore)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Seeded before the panel is made, since loading already draws the kinds and places of the
        // blots.
        Core::SeedRand(seed);
        auto sponge = MakeSponge(SpongeElement(kTwoKinds));
        const float sum = BlotWeights(*sponge);
        // 110 comes up when the sum stands at 90 and a blot of 20 follows; any other way ends at
        // exactly 100.
        EXPECT_TRUE(sum == 100.0f || sum == 110.0f) << "seed " << seed << ": " << sum;
        EXPECT_FALSE(sponge->IsBlocked());
        for (const PollutionBlot& blot : sponge->GetBlots()) {
            // The limits come from minYToPlaceBlot and maxYToPlaceBlot and hold for the whole
            // picture, so the top edge is checked with the height added.
            EXPECT_GE(blot.position.y, 150.0f);
            EXPECT_LE(blot.position.y + float(blot.height), 650.0f);
            EXPECT_GE(blot.position.x, 0.0f);
            EXPECT_LE(blot.position.x + float(blot.width), 1024.0f);
            ASSERT_TRUE(blot.texture);
            // Wiping clears alpha in these very pixels. If blots of one kind shared a picture,
            // wiping one would clean them all.
            EXPECT_EQ(blot.texture->image.pixels.size(), std::size_t(blot.width * blot.height * 4))
                << "a placed blot keeps its own pixels";
        }
    }
}

TEST_F(SpongePanelTest, WipingEveryBlotLowersThePollutionStepByStepPaysStarsAndPutsTheSpongeBack)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    const float total = sponge->GetTotalPixels();
    ASSERT_GT(total, 0.0f);
    Take(*sponge);
    float last = Pollution();
    EXPECT_EQ(last, 100.0f);
    int stars = 0, frames = 0;
    bool celebrated = false;
    // Works on the front blot until none is left. The frame limit turns a blot that never goes
    // into a failed assertion instead of an endless loop.
    while (!sponge->GetBlots().empty() && frames < 5000) {
        const PollutionBlot& blot = sponge->GetBlots().front();
        const IPoint corner = blot.Corner();
        // Steps of six are shorter than the nine pixel mask, so neighbouring wipes overlap and
        // leave no strip of dirt between them.
        for (int y = corner.y; y <= corner.y + blot.height && frames < 5000; y += 6)
            for (int x = corner.x; x <= corner.x + blot.width; x += 6, ++frames) {
                Frame(*sponge, x, y);
                const int now = CountSent("AddStar");
                ASSERT_LE(now - stars, 1) << "at most one star a frame";
                stars = now;
                // Pollution may stand still between wipes but must never rise while the sponge
                // works.
                ASSERT_LE(Pollution(), last);
                last = Pollution();
            }
    }
    ASSERT_TRUE(sponge->GetBlots().empty());
    // The sponge is put back some frames after the last blot is gone. The wait is at most 300
    // frames, three seconds of game time.
    for (int i = 0; i < 300 && CountSent("ActivateCursorMode") == 0; ++i) {
        Frame(*sponge, 500, 400);
        // Remembered across frames, because the celebration need not be running any more when the
        // loop ends.
        celebrated = celebrated || sponge->IsCelebrating();
    }
    EXPECT_TRUE(celebrated);
    EXPECT_EQ(Pollution(), 0.0f);
    EXPECT_EQ(CountSent("ActivateCursorMode"), 1);
    EXPECT_FALSE(sponge->IsActive());
    // Further frames on a clean tank must not put the sponge back again. They also give stars
    // still owed time to be paid, one a frame.
    for (int i = 0; i < 50; ++i)
        Frame(*sponge, 500, 400);
    EXPECT_EQ(CountSent("ActivateCursorMode"), 1);
    EXPECT_EQ(Pollution(), 0.0f);
    const int paid = CountSent("AddStar");
    EXPECT_FLOAT_EQ(float(paid) * kStarWeight + sponge->GetStarPixels(), total) << "every wiped pixel counts";
    // A remainder of a full star or more would mean that a star was earned but not paid.
    EXPECT_LT(sponge->GetStarPixels(), kStarWeight);
    for (const Message& star : sent) {
        if (star.is("AddStar")) {
            EXPECT_EQ(star.getIntegerParam(), 2);
        }
    }
}

TEST_F(SpongePanelTest, ShowPollutionRebuildsTheBlotsFromSixtyAndAtZeroOnly)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    const PollutionBlot* first = &sponge->GetBlots().front();
    // Copied by value, as a rebuild replaces the blots and the pointer could then no longer be
    // read.
    const FPoint place = first->position;
    SetPollution(59.9f);
    sponge->AcceptMessage(Message("ShowPollution"));
    ASSERT_FALSE(sponge->GetBlots().empty());
    // An unchanged place stands for an unchanged list, since a rebuild would draw new random
    // places.
    EXPECT_EQ(sponge->GetBlots().front().position.x, place.x) << "59.9 keeps the blots";

    SetPollution(60.0f);
    sponge->AcceptMessage(Message("ShowPollution"));
    const float sum = BlotWeights(*sponge);
    EXPECT_TRUE(sum == 60.0f || sum == 70.0f) << sum;

    SetPollution(0.0f);
    sponge->AcceptMessage(Message("ShowPollution"));
    EXPECT_TRUE(sponge->GetBlots().empty());
    EXPECT_EQ(sponge->GetTotalPixels(), 0.0f);
    // Clears what loading and updating recorded, so a Bind found afterwards can only come from
    // DrawPollution.
    device.device.ClearCalls();
    sponge->DrawPollution();
    EXPECT_TRUE(device.Calls({"Bind("}).empty()) << "no dirt is drawn";
}

// A tank loaded with a pollution below sixty (a player who wiped some blots
// and quit) shows its dirt again; so does the tank shown after a change,
// which blocked the dirt of the tank before.
TEST_F(SpongePanelTest, DirtThatShowsNothingYetIsRebuiltFromAnyPollution)
{
    // 40 is below the limit of sixty, yet loading places blots, because there is no dirt on show
    // that could be kept.
    SetPollution(40.0f);
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    float sum = BlotWeights(*sponge);
    EXPECT_TRUE(sum == 40.0f || sum == 50.0f) << sum;
    EXPECT_FALSE(sponge->IsBlocked());

    // Blocking makes the next ShowPollution rebuild even at 30, where unblocked dirt would be
    // kept. The rebuild also lifts the block.
    sponge->AcceptMessage(Message("BlockDirtUpdate"));
    SetPollution(30.0f);
    sponge->AcceptMessage(Message("ShowPollution"));
    sum = BlotWeights(*sponge);
    EXPECT_TRUE(sum == 30.0f || sum == 40.0f) << sum;
    EXPECT_FALSE(sponge->IsBlocked());
}

TEST_F(SpongePanelTest, ASeventyPixelMoveWipesAtThirtyAndSixtyAndAtTheCursor)
{
    // The script decides where ShowFirstPollution puts its blot. Here the corner is (100, 300), so
    // screen x 105 is x 5 of the blot.
    Run("function GetPollutionPos() return FPoint(100, 300) end");
    SetPollution(70.0f);
    auto sponge = MakeSponge(SpongeElement(Blot(10, "SpongeTestLong", 2048)));
    sponge->AcceptMessage(Message("ShowFirstPollution"));
    // One blot only, although a pollution of 70 would take seven blots of weight 10 when placed at
    // random.
    ASSERT_EQ(sponge->GetBlots().size(), 1u);
    EXPECT_EQ(sponge->GetBlots().front().position.x, 100.0f);
    Take(*sponge);
    Mouse(105, 308);
    sponge->DrawPollution();  // the first wipe: at x 5 of the blot
    Mouse(175, 308);
    sponge->DrawPollution();
    const PollutionBlot& blot = sponge->GetBlots().front();
    // The cursor goes from x 5 to x 75 of the blot: wipes fall 30 and 60 pixels along the way, at
    // 35 and 65, and one at the end point.
    for (int x : {5, 35, 65, 75})
        EXPECT_EQ(Alpha(blot, x, 8), 0) << x;
    // These columns lie between the wipes, out of reach of the nine pixel mask. A path wiped
    // without gaps would clear them.
    for (int x : {15, 25, 45, 55, 85})
        EXPECT_NE(Alpha(blot, x, 8), 0) << x;
    // The four wipes do not overlap, the closest being ten pixels apart at 65 and 75, and y 8
    // keeps the mask inside the 16 rows. So each counts its full 81 pixels.
    EXPECT_EQ(sponge->GetWipedPixels(), 4.0f * 81.0f);
}

TEST_F(SpongePanelTest, AFailingGetPollutionPosPutsTheFirstBlotAtTheOrigin)
{
    // One script raises an error and the other returns a string where a point is needed. Both must
    // end the same way, with the same log line.
    for (const char* script : {"function GetPollutionPos() error('no place') end",
                               "function GetPollutionPos() return 'here' end"}) {
        Run(script);
        SetPollution(70.0f);
        auto sponge = MakeSponge(SpongeElement(Blot(10, "SpongeTestLong", 2048)));
        // Starts after loading, so the captured text belongs to ShowFirstPollution alone.
        LogCapture log;
        sponge->AcceptMessage(Message("ShowFirstPollution"));
        ASSERT_EQ(sponge->GetBlots().size(), 1u) << script;
        EXPECT_EQ(sponge->GetBlots().front().position.x, 0.0f) << script;
        EXPECT_EQ(sponge->GetBlots().front().position.y, 0.0f) << script;
        EXPECT_NE(log.Text().find("LUA: Error in call GetPollutionPos"), std::string::npos) << log.Text();
    }
    SetPollution(59.0f);
    auto sponge = MakeSponge(SpongeElement(Blot(10, "SpongeTestLong", 2048)));
    sponge->AcceptMessage(Message("ShowFirstPollution"));
    EXPECT_TRUE(sponge->GetBlots().empty()) << "below 60 no first blot";
}

TEST_F(SpongePanelTest, TwoAndAHalfStarsOfPixelsPayOneStarNowAndOneNextFrame)
{
    Run("function GetPollutionPos() return FPoint(100, 300) end");
    SetPollution(70.0f);
    // One full wipe clears 81 pixels and a star costs 32.4, so a single wipe earns two and a half
    // stars.
    auto sponge = MakeSponge(SpongeElement(Blot(10, "SpongeTestLong", 2048), 100, 81.0f / 2.5f));
    sponge->AcceptMessage(Message("ShowFirstPollution"));
    Take(*sponge);
    Frame(*sponge, 140, 308);
    EXPECT_EQ(CountSent("AddStar"), 1);
    // Update without DrawPollution wipes nothing new, so the second star comes from pixels saved
    // up in the frame before. The 16.2 left after it are too few for a third.
    sponge->Update(kFrame);
    EXPECT_EQ(CountSent("AddStar"), 2);
    sponge->Update(kFrame);
    EXPECT_EQ(CountSent("AddStar"), 2);
    for (Message star : sent)
        if (star.is("AddStar")) {
            // Both stars start at the cursor, including the one paid a frame late.
            EXPECT_EQ(star.getVariables().getFPoint("Position").x, 140.0f);
            EXPECT_EQ(star.getVariables().getFPoint("Position").y, 308.0f);
        }
}

TEST_F(SpongePanelTest, ABlotAtTheFadeThresholdFadesForOneSecondAndGoesWithItsPixelsCountedAsWiped)
{
    Run("function GetPollutionPos() return FPoint(100, 300) end");
    SetPollution(70.0f);
    // 2048 pixels, 96 % to clear: the threshold is 82 pixels left.
    auto sponge = MakeSponge(SpongeElement(Blot(10, "SpongeTestLong", 2048), 96));
    sponge->AcceptMessage(Message("ShowFirstPollution"));
    Take(*sponge);
    int x = 104;
    // The fade value stays above 1 until the threshold is reached. Each step clears nine columns
    // with two wipes, one for the lower and one for the upper rows; fourteen steps clear 126 of
    // 128 columns, leaving about 32 pixels, below the 82.
    while (sponge->GetBlots().front().fade > 1.0f && x < 240) {
        Frame(*sponge, x, 304);
        Frame(*sponge, x, 312);
        x += 9;
    }
    // Tells the two ways out of the loop apart: reaching 240 means the cursor passed the blot
    // without the fade starting.
    ASSERT_LT(x, 240);
    const PollutionBlot& blot = sponge->GetBlots().front();
    // Some dirt must be left, or the blot would go because it is clean and the fade would not be
    // tested.
    EXPECT_GT(blot.remainingPixels, 0.0f);
    EXPECT_LE(blot.remainingPixels / blot.opaquePixels, 0.04f + 1e-6f);
    // Parks the cursor away from the blot, so that only the fade can remove it.
    Mouse(600, 100);
    sponge->DrawPollution();
    // 90 frames are 0.9 seconds, just short of the fade's one second; the 20 after them bring it
    // to 1.1.
    for (int frame = 0; frame < 90; ++frame)
        sponge->Update(kFrame);
    ASSERT_EQ(sponge->GetBlots().size(), 1u) << "still fading";
    for (int frame = 0; frame < 20; ++frame)
        sponge->Update(kFrame);
    EXPECT_TRUE(sponge->GetBlots().empty());
    sponge->DrawPollution();
    EXPECT_EQ(sponge->GetWipedPixels(), sponge->GetTotalPixels());
}

TEST_F(SpongePanelTest, WithoutTheSpongeInTheHandNothingIsWiped)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    const PollutionBlot& blot = sponge->GetBlots().front();
    // The middle of a blot is where a wipe would surely clear pixels if the sponge were in the
    // hand.
    const IPoint middle = blot.Corner() + IPoint(blot.width / 2, blot.height / 2);
    Frame(*sponge, middle.x, middle.y);
    EXPECT_EQ(sponge->GetBlots().front().remainingPixels, sponge->GetBlots().front().opaquePixels);
    EXPECT_EQ(sponge->GetWipedPixels(), 0.0f);
}

TEST_F(SpongePanelTest, TheSpongeIsTakenOnItsButtonsDownAndRestoredFromTheButton)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    sponge->AcceptMessage(Message("sponge", "up"));
    EXPECT_FALSE(sponge->IsActive());
    EXPECT_TRUE(sent.empty());
    // Set before the press, because the sponge glides from its button to the cursor and must
    // arrive at this point.
    Mouse(600, 400);
    sponge->AcceptMessage(Message("sponge", "down"));
    EXPECT_TRUE(sponge->IsActive());
    ASSERT_EQ(TakeSent(), std::vector<std::string>{"SetCursorMode:SpongePanel"});
    EXPECT_NEAR(sponge->GetScale(), 150.0f / 255.0f, 1e-6f);
    // 0.3 seconds are enough for the pick-up to end, with the scale grown from 150/255 to 1 and
    // the glide at the cursor.
    for (int i = 0; i < 30; ++i)
        sponge->Update(kFrame);
    EXPECT_EQ(sponge->GetScale(), 1.0f);
    EXPECT_EQ(sponge->GetGlide().GetValue().x, 600.0f);
    EXPECT_EQ(sponge->GetGlide().GetValue().y, 400.0f);
    EXPECT_TRUE(sponge->HasFoamTarget()) << "made at the first use";

    sponge->AcceptMessage(Message("SpongePanelRestore"));
    EXPECT_NEAR(sponge->GetScale(), 150.0f / 255.0f, 1e-6f) << "the pick-up starts again";
    EXPECT_EQ(sponge->GetGlide().GetValue().y, 52.0f) << "from the button";
    // Drops what the restore sent, so the check below concerns only the change to another panel's
    // cursor mode.
    TakeSent();
    sponge->AcceptMessage(Message("SetCursorMode", "FoodPanel"));
    EXPECT_FALSE(sponge->IsActive());
    EXPECT_TRUE(sent.empty()) << "giving up says nothing";

    // Deinit gives the foam target up and Init makes it again at once, without waiting for the
    // sponge to be used.
    sponge->AcceptMessage(Message("Layer", "Deinit"));
    EXPECT_FALSE(sponge->HasFoamTarget());
    sponge->AcceptMessage(Message("Layer", "Init"));
    EXPECT_TRUE(sponge->HasFoamTarget());
}

TEST_F(SpongePanelTest, TheTwelfthMoveSamplesTheMotionLine)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    // Moves are only counted until the twelfth, so eleven leave the line at its starting values.
    for (int i = 0; i < 11; ++i)
        sponge->MouseMove(IPoint(99, 49));
    EXPECT_EQ(sponge->GetLineSlope(), 0.0f);
    EXPECT_EQ(sponge->GetLineSide(), 0.0f);
    sponge->MouseMove(IPoint(99, 49));  // (100, 50) from the first sample point (-1, -1)
    // The line stands at right angles to the motion: a move of (100, 50) has slope 0.5, and -1 /
    // 0.5 is -2. Through (99, 49) that gives an intercept of 49 + 2 * 99 = 247.
    EXPECT_FLOAT_EQ(sponge->GetLineSlope(), -2.0f);
    EXPECT_FLOAT_EQ(sponge->GetLineIntercept(), 49.0f + 2.0f * 99.0f);
    EXPECT_EQ(sponge->GetLineSide(), -1.0f);

    // A move across the rotated frame's x axis keeps the line; the side follows the screen's y.
    Mouse(140, 20);
    // The second sample is a move of (40, 0). Its perpendicular would be vertical and have no
    // finite slope, so the old -2 stays.
    for (int i = 0; i < 12; ++i)
        sponge->MouseMove(IPoint(139, 49));
    EXPECT_FLOAT_EQ(sponge->GetLineSlope(), -2.0f);
    EXPECT_EQ(sponge->GetLineSide(), -1.0f);
}

TEST_F(SpongePanelTest, ADragSquashesTheSpongeAwayFromTheMotionLine)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    Mouse(500, 400);
    Take(*sponge);
    for (int i = 0; i < 60; ++i)
        sponge->Update(kFrame);  // fully picked up
    // Twelve moves are what it takes to sample the line once; fewer would leave nothing to squash
    // against.
    for (int i = 0; i < 12; ++i)
        sponge->MouseMove(IPoint(500, 400));  // a line through the cursor
    for (int i = 0; i < 100; ++i)
        sponge->Update(kFrame);
    float most = 0.0f;
    for (int column = 0; column < SpongePanel::kGridSide; ++column)
        for (int row = 0; row < SpongePanel::kGridSide; ++row) {
            // Each grid point may be pushed by 0 to 20, whichever side of the line it is on.
            EXPECT_GE(sponge->GetSquishOffset(column, row), 0.0f);
            EXPECT_LE(sponge->GetSquishOffset(column, row), 20.0f);
            most = std::max(most, sponge->GetSquishOffset(column, row));
        }
    EXPECT_GT(most, 0.0f);
}

TEST_F(SpongePanelTest, ScrubSoundsFollowTheDragAndTiesGoRight)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    Mouse(500, 400);
    Take(*sponge);
    // A still cursor makes no sound; -1 is the handle while nothing plays.
    for (int i = 0; i < 5; ++i)
        sponge->Update(kFrame);
    EXPECT_EQ(sponge->GetLeftSound(), -1);
    EXPECT_EQ(sponge->GetRightSound(), -1);

    Mouse(495, 405);  // left and up by the same amount
    sponge->Update(kFrame);
    EXPECT_GT(sponge->GetRightSound(), 0);
    EXPECT_EQ(sponge->GetLeftSound(), -1);
    // Volume rises by 4 a second, so one frame of 0.01 seconds gives 0.04.
    EXPECT_FLOAT_EQ(sponge->GetRightVolume(), 4.0f * kFrame);

    // Ten pixels left and none up, so the left sound starts at 0.04 while the right one fades by 2
    // a second, from 0.04 to 0.02.
    Mouse(485, 405);
    sponge->Update(kFrame);
    EXPECT_GT(sponge->GetLeftSound(), 0);
    EXPECT_FLOAT_EQ(sponge->GetLeftVolume(), 4.0f * kFrame);
    EXPECT_FLOAT_EQ(sponge->GetRightVolume(), 2.0f * kFrame);

    // At 0.02 a frame the left sound needs two frames to fall silent and the right one a single
    // frame, so ten are plenty. Once silent, both handles go back to -1.
    for (int i = 0; i < 10; ++i) {  // one pixel a frame is no scrub
        Mouse(485 + i, 405);
        sponge->Update(kFrame);
    }
    EXPECT_EQ(sponge->GetLeftSound(), -1);
    EXPECT_EQ(sponge->GetRightSound(), -1);
    EXPECT_EQ(sponge->GetLeftVolume(), 0.0f);
    EXPECT_EQ(sponge->GetRightVolume(), 0.0f);
}

TEST_F(SpongePanelTest, PanelsFilesTheDirtCouldNotEndWithLoadAtOnceWithLogLines)
{
    // The deadline makes an endless search for blots fail the test instead of hanging the whole
    // run.
    TestSupport::FinishesWithin(20, [this] {
        struct Case {
            std::string blots;
            float maxPollution;
            const char* logged;
        };
        // Each case leaves no usable blot: none given, a weight below 1, weights not below the
        // maximum (100 itself is refused), an unknown picture, or a maximum of zero.
        const Case cases[] = {
            {"", 100.0f, "no usable \"blot\""},
            {Blot(0.5f, "SpongeTestSmall", 256), 100.0f, "not at least 1 and below"},
            {Blot(100.0f, "SpongeTestSmall", 256) + Blot(150.0f, "SpongeTestLarge", 512), 100.0f,
             "not at least 1 and below"},
            {Blot(10.0f, "SpongeTestNoSuchPicture", 256), 100.0f, "has no picture"},
            {kTwoKinds, 0.0f, "\"maxPollution\" is not positive"},
        };
        for (const Case& c : cases) {
            // Capture starts before the panel is made, because the complaint is logged during
            // loading.
            LogCapture log;
            gameInfo.setGlobalFloat("maxPollution", c.maxPollution);
            SetPollution(100.0f);
            auto sponge = MakeSponge(SpongeElement(c.blots));
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.blots << "\n" << log.Text();
            EXPECT_TRUE(sponge->GetBlots().empty()) << c.blots;
            // Loading is not the only place that looks for blots: wiping, updating and the first
            // pollution must also come to an end without any.
            Take(*sponge);
            Frame(*sponge, 500, 400);
            sponge->AcceptMessage(Message("ShowFirstPollution"));
            Frame(*sponge, 510, 400);
        }
    });
}

TEST_F(SpongePanelTest, TheDeveloperKeysDirtyAndCleanTheTank)
{
    auto sponge = MakeSponge(SpongeElement(kTwoKinds));
    // Set after the panel is made, so its blots are still there while the pollution is already 0,
    // and the key has something to change.
    SetPollution(0.0f);
    sponge->AcceptMessage(Message("KeyPress", "112"));
    EXPECT_EQ(Pollution(), 0.0f) << "only in developer mode";
    gameInfo.setGlobalBool("devMode", true);
    sponge->AcceptMessage(Message("KeyPress", "112"));
    // Key 112 raises pollution to maxPollution and places blots at once; key 99 takes both back to
    // nothing.
    EXPECT_EQ(Pollution(), 100.0f);
    EXPECT_FALSE(sponge->GetBlots().empty());
    sponge->AcceptMessage(Message("KeyPress", "99"));
    EXPECT_EQ(Pollution(), 0.0f);
    EXPECT_TRUE(sponge->GetBlots().empty());
    // Switched off again so that developer mode does not stay on in gameInfo after this test.
    gameInfo.setGlobalBool("devMode", false);
}

}  // namespace
