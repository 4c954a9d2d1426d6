/*
 * Takes the splash picture widget through its states by explicit Update calls, with small JPEG
 * files written by the tests and a device that records uploads, quads and releases. Each picture
 * fades in, shows and fades out; after the last one the widget waits for the load screen to come
 * in and then finishes. On the way it posts messages to Core::messageManager, which the tests take
 * out and compare. splashCount and SplashesFinished are program-wide, so the fixture resets them.
 */
#include "app/SplashesWidget.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The splash pictures lie in "screenbranding" of the current folder.
class SplashesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.File("screenbranding"));
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        Core::messageManager.ClearAll();
        SplashesFinished = false;
    }

    void TearDown() override
    {
        Core::messageManager.ClearAll();
        splashCount = 0;
        SplashesFinished = false;
        folder.reset();
    }

    void Picture(const std::string& name, int width)
    {
        // Three bytes per pixel, all 200: a picture 16 wide takes 16 * 8 * 3 = 384 bytes.
        PictureWriters::WriteJpeg(dir.File("screenbranding/" + name), width, 8, 3,
                                  std::vector<uint8_t>(static_cast<std::size_t>(width) * 8 * 3, 200));
    }

    // Pictures and splashCount must be in place before this call, since the constructor already
    // chooses the pictures and uploads the first.
    std::unique_ptr<SplashesWidget> Make()
    {
        Xml::TiXmlElement element("SplashesWidget");
        element.SetAttribute("name", "Splashes");
        return std::make_unique<SplashesWidget>("Splashes", element);
    }

    static std::vector<std::string> Posted()
    {
        std::vector<std::string> names;
        Message message;
        // Taking the messages empties the queue, so each call returns only what was posted since
        // the last one.
        while (Core::messageManager.TakeMessage(message))
            names.push_back(message.getPublisher() + (message.getData().empty() ? "" : " " + message.getData()));
        return names;
    }

    // Updates in steps of dt until the state is reached; the number of steps.
    static int RunUntil(SplashesWidget& widget, int state, float dt = 0.1f)
    {
        int steps = 0;
        // The limit keeps a state that is never reached from hanging the test; the result is then
        // 1000.
        while (widget.state != state && steps < 1000) {
            widget.Update(dt);
            ++steps;
        }
        return steps;
    }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    // No test hands the device to the widget: constructing it is enough for it to receive uploads
    // and draws.
    RecordingDevice device;
};

TEST_F(SplashesTest, WithoutPicturesTheLoadScreenIsAskedForAtOnce)
{
    splashCount = 2;  // but no files
    auto widget = Make();
    EXPECT_EQ(widget->state, SplashesWidget::kNoPictures);
    EXPECT_EQ(widget->currentIndex, 100);
    widget->Update(0.01f);
    EXPECT_EQ(widget->state, SplashesWidget::kFinished);
    EXPECT_TRUE(SplashesFinished);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"LoadScreenResources no_splashes"}));
    // A finished widget must not ask for the load screen a second time.
    widget->Update(0.01f);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SplashesTest, TwoOfThreePicturesShowAndTheLoadScreenIsAskedForOnce)
{
    Picture("a.jpg", 16);
    Picture("b.jpg", 16);
    Picture("c.jpg", 16);
    // Three files exist, but this count limits the show to two.
    splashCount = 2;
    auto widget = Make();
    EXPECT_EQ(widget->numberOfSplashes, 2);
    EXPECT_EQ(device.uploads.size(), 1u) << "only what the first frame shows";
    EXPECT_EQ(widget->state, SplashesWidget::kFadingIn);

    RunUntil(*widget, SplashesWidget::kShowing);  // first picture in: nothing asked yet
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(device.uploads.size(), 2u) << "the next is read while the first shows";
    // This runs through the rest of showing and the whole fade-out, until the second picture
    // starts to come in.
    RunUntil(*widget, SplashesWidget::kFadingIn);
    EXPECT_EQ(widget->currentIndex, 1);
    RunUntil(*widget, SplashesWidget::kShowing);  // the last picture is in
    EXPECT_EQ(Posted(), (std::vector<std::string>{"LoadScreenResources"}));
    RunUntil(*widget, SplashesWidget::kLoadScreenIn);
    // OnEndSplashes is posted once the last picture has gone, and RemoveSplashes only after the
    // load screen's 0.5 s.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"OnEndSplashes"}));
    EXPECT_FALSE(SplashesFinished);
    EXPECT_EQ(RunUntil(*widget, SplashesWidget::kFinished), 5);  // 0.5 s of load screen fading in
    EXPECT_TRUE(SplashesFinished);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"RemoveSplashes"}));

    widget->AcceptMessage(Message("Release"));
    EXPECT_TRUE(widget->splashTextures.empty());
    EXPECT_EQ(device.releases.size(), 2u);
}

TEST_F(SplashesTest, PictureTimingAndClicks)
{
    Picture("a.jpg", 16);
    splashCount = 1;
    auto widget = Make();
    EXPECT_TRUE(widget->MouseDown(IPoint(1, 1)));  // while fading in: taken, nothing changes
    EXPECT_EQ(widget->state, SplashesWidget::kFadingIn);
    // Ten steps of 0.05 s make the fade-in 0.5 s long.
    EXPECT_EQ(RunUntil(*widget, SplashesWidget::kShowing, 0.05f), 10);
    // Seven steps reach exactly 3.5 s, which is not yet past the limit, so it takes an eighth.
    EXPECT_EQ(RunUntil(*widget, SplashesWidget::kFadingOut, 0.5f), 8);  // 3.5 s, the eighth step passes it
    EXPECT_EQ(widget->fade, 1.0f);

    auto clicked = Make();
    RunUntil(*clicked, SplashesWidget::kShowing);
    EXPECT_TRUE(clicked->MouseDown(IPoint(1, 1)));
    // A click while the picture shows starts the fade-out at once, still from full strength.
    EXPECT_EQ(clicked->state, SplashesWidget::kFadingOut);
    EXPECT_EQ(clicked->fade, 1.0f);
}

TEST_F(SplashesTest, PicturesAreCentredOnTheBackBuffer)
{
    Picture("narrow.jpg", 512);
    Picture("wide.jpg", 2048);
    splashCount = 2;
    auto widget = Make();
    RunUntil(*widget, SplashesWidget::kShowing);
    widget->Draw();
    ASSERT_FALSE(device.quads.empty());
    // The left edge is (1024 - 512) / 2 = 256.
    EXPECT_EQ(device.quads.back().corners[0].x, 256.0f);
    RunUntil(*widget, SplashesWidget::kFadingIn);
    RunUntil(*widget, SplashesWidget::kShowing);
    widget->Draw();
    // A picture wider than the screen stays centred and overhangs on both sides: (1024 - 2048) / 2
    // = -512.
    EXPECT_EQ(device.quads.back().corners[0].x, -512.0f);
}

}  // namespace
