/*
 * Plays the extras button frame by frame and checks its animation, its hit area and its clicks. A
 * frame is an Update followed by a MouseMove, and a press or release is told both to the global
 * input system and to the button. Results are read from the button's getters and from the global
 * message queue, which the fixture empties around every test because all tests share it. The last
 * test follows a click further, into a child process that stands in for the system's link opener.
 */
#include "extras/ExtrasBubbleButton.h"

#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "support/ChildProcesses.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes messages until the queue is empty and returns them as "publisher:data", so a click of the
// test button reads "Bubble:up". Also called just to throw old messages away.
std::vector<std::string> DrainBubbleButtonMessages()
{
    std::vector<std::string> posted;
    Message message;
    while (Core::messageManager.TakeMessage(message))
        posted.push_back(message.getPublisher() + ":" + message.getData());
    return posted;
}

// A button at (300, 200) whose 100 x 100 bubble, drawn 10 pixels right of
// it, is transparent in its left 20 columns.
class ExtrasBubbleButtonTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // Fixes the random phases and speed that the button draws when it is built below.
        Core::SeedRand(7);
        bubbleId = WidgetTest::FreshId("ExtrasBubble");
        WidgetTest::DeclareTexture(bubbleId, WidgetTest::Picture(100, 100, [](int x, int) {
                                       return x < 20 ? 0x00000000u : 0xFF3070C0u;
                                   }));
        button = Make("");
        DrainBubbleButtonMessages();
    }
    void TearDown() override
    {
        // The button goes before the drain, so a message posted during its destruction is dropped
        // too.
        button.reset();
        DrainBubbleButtonMessages();
        // The input system is global: a test that stopped between press and release would
        // otherwise leave the left button down for the next one.
        Core::inputSystem.OnLeftButtonUp();
        RenderTest::DeviceTest::TearDown();
    }
    std::unique_ptr<ExtrasBubbleButton> Make(const std::string& link)
    {
        return std::make_unique<ExtrasBubbleButton>("Bubble", bubbleId, "NoIcon", IPoint(300, 200), IPoint(10, 0),
                                                    IPoint(0, 0), link);
    }
    // The button's frame: its update, then the pointer's move.
    void Frame(ExtrasBubbleButton& target, float dt, const IPoint& mouse)
    {
        // Update has to come first, because it reopens the single state change a frame allows,
        // which the move may then use up.
        target.Update(dt);
        target.MouseMove(mouse);
    }
    // A point on the opaque part of the bubble wherever it bobs.
    IPoint Opaque() const { return IPoint(360, 250); }
    IPoint Away() const { return IPoint(900, 700); }

    std::string bubbleId;
    std::unique_ptr<ExtrasBubbleButton> button;
};

TEST_F(ExtrasBubbleButtonTest, StartsWithPhasesThenSpeedDrawnInThatOrder)
{
    // The same seed is used twice: once to draw the expected values here, once for the
    // constructor. An added or swapped draw in the constructor breaks the match. A draw of 0.5
    // would give a phase of pi and a speed of 0.8.
    Core::SeedRand(11);
    const float bob = Core::RandUnit() * 6.2831855f;
    const float tilt = Core::RandUnit() * 6.2831855f;
    const float speed = Core::RandUnit() * 0.2f + 0.7f;
    Core::SeedRand(11);
    std::unique_ptr<ExtrasBubbleButton> fresh = Make("");
    EXPECT_FLOAT_EQ(fresh->GetBobPhase(), bob);
    EXPECT_FLOAT_EQ(fresh->GetTiltPhase(), tilt);
    EXPECT_FLOAT_EQ(fresh->GetBobSpeed(), speed);
    EXPECT_EQ(fresh->GetLink(), "");
}

TEST_F(ExtrasBubbleButtonTest, HoverGrowsTheButtonAndLeavingEarlyTurnsTheAnimationRoundWhereItStands)
{
    // A zero-length frame enters the button without advancing the animation, so the progress is
    // read right at its start.
    Frame(*button, 0.0f, Opaque());
    ASSERT_EQ(button->GetState(), Button::kOver);
    EXPECT_FLOAT_EQ(button->GetHoverProgress(), 1.0f);
    // This step must be shorter than the growth, or the scale would already be 1.05 and the strict
    // bounds below would fail.
    Frame(*button, 0.09f, Opaque());
    const float halfway = button->GetScale();
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.05f);
    const float progress = button->GetHoverProgress();
    Frame(*button, 0.0f, Away());
    ASSERT_EQ(button->GetState(), Button::kNormal);
    // Leaving mirrors the progress instead of restarting it: 0.4 at the moment of leaving becomes
    // 0.6.
    EXPECT_FLOAT_EQ(button->GetHoverProgress(), 1.0f - progress);
    // No time passes in this update, so a difference from the halfway scale could come only from
    // the change of state.
    button->Update(0.0f);
    EXPECT_NEAR(button->GetScale(), halfway, 1e-4f) << "the scale never jumps";
    // Twenty frames of 0.02 s make 0.4 s, enough to finish the animation in either direction and
    // land exactly on its end value.
    for (int i = 0; i < 20; ++i)
        Frame(*button, 0.02f, Away());
    EXPECT_FLOAT_EQ(button->GetScale(), 1.0f);
    for (int i = 0; i < 20; ++i)
        Frame(*button, 0.02f, Opaque());
    EXPECT_FLOAT_EQ(button->GetScale(), 1.05f);
}

TEST_F(ExtrasBubbleButtonTest, OneStateChangeAFrameExceptOverToDown)
{
    // SetState reports whether the change was accepted. The first one uses up the frame, the
    // refused one leaves the button over, and so the press that follows still counts as over to
    // down.
    EXPECT_TRUE(button->SetState(Button::kOver));
    EXPECT_FALSE(button->SetState(Button::kNormal)) << "the second change of a frame";
    EXPECT_TRUE(button->SetState(Button::kDown)) << "over to down passes";
    button->Update(0.0f);
    EXPECT_FALSE(button->SetState(Button::kDown)) << "the same state";
    EXPECT_TRUE(button->SetState(Button::kNormal));
}

TEST_F(ExtrasBubbleButtonTest, HitTestFollowsTheBobbingBubbleAndItsTransparentPart)
{
    for (int i = 0; i < 10; ++i) {
        button->Update(0.37f);
        // The picture's corner is the button's position plus the bubble offset (10, 0) plus the
        // current bob. With a bob of (0, 3) it is (310, 203), so the probes fall on (360, 253),
        // (315, 253) and (360, 304).
        const IPoint origin = IPoint(310, 200) + button->GetBobOffset().ToIPoint();
        EXPECT_TRUE(button->HitTest(origin + IPoint(50, 50)));
        EXPECT_FALSE(button->HitTest(origin + IPoint(5, 50))) << "the transparent columns";
        EXPECT_FALSE(button->HitTest(origin + IPoint(50, 101))) << "outside the picture";
    }
}

TEST_F(ExtrasBubbleButtonTest, OnlyAPressAndReleaseBothOnTheButtonClick)
{
    struct Case {
        IPoint down, up;
        bool clicks;
    };
    // The second case presses outside and slides in, the third presses inside and slides out;
    // neither may count as a click.
    for (const Case& c : {Case{Opaque(), Opaque(), true}, Case{Away(), Opaque(), false}, Case{Opaque(), Away(), false}}) {
        std::unique_ptr<ExtrasBubbleButton> target = Make("");
        Frame(*target, 0.0f, c.down);
        target->Update(0.0f);
        Core::inputSystem.OnLeftButtonDown();
        target->MouseDown(c.down);
        Frame(*target, 0.0f, c.up);
        target->Update(0.0f);
        Core::inputSystem.OnLeftButtonUp();
        // MouseUp returns false in all three cases, even after a click, so the posted message is
        // what tells a click.
        EXPECT_FALSE(target->MouseUp(c.up));
        const std::vector<std::string> posted = DrainBubbleButtonMessages();
        const bool clicked = std::find(posted.begin(), posted.end(), "Bubble:up") != posted.end();
        EXPECT_EQ(clicked, c.clicks) << c.down.x << " to " << c.up.x;
        EXPECT_FALSE(target->IsPressed());
    }
}

TEST_F(ExtrasBubbleButtonTest, AnInactiveButtonIgnoresReleases)
{
    Frame(*button, 0.0f, Opaque());
    button->Update(0.0f);
    Core::inputSystem.OnLeftButtonDown();
    button->MouseDown(Opaque());
    // The press has used this frame's state change; without another update the switch to inactive
    // could be refused.
    button->Update(0.0f);
    ASSERT_TRUE(button->SetState(Button::kInactive));
    // Drops what the press itself posted, leaving the queue to show the release alone.
    DrainBubbleButtonMessages();
    Core::inputSystem.OnLeftButtonUp();
    button->MouseUp(Opaque());
    EXPECT_TRUE(DrainBubbleButtonMessages().empty());
    EXPECT_EQ(button->GetState(), Button::kInactive);
}

TEST_F(ExtrasBubbleButtonTest, AClickOpensAWebLinkOnceAsOneArgumentAndAFileLinkNever)
{
    TestSupport::TempDir folder;
    std::filesystem::create_directory(folder.File("bin"));
    // The shell's printf repeats its format for each argument, so a link split in two would leave
    // two bracketed lines instead of one.
    TestSupport::WriteExecutable(folder.File("bin/xdg-open"),
                                 "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + folder.File("opened.txt") + "'\n");
    TestSupport::ScopedEnvironment environment;
    // The test's folder stands first in the path, so its script is found before an installed
    // xdg-open.
    environment.Set("PATH", folder.File("bin") + ":/usr/bin:/bin");
    LogCapture log;
    const auto click = [this](ExtrasBubbleButton& target) {
        Frame(target, 0.0f, Opaque());
        target.Update(0.0f);
        Core::inputSystem.OnLeftButtonDown();
        target.MouseDown(Opaque());
        target.Update(0.0f);
        Core::inputSystem.OnLeftButtonUp();
        target.MouseUp(Opaque());
    };
    std::unique_ptr<ExtrasBubbleButton> fileLink = Make("file:///etc/passwd");
    click(*fileLink);
    // The space in this link keeps it from being opened: the file read below holds the third link
    // alone.
    std::unique_ptr<ExtrasBubbleButton> webLink = Make("https://example.invalid/tide pools?a=1&b=2");
    click(*webLink);
    std::unique_ptr<ExtrasBubbleButton> goodLink = Make("https://example.invalid/tide-pools?a=1&b=2");
    click(*goodLink);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(folder.File("opened.txt")); }, 5000));
    // The script runs in a child process. Waiting until no child is left means nothing can still
    // be writing when the file is read.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 5000));
    EXPECT_EQ(TestSupport::ReadWholeFile(folder.File("opened.txt")), "[https://example.invalid/tide-pools?a=1&b=2]\n");
    const std::vector<std::string> posted = DrainBubbleButtonMessages();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "Bubble:up"), 3) << "every button posts its click";
}

}  // namespace
