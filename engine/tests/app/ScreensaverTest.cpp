/*
 * Runs the screensaver functions against a temporary configuration folder and install folder, and
 * checks what they leave in system.ini and the registry. Finding the file comes first: its path is
 * made from the registry's InstallPath or, failing that, sought in the parent of the current
 * folder. Installing writes that path to system.ini and switches the desktop settings on. The
 * answer to whether it is installed depends on both places.
 */
#include "app/Application.h"
#include "core/Log.h"
#include "app/Screensaver.h"
#include "app/IniFile.h"
#include "platform/Registry.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

const char* const kSettingsKey = "Software\\Tolmane\\Quillar 3";
const char* const kDesktopKey = "Control Panel\\Desktop";

// A per-user configuration folder of its own, an install folder holding the
// screensaver file, and an application whose settings key names it.
class ScreensaverTest : public ::testing::Test {
protected:
    ScreensaverTest()
    {
        // Both system.ini and the registry file are kept below this folder, so the tests do not
        // touch the user's own settings. It must be set before the first access to either.
        environment.Set("XDG_CONFIG_HOME", dir.File("config"));
        std::filesystem::create_directories(installFolder);
        WriteWholeFile(screensaverFile, "saver");
        application.settingsRegistryKey = kSettingsKey;
        application.saveCachesAtExit = false;  // no files in the working folder
        Core::SetScreensaverName("Quillar 3 Screensaver");
        Core::htmlLog.Open(dir.File("log.htm"), true);
    }
    // A destructor's body runs ahead of its members' destructors, so this call is made while dir
    // still exists.
    ~ScreensaverTest() override { Core::htmlLog.Open("", false); }

    void SetInstallPath(const char* type, const std::string& path)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(Platform::Registry().SetValue(kSettingsKey, "InstallPath", {type, path}));
    }

    std::string Desktop(const char* name)
    {
        std::optional<Platform::RegistryValue> value = Platform::Registry().QueryValue(kDesktopKey, name);
        // The marker keeps a missing value apart from one that is present but empty.
        return value ? value->data : "<none>";
    }

    TestSupport::TempDir dir;
    TestSupport::ScopedEnvironment environment;
    // Uses dir, and screensaverFile uses this in turn, so the three have to stay declared in this
    // order.
    std::string installFolder = dir.File("games/Quillar 3/");
    std::string screensaverFile = installFolder + "Quillar 3 Screensaver.scr";
    Core::Application application{1, false, nullptr};
};

std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    // Moves on by one character after each match, so overlapping ones count too: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

TEST_F(ScreensaverTest, InstallThenIsInstalledThenUninstall)
{
    SetInstallPath("REG_SZ", installFolder);
    EXPECT_EQ(Core::GetScreensaverPath(), screensaverFile);
    EXPECT_FALSE(Core::IsScreensaverInstalled());

    ASSERT_TRUE(Core::InstallScreensaver());
    // Installing a second time must succeed and replace the entry; the checks below find it just
    // once.
    ASSERT_TRUE(Core::InstallScreensaver());
    EXPECT_TRUE(Core::IsScreensaverInstalled());
    std::string ini = ReadWholeFile(dir.File("config/Tolmane/system.ini"));
    EXPECT_EQ(ini, "[boot]\nSCRNSAVE.EXE=" + screensaverFile + "\n");
    EXPECT_EQ(Count(ini, "SCRNSAVE.EXE"), 1u);
    EXPECT_EQ(Desktop("ScreenSaveActive"), "1");
    // No time-out was set before, so installing supplies this one.
    EXPECT_EQ(Desktop("ScreenSaveTimeOut"), "60");

    ASSERT_TRUE(Core::UninstallScreensaver());
    EXPECT_FALSE(Core::IsScreensaverInstalled());
    EXPECT_EQ(Platform::IniFile().ReadString("boot", "SCRNSAVE.EXE", "<none>"), "");
    EXPECT_EQ(Desktop("ScreenSaveActive"), "0");

    // Only the two stand-in files, written whole: neither a temporary file nor
    // a lock file remains once the changes are done.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("config/Tolmane")))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"registry.xml", "system.ini"}));
}

TEST_F(ScreensaverTest, AnExistingTimeOutIsKept)
{
    SetInstallPath("REG_SZ", installFolder);
    ASSERT_TRUE(Platform::Registry().SetValue(kDesktopKey, "ScreenSaveTimeOut", {"REG_SZ", "600"}));
    ASSERT_TRUE(Core::InstallScreensaver());
    EXPECT_EQ(Desktop("ScreenSaveTimeOut"), "600");
}

TEST_F(ScreensaverTest, AnotherScreensaverOrASwitchedOffOneIsNotInstalled)
{
    SetInstallPath("REG_SZ", installFolder);
    ASSERT_TRUE(Core::InstallScreensaver());
    // The stored path begins with the right one and has one character more, so a comparison of
    // beginnings would wrongly accept it.
    ASSERT_TRUE(Platform::IniFile().WriteString("boot", "SCRNSAVE.EXE", screensaverFile + "x"));
    EXPECT_FALSE(Core::IsScreensaverInstalled());
    // Puts the right path back, so that the switched-off setting alone decides the next answer.
    ASSERT_TRUE(Core::InstallScreensaver());
    ASSERT_TRUE(Platform::Registry().SetValue(kDesktopKey, "ScreenSaveActive", {"REG_SZ", "0"}));
    EXPECT_FALSE(Core::IsScreensaverInstalled());
}

TEST_F(ScreensaverTest, RegistryAnswerIsLogged)
{
    SetInstallPath("REG_SZ", installFolder);
    Core::GetScreensaverPath();
    EXPECT_NE(ReadWholeFile(dir.File("log.htm"))
                  .find("<Font Size = 1 Color = Green Face = Verdana>GetRegistryScreensaverPath: answer == " +
                        screensaverFile + "</Font>"),
              std::string::npos);
}

TEST_F(ScreensaverTest, InstallPathOfAnotherTypeIsIgnoredForTheFolderAnswer)
{
    // The path itself is right, and only the type makes the registry answer unusable.
    SetInstallPath("REG_DWORD", installFolder);
    // The folder answer lies in the parent of the current folder.
    std::filesystem::create_directories(installFolder + "bin");
    // The parent of this folder is the install folder, which holds the screensaver file.
    TestSupport::ScopedCurrentFolder current(installFolder + "bin");
    EXPECT_EQ(Core::GetScreensaverPath(), screensaverFile);
    EXPECT_NE(ReadWholeFile(dir.File("log.htm")).find("GetScreensaverPath2: answer == " + screensaverFile),
              std::string::npos);
    EXPECT_TRUE(Core::InstallScreensaver());
    EXPECT_TRUE(Core::IsScreensaverInstalled());
}

TEST_F(ScreensaverTest, WithoutTheApplicationOnlyTheFolderAnswerIsTried)
{
    SetInstallPath("REG_SZ", installFolder);
    Core::Application* saved = Core::application;
    // The settings key is read from the application, so without one the valid InstallPath above
    // cannot be used. The pointer is put back below, before the fixture destroys the application;
    // the check between is an EXPECT, which does not leave the test early.
    Core::application = nullptr;
    TestSupport::ScopedCurrentFolder current(dir.Path());  // no screensaver file in its parent
    EXPECT_EQ(Core::GetScreensaverPath(), "");
    Core::application = saved;
}

TEST_F(ScreensaverTest, NoScreensaverFileMeansNothingIsInstalled)
{
    // Neither way leads to a file: this folder was never created, and the parent of the current
    // folder holds no screensaver.
    SetInstallPath("REG_SZ", dir.File("elsewhere/"));
    TestSupport::ScopedCurrentFolder current(dir.Path());
    EXPECT_EQ(Core::GetScreensaverPath(), "");
    EXPECT_FALSE(Core::InstallScreensaver());
    EXPECT_FALSE(Core::IsScreensaverInstalled());
    // The refused installation must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("config/Tolmane/system.ini")));
}

}  // namespace
