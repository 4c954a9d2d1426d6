/*
 * Checks reading from an open disk file, from a copy of a file held in memory and from a view of a
 * block the caller owns. The same reads, rewinds and end checks run on each kind, so the tests
 * show where they agree and where line reading differs. Each stream keeps its own position, and a
 * closed stream gives empty results.
 */
#include "core/files/DiskFile.h"
#include "core/files/InputStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

namespace {

// Reads lines until IsEof, at most ten.
std::vector<std::string> Lines(Core::InputStream& stream)
{
    std::vector<std::string> lines;
    // The limit ends the loop even if a stream never reports its end.
    while (!stream.IsEof() && lines.size() < 10)
        lines.push_back(stream.ReadLine());
    return lines;
}

class InputStreamTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(InputStreamTest, DiskFileReadsSizesAndRewinds)
{
    WriteWholeFile(dir.File("data.bin"), "0123456789");
    Core::DiskFile file(dir.Path() + "\\DATA.bin");
    ASSERT_TRUE(file.IsOpen());
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    // Asking for the size between two reads must not move the position: the next read gives
    // "4567", and the one after it finds only 2 of the 10 bytes left.
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "4567");
    EXPECT_EQ(file.Read(buffer, 4), 2u);
    EXPECT_TRUE(file.IsEof());
    file.Rewind();
    EXPECT_FALSE(file.IsEof());
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '0');
}

TEST_F(InputStreamTest, DiskFileRefusesMissingFilesAndFolders)
{
    Core::DiskFile file(dir.File("missing.bin"));
    EXPECT_FALSE(file.IsOpen());
    // A folder is refused as well, and the object stays usable: reads give 0 bytes and the size is
    // 0.
    EXPECT_FALSE(file.Open(dir.Path()));
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.GetSize(), 0);
}

TEST_F(InputStreamTest, DiskAndMemoryReadLinesDifferOnlyAtTheEdges)
{
    WriteWholeFile(dir.File("lines.txt"), "\nfirst\r\n\nsecond\n");
    Core::InputFile disk(dir.File("lines.txt"));
    Core::InputFile memory(dir.File("lines.txt"), true);
    // From disk, empty lines are skipped, and the end shows only after one more read, which adds
    // the final "". From memory, the leading empty line is kept, the line breaks after "first"
    // count as one, and the end shows right after the last line.
    EXPECT_EQ(Lines(disk), (std::vector<std::string>{"first", "second", ""}));
    EXPECT_EQ(Lines(memory), (std::vector<std::string>{"", "first", "second"}));
}

TEST_F(InputStreamTest, MemoryCopyReadsLikeTheFile)
{
    WriteWholeFile(dir.File("data.bin"), std::string("ab\0cd", 5));
    // The true asks for a memory copy. The zero byte inside the data does not end it, so the size
    // is 5.
    Core::InputFile stream(dir.File("data.bin"), true);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 5);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_EQ(stream.Read(buffer + 3, 8), 2u);
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0cd", 5));
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    EXPECT_TRUE(stream.IsEof());
    stream.Rewind();
    EXPECT_FALSE(stream.IsEof());
}

TEST_F(InputStreamTest, ViewsOfOneBlockReadAtTheirOwnPositions)
{
    // Declared before the views, so it outlives them while they read from it.
    const std::string block = "0123456789";
    Core::InputStream first, second;
    ASSERT_TRUE(first.OpenView(block.data(), block.size()));
    ASSERT_TRUE(second.OpenView(block.data(), block.size()));
    char a[4] = {}, b[4] = {};
    EXPECT_EQ(first.Read(a, 4), 4u);
    EXPECT_EQ(second.Read(b, 2), 2u);
    EXPECT_EQ(first.Read(a, 4), 4u);
    EXPECT_EQ(std::string(a, 4), "4567");
    EXPECT_EQ(std::string(b, 2), "01");
    EXPECT_EQ(second.GetSize(), 10);
    first.Rewind();
    EXPECT_EQ(first.Read(a, 1), 1u);
    EXPECT_EQ(a[0], '0');
    first.Close();
    // The second view had read 2 bytes, so it goes on at "2345" whatever the first one did.
    EXPECT_EQ(second.Read(b, 4), 4u) << "closing a view leaves the block and the other views alone";
    EXPECT_EQ(std::string(b, 4), "2345");
}

TEST_F(InputStreamTest, ClosedOrMissingStreamsReadNothing)
{
    Core::InputStream closed;
    char c;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.Read(&c, 1), 0u);
    EXPECT_TRUE(closed.IsEof());
    // A closed stream counts as being at its end, so loops that read until IsEof stop at once.
    EXPECT_EQ(closed.ReadLine(), "");
    Core::InputFile missing(dir.File("missing.txt"), true);
    EXPECT_FALSE(missing.IsOpen());
    WriteWholeFile(dir.File("empty.txt"), "");
    Core::InputFile empty(dir.File("empty.txt"), true);
    EXPECT_TRUE(empty.IsOpen());  // an empty file gives no memory copy; the disk file is opened
    EXPECT_EQ(empty.GetSize(), 0);
}

}  // namespace
