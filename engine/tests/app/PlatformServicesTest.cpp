/*
 * Checks CheckDirectXVersion against a real window, once with an OpenGL 3.3 core context and once
 * under a video driver that cannot provide one. The failing case must also leave its explanation
 * in the log.
 */
#include "app/PlatformServices.h"
#include "app/Window.h"
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

TEST(CheckDirectXVersion, PassesOnTheMainWindowsOwnOpenGl33CoreContext)
{
    Core::Window window(Core::Window::Windowed, "check", "CheckClass");
    ASSERT_TRUE(window.IsValid());
    EXPECT_EQ(window.GetGraphicsError(), "");
    EXPECT_TRUE(Core::CheckDirectXVersion(window));
}

TEST(CheckDirectXVersion, FailsWithTheMessageWhenThereIsNoOpenGl)
{
    LogCapture log;
    TestSupport::ScopedEnvironment environment;
    // Has to be set before the window is created, because SDL chooses its video driver when video
    // is initialised.
    environment.Set("SDL_VIDEODRIVER", "dummy");  // a video driver without OpenGL
    Core::Window window(Core::Window::Windowed, "check", "CheckClass");
    EXPECT_FALSE(Core::CheckDirectXVersion(window));
    std::string text = log.Text();
    EXPECT_NE(text.find("DirectX Version:"), std::string::npos);
    EXPECT_NE(text.find("Required DirectX 9.0 or latest"), std::string::npos);
    EXPECT_NE(text.find("No OpenGL 3.3 core context: "), std::string::npos);
}
