/*
 * Checks how FindInstallFolder picks between the install path in the registry and the folder part
 * of the program's path. Each test first puts the registry file into some state, through
 * SetInstallPath or by writing the file's raw text, and then calls the function with a program
 * path from a different folder, so that the result shows which source was used. Two tests also
 * look at the file afterwards, since the call may add the key to it.
 */
#include "InstallFolder.h"

#include "platform/ErrorLog.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Saver::FindInstallFolder;
using Saver::kGameKey;
using Saver::kInstallPathValue;

namespace {

class InstallFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetErrorLogHook([](const std::string&) {});
    }
    // The last test installs a hook that refers to a string local to its body, so no hook may stay
    // set once a test is over.
    void TearDown() override { Platform::SetErrorLogHook(nullptr); }

    void SetInstallPath(const std::string& data, const std::string& type = "REG_SZ")
    {
        ASSERT_TRUE(registry.SetValue(kGameKey, kInstallPathValue, {type, data}));
    }

    TestSupport::TempDir dir;
    // Declared after dir because its initialiser asks dir for the file's path.
    Platform::Registry registry{dir.File("registry.xml")};
};

TEST_F(InstallFolderTest, TheValueLosesOneTrailingSlashWhateverItsType)
{
    const struct {
        std::string data, type, folder;
    } cases[] = {
        {"/games/Q/", "REG_SZ", "/games/Q"},
        {"/games/Q//", "REG_SZ", "/games/Q/"},
        {"/games/Q", "REG_EXPAND_SZ", "/games/Q"},
        {"/games/Q/", "REG_BINARY", "/games/Q"},
        {"/", "REG_SZ", ""},
        {"", "REG_SZ", ""},  // read, but empty: no fallback to the program's folder
    };
    for (const auto& c : cases) {
        SetInstallPath(c.data, c.type);
        EXPECT_EQ(FindInstallFolder(registry, "/opt/saver/Quillar 3 Screensaver.scr"), c.folder) << c.data;
    }
}

TEST_F(InstallFolderTest, WithoutTheValueTheProgramsOwnFolderCountsAndTheKeyIsMade)
{
    const struct {
        const char* programPath;
        std::string folder;
    } cases[] = {
        {"/tmp/X/saver.scr", "/tmp/X"},
        {"relative/dir/saver.scr", "relative/dir"},
        {"saver.scr", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        // The call before has made the key, so the file is emptied to let each case start without
        // it. The check after the loop therefore sees what the last case, the null path, wrote.
        TestSupport::WriteWholeFile(dir.File("registry.xml"), "");
        EXPECT_EQ(FindInstallFolder(registry, c.programPath), c.folder) << (c.programPath ? c.programPath : "null");
    }
    EXPECT_NE(TestSupport::ReadWholeFile(dir.File("registry.xml")).find("Software\\Tolmane\\Quillar 3"),
              std::string::npos);
}

TEST_F(InstallFolderTest, AValueTooLongForAPathCountsAsMissing)
{
    // The limit counts the terminating null: with a PATH_MAX of 4096, a value of 4095 characters
    // is still taken and one of 4096 falls back to the program's folder.
    const std::string longest(PATH_MAX - 1, 'a');
    SetInstallPath("/" + longest.substr(1));
    EXPECT_EQ(FindInstallFolder(registry, "/tmp/X/saver.scr"), "/" + longest.substr(1));
    SetInstallPath(std::string(PATH_MAX, 'a'));
    EXPECT_EQ(FindInstallFolder(registry, "/tmp/X/saver.scr"), "/tmp/X");
}

TEST_F(InstallFolderTest, ARegistryThatCannotBeReadIsLeftAloneAndTheProgramsFolderCounts)
{
    std::string logged;
    Platform::SetErrorLogHook([&](const std::string& text) { logged += text + "\n"; });
    for (const char* damaged : {"<Registry><Key", "<Other/>", "\x01binary"}) {
        TestSupport::WriteWholeFile(dir.File("registry.xml"), damaged);
        EXPECT_EQ(FindInstallFolder(registry, "/tmp/X/saver.scr"), "/tmp/X") << damaged;
        // Falling back normally makes the key, but here that would overwrite whatever is left of
        // the user's settings.
        EXPECT_EQ(TestSupport::ReadWholeFile(dir.File("registry.xml")), damaged);
    }
    EXPECT_NE(logged.find(dir.File("registry.xml")), std::string::npos) << "what could not be read is said";
}

}  // namespace
