#include "core/Log.h"
#include "app/PlatformServices.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(CheckDirectXVersion, PassesWhereAnOpenGl33CoreContextCanBeMade)
{
    EXPECT_TRUE(Core::CheckDirectXVersion());
}

TEST(CheckDirectXVersion, FailsWithTheMessageWhenThereIsNoOpenGl)
{
    TestSupport::TempDir dir;
    Core::htmlLog.Open(dir.File("log.htm"), true);
    TestSupport::ScopedEnvironment environment;
    environment.Set("SDL_VIDEODRIVER", "dummy");  // a video driver without OpenGL
    EXPECT_FALSE(Core::CheckDirectXVersion());
    std::string log = TestSupport::ReadWholeFile(dir.File("log.htm"));
    EXPECT_NE(log.find("DirectX Version:"), std::string::npos);
    EXPECT_NE(log.find("Required DirectX 9.0 or latest"), std::string::npos);
    Core::htmlLog.Open("", false);
}
