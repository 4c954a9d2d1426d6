/*
 * Plays real and damaged movies through the video widget and draws solid rectangles, then reads
 * pixels back to see what reached the screen. Widgets are built from XML text, controlled by
 * messages, advanced by Update and drawn between BeginFrame and EndFrame, and pixels are read
 * after that. Playback needs real time, so the movie tests poll with a time limit instead of
 * counting on a fixed number of updates. The captured log shows how a missing or broken file is
 * reported.
 */
#include "gui/VideoWidget.h"

#include "MM/VideoStream.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/SolidRect.h"
#include "render/YuvTexture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

std::string SampleMovie()
{
    // getenv gives null when the variable is not set, and a string must not be built from null, so
    // the current folder is used then.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data/Movie/movie_end.ogg";
}

// Builds a widget from XML text whose root must have a name attribute. The document is destroyed
// on return, so the widget has to take all it needs from the element in its constructor.
template <class Type>
std::unique_ptr<Type> Make(const std::string& xml)
{
    Xml::TiXmlDocument document;
    document.Parse(xml.c_str());
    const Xml::TiXmlElement* element = document.RootElement();
    EXPECT_NE(element, nullptr) << xml;
    return std::make_unique<Type>(element->Attribute("name"), *element);
}

// The rectangle is passed as ready-made attribute text and put into the element as it stands.
std::unique_ptr<GUI::VideoWidget> MakeVideo(const std::string& path, const std::string& rectangle)
{
    return Make<GUI::VideoWidget>("<VideoWidget name=\"movie\"><file path=\"" + path + "\"/><rectangle " +
                                  rectangle + "/></VideoWidget>");
}

class VideoWidgetTest : public RenderTest::DeviceTest {
protected:
    // Updates until the stream shows its first frame or the time runs out.
    bool PlayUntilAFrameIsShown(GUI::VideoWidget& widget, double seconds)
    {
        // The steady clock is not moved by changes to the system time, so the limit holds.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            widget.Update(0.01f);
            if (widget.GetStream()->IsFrameShown())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Wraps the drawing in a whole frame, so that Pixel can be used afterwards.
    void DrawWidget(GUI::Widget& widget)
    {
        BeginFrame();
        widget.DrawWithChildren();
        EndFrame();
    }
};

TEST_F(VideoWidgetTest, IsPausedUntilPlayThenShowsTheMovieUprightInItsRectangle)
{
    auto widget = MakeVideo(SampleMovie(), "x=\"100\" y=\"50\" width=\"640\" height=\"360\"");
    EXPECT_TRUE(widget->isStatic);
    EXPECT_TRUE(widget->freeze);
    EXPECT_EQ(widget->clientRect, IRect(100, 50, 640, 360));
    // The texture exists as soon as the widget is built, before any Play, so a null here would
    // mean the movie was not opened. The test stops in that case, since the next lines use the
    // pointer.
    ASSERT_NE(widget->GetStream()->GetTexture(), nullptr);
    EXPECT_EQ(widget->GetStream()->GetTexture()->surfaceWidth, 1024);
    EXPECT_EQ(widget->GetStream()->GetTexture()->surfaceHeight, 512);

    // An update before Play must not start the movie.
    widget->Update(0.1f);
    EXPECT_TRUE(widget->GetStream()->IsPaused());
    DrawWidget(*widget);
    EXPECT_EQ(Pixel(300, 200), 0u) << "nothing is drawn before the first frame";

    widget->AcceptMessage(Message("Play"));
    ASSERT_TRUE(PlayUntilAFrameIsShown(*widget, 5.0));
    DrawWidget(*widget);
    // The colour bars run along the bottom of the picture: red, green, blue, white.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100 + 80, 50 + 10), 0xe61414, 40)) << std::hex << Pixel(180, 60);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100 + 240, 50 + 10), 0x14e614, 40)) << std::hex << Pixel(340, 60);
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100 + 400, 50 + 10), 0x1414e6, 40)) << std::hex << Pixel(500, 60);
    // The rectangle starts at x = 100 and ends at y = 50 + 360 = 410, so both points lie just
    // outside.
    EXPECT_EQ(Pixel(90, 60), 0u) << "nothing outside the rectangle";
    EXPECT_EQ(Pixel(180, 420), 0u);
}

TEST_F(VideoWidgetTest, SetPositionMovesWithTwoNumbersPlacesWithFourAndIgnoresOtherCounts)
{
    auto widget = MakeVideo(SampleMovie(), "x=\"10\" y=\"20\" width=\"320\" height=\"180\"");
    struct Case {
        const char* data;
        IRect expected;
    };
    // The cases build on each other: the first moves the rectangle to (30, 40), and the next three
    // have the wrong count of numbers and must leave it there. Four numbers replace the size as
    // well.
    const Case cases[] = {
        {"30;40", IRect(30, 40, 320, 180)},
        {"1;2;3", IRect(30, 40, 320, 180)},
        {"5;6;7;8;9", IRect(30, 40, 320, 180)},
        {"", IRect(30, 40, 320, 180)},
        {"0;0;640;360", IRect(0, 0, 640, 360)},
    };
    for (const Case& c : cases) {
        widget->AcceptMessage(Message("SetPosition", c.data));
        EXPECT_EQ(widget->clientRect, c.expected) << c.data;
        EXPECT_EQ(widget->position.x, c.expected.x) << c.data;
        EXPECT_EQ(widget->position.y, c.expected.y) << c.data;
        // The quad that is drawn must follow the rectangle, or the movie would stay in its old
        // place on the screen.
        const FRect& quad = widget->GetQuad().GetRect();
        EXPECT_EQ(quad.xStart, float(c.expected.x)) << c.data;
        EXPECT_EQ(quad.yEnd, float(c.expected.y + c.expected.height)) << c.data;
    }
}

TEST_F(VideoWidgetTest, PauseHoldsTheMovieAndContinueResumesIt)
{
    auto widget = MakeVideo(SampleMovie(), "x=\"0\" y=\"0\" width=\"64\" height=\"36\"");
    // Continue also starts a movie that was never played.
    widget->AcceptMessage(Message("Continue"));
    EXPECT_FALSE(widget->GetStream()->IsPaused());
    widget->AcceptMessage(Message("Pause"));
    EXPECT_TRUE(widget->GetStream()->IsPaused());
    // While paused, an update must not bring up the first frame.
    widget->Update(0.1f);
    EXPECT_FALSE(widget->GetStream()->IsFrameShown());
    widget->AcceptMessage(Message("Continue"));
    EXPECT_TRUE(PlayUntilAFrameIsShown(*widget, 5.0));
}

TEST_F(VideoWidgetTest, AMissingMovieIsLoggedByNameDrawsNothingAndDoesNotFail)
{
    // The capture starts before the widget is made, because the missing file is already reported
    // during construction.
    LogCapture log;
    auto widget = MakeVideo("no/such/movie.ogg", "x=\"0\" y=\"0\" width=\"200\" height=\"200\"");
    EXPECT_NE(log.Text().find("no/such/movie.ogg"), std::string::npos) << "the log names the file: " << log.Text();
    EXPECT_EQ(widget->GetStream()->GetTexture(), nullptr);
    // With no texture to use, playing, updating and drawing still have to pass without a fault.
    widget->AcceptMessage(Message("Play"));
    widget->Update(0.1f);
    DrawWidget(*widget);
    EXPECT_EQ(Pixel(100, 100), 0u);
}

// Counts occurrences that do not overlap, since the search goes on behind each match: "aa" is
// found once in "aaa". The part must not be empty, as the search would then never move on.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A damaged movie is told in one log line naming its file as soon as it is
// found out: random bytes when the file is opened, a file cut short when its
// playback runs out before the last page. Nothing is drawn from either
// beyond what could be decoded, and nothing fails.
TEST_F(VideoWidgetTest, ADamagedMovieIsToldInOneLogLineNamingIt)
{
    std::ifstream in(SampleMovie(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the quarter kept below is more than 5000 bytes and not an empty or tiny
    // file.
    ASSERT_GT(whole.size(), 20000u);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string noise(20000, '\0');
    for (char& byte : noise)
        byte = char(random() & 0xff);
    const struct {
        const char* file;
        std::string contents;
    } cases[] = {
        {"noise.ogg", noise},
        {"cut.ogg", whole.substr(0, whole.size() / 4)},
    };
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.File(c.file);
        TestSupport::WriteWholeFile(path, c.contents);
        LogCapture log;
        auto widget = MakeVideo(path, "x=\"0\" y=\"0\" width=\"200\" height=\"200\"");
        widget->AcceptMessage(Message("Play"));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The loop does not stop at the first report but goes on for 50 more updates, so that a
        // line repeated on each update would be noticed. If no line appears, the 20 seconds end
        // the loop and the count below fails.
        int updatesAfterTheLine = 50;
        while (std::chrono::steady_clock::now() < end && updatesAfterTheLine > 0) {
            widget->Update(0.02f);
            if (CountOf(log.Text(), path) > 0)
                --updatesAfterTheLine;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        DrawWidget(*widget);
        // The full path is counted, so a second line naming the file fails the test as much as a
        // missing one.
        EXPECT_EQ(CountOf(log.Text(), path), 1u) << log.Text();
    }
}

class SolidRectTest : public RenderTest::DeviceTest {};

TEST_F(SolidRectTest, FillsItsRectangleWithItsColourAndTakesNoInput)
{
    auto rect = Make<GUI::SolidRect>(
        "<SolidRect name=\"r\"><color r=\"255\" g=\"0\" b=\"0\"/><rectangle x=\"10\" y=\"20\" width=\"30\" "
        "height=\"40\"/></SolidRect>");
    EXPECT_TRUE(rect->isStatic);
    EXPECT_FALSE(rect->MouseDown(IPoint(20, 30)));
    BeginFrame();
    rect->DrawWithChildren();
    EndFrame();
    // The rectangle covers x from 10 to 39 and y from 20 to 59, so (39, 59) is its last pixel,
    // while x = 41 and y = 61 are beyond its edges.
    EXPECT_EQ(Pixel(20, 30), 0xff0000u);
    EXPECT_EQ(Pixel(39, 59), 0xff0000u);
    EXPECT_EQ(Pixel(41, 30), 0u);
    EXPECT_EQ(Pixel(20, 61), 0u);
}

TEST_F(SolidRectTest, ATransparentColourOrAHiddenRectDrawsNothing)
{
    // Two documents: the first has an alpha of 0, the second is hidden and names no colour. The
    // point (25, 25) is well inside a 50 x 50 rectangle, so a fill would show there.
    for (const char* xml : {"<SolidRect name=\"r\"><color g=\"0\" a=\"0\"/><rectangle width=\"50\" height=\"50\"/>"
                            "</SolidRect>",
                            "<SolidRect name=\"r\" visible=\"false\"><rectangle width=\"50\" height=\"50\"/>"
                            "</SolidRect>"}) {
        auto rect = Make<GUI::SolidRect>(xml);
        BeginFrame();
        rect->DrawWithChildren();
        EndFrame();
        EXPECT_EQ(Pixel(25, 25), 0u) << xml;
    }
}

}  // namespace
