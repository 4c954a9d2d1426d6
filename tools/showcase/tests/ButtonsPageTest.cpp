// End-to-end checks of the showcase's buttons page: the program started
// headless with a script, its log and frames read back.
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

int RunButtonsPage(const TestSupport::TempDir& home, const std::string& steps)
{
    const std::string scriptFile = home.File("script.txt");
    TestSupport::WriteWholeFile(scriptFile, "page Buttons\n" + steps + "quit\n");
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

// 0x00RRGGBB pixels of a written frame, bottom row first (y up).
struct Shot {
    explicit Shot(const std::string& file)
    {
        Render::ImageData image;
        if (!image.Load(file) || image.bytesPerPixel != 3)
            return;
        width = int(image.width);
        height = int(image.height);
        const std::uint8_t* bytes = Render::SharedPixelBuffer();
        pixels.resize(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(bytes[i * 3 + 2]) << 16 | std::uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3];
    }
    bool IsValid() const { return width == 1024 && height == 768; }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Pixels inside the bubble button's glass (centre (200, 480)) that differ,
// leaving out the wobbling text in its middle.
int GlassDifferences(const Shot& a, const Shot& b)
{
    int count = 0;
    for (int y = 420; y < 540; ++y)
        for (int x = 120; x < 280; ++x) {
            const bool text = x >= 170 && x < 240 && y >= 440 && y < 520;
            count += !text && !Near(a.At(x, y), b.At(x, y), 24);
        }
    return count;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ShowcaseButtons, ClickingTheSecondTabSelectsItAndItsScriptLogsItOnce)
{
    TestSupport::TempDir home;
    const std::string shot = home.File("tabs.png");
    ASSERT_EQ(RunButtonsPage(home, "wait 0.3\nmove 250 700\nframes 2\ndown 250 700\nframes 2\nup 250 700\n"
                                   "wait 0.5\nshot " + shot + "\nwait 0.2\n"),
              0);
    const std::string log = TestSupport::ReadWholeFile(home.Path() + "/Tolmane/Quillar 3/showcase-log.htm");
    EXPECT_EQ(Occurrences(log, "Showcase tab chosen: ShowcaseTabTwo"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Showcase tab chosen:"), 1u);
    Shot frame(shot);
    ASSERT_TRUE(frame.IsValid());
    EXPECT_TRUE(Near(frame.At(220, 700), 0xe0a030, 16)) << std::hex << frame.At(220, 700);  // pressed
    EXPECT_TRUE(Near(frame.At(90, 700), 0x3b5f7d, 16)) << std::hex << frame.At(90, 700);    // normal again
}

TEST(ShowcaseButtons, HoveringTheBubbleButtonShowsRisingBubbles)
{
    TestSupport::TempDir home;
    const std::string still1 = home.File("still1.png"), still2 = home.File("still2.png");
    const std::string hover1 = home.File("hover1.png"), hover2 = home.File("hover2.png");
    ASSERT_EQ(RunButtonsPage(home, "wait 0.3\nshot " + still1 + "\nwait 0.3\nshot " + still2 +
                                       "\nmove 200 560\nwait 1.5\nshot " + hover1 + "\nwait 0.3\nshot " + hover2 +
                                       "\n"),
              0);
    Shot a(still1), b(still2), c(hover1), d(hover2);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid() && d.IsValid());
    EXPECT_EQ(GlassDifferences(a, b), 0);    // nothing moves in the glass while the pointer is away
    EXPECT_GT(GlassDifferences(c, d), 60);   // the bubbles rise
    EXPECT_FALSE(Near(a.At(150, 480), c.At(150, 480), 8));  // the background brightens when hovered
}

}  // namespace
