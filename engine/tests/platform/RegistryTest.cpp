/*
 * Checks that registry values survive in an XML file and that a change replaces that file as a
 * whole. Fixture tests start with a temporary folder and a Registry whose file does not exist yet.
 * Values are written through one Registry and read back through it or through another on the same
 * path, so they travel by way of the file or, when the file cannot be used, by way of memory kept
 * for the run. Files that are damaged or unreadable have to keep their bytes. The last test checks
 * the atomic file write on its own.
 */
#include "platform/AtomicFile.h"
#include "platform/ErrorLog.h"
#include "platform/Registry.h"
#include "support/TempDir.h"
#include "support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using Platform::Registry;
using Platform::RegistryValue;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The order of these members matters: file is built from dir and registry from file, and
    // members are initialised in the order they are declared.
    TestSupport::TempDir dir;
    std::string file = dir.Path() + "/config/Tolmane/registry.xml";
    Registry registry{file};
};

// Counts the direct entries of a folder, subfolders as one each and their contents not at all. The
// folder has to exist, as the iterator throws otherwise.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

// Collects the platform layer's error lines while it lives; errors go to
// stderr again afterwards.
class ErrorCapture {
public:
    // The hook holds a pointer to this object, so the destructor has to take it out before text
    // goes away.
    ErrorCapture()
    {
        Platform::SetErrorLogHook([this](const std::string& line) { text += line + "\n"; });
    }
    ~ErrorCapture() { Platform::SetErrorLogHook(nullptr); }

    std::string text;
};

// A rename puts another inode under the same name, while rewriting in place keeps the old one. A
// file that is not there gives 0, as info starts zeroed.
ino_t InodeOf(const std::string& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_ino;
}

TEST_F(RegistryTest, MissingFileHasNoValues)
{
    EXPECT_FALSE(registry.QueryValue("Software\\Tolmane\\Quillar 3", "InstallPath"));
    // Asking must not create the file; a change does that.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    ASSERT_TRUE(registry.SetValue("Software\\Tolmane\\Quillar 3", "InstallPath", {"REG_SZ", "/opt/Qüillar 3/"}));
    ASSERT_TRUE(registry.SetValue("Software\\Tolmane\\Quillar 3", "Count", {"REG_DWORD", "7"}));
    ASSERT_TRUE(registry.SetValue("Control Panel\\Desktop", "ScreenSaveActive", {"REG_SZ", "1"}));

    Registry again(file);  // every call reads the file afresh
    std::optional<RegistryValue> path = again.QueryValue("Software\\Tolmane\\Quillar 3", "InstallPath");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, "REG_SZ");
    EXPECT_EQ(path->data, "/opt/Qüillar 3/");
    std::optional<RegistryValue> count = again.QueryValue("Software\\Tolmane\\Quillar 3", "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, "REG_DWORD");
    // InstallPath is stored, but under another key: a value is found by key and name together.
    EXPECT_FALSE(again.QueryValue("Control Panel\\Desktop", "InstallPath"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndSettingReplaces)
{
    ASSERT_TRUE(registry.SetValue("Control Panel\\Desktop", "ScreenSaveTimeOut", {"REG_SZ", "60"}));
    ASSERT_TRUE(registry.SetValue("control panel\\DESKTOP", "screensavetimeout", {"REG_SZ", "300"}));
    std::optional<RegistryValue> value = registry.QueryValue("Control Panel\\Desktop", "ScreenSaveTimeOut");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, "300");
    std::string text = ReadWholeFile(file);
    // The first and last match are at the same place when the text occurs once, so a second Key or
    // Value element differing only in case would show here.
    EXPECT_EQ(text.find("<Key"), text.rfind("<Key"));
    EXPECT_EQ(text.find("<Value"), text.rfind("<Value"));
}

TEST_F(RegistryTest, CreateKeyMakesAPrivateFolderAndFile)
{
    ASSERT_TRUE(registry.CreateKey("Control Panel\\Desktop"));
    // Creating a key that exists succeeds and adds no second element.
    ASSERT_TRUE(registry.CreateKey("Control Panel\\Desktop"));
    std::string text = ReadWholeFile(file);
    EXPECT_NE(text.find("Control Panel\\Desktop"), std::string::npos);
    EXPECT_EQ(text.find("<Key"), text.rfind("<Key"));

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir.Path() + "/config/Tolmane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, ChangesReplaceTheFileWholeAndLeaveNoTemporaryFile)
{
    ASSERT_TRUE(registry.SetValue("K", "a", {"REG_SZ", "1"}));
    ino_t before = InodeOf(file);
    // The new file is written while the old one still exists, so the two cannot have the same
    // inode number.
    ASSERT_TRUE(registry.SetValue("K", "b", {"REG_SZ", "2"}));
    EXPECT_NE(InodeOf(file), before);  // renamed over, not rewritten in place
    EXPECT_EQ(FilesIn(dir.Path() + "/config/Tolmane"), 1u) << "the file alone: its lock goes with the change";
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
}

// A damaged file is logged once; changes made while it is so live on for
// the run in memory and never reach the file.
TEST_F(RegistryTest, DamagedFileIsReadAsEmptyNeverOverwrittenAndChangesLastTheRun)
{
    // Three thousand nested elements, none of them closed: very deep as well as ill-formed.
    std::string deep = "<Registry>";
    for (int i = 0; i < 3000; ++i)
        deep += "<a>";
    int index = 0;
    const std::vector<std::string> damages = {"<Registry><Key path=\"K\">", "<Other/>", "not xml at all", deep};
    for (const std::string& damaged : damages) {
        // Each damage gets a name of its own. Kept changes are found again by path, so with a
        // shared name the value set in one round would answer the first query of the next.
        const std::string name = dir.File("broken" + std::to_string(index++) + ".xml");
        WriteWholeFile(name, damaged);
        ErrorCapture errors;
        Registry broken(name);
        EXPECT_FALSE(broken.QueryValue("K", "a")) << damaged;
        // False says that the value did not reach the file; it is kept in memory all the same.
        EXPECT_FALSE(broken.SetValue("K", "a", {"REG_SZ", "1"})) << damaged << ": not stored";
        EXPECT_FALSE(broken.CreateKey("K")) << damaged;
        // Another Registry on the same path finds the value, so the kept changes belong to the
        // path and not to the object. The other letter case matches here too.
        const std::optional<RegistryValue> kept = Registry(name).QueryValue("k", "A");
        ASSERT_TRUE(kept) << damaged;
        EXPECT_EQ(kept->data, "1");
        EXPECT_FALSE(broken.QueryValue("K", "b"));
        EXPECT_EQ(ReadWholeFile(name), damaged);
        const std::string& text = errors.text;
        const std::size_t first = text.find("changes are kept for this run only");
        EXPECT_NE(first, std::string::npos) << text;
        // Searching from one past the first match finds a second message, if three failed or empty
        // calls had logged more than one.
        EXPECT_EQ(text.find("changes are kept for this run only", first + 1), std::string::npos) << "logged once";
    }
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const std::string stored = "<Registry><Key path=\"K\"><Value name=\"a\" type=\"REG_SZ\" data=\"1\"/></Key></Registry>";
    WriteWholeFile(dir.File("locked.xml"), stored);
    ErrorCapture errors;
    TestSupport::UnreadableFile unreadable(dir.File("locked.xml"));
    Registry locked(dir.File("locked.xml"));
    // The value is in the file, yet a file that cannot be read answers as if it had none.
    EXPECT_FALSE(locked.QueryValue("K", "a"));
    EXPECT_FALSE(locked.SetValue("K", "b", {"REG_SZ", "2"})) << "not stored";
    EXPECT_FALSE(locked.CreateKey("Other"));
    EXPECT_TRUE(locked.QueryValue("K", "b")) << "kept for the run";
    // Asked of the helper, since the file is still unreadable at this point.
    EXPECT_EQ(unreadable.Contents(), stored);
    EXPECT_NE(errors.text.find("locked.xml cannot be read"), std::string::npos) << errors.text;
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue)
{
    constexpr int kWriters = 2, kValues = 100;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([this, w] {
            // Each thread has its own Registry on the one path. If two of them read the same old
            // contents, the later replacement would drop the other's new value, so reading and
            // replacing have to be one locked step.
            Registry own(file);
            for (int i = 0; i < kValues; ++i)
                own.SetValue("K", "w" + std::to_string(w) + "_" + std::to_string(i), {"REG_SZ", std::to_string(i)});
        });
    for (std::thread& writer : writers)
        writer.join();
    int kept = 0;
    // has_value() adds 0 or 1, so the sum reaches 2 * 100 = 200 when no value is lost.
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i)
            kept += registry.QueryValue("K", "w" + std::to_string(w) + "_" + std::to_string(i)).has_value();
    EXPECT_EQ(kept, kWriters * kValues);
}

TEST_F(RegistryTest, EmptyFileIsAnEmptyRegistry)
{
    // A lone newline has no root element, but counts as empty and not as damaged: the change below
    // is stored and returns true.
    WriteWholeFile(dir.File("empty.xml"), "\n");
    Registry empty(dir.File("empty.xml"));
    EXPECT_FALSE(empty.QueryValue("K", "a"));
    EXPECT_TRUE(empty.SetValue("K", "a", {"REG_SZ", "1"}));
    EXPECT_TRUE(empty.QueryValue("K", "a"));
}

TEST(WriteFileAtomically, FailureLeavesTheOldFile)
{
    TestSupport::TempDir dir;
    std::string file = dir.File("data.txt");
    ASSERT_TRUE(Platform::WriteFileAtomically(file, "old"));
    EXPECT_EQ(ReadWholeFile(file), "old");
    // A folder in place of the file: the rename fails and nothing is left behind.
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_FALSE(Platform::WriteFileAtomically(dir.File("folder"), "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    // data.txt and folder; a temporary file left by the failed write would be a third entry. The
    // count comes before the next write adds another folder.
    EXPECT_EQ(FilesIn(dir.Path()), 2u);
    // Parent folders that are missing are made on the way.
    EXPECT_TRUE(Platform::WriteFileAtomically(dir.File("new/sub/file.txt"), "made"));
    EXPECT_EQ(ReadWholeFile(dir.File("new/sub/file.txt")), "made");
}

}  // namespace
