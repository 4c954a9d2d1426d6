/*
 * Checks the player's history of a level byte by byte and through a save and a new load. The
 * helpers build the expected file by hand: a version number, then a key, a value and a count for
 * an entry, and a closing "<end>". A store is given its path by Load, is filled with AddItem and
 * AddGroup, and writes to that path on Save. The remaining tests cover what must not be written or
 * read: empty stores, damaged or unreadable files, and names that would lead out of the folder.
 */
#include "hiddenobject/LevelStateStore.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using namespace std::string_literals;

// Four bytes, the lowest first: 2 becomes 02 00 00 00. The cast to unsigned makes the shifts well
// defined for negative values too, so -7 becomes F9 FF FF FF.
std::string Int32(int value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = char((unsigned(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The length comes first and no terminator follows, so "lamp" takes 4 + 4 = 8 bytes.
std::string Text(const std::string& text)
{
    return Int32(int(text.size())) + text;
}

class LevelStateStoreTest : public ::testing::Test {
protected:
    std::string Saved(LevelStateStore& store)
    {
        store.Save();
        return TestSupport::ReadWholeFile(path);
    }

    TestSupport::TempDir folder;
    std::string path = folder.File("player_level1.dat");
};

TEST_F(LevelStateStoreTest, OneItemIsThirtySixBytesAndReadsBackEqual)
{
    LevelStateStore store;
    store.Load(path, levelStateVersion);
    store.AddItem("lamp");
    store.AddItem("lamp");
    // Version 4, key 4 + 7, value 4 + 4, count 4 and end mark 4 + 5 bytes make 36. Adding the lamp
    // twice gives one entry with the count 2.
    const std::string expected = Int32(0) + Text("<purch>") + Text("lamp") + Int32(2) + Text("<end>");
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(Saved(store), expected);

    LevelStateStore read;
    read.Load(path, levelStateVersion);
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read.GetItemCount("lamp"), 2);
    // Items and groups are looked up apart: a name known only as an item gives -1 as a group.
    EXPECT_EQ(read.GetGroupCount("lamp"), -1);
}

TEST_F(LevelStateStoreTest, EntriesKeepTheirOrderAndEmptyValues)
{
    LevelStateStore store;
    store.Load(path, levelStateVersion);
    store.AddGroup("fruit");
    store.AddItem("");
    store.AddItem("b");
    // Raises the count of the first entry instead of adding a fourth, so "fruit" keeps its place
    // at the front.
    store.AddGroup("fruit");
    store.Save();

    LevelStateStore read;
    read.Load(path, levelStateVersion);
    ASSERT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read.entries[0].key, LevelStateStore::kGroupKey);
    EXPECT_EQ(read.entries[0].count, 2);
    EXPECT_EQ(read.entries[1].value, "");
    EXPECT_EQ(read.entries[2].value, "b");
    EXPECT_EQ(read.GetItemCount(""), 1);
}

TEST_F(LevelStateStoreTest, AnEmptyStoreLeavesTheFileAlone)
{
    TestSupport::WriteWholeFile(path, "old");
    LevelStateStore store;
    store.Load(folder.File("missing.dat"), levelStateVersion);
    EXPECT_EQ(store.GetSize(), 0);
    // The path is set by hand so that Save aims at an existing file while the store has no
    // entries.
    store.path = path;
    store.Save();
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "old");
}

// Damaged files give an empty history and never a read past their bytes; a
// length that runs past the end stops the reader at once.
TEST_F(LevelStateStoreTest, OtherVersionsAndDamagedFilesLoadEmpty)
{
    const std::string entry = Text("<purch>") + Text("lamp") + Int32(2);
    // The two zero bytes need the s literal; a plain C string would end at the first of them and
    // give an empty file.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 1", Int32(1) + entry + Text("<end>")},
        {"cut mid-string", Int32(0) + entry + Int32(5) + "<e"},
        {"cut before the end", Int32(0) + entry},
        {"huge length", Int32(0) + Int32(0x7FFFFFF0) + "<purch>"},
        {"negative length", Int32(0) + Int32(-7) + "<purch>"},
        {"half a version", "\0\0"s},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        TestSupport::WriteWholeFile(path, damaged.bytes);
        // Loading on another thread lets the test check that the reader ends within ten seconds
        // before get, which would wait without a limit.
        auto loading = std::async(std::launch::async, [this] {
            LevelStateStore store;
            store.Load(path, levelStateVersion);
            return store.GetSize();
        });
        ASSERT_EQ(loading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(loading.get(), 0);
    }
}

TEST_F(LevelStateStoreTest, AFileThatCannotBeReadIsKept)
{
    TestSupport::WriteWholeFile(path, Int32(0) + Text("<end>"));
    TestSupport::UnreadableFile unreadable(path);
    LevelStateStore store;
    store.Load(path, levelStateVersion);
    // The store must hold an entry here: an empty one writes nothing anyway and would prove
    // nothing about the unreadable file.
    store.AddItem("lamp");
    store.Save();
    EXPECT_EQ(unreadable.Contents(), Int32(0) + Text("<end>"));
}

TEST_F(LevelStateStoreTest, AFailedSaveIsLogged)
{
    LogCapture log;
    LevelStateStore store;
    store.Load(folder.File("no-folder/p_l.dat"), levelStateVersion);
    store.AddGroup("fruit");
    store.Save();
    EXPECT_NE(log.Text().find("no-folder/p_l.dat"), std::string::npos);
}

TEST(LevelStatePathTest, NamesThatCouldLeaveTheFolderGiveNoPath)
{
    EXPECT_EQ(LevelStatePath("", "level1"), "");
    EXPECT_EQ(LevelStatePath("anna", "../x"), "");
    EXPECT_EQ(LevelStatePath("anna", "a/b"), "");
    EXPECT_EQ(LevelStatePath("an\\na", "level1"), "");
    const std::string path = LevelStatePath("anna", "level1");
    // "levels/anna_level1.dat" has 22 characters. Only this end is compared, because the folder in
    // front of it is not part of the rule.
    EXPECT_EQ(path.substr(path.size() - 22), "levels/anna_level1.dat");
}

}  // namespace
