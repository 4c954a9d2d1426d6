/*
 * Checks when the screensaver widget asks to be closed and which tank it shows. The first fixture
 * uses the widget by itself: StartGame arms it, Update has to carry it through the opening zoom,
 * and an input after that posts one close to the message queue, where ClosesPosted finds it. The
 * second fixture prepares a player with three tanks, opens the widget by an Init message or by
 * StartGame in screensaver mode, and compares the tank shown, the player's records and the
 * uploaded textures. The tests share gameInfo, the queue and the resource manager, so the fixtures
 * prepare them before a test and tidy up after it.
 */
#include "TankDropFixture.h"

#include "tank/ScreensaverTankWidget.h"

#include "core/messages/MessageManagerImpl.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// The widget outside screensaver mode (the options' preview), whose close
// is the message ("ScreensaverLayer", "Close") in the queue.
class ScreensaverWidget : public ::testing::Test {
protected:
    // Some tests call this again inside their loops, so that each case begins with a new widget
    // and an empty queue.
    void SetUp() override
    {
        // Set before the widget is made, because with the flag on StartGame picks a tank from the
        // screensaver settings, as a later test shows.
        gameInfo.SetScreensaver(false);
        Core::messageManager.ClearAll();
        Xml::TiXmlElement element("ScreensaverTankWidget");
        widget = std::make_unique<ScreensaverTankWidget>("ScreensaverTankWidget", element);
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // How many closes wait in the queue; takes them all.
    int ClosesPosted()
    {
        int count = 0;
        Message message;
        // Messages of other kinds are taken out too but not counted. The queue is empty
        // afterwards, so the next call counts from zero.
        while (Core::messageManager.TakeMessage(message))
            count += message.is("ScreensaverLayer", "Close") ? 1 : 0;
        return count;
    }

    // The opening zoom takes 1 / 1.3 s.
    void PassTheZoom()
    {
        // 30 frames of 1/30 s make one second, more than the 0.77 s that the zoom needs.
        for (int i = 0; i < 30; ++i)
            widget->Update(kFrame);
        // A failing ASSERT leaves this helper but not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_FALSE(widget->IsZooming());
    }

    // A frame, then a move to p.
    void MoveAfterAFrame(const IPoint& p)
    {
        widget->Update(kFrame);
        widget->MouseMove(p);
    }

    std::unique_ptr<ScreensaverTankWidget> widget;
};

TEST_F(ScreensaverWidget, EachKindOfInputClosesOnceAfterStartGame)
{
    const struct {
        const char* input;
        std::function<void(ScreensaverTankWidget&)> give;
    } cases[] = {
        {"press", [](ScreensaverTankWidget& w) { EXPECT_FALSE(w.MouseDown(IPoint(10, 10))) << "not taken"; }},
        {"release", [](ScreensaverTankWidget& w) { w.MouseUp(IPoint(10, 10)); }},
        {"wheel", [](ScreensaverTankWidget& w) { w.MouseWheel(1); }},
        {"key", [](ScreensaverTankWidget& w) { w.AcceptMessage(Message("KeyPress", "65")); }},
        {"jerk", [](ScreensaverTankWidget& w) {
             // The first move gives the widget a position to measure from. After a frame the
             // pointer is 50 pixels away, which is far enough to close.
             w.MouseMove(IPoint(100, 100));
             w.Update(kFrame);
             w.MouseMove(IPoint(150, 100));
         }},
    };
    for (const auto& c : cases) {
        // A new widget for each input, so that a close caused by one kind cannot hide that another
        // kind does nothing.
        SetUp();
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 0) << c.input << " before StartGame";
        // StartGame arms the widget for one close. The same input was given before it and had no
        // effect.
        widget->AcceptMessage(Message("StartGame"));
        PassTheZoom();
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 1) << c.input;
        c.give(*widget);
        // A key press is added to the repeated input to show that the widget stays quiet for other
        // kinds of input too, not just for the one that closed it.
        widget->AcceptMessage(Message("KeyPress", "65"));
        EXPECT_EQ(ClosesPosted(), 0) << c.input << ": closed once";
        widget->AcceptMessage(Message("StartGame"));
        PassTheZoom();
        c.give(*widget);
        EXPECT_EQ(ClosesPosted(), 1) << c.input << ": a new start closes again";
    }
}

// A nudge is a distance, not a speed: the same slow move of the hand
// closes whatever the frame rate (how many moves each frame carries), and
// a pointer that only trembles about its place never does.
TEST_F(ScreensaverWidget, ASlowNudgeClosesAtAnyFrameRateAndATrembleNever)
{
    const struct {
        const char* what;
        float framesPerSecond;
        int pixels;    // how far the hand moves, 1 pixel a move
        float seconds; // how long it takes
        int closes;
    } cases[] = {
        {"8 pixels in half a second at 30 frames", 30.0f, 8, 0.5f, 1},
        {"8 pixels in half a second at 60 frames", 60.0f, 8, 0.5f, 1},
        {"8 pixels in half a second at 240 frames", 240.0f, 8, 0.5f, 1},
        {"100 pixels in two seconds at 144 frames", 144.0f, 100, 2.0f, 1},
        {"a tremble of 3 pixels at 60 frames", 60.0f, 3, 0.2f, 0},
        {"a tremble of 3 pixels at 240 frames", 240.0f, 3, 0.2f, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        widget->AcceptMessage(Message("StartGame"));
        PassTheZoom();
        widget->MouseMove(IPoint(500, 400));
        EXPECT_EQ(ClosesPosted(), 0) << c.what << ": the first move only records the position";
        // Half a second at 30 frames gives 15 frames, at 240 frames it gives 120, so the same 8
        // pixels are spread over more and smaller moves.
        const int frames = int(c.seconds * c.framesPerSecond);
        for (int frame = 1; frame <= frames; ++frame) {
            widget->Update(1.0f / c.framesPerSecond);
            // Multiplying before dividing matters with integers, since frame / frames would be 0
            // until the last frame. With 8 pixels in 120 frames the pointer first moves at frame
            // 15, as 8 * 15 / 120 = 1, and the last frame lands exactly on 508.
            widget->MouseMove(IPoint(500 + c.pixels * frame / frames, 400));
        }
        // The tremble goes back and forth about its place for a while.
        for (int frame = 0; frame < int(c.framesPerSecond) && c.closes == 0; ++frame) {
            widget->Update(1.0f / c.framesPerSecond);
            // x jumps between 497 and 503 and y runs through 399, 400 and 401. Two neighbouring
            // moves are 6 pixels apart, but the pointer stays within about 3.2 pixels of (500,
            // 400), and that distance is what must not close.
            widget->MouseMove(IPoint(500 + (frame % 2 == 0 ? -c.pixels : c.pixels), 400 + frame % 3 - 1));
        }
        // The 100 pixel case moves on long after it has gone far enough and must still post a
        // single close.
        EXPECT_EQ(ClosesPosted(), c.closes) << c.what;
    }
}

TEST_F(ScreensaverWidget, NoMoveClosesDuringTheZoomAndANudgeAfterItClosesOnce)
{
    widget->AcceptMessage(Message("StartGame"));
    widget->MouseMove(IPoint(100, 100));
    // Ten frames of 1/60 s last 0.17 s, well inside the zoom. The pointer jumps between x = 300
    // and x = 100 and ends at 100.
    for (int i = 1; i <= 10; ++i) {
        widget->Update(1.0f / 60.0f);
        widget->MouseMove(IPoint(100 + 200 * (i % 2), 100));
    }
    EXPECT_TRUE(widget->IsZooming());
    EXPECT_EQ(ClosesPosted(), 0) << "jerks during the zoom";
    PassTheZoom();
    // Moves to x = 140, 180 and 220. The first is enough to close, so the other two must not add a
    // second message.
    for (int i = 1; i <= 3; ++i) {
        widget->Update(1.0f / 60.0f);
        widget->MouseMove(IPoint(100 + 40 * i, 100));
    }
    EXPECT_EQ(ClosesPosted(), 1) << "40 pixels from its place in a frame, three times";
}

}  // namespace

namespace {

// The preview over a player of three tanks whose current tank is tank 1 on
// the background "PreviewHome", shown by a tank screen that holds its group.
class ScreensaverPreview : public TankDropTest {
protected:
    // The fixture's player begins with one tank; the two added here make the indices 0, 1 and 2
    // that the tests use.
    void SetUp() override
    {
        TankDropTest::SetUp();
        gameInfo.SetScreensaver(false);
        Core::messageManager.ClearAll();
        player->AddTankInfo();
        player->AddTankInfo();
        const char* backgrounds[] = {"PreviewSea", "PreviewHome", "PreviewReef"};
        for (std::size_t i = 0; i < 3; ++i) {
            player->tanks[i].background = backgrounds[i];
            player->tanks[i].items.clear();
        }
        player->tanks[0].AddItemInfo(StandInRecord("beauty"));
        TankInfo::ItemInfo fish = StandInRecord("fish");
        fish.name = "fish0";
        fish.fishName = "Visitor";
        fish.sex = "female";
        fish.satiety = 0.5f;
        player->tanks[0].AddItemInfo(fish);
        // The count has to agree with the records, and the one fish above is the only fish added
        // to this tank.
        player->tanks[0].fishCount = 1;
        // Tank numbers start at 1 while the vector starts at 0, so number 2 is tanks[1] with the
        // background "PreviewHome".
        player->SetCurrentTankNumber(2);
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        const std::string picture = std::string(source ? source : ".") + "/data/textures/LogoShip.png";
        // One picture serves for both textures. The ids and groups are what the tests tell apart,
        // and a group is named "Background" plus the name of the background.
        Core::resourceManager.AddTexture(picture, "screensaverTestHome", "BackgroundPreviewHome", false, false);
        Core::resourceManager.AddTexture(picture, "screensaverTestReef", "BackgroundPreviewReef", false, false);
        // This upload takes the tank screen's part: it holds the group for the whole test, until
        // TearDown releases it.
        Core::resourceManager.UploadGroup("BackgroundPreviewHome");
        Xml::TiXmlElement element("ScreensaverTankWidget");
        widget = std::make_unique<ScreensaverTankWidget>("ScreensaverTankWidget", element);
    }
    void TearDown() override
    {
        // The widget goes first because its destruction gives back a background that it still
        // holds; after that the fixture's own hold on the group is released.
        widget.reset();
        Core::resourceManager.ReleaseGroup("BackgroundPreviewHome");
        Core::messageManager.ClearAll();
        TankDropTest::TearDown();
    }
    void Open(int index)
    {
        Message init("ScreensaverLayer", "Init", index);
        widget->AcceptMessage(init);
    }
    // The texture pointer is used without a check, so the id must be one of the two registered in
    // SetUp.
    bool Uploaded(const std::string& id) { return Core::resourceManager.GetTexture(id)->uploaded; }

    std::unique_ptr<ScreensaverTankWidget> widget;
};

TEST_F(ScreensaverPreview, TheInitIndexIsCheckedAgainstThePlayersTanks)
{
    // A negative index leads to the first tank without a log entry. Index 7 lies past the three
    // tanks, so it is logged and the current tank's background is shown.
    const struct {
        int index;
        const char* background;
        bool logged;
    } cases[] = {{-3, "PreviewSea", false}, {2, "PreviewReef", false}, {7, "PreviewHome", true}};
    for (const auto& c : cases) {
        LogCapture log;
        Open(c.index);
        EXPECT_TRUE(widget->IsTankShown());
        EXPECT_EQ(widget->GetBackgroundName(), c.background) << c.index;
        EXPECT_EQ(log.Text().find("has no tank") != std::string::npos, c.logged) << c.index;
        widget->AcceptMessage(Message("ScreensaverLayer", "Release"));
    }
    // This follows the case that fell back to the current tank. The preview's tank is detached
    // even then, unlike after the fallback in screensaver mode in the next test.
    EXPECT_TRUE(widget->GetTank().IsDetached());
}

TEST_F(ScreensaverPreview, TheScreensaverShowsItsPlayersTankOrElseTheCurrentOne)
{
    gameInfo.SetScreensaver(true);
    gameInfo.SetScreensaverPlayer("Ann");
    // The id counts from 1: tank 3 is tanks[2], whose background is "PreviewReef".
    gameInfo.SetScreensaverTankId(3);
    widget->AcceptMessage(Message("StartGame"));
    EXPECT_EQ(widget->GetBackgroundName(), "PreviewReef");
    EXPECT_TRUE(widget->GetTank().IsDetached());
    EXPECT_TRUE(widget->IsZooming());

    LogCapture log;
    // The player has no tank 9, so the second StartGame on the same widget has to leave tank 3 and
    // show the current tank, this time attached.
    gameInfo.SetScreensaverTankId(9);
    widget->AcceptMessage(Message("StartGame"));
    EXPECT_NE(log.Text().find("has no tank 9"), std::string::npos) << log.Text();
    EXPECT_FALSE(widget->GetTank().IsDetached()) << "the current tank";
    EXPECT_EQ(widget->GetTank().GetBackgroundName(), "PreviewHome");
    // SetUp resets the screensaver flag but not the player's name, so the name is cleared here.
    gameInfo.SetScreensaverPlayer("");
    gameInfo.SetScreensaver(false);
}

TEST_F(ScreensaverPreview, OnlyTheCurrentTankIsSavedFirstAndAFishRemovedFromTheShownTankChangesNoRecord)
{
    Open(0);
    EXPECT_TRUE(sent.empty()) << "another tank: the tank screen is not asked to save";
    ASSERT_EQ(widget->GetTank().GetFishes().size(), 0u);
    // Opening alone leaves the tank without fish; the recorded one comes in with the first update.
    widget->Update(kFrame);
    ASSERT_EQ(widget->GetTank().GetFishes().size(), 1u);
    const auto before = player->tanks[1].items.size();
    const int fishBefore = player->tanks[1].fishCount;
    // The fish is still listed when the message has been handled; the next update takes it out.
    widget->GetTank().GetFishes()[0]->AcceptMessage(Message("Remove"));
    widget->Update(kFrame);
    EXPECT_TRUE(widget->GetTank().GetFishes().empty()) << "the fish left the preview";
    // Saving is asked for outright, because this is the step that could write the missing fish
    // into a record.
    widget->GetTank().SaveTankInfo(false);
    // The two items are the beauty and the fish added in SetUp.
    EXPECT_EQ(player->tanks[0].items.size(), 2u) << "the shown tank's record keeps its fish";
    EXPECT_EQ(player->tanks[0].fishCount, 1);
    EXPECT_EQ(player->tanks[1].items.size(), before) << "the current tank's record is untouched";
    EXPECT_EQ(player->tanks[1].fishCount, fishBefore);

    widget->AcceptMessage(Message("ScreensaverLayer", "Release"));
    // Emptied so that front() is the first message caused by opening the current tank, index 1.
    sent.clear();
    Open(1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().getPublisher(), "SaveTankInfo");
}

TEST_F(ScreensaverPreview, ClosingThePreviewLeavesTheTankScreensBackgroundUploaded)
{
    for (int index : {1, 2}) {
        Open(index);
        widget->AcceptMessage(Message("ScreensaverLayer", "Release"));
        // The second release must do nothing. If it gave back a hold once more, it would take the
        // one that the tank screen has on "PreviewHome", and the texture would be unloaded under
        // it.
        widget->AcceptMessage(Message("ScreensaverLayer", "Release"));
    }
    EXPECT_TRUE(Uploaded("screensaverTestHome"));
    EXPECT_FALSE(Uploaded("screensaverTestReef")) << "the preview's own background goes";
    Open(2);
    EXPECT_TRUE(Uploaded("screensaverTestReef"));
    // No Release message was sent this time, so the widget's destruction has to give the
    // background back.
    widget.reset();
    EXPECT_FALSE(Uploaded("screensaverTestReef")) << "and goes with the widget";
    EXPECT_TRUE(Uploaded("screensaverTestHome"));
}

}  // namespace
