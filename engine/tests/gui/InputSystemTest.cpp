/*
 * Checks how raw window input becomes screen events, messages and logical coordinates. Each test
 * feeds the On... methods of an InputSystemImpl wired to a RecordingScreen, then compares the text
 * the screen wrote down and, for keys, the names drained from the message queue. The picture
 * rectangle comes from FittedDevice, which SetUp installs as the global device, and pausing is
 * switched through the Application member. Take and Messages both empty what they read, so a check
 * covers only the input since the one before.
 */
#include "app/Application.h"
#include "gui/InputSystemImpl.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/ScreenImpl.h"
#include "render/RenderDeviceImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every input event the screen is given.
class RecordingScreen : public Core::ScreenImpl {
public:
    void MouseDown(const IPoint& p) override { Record("down", p); }
    void MouseUp(const IPoint& p) override { Record("up", p); }
    void MouseMove(const IPoint& p) override { Record("move", p); }
    void MouseDoubleClick(const IPoint& p) override { Record("double", p); }
    void KeyPress(int code) override { events.push_back("key " + std::to_string(code)); }
    void MouseWheel(int notches) override { events.push_back("wheel " + std::to_string(notches)); }

    std::vector<std::string> Take() { return std::move(events); }

private:
    void Record(const char* what, const IPoint& p)
    {
        events.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }

    std::vector<std::string> events;
};

// The device with a chosen picture rectangle inside the back buffer.
class FittedDevice : public Render::RenderDeviceImpl {
public:
    FRect GetFittedScreenRect() override { return fitted; }
    FRect fitted{0.0f, 1024.0f, 0.0f, 768.0f};
};

using Events = std::vector<std::string>;

class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members are already built when SetUp runs, so the device in place after the
        // Application's construction is saved here and put back before the members are destroyed.
        previousDevice = Render::device;
        Render::device = &device;
        app.saveCachesAtExit = false;  // no files in the working folder
        Core::messageManager.ClearAll();
    }

    void TearDown() override
    {
        Render::device = previousDevice;
        Core::messageManager.ClearAll();
    }

    std::vector<std::string> Messages()
    {
        std::vector<std::string> names;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            names.push_back(message.getPublisher());
        return names;
    }

    Render::RenderDeviceInterface* previousDevice = nullptr;
    FittedDevice device;
    Core::Application app{1, false, nullptr};  // 1024 x 768 logical
    RecordingScreen screen;
    // Declared after the screen because members are built in this order and this one is given the
    // screen.
    Core::InputSystemImpl input{screen};
};

// With the picture 1280 x 960 and its top at row 32, a window point scales by 0.8. Row 10 gives
// (10 - 32) * 0.8 = -17.6, and 767 + 17.6 = 784.6 is expected as 784; row 1000 gives 767 - 774.4 =
// -7.4, expected as -7, so fractions are cut toward zero. Points in the bars are not clamped.
TEST_F(InputSystemTest, WindowPointsMapThroughThePictureToYUpLogicalCoordinates)
{
    struct Case {
        const char* mode;
        FRect fitted;  // in back-buffer pixels, y down
        int x, y;      // window pixels
        IPoint expected;
    } cases[] = {
        // 1280 x 1024 letterboxed: the picture is 1280 x 960 from row 32 to row 992.
        {"top row of the picture", {0, 1280, 32, 992}, 0, 32, {0, 767}},
        {"bottom row of the picture", {0, 1280, 32, 992}, 1279, 991, {1023, 0}},
        {"bar above the picture", {0, 1280, 32, 992}, 640, 10, {512, 784}},
        {"bar below the picture", {0, 1280, 32, 992}, 640, 1000, {512, -7}},
        // 1920 x 1080 pillarboxed: the picture is 1440 wide from column 240.
        {"left column of the picture", {240, 1680, 0, 1080}, 240, 0, {0, 767}},
        {"bar left of the picture", {240, 1680, 0, 1080}, 100, 540, {-99, 383}},
        {"no bars", {0, 1024, 0, 768}, 100, 100, {100, 667}},
    };
    for (const Case& test : cases) {
        device.fitted = test.fitted;
        input.OnMouseMove(test.x, test.y);
        IPoint position = input.GetMousePos();
        EXPECT_EQ(position.x, test.expected.x) << test.mode;
        EXPECT_EQ(position.y, test.expected.y) << test.mode;
        EXPECT_EQ(screen.Take(), Events{"move " + std::to_string(position.x) + "," + std::to_string(position.y)})
            << test.mode;
    }
}

TEST_F(InputSystemTest, ButtonsReachTheScreenAtTheLastPositionOncePerPress)
{
    // Row 668 of the unbarred 768-row picture becomes 767 - 668 = 99, and the button events repeat
    // this position.
    input.OnMouseMove(100, 668);
    input.OnLeftButtonDown();
    input.OnLeftButtonDown();   // already held
    input.OnRightButtonDown();  // a second press while the left is held
    input.OnDoubleClick();
    EXPECT_TRUE(input.IsLeftButtonDown());
    EXPECT_TRUE(input.IsRightButtonDown());
    input.OnRightButtonUp();
    input.OnLeftButtonUp();
    input.OnLeftButtonUp();  // not held
    EXPECT_FALSE(input.IsLeftButtonDown());
    EXPECT_FALSE(input.IsRightButtonDown());
    EXPECT_EQ(screen.Take(),
              (Events{"move 100,99", "down 100,99", "down 100,99", "double 100,99", "up 100,99", "up 100,99"}));
}

TEST_F(InputSystemTest, WheelDeltasMakeWholeNotchesAndKeepTheRest)
{
    // One notch is 120 units: two 60s make one, 240 makes two separate calls, and 60 left over
    // plus -180 makes -120, one notch back.
    input.OnWheel(60);
    EXPECT_EQ(screen.Take(), Events{});
    input.OnWheel(60);
    EXPECT_EQ(screen.Take(), Events{"wheel 1"});
    input.OnWheel(240);
    EXPECT_EQ(screen.Take(), (Events{"wheel 1", "wheel 1"}));
    input.OnWheel(60);
    input.OnWheel(-180);
    EXPECT_EQ(screen.Take(), Events{"wheel -1"});
    app.paused = true;
    input.OnWheel(-120);
    EXPECT_EQ(screen.Take(), Events{"wheel -1"}) << "the wheel works while paused";
}

// Negative codes are keys going down, positive ones typed characters. The screen gets all six
// codes unchanged, but each Escape or Enter pair queues a single message and the letter none.
TEST_F(InputSystemTest, EscapeAndEnterCharactersBecomeOneMessageEach)
{
    input.OnKey(-27);  // Escape going down
    input.OnKey(27);   // the character it types
    input.OnKey(-13);
    input.OnKey(13);
    input.OnKey(-65);
    input.OnKey(97);
    EXPECT_EQ(screen.Take(), (Events{"key -27", "key 27", "key -13", "key 13", "key -65", "key 97"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Escape", "Enter"}));
}

TEST_F(InputSystemTest, WhilePausedOnlyTheWheelIsHeardAndAReleaseIsLost)
{
    input.OnMouseMove(10, 758);
    input.OnLeftButtonDown();
    screen.Take();

    app.paused = true;
    input.OnLeftButtonUp();
    input.OnMouseMove(500, 300);
    input.OnRightButtonDown();
    input.OnDoubleClick();
    input.OnKey(27);
    EXPECT_EQ(screen.Take(), Events{});
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(input.IsLeftButtonDown()) << "the release came while paused";
    EXPECT_EQ(input.GetMousePos().x, 10);

    app.paused = false;
    // The release was lost in the pause, so the button still counts as held: this press is
    // swallowed and the release goes out at the old point, 767 - 758 = 9.
    input.OnLeftButtonDown();  // still held: ignored
    input.OnLeftButtonUp();
    EXPECT_EQ(screen.Take(), Events{"up 10,9"});
}

}  // namespace
