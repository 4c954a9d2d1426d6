/*
 * Runs the built launcher as a separate process with "/p" and a window id, on a virtual X server
 * of the test's own, and watches it from outside. The test plays the program that owns the window:
 * it makes the host, reads its pixels back to see the picture, then takes away the host or the
 * whole server and checks the launcher's exit code. Requests have to reach the server before the
 * launcher depends on them, hence an XSync after each change to a window.
 */
#include "Launcher.h"
#include "PreviewPicture.h"

#include "support/BuiltPrograms.h"
#include "support/ChildProgram.h"
#include "support/ChildProcesses.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kHostWidth = 300, kHostHeight = 200;

class PreviewTest : public ::testing::Test {
protected:
    // When the server is not installed the tests are skipped, not failed. TearDown still runs
    // after a skip or a failed assertion here, with display null if no connection was opened.
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::VirtualDisplay::kServer))
            GTEST_SKIP() << "no virtual X server (" << TestSupport::VirtualDisplay::kServer << ")";
        xvfb = std::make_unique<TestSupport::VirtualDisplay>(dir.File("xvfb.txt"));
        ASSERT_FALSE(xvfb->Name().empty()) << TestSupport::ReadWholeFile(dir.File("xvfb.txt"));
        display = XOpenDisplay(xvfb->Name().c_str());
        ASSERT_TRUE(display);
    }
    // Runs before the members are destroyed, so the connection closes while the server is still
    // there.
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    // Another program's window, as the display settings' preview area.
    Window MakeHost()
    {
        Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, kHostWidth, kHostHeight, 0, 0,
                                          0x000000);
        XMapWindow(display, host);
        // A full round trip: the launcher is another client and could otherwise ask for the window
        // before the server has made it.
        XSync(display, False);
        return host;
    }

    std::unique_ptr<ChildProgram> StartLauncher(unsigned long window) { return StartLauncher(std::to_string(window)); }
    // The window as written on the command line.
    std::unique_ptr<ChildProgram> StartLauncher(const std::string& window)
    {
        std::map<std::string, std::string> environment = HeadlessEnvironment(dir.Path());
        environment["SDL_VIDEODRIVER"] = "";
        // Points the launcher at the fixture's own server, not at a display the tests happen to be
        // started under.
        environment["DISPLAY"] = xvfb->Name();
        return std::make_unique<ChildProgram>(TestSupport::SaverProgram(),
                                              std::vector<std::string>{"/p", window}, environment,
                                              dir.File("launcher.txt"));
    }

    // Whether the host shows the preview picture stretched over it, pixel
    // for pixel (nearest pixel), at every fifth pixel of every fifth row.
    bool HostShowsThePicture(Window host)
    {
        XImage* image = XGetImage(display, host, 0, 0, kHostWidth, kHostHeight, AllPlanes, ZPixmap);
        if (!image)
            return false;
        const Platform::RgbPicture picture = Saver::PreviewPicture();
        bool same = true;
        // At most 40 rows of 60 samples are compared, and the first difference ends both loops.
        for (int y = 0; y < kHostHeight && same; y += 5) {
            for (int x = 0; x < kHostWidth && same; x += 5) {
                // Scales the host position down to a picture position in whole numbers, three
                // bytes a pixel: x = 150 of 300 gives column width / 2, and y = 100 of 200 gives
                // row height / 2. Each product has to come before its division, or the quotient
                // would be 0 all over the host.
                const unsigned char* expected =
                    picture.pixels + ((y * picture.height / kHostHeight) * picture.width + x * picture.width / kHostWidth) * 3;
                const unsigned long pixel = XGetPixel(image, x, y);
                // Takes red from the highest of the three low bytes, so 0x102030 compares as 0x10,
                // 0x20, 0x30. This holds for a screen with eight bits a colour in that order.
                same = ((pixel >> 16) & 0xff) == expected[0] && ((pixel >> 8) & 0xff) == expected[1] &&
                       (pixel & 0xff) == expected[2];
            }
        }
        // XGetImage's result belongs to the caller. Differences end the loops through the flag and
        // not by a return, so this is reached either way.
        XDestroyImage(image);
        return same;
    }

    // The launcher draws in its own time, so the host is looked at repeatedly until it matches or
    // the time is up.
    bool WaitForThePicture(Window host)
    {
        return TestSupport::WaitUntil([&] { return HostShowsThePicture(host); }, 20000);
    }

    TestSupport::TempDir dir;
    // Declared after dir and so destroyed before it, while the folder holding the server's output
    // still exists.
    std::unique_ptr<TestSupport::VirtualDisplay> xvfb;
    Display* display = nullptr;
};

TEST_F(PreviewTest, ThePictureCoversTheHostUntilTheHostGoes)
{
    const Window host = MakeHost();
    std::unique_ptr<ChildProgram> launcher = StartLauncher(host);
    EXPECT_TRUE(WaitForThePicture(host)) << TestSupport::ReadWholeFile(dir.File("launcher.txt"));
    EXPECT_FALSE(launcher->WaitForExit(200)) << "the preview lasts while the host is there";

    // Covered and uncovered again: drawn again.
    Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0xff00ff);
    // Placed at the corner with 640 by 480 pixels, it hides the whole host, which ends at 310,
    // 210.
    XMapWindow(display, cover);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    EXPECT_TRUE(WaitForThePicture(host));

    XDestroyWindow(display, host);
    // Without this the destroy request could wait in Xlib's buffer, as no later Xlib call would
    // send it before the wait below.
    XSync(display, False);
    EXPECT_EQ(launcher->WaitForExit(20000), 0);
}

// Written in hexadecimal, as xwininfo prints it, the same window draws.
TEST_F(PreviewTest, AHexWindowIdDrawsToo)
{
    const Window host = MakeHost();
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(host));
    std::unique_ptr<ChildProgram> launcher = StartLauncher(std::string(hex));
    EXPECT_TRUE(WaitForThePicture(host)) << hex << TestSupport::ReadWholeFile(dir.File("launcher.txt"));
    XDestroyWindow(display, host);
    XSync(display, False);
    EXPECT_EQ(launcher->WaitForExit(20000), 0);
}

// No such window: the preview fails at once, with its exit code and why.
TEST_F(PreviewTest, AWindowThatCannotBeTakenEndsThePreviewAtOnceAndSaysSo)
{
    // The server is running here, so the failure comes from the window and not from a missing
    // display.
    std::unique_ptr<ChildProgram> launcher = StartLauncher(123456789);
    EXPECT_EQ(launcher->WaitForExit(20000), Saver::kNoPreview);
    EXPECT_NE(TestSupport::ReadWholeFile(dir.File("launcher.txt")).find("no preview in window 123456789 "),
              std::string::npos)
        << TestSupport::ReadWholeFile(dir.File("launcher.txt"));
}

TEST_F(PreviewTest, ALostDisplayEndsThePreviewWithZero)
{
    const Window host = MakeHost();
    std::unique_ptr<ChildProgram> launcher = StartLauncher(host);
    ASSERT_TRUE(WaitForThePicture(host));
    // The host stays when this connection closes; then the server goes.
    XSetCloseDownMode(display, RetainPermanent);
    // Closed before the server is stopped: using a connection whose server has gone ends in Xlib's
    // I/O error handler, which by default exits the whole test program.
    XCloseDisplay(display);
    // Keeps TearDown from closing the connection a second time.
    display = nullptr;
    ::kill(xvfb->Server().Pid(), SIGTERM);
    EXPECT_EQ(launcher->WaitForExit(20000), 0) << TestSupport::ReadWholeFile(dir.File("launcher.txt"));
}

}  // namespace
