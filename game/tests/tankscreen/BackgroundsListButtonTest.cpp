// The backgrounds list entry: the padlock while the rank is below the
// background's, its fade once reached, the locked click, and the hit area at
// scale 1 while the entry is drawn enlarged.
#include "tankscreen/BackgroundsListButton.h"

#include "../state/GameStateFixture.h"

#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"
#include "resources/ResourceManager.h"
#include "state/PlayerInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opaque red with alpha in the top byte. PadlockDrawn masks that byte off, because it compares
// only the red, green and blue parts.
constexpr std::uint32_t kPadlockRed = 0xFFFF0000;

// Overrides PlaySound to record the id instead of passing it to the base class, so a test can
// check exactly which sounds a click asks for.
class SoundCountingListButton : public BackgroundsListButton {
public:
    using BackgroundsListButton::BackgroundsListButton;
    std::vector<std::string> sounds;

protected:
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
};

// The pictures: a 100 x 80 shadow whose left 10 columns are
// transparent, an empty frame, a red padlock top and a blue preview. The
// background "Lagoon" needs rank 5.
class BackgroundsListButtonTest : public RenderTest::DeviceTest {
protected:
    // The base SetUp runs first because the textures are uploaded on its device. The state is
    // reset before the player is activated, so each test starts with its own "Reef" player.
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        // The first declaration of an id stays; declaring it again uploads it on this device.
        static const std::string shadow = WidgetTest::Picture(100, 80, [](int x, int) {
            return x < 10 ? 0x00000000u : 0xFF404040u;
        });
        static const std::string frame = WidgetTest::Picture(100, 80, [](int, int) { return 0x00000000u; });
        static const std::string padlock = WidgetTest::Picture(20, 20, [](int, int) { return kPadlockRed; });
        static const std::string preview = WidgetTest::Picture(100, 80, [](int, int) { return 0xFF0000FFu; });
        WidgetTest::DeclareTexture("BackgroundsListButtonPreviewShadow", shadow);
        WidgetTest::DeclareTexture("BackgroundsListButtonPreviewFrame", frame);
        WidgetTest::DeclareTexture("BackgroundsLockUp", padlock);
        WidgetTest::DeclareTexture("BackgroundsLockDown", padlock);
        WidgetTest::DeclareTexture("ListTestIcon", preview);
        player = std::make_shared<PlayerInfo>("Reef");
        player->AddTankInfo();
        // The fixture keeps the same shared pointer, so a rank or purchase set through player
        // later is what the active player has.
        GameInfoTestAccess::Activate("Ann", player);
        BackgroundDescription& lagoon = gameInfo.GetBackgroundDescription("Lagoon");
        lagoon.minRank = 5;
        lagoon.iconTextureIdBase = "ListTestIcon";
    }
    // The textures are released before the base TearDown. The list must name every id declared in
    // SetUp.
    void TearDown() override
    {
        for (const char* id : {"BackgroundsListButtonPreviewShadow", "BackgroundsListButtonPreviewFrame",
                               "BackgroundsLockUp", "BackgroundsLockDown", "ListTestIcon"})
            Core::resourceManager.ReleaseResource(id);  // uploaded again on the next test's device
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }
    // Centred on (300, 300), the 100 x 80 shadow spans x 250 to 350 and y 260 to 340. Tests set
    // rank or ownership before calling this; a later rank change is followed by RefreshLock.
    std::unique_ptr<SoundCountingListButton> Button()
    {
        return std::make_unique<SoundCountingListButton>("ListButtonLagoon", IPoint(300, 300), "Lagoon");
    }
    // The upper padlock's middle: the shadow's corner (250, 260) + (100, -17) + (10, 10).
    std::uint32_t PadlockPixel(SoundCountingListButton& button)
    {
        BeginFrame();
        button.Draw();
        EndFrame();
        // The point lies right of the shadow's edge at 350 and above its top at 260, so the blue
        // preview at scale 1 can't colour it.
        return Pixel(360, 253);
    }
    bool PadlockDrawn(SoundCountingListButton& button)
    {
        // True only near full red. A half-faded padlock, with red about 128 instead of 255,
        // doesn't count as drawn.
        return RenderTest::ColourNear(PadlockPixel(button), kPadlockRed & 0xFFFFFF, 40);
    }
    std::shared_ptr<PlayerInfo> player;
};

TEST_F(BackgroundsListButtonTest, ThePadlockShowsOnlyWhileTheRankIsBelowAndTheBackgroundIsNotOwned)
{
    struct Case {
        bool owned;
        int rank;
        bool padlock;
        int state;
    };
    // Rank 4 is one below the required 5 and rank 5 just meets it. The last row shows that owning
    // the background unlocks it even at rank 0.
    const Case cases[] = {
        {false, 4, true, Button::kInactive},
        {false, 5, false, Button::kNormal},
        {true, 0, false, Button::kNormal},
    };
    for (const Case& c : cases) {
        // The player is shared by all rows, so both values are written on each pass and nothing
        // carries over from the row before.
        player->SetBackgroundUpgradeBought("Lagoon", "Default", c.owned);
        player->setInt("Rank", c.rank);
        const auto button = Button();
        EXPECT_EQ(PadlockDrawn(*button), c.padlock) << "owned " << c.owned << ", rank " << c.rank;
        EXPECT_EQ(button->GetState(), c.state) << "owned " << c.owned << ", rank " << c.rank;
    }
}

TEST_F(BackgroundsListButtonTest, ReachingTheRankFadesThePadlockOutInAThirdOfASecond)
{
    player->setInt("Rank", 4);
    const auto button = Button();
    button->Update(0.0f, false);  // a later frame
    player->setInt("Rank", 5);
    // The state turns normal at once while the alpha is still 1, so the entry is unlocked before
    // its padlock has faded.
    button->RefreshLock();
    EXPECT_EQ(button->GetState(), Button::kNormal);
    EXPECT_FLOAT_EQ(button->GetLockAlpha(), 1.0f);
    // The alpha falls by 3 per second: 1/6 s takes it from 1 to 0.5, and the next 1/6 s to 0.
    button->Update(1.0f / 6.0f, false);
    EXPECT_NEAR(button->GetLockAlpha(), 0.5f, 1e-4f);
    EXPECT_TRUE(RenderTest::ColourNear(PadlockPixel(*button), 0x800000, 40)) << "half faded";
    button->Update(1.0f / 6.0f, false);
    EXPECT_FLOAT_EQ(button->GetLockAlpha(), 0.0f);
    EXPECT_FALSE(PadlockDrawn(*button));
}

TEST_F(BackgroundsListButtonTest, ALockedClickPlaysLockClickAndTheEntryStaysInactive)
{
    player->setInt("Rank", 0);
    const auto button = Button();
    button->MouseDown(IPoint(300, 300));
    button->Update(0.1f, false);
    // Comparing the whole list also fails if a second sound is played with LockClick.
    EXPECT_EQ(button->sounds, std::vector<std::string>{"LockClick"});
    EXPECT_EQ(button->GetState(), Button::kInactive);
    // Emptied so that the next check sees only the second click, which lands in shadow column 255
    // - 250 = 5, below the 10 transparent ones.
    button->sounds.clear();
    button->MouseDown(IPoint(255, 300));  // the shadow's transparent left edge
    EXPECT_TRUE(button->sounds.empty());
}

TEST_F(BackgroundsListButtonTest, TheSelectedEntryGrowsAndLiftsButIsHitAtScaleOne)
{
    player->SetBackgroundBought("Lagoon");
    const auto button = Button();
    button->Disable();  // the panel shows the current background so
    // One second is long enough for the growth and the lift to reach their final values.
    button->Update(1.0f, false);
    EXPECT_FLOAT_EQ(button->GetScale(), 1.1f);
    EXPECT_NEAR(button->GetOffset().y, -3.0f, 1e-4f);
    const int top = 300 - 3;  // the lifted centre
    EXPECT_TRUE(button->HitTest(IPoint(349, top)));
    // At scale 1.1 the half width is 55, so the picture reaches x 355, while the hit area still
    // ends at 350. That puts 353 outside and 349 inside.
    EXPECT_FALSE(button->HitTest(IPoint(353, top))) << "inside the enlarged picture, outside the shadow at scale 1";
    EXPECT_FALSE(button->HitTest(IPoint(255, top))) << "the shadow's transparent columns";
}

}  // namespace
