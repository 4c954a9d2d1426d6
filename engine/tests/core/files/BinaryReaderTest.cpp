/*
 * Checks the binary writer and reader against hand-written byte lists and against each other. The
 * writer tests pin down the encoded bytes and what a save leaves on disk, also when it fails. The
 * reader tests build a reader from a byte list or from a writer's GetData, then check values,
 * position and the overrun flag. The encoded bytes carry no type marks, so reads have to follow
 * the order of the writes.
 */
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using Core::BinaryReader;
using Core::BinaryWriter;

namespace {

// Takes ints so that hex values, numbers and letters can stand in one list; each is then converted
// to unsigned char.
std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    return std::vector<unsigned char>(values.begin(), values.end());
}

// A free function with the same signature as ReadCountedInts, so that a table of cases can hold
// either one as a plain function pointer.
std::string ReadOneString(BinaryReader& reader)
{
    return reader.ReadString();
}

// A count followed by that many ints, as the text "a,b,...".
std::string ReadCountedInts(BinaryReader& reader)
{
    std::string text;
    // The count is used as it comes from the data. After an overrun the loop still runs to the
    // count, with each missing int read as 0, so a count of 5 followed by 11 and 22 gives
    // "11,22,0,0,0".
    int count = reader.ReadInt();
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(reader.ReadInt());
    return text;
}

}  // namespace

TEST(BinaryWriter, EncodesLittleEndianIntsFloatsBoolsAndStrings)
{
    BinaryWriter writer;
    writer.WriteInt(-2);
    writer.WriteFloat(1.0f);
    writer.WriteBool(true);
    writer.WriteByte(0xAB);
    writer.WriteString("abc");
    // -2 is FE FF FF FF with the low byte first, and 1.0f has the bit pattern 0x3F800000. The
    // string is a four-byte length of 3 and its letters, with no closing zero.
    EXPECT_EQ(writer.GetData(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x01, 0xAB,
                                       0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}));
}

TEST(BinaryWriter, WritesZerosAfterAnEmbeddedZeroByte)
{
    BinaryWriter writer;
    // The explicit 5 is needed because a plain literal would end at the inner zero. The length
    // stays 5 while 'c' and 'd' are written as zeros, so a reader that advances by the length
    // stays in step.
    writer.WriteString(std::string("ab\0cd", 5));
    EXPECT_EQ(writer.GetData(), Bytes({5, 0, 0, 0, 'a', 'b', 0, 0, 0}));
}

TEST(BinaryWriter, SaveToFileWritesEveryByteAndLoadFileReadsThemBack)
{
    TestSupport::TempDir dir;
    BinaryWriter writer;
    writer.WriteInt(123456789);
    writer.WriteString("name");
    writer.WriteFloat(-0.5f);
    ASSERT_TRUE(writer.SaveToFile(dir.File("record.bin")));

    BinaryReader reader;
    ASSERT_TRUE(reader.LoadFile(dir.File("record.bin")));
    EXPECT_EQ(reader.ReadInt(), 123456789);
    EXPECT_EQ(reader.ReadString(), "name");
    // -0.5f has an exact binary form, and the bytes are stored unchanged, so plain equality holds.
    EXPECT_EQ(reader.ReadFloat(), -0.5f);
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_FALSE(reader.HasOverrun());
}

TEST(BinaryWriter, SaveToFileFailsWhenTheFolderIsMissing)
{
    TestSupport::TempDir dir;
    // The temporary folder exists but "missing" inside it does not, and saving does not create it.
    EXPECT_FALSE(BinaryWriter().SaveToFile(dir.File("missing/record.bin")));
}

TEST(BinaryWriter, SaveToFileFailsWhenTheBytesCannotBeWritten)
{
    BinaryWriter writer;
    writer.WriteString("kept only if written");
    // Writes to this Linux device fail as if the disk were full, so the path exists and the
    // failure still has to be reported.
    EXPECT_FALSE(writer.SaveToFile("/dev/full"));
}

TEST(BinaryWriter, AFailedSaveKeepsTheOldFileWhole)
{
    TestSupport::TempDir dir;
    BinaryWriter old;
    old.WriteString("the old record");
    ASSERT_TRUE(old.SaveToFile(dir.File("record.bin")));
    BinaryWriter bigger;
    // With its length field this record takes 4100 bytes against 18 for the old one, so the size
    // limit stops it and not the old record.
    bigger.WriteString(std::string(4096, 'n'));
    {
        TestSupport::FileSizeLimit fullDisk(100);
        EXPECT_FALSE(bigger.SaveToFile(dir.File("record.bin")));
    }
    BinaryReader reader;
    ASSERT_TRUE(reader.LoadFile(dir.File("record.bin")));
    EXPECT_EQ(reader.ReadString(), "the old record");
    EXPECT_EQ(reader.BytesLeft(), 0u);
    // Counts the folder's entries: record.bin alone gives 1, and a leftover partial file would
    // make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST(BinaryReader, LoadFileFailsForAMissingOrEmptyFileAndKeepsTheData)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir.File("empty.bin"), "");
    // Both failed loads must leave these bytes and the position alone, or the last read would not
    // give 7.
    BinaryReader reader(Bytes({7, 0, 0, 0}));
    EXPECT_FALSE(reader.LoadFile(dir.File("missing.bin")));
    EXPECT_FALSE(reader.LoadFile(dir.File("empty.bin")));
    EXPECT_EQ(reader.ReadInt(), 7);
}

TEST(BinaryReader, ReadStringStopsAtTheFirstZeroByteButAdvancesByTheFullLength)
{
    // The length 5 covers 'a', 'b', 0, 'x' and 'y', so the position becomes 4 + 5 = 9 and the next
    // byte read is the final 9.
    BinaryReader reader(Bytes({5, 0, 0, 0, 'a', 'b', 0, 'x', 'y', 9}));
    EXPECT_EQ(reader.ReadString(), "ab");
    EXPECT_EQ(reader.GetPosition(), 9u);
    EXPECT_EQ(reader.ReadByte(), 9);
}

TEST(BinaryReader, AStringOfLengthThreeAdvancesBySevenBytes)
{
    BinaryReader reader(Bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(reader.ReadString(), "abc");
    EXPECT_EQ(reader.GetPosition(), 7u);
}

TEST(BinaryReader, AnyNonZeroByteReadsAsTrue)
{
    // 0x80 has its lowest bit clear, so testing that bit alone or comparing with 1 would read it
    // as false.
    BinaryReader reader(Bytes({0, 1, 0x80}));
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
}

TEST(BinaryReader, ReadFloatSnappedZeroesMagnitudesBelowOneTenth)
{
    struct Case {
        float stored;
        float read;
    };
    // The bound is strict: -0.0999f becomes 0, while 0.1f and -0.1f themselves come back
    // unchanged.
    const Case cases[] = {{0.05f, 0.0f}, {-0.0999f, 0.0f}, {-0.1f, -0.1f}, {0.1f, 0.1f}, {2.5f, 2.5f}};
    for (const Case& c : cases) {
        BinaryWriter writer;
        writer.WriteFloat(c.stored);
        BinaryReader reader(writer.GetData());
        EXPECT_EQ(reader.ReadFloatSnapped(), c.read) << c.stored;
    }
}

TEST(BinaryReader, RoundTripsExtremeValues)
{
    BinaryWriter writer;
    writer.WriteInt(std::numeric_limits<int>::min());
    writer.WriteInt(std::numeric_limits<int>::max());
    writer.WriteFloat(std::numeric_limits<float>::infinity());
    // An empty string is just a length of 0. It reads back as "" like a damaged one, and only the
    // overrun flag tells the two apart.
    writer.WriteString("");
    BinaryReader reader(writer.GetData());
    EXPECT_EQ(reader.ReadInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(reader.ReadInt(), std::numeric_limits<int>::max());
    EXPECT_TRUE(std::isinf(reader.ReadFloat()));
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_FALSE(reader.HasOverrun());
}

// Damaged input: a read that asks for more than is left yields the zero value,
// moves to the end and sets the overrun flag, and so does every read after it;
// nothing outside the buffer is touched (AddressSanitizer watches the reads).
TEST(BinaryReader, DamagedInputNeverReadsPastTheEnd)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string (*read)(BinaryReader&);
        std::string expected;
    };
    // The huge length is the largest int, where adding it to a position could overflow, and the
    // negative one is -2. In the last case two bytes remain for a four-byte int, which reads as 0
    // and not as a partial value.
    const Case cases[] = {
        {"string length past the end", Bytes({10, 0, 0, 0, 'a', 'b'}), ReadOneString, ""},
        {"huge string length", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), ReadOneString, ""},
        {"negative string length", Bytes({0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}), ReadOneString, ""},
        {"string length cut off", Bytes({3, 0}), ReadOneString, ""},
        {"empty data", Bytes({}), ReadOneString, ""},
        {"count past the end", Bytes({5, 0, 0, 0, 11, 0, 0, 0, 22, 0, 0, 0}), ReadCountedInts, "11,22,0,0,0"},
        {"count then a cut-off int", Bytes({2, 0, 0, 0, 7, 0, 0, 0, 1, 2}), ReadCountedInts, "7,0"},
    };
    for (const Case& c : cases) {
        BinaryReader reader(c.bytes);
        EXPECT_EQ(c.read(reader), c.expected) << c.what;
        EXPECT_TRUE(reader.HasOverrun()) << c.what;
        // The position goes to the end even if bytes were left: with a length of 10 and two
        // letters, both letters are skipped.
        EXPECT_EQ(reader.GetPosition(), c.bytes.size()) << c.what;
        EXPECT_EQ(reader.ReadInt(), 0) << c.what;
        EXPECT_EQ(reader.ReadFloat(), 0.0f) << c.what;
        EXPECT_FALSE(reader.ReadBool()) << c.what;
        EXPECT_EQ(reader.ReadByte(), 0) << c.what;
        EXPECT_EQ(reader.ReadString(), "") << c.what;
    }
}

TEST(BinaryReader, ReadingExactlyToTheEndIsNoOverrun)
{
    // Four bytes serve one int exactly. The flag marks asking for too much, not arriving at the
    // end.
    BinaryReader reader(Bytes({1, 0, 0, 0}));
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_FALSE(reader.HasOverrun());
}
