/*
 * Runs the widget on simulated time and watches two results: the "CloseWindow" messages in the
 * global queue and the quads sent to a recording device. No test sends "Play", so the fade, the
 * time limit and the skip input are tried without a movie. The queue outlives a test, so the
 * fixture empties it before and after each one. Counting also empties it, so each count covers
 * only what was posted since the last.
 */
#include "app/EndMoviePlayerWidget.h"

#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RecordingDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EndMovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::messageManager.ClearAll();
        Xml::TiXmlElement element("EndMoviePlayerWidget");
        element.SetAttribute("name", "EndMoviePlayerWidget");
        widget = std::make_unique<EndMoviePlayerWidget>("EndMoviePlayerWidget", element);
    }
    void TearDown() override { Core::messageManager.ClearAll(); }

    // How many "CloseWindow" messages wait in the queue; takes them all.
    int CloseWindowsPosted()
    {
        int count = 0;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            count += message.is("CloseWindow") ? 1 : 0;
        return count;
    }

    // Updates in steps of 0.05 s.
    void Run(float seconds)
    {
        // The small margin absorbs the rounding of the summed steps, so that 0.5 s is ten steps
        // and not eleven.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            widget->Update(0.05f);
    }

    LogCapture log;
    RecordingDevice device;
    // Declared last and so destroyed first, while the device and the log capture still exist.
    std::unique_ptr<EndMoviePlayerWidget> widget;
};

TEST_F(EndMovieTest, StartFadeFadesToBlackInOneSecondAndPostsCloseWindowOnce)
{
    Run(10.0f);
    EXPECT_FALSE(widget->IsClosing());
    widget->AcceptMessage(Message("StartFade"));
    EXPECT_TRUE(widget->IsClosing());
    Run(0.5f);
    EXPECT_NEAR(widget->GetFade(), 0.5f, 0.01f);
    EXPECT_EQ(CloseWindowsPosted(), 0);
    // One step more than the second needs, so that rounding cannot leave the fade just short of 1.
    Run(0.55f);
    EXPECT_EQ(widget->GetFade(), 1.0f);
    EXPECT_EQ(CloseWindowsPosted(), 1);
    Run(5.0f);
    EXPECT_EQ(CloseWindowsPosted(), 0) << "posted once only";
}

TEST_F(EndMovieTest, WithoutPlayItClosesByItselfAfterSixtyFourSeconds)
{
    Run(63.9f);
    EXPECT_FALSE(widget->IsClosing());
    // Takes the total to about 64.1 s, just past the limit; the close then still waits for the
    // one-second fade.
    Run(0.2f);
    EXPECT_TRUE(widget->IsClosing());
    EXPECT_EQ(CloseWindowsPosted(), 0);
    Run(1.0f);
    EXPECT_EQ(CloseWindowsPosted(), 1);
    Run(70.0f);
    EXPECT_EQ(CloseWindowsPosted(), 0);
}

TEST_F(EndMovieTest, AKeyOrAClickPostsCloseWindowAtOnceAlsoDuringTheFade)
{
    widget->AcceptMessage(Message("KeyPress"));
    EXPECT_EQ(CloseWindowsPosted(), 1);
    EXPECT_FALSE(widget->MouseDown(IPoint(500, 400))) << "the click is not taken";
    EXPECT_EQ(CloseWindowsPosted(), 1);
    widget->AcceptMessage(Message("StartFade"));
    Run(0.3f);
    widget->AcceptMessage(Message("KeyPress"));
    EXPECT_EQ(CloseWindowsPosted(), 1);
}

TEST_F(EndMovieTest, DrawsTheSkipPictureAndWhileClosingABlackCoverOfTheFadeAlpha)
{
    widget->Draw();
    // The skip picture's own quads are the baseline, so the test asks for exactly one more.
    const size_t skipOnly = device.quads.size();
    widget->AcceptMessage(Message("StartFade"));
    Run(0.5f);
    device.quads.clear();
    widget->Draw();
    ASSERT_EQ(device.quads.size(), skipOnly + 1);
    const RecordingDevice::Quad& cover = device.quads.back();
    // The top byte is the alpha: half of 255 is 127.5, cut to 127.
    EXPECT_EQ(cover.colours[0] >> 24, 127u);
    EXPECT_EQ(cover.colours[0] & 0xffffffu, 0u);
    EXPECT_EQ(cover.corners[3].x, 1024.0f);
    EXPECT_EQ(cover.corners[3].y, 768.0f);
}

TEST_F(EndMovieTest, SkipAndFadeWithoutAMovieAndStopAreHarmless)
{
    widget->AcceptMessage(Message("SkipScene"));
    widget->AcceptMessage(Message("Pause"));
    widget->AcceptMessage(Message("Unpause"));
    widget->AcceptMessage(Message("Stop"));
    EXPECT_EQ(widget->GetStream(), nullptr);
    Run(0.2f);
    EXPECT_EQ(CloseWindowsPosted(), 0);
}

}  // namespace
