// End-to-end check of the tutorial panel on the match-3 screen: the game's
// application runs on a copy of data/ in a test process of its own; a lock
// hint comes up over the board with the sample panel, text and arrow.
#include "app/UserDataFolder.h"
#include "core/Log.h"
#include "core/script/LuaRuntime.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/PictureWriters.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

RifGameFieldWidget* Field()
{
    Layer* layer = Core::guiManager.getLayer("RifGameFieldLayer");
    return layer ? dynamic_cast<RifGameFieldWidget*>(layer->getWidget("RifGameFieldWidget")) : nullptr;
}

// Writes a read-back picture (rows from the bottom) where QUILLAR_PICTURES
// names a folder, to look at.
void Keep(const std::vector<std::uint32_t>& picture, const std::string& name)
{
    const char* folder = std::getenv("QUILLAR_PICTURES");
    if (!folder)
        return;
    std::vector<std::uint8_t> rows;
    for (int y = 767; y >= 0; --y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            rows.insert(rows.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        }
    PictureWriters::WritePng(std::string(folder) + "/" + name, 1024, 768, PNG_COLOR_TYPE_RGB, 8, rows);
}

TEST(TutorialScreen, ALockHintShowsItsPanelWithAnArrowOverTheBoard)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);

        DrivenGameApplication app;
        IPoint textPosition, target;
        std::string textId;
        int frames = 0;
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                             [&] {
                                 UserDataFolder = copy.File("home") + "/";
                                 std::filesystem::create_directories(UserDataFolder);
                                 InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                 gameInfo.Load();
                                 Core::LuaDoString("MainMenuHandler(Message(\"Play\", \"press\"))");
                             }});
        app.steps.push_back({[] { return Field() && Field()->fieldWidth > 0; }, [&] {
                                 // The board is shown and still; a chip is locked.
                                 RifGameFieldWidget* field = Field();
                                 field->fieldShown = true;
                                 field->idleTime = 1.0f;
                                 field->hintCooldown = 0.0f;
                                 field->cells[2][3].locks = 1;
                                 field->AcceptMessage(Message("lock_hint"));
                                 textId = field->tutorial.textId;
                                 textPosition = field->tutorial.textPosition;
                                 target = field->tutorial.target;
                             }});
        // The panel has come in (0.4 s), then one picture.
        app.steps.push_back({[&] { return ++frames > 60; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(textId, "Match3TutorialLock");
        ASSERT_EQ(app.captured.size(), 1u);
        Keep(app.captured[0], "tutorial-screen.png");
        auto pixel = [&](int x, int y) { return app.captured[0][std::size_t(y) * 1024 + std::size_t(x)] & 0xFFFFFF; };
        // The frame's gold border left of the text; the arrow's yellow shaft
        // right of the lock's cell edge.
        const std::uint32_t border = pixel(textPosition.x + 6, textPosition.y + 40);
        EXPECT_GT(int(border >> 16 & 0xFF), 180) << std::hex << border;
        EXPECT_LT(int(border & 0xFF), 140) << std::hex << border;
        const std::uint32_t shaft = pixel(target.x + 37, target.y);
        EXPECT_GT(int(shaft >> 16 & 0xFF), 200) << std::hex << shaft;
        EXPECT_LT(int(shaft & 0xFF), 120) << std::hex << shaft;

        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        std::string faults;
        for (std::size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1))
            faults += log.substr(at, 200) + "\n";
        EXPECT_TRUE(faults.empty()) << faults;
    });
}

}  // namespace
