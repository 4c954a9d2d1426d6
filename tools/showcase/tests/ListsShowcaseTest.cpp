// End-to-end checks of the showcase's lists page: the program started
// headless with a script, its frames read back from the pictures it writes.
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The exit code of the showcase run with the script, or -1 when it does not
// end within a minute.
int RunListsScript(const TestSupport::TempDir& home, const std::string& script)
{
    const std::string scriptFile = home.File("script.txt");
    TestSupport::WriteWholeFile(scriptFile, script);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(SHOWCASE_PROGRAM, SHOWCASE_PROGRAM, "--data", QUILLAR_DATA_DIR, "--script", scriptFile.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// 0x00RRGGBB of a written frame's pixel, y up; 0xFFFFFFFF for a frame that
// cannot be read.
class Shot {
public:
    explicit Shot(const std::string& file)
    {
        Render::ImageData image;
        if (!image.Load(file) || image.bytesPerPixel != 3 || image.width != 1024 || image.height != 768)
            return;
        const std::uint8_t* bytes = Render::SharedPixelBuffer();
        pixels.assign(bytes, bytes + std::size_t(1024) * 768 * 3);
    }
    bool IsValid() const { return !pixels.empty(); }
    std::uint32_t At(int x, int y) const
    {
        if (!IsValid())
            return 0xFFFFFFFF;
        const std::size_t i = (std::size_t(y) * 1024 + std::size_t(x)) * 3;
        return std::uint32_t(pixels[i + 2]) << 16 | std::uint32_t(pixels[i + 1]) << 8 | pixels[i];
    }

private:
    std::vector<std::uint8_t> pixels;
};

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// The colours of the numbered tiles 1 to 10 (tools/textures/showcase/ShowcaseListTile*.svg).
const std::uint32_t kTile[] = {0xe6194b, 0x3cb44b, 0xe0b000, 0x4363d8, 0xf58231,
                               0x911eb4, 0x20b0d0, 0xd020c0, 0x80b020, 0x469990};

// A point of the tile shown in the list's first place (centred on (162, 600)),
// clear of its number.
const int kFirstPlaceX = 132, kFirstPlaceY = 630;

TEST(ListsShowcase, AFlickGoesOneItemFurtherAndASlowDragSettlesOnTheNearest)
{
    TestSupport::TempDir home;
    const std::string start = home.File("start.png"), flicked = home.File("flicked.png");
    const std::string dragged = home.File("dragged.png");
    // The flick: 150 pixels to the left in three frames of 1/30 s, the drag
    // beginning with the first 50, let go at once: the strip is at 1 item,
    // heading for 2, and goes on to 3. The slow drag: 180 pixels back to the
    // right in steps of 5, the drag beginning after 15, held still before the
    // release: the strip is at 1.35 items and settles on the nearest, 1.
    const std::string script = "page Lists\nwait 0.5\nshot " + start +
                               "\nmove 400 600\ndown 400 600\nstroke 400 600 250 600 3\nup 250 600\nwait 1\nshot " +
                               flicked +
                               "\nmove 250 600\ndown 250 600\nstroke 250 600 430 600 36\nwait 0.3\nup 430 600\n"
                               "wait 1\nshot " +
                               dragged + "\nquit\n";
    ASSERT_EQ(RunListsScript(home, script), 0);
    Shot a(start), b(flicked), c(dragged);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
    EXPECT_TRUE(Near(a.At(kFirstPlaceX, kFirstPlaceY), kTile[0], 12));
    EXPECT_TRUE(Near(a.At(kFirstPlaceX + 300, kFirstPlaceY), kTile[3], 12));  // four tiles show
    EXPECT_TRUE(Near(b.At(kFirstPlaceX, kFirstPlaceY), kTile[3], 12));        // item 3 first
    EXPECT_TRUE(Near(b.At(kFirstPlaceX + 300, kFirstPlaceY), kTile[6], 12));
    EXPECT_TRUE(Near(c.At(kFirstPlaceX, kFirstPlaceY), kTile[1], 12));        // back to item 1
    // Nothing of the strip shows outside its window.
    EXPECT_FALSE(Near(b.At(100, kFirstPlaceY), kTile[2], 40));
}

TEST(ListsShowcase, APictureDraggedOutOfTheStripStaysWhereDroppedAndTheStripClosesUp)
{
    TestSupport::TempDir home;
    const std::string before = home.File("before.png"), after = home.File("after.png");
    const std::string script = "page Lists\nwait 0.5\nshot " + before +
                               "\nmove 162 360\ndown 162 360\nstroke 162 360 800 420 20\nup 800 420\nwait 1\nshot " +
                               after + "\nquit\n";
    ASSERT_EQ(RunListsScript(home, script), 0);
    Shot a(before), b(after);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    // The shell moved from the strip's first place to (800, 420).
    const std::uint32_t shell = a.At(162, 360);
    EXPECT_TRUE(Near(b.At(800, 420), shell, 12));
    EXPECT_FALSE(Near(a.At(800, 420), shell, 12));
    // The fish stack closed up into the first place.
    EXPECT_TRUE(Near(b.At(262 - 100, 360), a.At(262, 360), 12));
}

}  // namespace
