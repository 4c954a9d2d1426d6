/*
 * Runs the showcase as a child process and turns the pictures it writes into pixels that tests can
 * compare. RunShowcase returns once the child has ended, so its pictures are complete before a
 * Frame loads them. A Frame copies its pixels out of the shared image buffer, so several frames
 * can be held at once. Differences and Near both judge colours by Changed.
 */
#include "ShowcaseRun.h"

#include "fixtures/ResourceFixture.h"
#include "render/image/ImageData.h"
#include "render/image/PixelFormats.h"
#include "support/BuiltPrograms.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

int RunShowcase(const TestSupport::TempDir& home, const std::string& script)
{
    const std::string scriptFile = home.File("script.txt");
    TestSupport::WriteWholeFile(scriptFile, script);
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the test process keeps its own environment.
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(TestSupport::ShowcaseProgram(), TestSupport::ShowcaseProgram(), "--data", SourceDataFolder().c_str(), "--script", scriptFile.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails; the caller then gets 127 instead of 0.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG gives 0 while the child runs. An end by signal is reported as 128 plus its
        // number: 11 gives 139.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

Frame::Frame(const std::string& file)
{
    Render::ImageData image;
    // Returning here leaves the size 0 x 0, which IsValid rejects.
    if (!image.Load(file) || image.bytesPerPixel != 3)
        return;
    width = int(image.width);
    height = int(image.height);
    const std::uint8_t* bytes = Render::SharedPixelBuffer();
    pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t(bytes[i * 3 + 2]) << 16 | std::uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3];
}

std::uint32_t Frame::At(int x, int y) const
{
    // Two unreadable frames thus compare as equal, so check IsValid before expecting no
    // differences.
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFFFF;
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

int Frame::Differences(const Frame& other, int x0, int y0, int x1, int y1, int tolerance) const
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Changed(At(x, y), other.At(x, y), tolerance);
    return count;
}

bool Frame::Changed(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Compares blue, green and red, ignoring the top byte; a difference equal to the tolerance
    // still passes.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return true;
    return false;
}

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    if (Frame::Changed(actual, expected, tolerance))
        return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}
