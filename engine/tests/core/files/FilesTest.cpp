/*
 * Runs the disk file helpers on a real temporary folder and checks their results, the files left
 * behind and the text of the HTML log. Many paths are given with backslashes or in the wrong
 * letter case, since the helpers have to find the real entry on a file system that tells case
 * apart. The fixture builds a small tree for each test. The current folder and the locale are
 * shared by the whole process, so the fixture saves them and puts them back. Some tests rely on
 * Linux features such as FIFOs, /proc and permission bits.
 */
#include "core/files/BinaryWriter.h"
#include "core/files/Files.h"
#include "core/files/InputStream.h"
#include "core/files/RegularFile.h"
#include "core/files/ZipArchive.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using TestSupport::ReadWholeFile;
using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

namespace {

using Names = std::vector<std::string>;

// A temporary folder holding Data/Textures/Fish.png; the HTML log goes to
// log.htm there.
class FilesTest : public ::testing::Test {
protected:
    // Opens the log inside this test's own folder, so the counts of log lines do not include those
    // of other tests.
    void SetUp() override
    {
        std::filesystem::create_directories(dir.File("Data/Textures"));
        WriteWholeFile(dir.File("Data/Textures/Fish.png"), "fish");
        Core::htmlLog.Open(dir.File("log.htm"), true);
    }

    // Runs before the fixture's fields are destroyed, so the process has left the temporary folder
    // by the time dir goes away.
    void TearDown() override
    {
        Core::locale = savedLocale;
        Core::SetCurrentFolder(startFolder);
    }

    // Reads the file again on each call, so a test sees the lines logged up to that moment.
    std::string Log() { return ReadWholeFile(dir.File("log.htm")); }

    // Moves on by one character after each match, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    static std::size_t Count(const std::string& text, const std::string& piece)
    {
        std::size_t count = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++count;
        return count;
    }

    TempDir dir;
    // This and startFolder are taken while the fixture is built, before SetUp or a test body can
    // change the shared state.
    Core::Locale savedLocale = Core::locale;
    std::string startFolder = Core::GetCurrentDirectoryPath();
};

TEST_F(FilesTest, ResolveDiskPathNormalisesSeparatorsAndFixesLetterCaseLoggingOnce)
{
    const std::string asked = dir.Path() + "\\data\\TEXTURES\\fish.PNG";
    EXPECT_EQ(Core::ResolveDiskPath(asked), dir.File("Data/Textures/Fish.png"));
    EXPECT_EQ(Core::ResolveDiskPath(asked), dir.File("Data/Textures/Fish.png"));
    // The second call returns the same corrected path without adding a second line. The log quotes
    // the path as it was asked for, backslashes included.
    EXPECT_EQ(Count(Log(), "found as"), 1u) << Log();
    EXPECT_NE(Log().find(asked), std::string::npos);
}

TEST_F(FilesTest, ResolveDiskPathLeavesExactAndMissingNamesNormalisedOnly)
{
    // The literal holds two backslashes in a row, which become a single slash. Nothing here needs
    // a case fix, so no "found as" line is logged.
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/Data\\\\Textures"), dir.File("Data/Textures"));
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/Missing\\x.png"), dir.File("Missing/x.png"));
    EXPECT_EQ(Core::ResolveDiskPath(""), "");
    EXPECT_EQ(Count(Log(), "found as"), 0u);
}

TEST_F(FilesTest, ResolveDiskPathFindsTheExistingFoldersOfAPathWhoseEndIsMissing)
{
    // Each part is corrected as far as the folders exist: "data" becomes "Data", and the parts
    // from the first missing one on keep the spelling they were asked with.
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "\\data\\Missing\\x.png"), dir.File("Data/Missing/x.png"));
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/DATA/textures/new/deeper"), dir.File("Data/Textures/new/deeper"));
}

TEST_F(FilesTest, FilesAndFoldersAreMadeInsideExistingFoldersOfAnyCase)
{
    std::filesystem::create_directories(dir.File("Save/Profiles"));
    // The names below are relative, so the current folder has to be the temporary one before they
    // are used.
    ASSERT_TRUE(Core::SetCurrentFolder(dir.Path()));
    Core::BinaryWriter writer;
    writer.WriteInt(7);
    EXPECT_TRUE(writer.SaveToFile("save/profiles/new.bin"));
    EXPECT_TRUE(Core::CreateFolderForAllUsers("save/profiles/sub"));
    EXPECT_TRUE(Core::CreateDirectories("save\\profiles\\sub2\\deeper"));
    // The length 4 keeps the three zero bytes in the expected string; 7 is stored low byte first.
    EXPECT_EQ(ReadWholeFile(dir.File("Save/Profiles/new.bin")), std::string("\x07\0\0\0", 4));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Save/Profiles/sub")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Save/Profiles/sub2/deeper")));
    // std::filesystem::exists makes no case fixes of its own, so it would show a separate
    // lower-case tree.
    EXPECT_FALSE(std::filesystem::exists(dir.File("save"))) << "no second tree in another letter case";
}

// A folder left unchanged for a while is listed once for its letter-case
// fixes; an entry added, renamed or removed later is seen all the same.
TEST_F(FilesTest, LetterCaseFixesFollowEntriesAddedAndRenamedInAFolderListedBefore)
{
    const std::string pictures = dir.File("Data/Pictures");
    std::filesystem::create_directories(pictures);
    WriteWholeFile(pictures + "/Old.png", "old");
    // Older than the file clock's grain: the folder's listing is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/data/pictures/OLD.png"), pictures + "/Old.png");
    // Nothing matches yet, so the name comes back as asked. This miss must not be remembered,
    // because the same lookup has to find New.png once it exists.
    EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/data/pictures/new.png"), pictures + "/new.png");

    WriteWholeFile(pictures + "/New.png", "new");
    std::filesystem::rename(pictures + "/Old.png", pictures + "/Older.png");
    // Just changed, and again once the change has settled.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/data/pictures/new.png"), pictures + "/New.png") << pass;
        EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/data/pictures/OLDER.png"), pictures + "/Older.png") << pass;
        // Old.png is gone after the rename, so a stale listing would show here as "Old.png" in
        // place of the spelling asked for.
        EXPECT_EQ(Core::ResolveDiskPath(dir.Path() + "/data/pictures/OLD.png"), pictures + "/OLD.png") << pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
}

TEST_F(FilesTest, FileExistsOnDiskSeesFilesAndFoldersInAnyCase)
{
    EXPECT_TRUE(Core::FileExistsOnDisk(dir.Path() + "\\DATA\\textures\\FISH.png"));
    EXPECT_TRUE(Core::FileExistsOnDisk(dir.File("Data")));
    // Fish.png lies one level deeper, in Textures, and the lookup does not search subfolders.
    EXPECT_FALSE(Core::FileExistsOnDisk(dir.File("Data/Fish.png")));
    EXPECT_TRUE(Core::FileExists(dir.File("data/textures/fish.png")));
}

TEST_F(FilesTest, ResolveLocalizedPathPrefersTheLanguageFolder)
{
    std::filesystem::create_directories(dir.File("ru"));
    WriteWholeFile(dir.File("ru/Texts.xml"), "ru");
    WriteWholeFile(dir.File("Texts.xml"), "en");
    WriteWholeFile(dir.File("Other.xml"), "en");
    ASSERT_TRUE(Core::SetCurrentFolder(dir.Path()));
    // The folder name is relative and ends with its slash. It leads to the test's files only
    // because the current folder was changed above.
    Core::locale.ChooseLanguageFolder("ru/");
    EXPECT_EQ(Core::ResolveLocalizedPath("texts.xml"), "ru/Texts.xml");
    // There is no ru/Other.xml, so the plain path is the fallback.
    EXPECT_EQ(Core::ResolveLocalizedPath("Other.xml"), "Other.xml");
    int size = 0;
    // Reading goes through the language folder too, so the text is "ru" and not "en". The last
    // argument asks for one zero byte after the text, which makes it a C string; the size of 2
    // leaves that byte out.
    auto text = Core::ReadFileToMemory("Texts.xml", &size, 1);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text.get(), "ru");
    EXPECT_EQ(size, 2);
}

TEST_F(FilesTest, ReadFileToMemoryAppendsZeroBytesAndRefusesEmptyMissingAndFolders)
{
    WriteWholeFile(dir.File("empty.txt"), "");
    int size = -1;
    auto text = Core::ReadFileToMemory(dir.Path() + "\\data\\textures\\fish.png", &size, 3);
    ASSERT_TRUE(text);
    EXPECT_EQ(size, 4);
    // Compares the 4 bytes of the file and the 3 zeros appended to them, though the reported size
    // is 4.
    EXPECT_EQ(std::memcmp(text.get(), "fish\0\0\0", 7), 0);
    for (const std::string name : {"empty.txt", "missing.txt", "Data"}) {
        // Starts from a value no read can report, so the 0 below proves that a failed read sets
        // the size.
        size = -1;
        EXPECT_FALSE(Core::ReadFileToMemory(dir.File(name), &size, 1)) << name;
        EXPECT_EQ(size, 0) << name;
    }
}

// A FIFO or a folder in a file's place is never opened for reading (opening
// a FIFO waits for a writer for ever): every way of reading a file says no at
// once, and the log names the file as unreadable.
TEST_F(FilesTest, EveryReaderRefusesWhatIsNotARegularFileAtOnceAndLogsIt)
{
    ASSERT_EQ(::mkfifo(dir.File("pipe.xml").c_str(), 0600), 0);
    std::string bytes;
    // An ordinary file first, to show that the refusals below come from the kind of entry and not
    // from the reader.
    ASSERT_EQ(Core::ReadRegularFile(dir.File("Data/Textures/Fish.png"), bytes), Core::RegularFileRead::Read);
    EXPECT_EQ(bytes, "fish");
    for (const std::string name : {"pipe.xml", "Data"}) {
        const std::string path = dir.File(name);
        // The time limit turns a reader that waits on the FIFO into a test failure, where it would
        // otherwise hang the whole run.
        TestSupport::ExpectReturnsWithin(10, [&] {
            EXPECT_EQ(Core::ReadRegularFile(path, bytes), Core::RegularFileRead::CannotOpen);
            EXPECT_FALSE(Core::ReadFileToMemory(path));
            Core::InputStream stream;
            EXPECT_FALSE(stream.Open(path));
            Xml::TiXmlDocument document;
            EXPECT_EQ(Core::ReadXmlDocument(document, path), Core::XmlFileRead::Missing);
            EXPECT_THROW(ZipArchive archive(path), std::runtime_error);
            lua_State* L = luaL_newstate();
            EXPECT_EQ(Core::LoadScriptChunk(L, path), LUA_ERRFILE);
            lua_close(L);
            // One line for each of the six readers tried above, so adding a reader here changes
            // the number. The path is part of the text counted, which keeps the FIFO's lines apart
            // from the folder's.
            EXPECT_EQ(Count(Log(), path + "\" is not a regular file and cannot be read"), 6u);
        });
    }
}

// A regular file that opens but whose read fails with an I/O error (a link to
// the process's own memory, read from address 0): the readers answer
// failure, name the file in the log and throw nothing.
TEST_F(FilesTest, AReadThatFailsIsAFailureWithALogLineNeverAnException)
{
    const std::string path = dir.File("GameInfo.xml");
    // The link's target passes as a regular file and opens, but nothing is mapped at address 0, so
    // the failure comes only with the read.
    std::filesystem::create_symlink("/proc/self/mem", path);
    std::string bytes = "old";
    EXPECT_NO_THROW(EXPECT_EQ(Core::ReadRegularFile(path, bytes), Core::RegularFileRead::CannotRead));
    // The text held before the call is cleared on failure, so a caller cannot take old content for
    // the file's.
    EXPECT_EQ(bytes, "");
    EXPECT_NO_THROW(EXPECT_FALSE(Core::ReadFileToMemory(path)));
    // At least one line, because two readers have met the failure by now and the test does not fix
    // how many lines they log together.
    EXPECT_GE(Count(Log(), "\"" + path + "\" cannot be read"), 1u) << Log();
}

TEST_F(FilesTest, CreateDirectoriesMakesEveryFolderAlongThePathWithoutWideningAccess)
{
    // With no mask the folders show the very mode the function asked for. Under the common mask
    // 022 a request for 0777 would also end up as 0755 and go unnoticed. The old mask is put back
    // before any check can leave the test.
    mode_t old = ::umask(0);
    bool created = Core::CreateDirectories(dir.Path() + "/save\\profiles/one");
    ::umask(old);
    EXPECT_TRUE(created);
    for (const char* folder : {"save", "save/profiles", "save/profiles/one"}) {
        struct stat info;
        ASSERT_EQ(::stat(dir.File(folder).c_str(), &info), 0) << folder;
        // 07777 drops the file type bits and keeps the permissions together with the set-id and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0755u) << folder;
    }
    // Both calls answer false for a folder that already exists, so false does not mean that the
    // folder is absent.
    EXPECT_FALSE(Core::CreateFolderForAllUsers(dir.File("save")));
    EXPECT_FALSE(Core::CreateDirectories(dir.Path() + "/save\\profiles"));
}

TEST_F(FilesTest, CopyFileNoOverwriteNeverReplacesTheTarget)
{
    WriteWholeFile(dir.File("new.txt"), "new");
    EXPECT_TRUE(Core::CopyFileNoOverwrite(dir.File("new.txt"), dir.File("copy.txt")));
    EXPECT_EQ(ReadWholeFile(dir.File("copy.txt")), "new");
    WriteWholeFile(dir.File("other.txt"), "other");
    // A refused copy returns false and leaves the first copy's text in place.
    EXPECT_FALSE(Core::CopyFileNoOverwrite(dir.File("other.txt"), dir.File("copy.txt")));
    EXPECT_EQ(ReadWholeFile(dir.File("copy.txt")), "new");
    EXPECT_FALSE(Core::CopyFileNoOverwrite(dir.File("missing.txt"), dir.File("x.txt")));
}

TEST_F(FilesTest, RemoveFileAndRemoveFolder)
{
    EXPECT_TRUE(Core::RemoveFile(dir.Path() + "\\data\\textures\\fish.png"));
    EXPECT_FALSE(Core::RemoveFile(dir.File("Data/Textures/Fish.png")));
    // A folder is not removed by RemoveFile, and the file's second removal above fails because it
    // is already gone.
    EXPECT_FALSE(Core::RemoveFile(dir.File("Data")));
    WriteWholeFile(dir.File("Data/Textures/Other.png"), "x");
    // Data still holds Textures with a file in it, so this shows that RemoveFolder takes nested
    // content along.
    Core::RemoveFolder(dir.Path() + "\\Data");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Data")));
    EXPECT_NO_THROW(Core::RemoveFolder(dir.File("Data")));
}

TEST_F(FilesTest, RemoveFolderTreeRemovesEverythingAndIgnoresFailures)
{
    WriteWholeFile(dir.File("Data/Textures/Other.png"), "x");
    Core::RemoveFolderTree(dir.Path() + "\\Data");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Data")));
    EXPECT_NO_THROW(Core::RemoveFolderTree(dir.File("Data")));

    // A folder that cannot be emptied (no write permission on it) is left
    // as it is, without an error reaching the caller.
    std::filesystem::create_directories(dir.File("Locked/Inner"));
    // Mode 0500 on Inner, set next, allows listing and entering it but not removing its entries,
    // so this file blocks the removal of the whole tree.
    WriteWholeFile(dir.File("Locked/Inner/file"), "x");
    ::chmod(dir.File("Locked/Inner").c_str(), 0500);
    EXPECT_NO_THROW(Core::RemoveFolderTree(dir.File("Locked")));
    ::chmod(dir.File("Locked/Inner").c_str(), 0700);
    // Root is not bound by the permission bits and may have removed the file, so only other users
    // can expect it to remain. The mode is back at 0700 by now, which lets the owner clean up the
    // folder.
    if (::geteuid() != 0) {
        EXPECT_TRUE(std::filesystem::exists(dir.File("Locked/Inner/file")));
    }
}

TEST_F(FilesTest, SetCurrentFolderChangesWhereRelativePathsLead)
{
    // TearDown needs this path to lead the process back.
    ASSERT_FALSE(startFolder.empty());
    EXPECT_TRUE(Core::SetCurrentFolder(dir.Path() + "\\data"));
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // made canonical as well, in case the temporary folder is reached through a link.
    EXPECT_EQ(Core::GetCurrentDirectoryPath(), std::filesystem::canonical(dir.File("Data")).string());
    EXPECT_TRUE(Core::FileExistsOnDisk("Textures\\Fish.png"));
    EXPECT_FALSE(Core::SetCurrentFolder(dir.File("missing")));
}

TEST_F(FilesTest, FindFilesOnDiskMatchesLikeTheSystemListingAndKeepsThePatternsFolder)
{
    WriteWholeFile(dir.File("Data/Textures/Crab.PNG"), "crab");
    WriteWholeFile(dir.File("Data/Textures/notes.txt"), "n");
    // A folder whose name ends in .png, to show that the pattern looks at names alone and that
    // only the filter tells files from folders.
    std::filesystem::create_directories(dir.File("Data/Textures/sub.png"));
    // Results begin with this text exactly as given, in the wrong case and with backslashes, not
    // with the real folder's path.
    const std::string folder = dir.Path() + "\\data\\textures\\";
    // The upper-case extension of Crab.PNG matches too. The lists are compared in order, so Crab
    // has to come before Fish.
    EXPECT_EQ(Core::FindFilesOnDisk(folder + "*.png", Core::FileFilter::ExcludeDirectories()),
              (Names{folder + "Crab.PNG", folder + "Fish.png"}));
    EXPECT_EQ(Core::FindFilesOnDisk(folder + "*.png"), (Names{folder + "Crab.PNG", folder + "Fish.png", folder + "sub.png"}));
    EXPECT_EQ(Core::FindFilesOnDisk(folder + "?ish.*"), Names{folder + "Fish.png"});
    // Crab.PNG, Fish.png, notes.txt and sub.png make four, and the two dot entries bring it to
    // six.
    EXPECT_EQ(Core::FindFilesOnDisk(folder + "*.*").size(), 6u);  // with "." and ".."
    // With the directory attribute in both fields only folders pass, the two dot entries among
    // them.
    Core::FileFilter foldersOnly{Core::FileAttributeDirectory, Core::FileAttributeDirectory};
    EXPECT_EQ(Core::FindFilesOnDisk(folder + "*", foldersOnly), (Names{folder + ".", folder + "..", folder + "sub.png"}));
    EXPECT_TRUE(Core::FindFilesOnDisk(dir.File("missing/*")).empty());
}

}  // namespace
