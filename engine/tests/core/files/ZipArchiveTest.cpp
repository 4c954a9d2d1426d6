/*
 * Reads members out of zip archives that the system's zip tool has just made, and compares them
 * with the bytes that went in. The failure tests drive an archive through opening, locating,
 * reading and closing a member, and tell the failed step by the text of the exception. Archives
 * are damaged or packed with another method on purpose, to see that bad content is refused and not
 * handed over.
 */
#include "core/files/ZipArchive.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using TestSupport::TempDir;

namespace {

// The values go through all 256 bytes, zero included, and repeat after 256, so the data is binary
// but still compressible.
std::string SampleBytes()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += char((i * 7) & 0xFF);
    return bytes;
}

std::string AsString(const std::vector<char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A zip made with the system's zip tool, holding content.xml (deflated) and
// frames/1c.jpg (binary).
class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::WriteWholeFile(dir.File("content.xml"), "<office:document-content/>\n");
        std::system(("mkdir -p '" + dir.File("frames") + "'").c_str());
        TestSupport::WriteWholeFile(dir.File("frames/1c.jpg"), binary);
        // Runs after both members are written, and inside the folder, so the stored names are
        // relative ones such as frames/1c.jpg.
        ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zip -q -r sheet.zip content.xml frames").c_str()), 0);
    }

    // The message of the runtime error that call throws, or "no error".
    template <class Call>
    static std::string ErrorOf(Call call)
    {
        try {
            // Only runtime errors are turned into text; an exception of another type passes
            // through to the test.
            call();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }

    TempDir dir;
    std::string binary = SampleBytes();
    // Needs dir, which must stay declared above it because members are initialised in that order.
    std::string path = dir.File("sheet.zip");
};

TEST_F(ZipArchiveTest, MembersReadBackByteIdentical)
{
    ZipArchive archive(path);
    std::vector<char> out;
    EXPECT_EQ(archive.ReadFile("content.xml", out), 0);
    EXPECT_EQ(AsString(out), "<office:document-content/>\n");
    // The same vector is used again: a read replaces the old content and doesn't append to it.
    EXPECT_EQ(archive.ReadFile("frames/1c.jpg", out), 0);
    EXPECT_EQ(AsString(out), binary);
}

TEST_F(ZipArchiveTest, MemberNamesIgnoreCaseAndExtraBytesAreZero)
{
    ZipArchive archive(path);
    std::vector<char> out;
    // The 27 bytes of the member are followed by the 3 extra ones, giving 30. A caller can ask for
    // one extra byte to get a terminated text.
    archive.ReadFile("CONTENT.XML", out, 3);
    EXPECT_EQ(AsString(out), std::string("<office:document-content/>\n") + std::string(3, '\0'));
}

TEST_F(ZipArchiveTest, FailuresThrowWithTheStepsMessage)
{
    std::vector<char> out;
    EXPECT_EQ(ErrorOf([&] { ZipArchive().ReadFile("content.xml", out); }), "archive is not opened");
    EXPECT_EQ(ErrorOf([&] { ZipArchive(path).ReadFile("x", out); }), "cannot locate file x");
    // The constructor itself opens the archive and throws. A missing file and a file that is no
    // zip give the same message.
    EXPECT_EQ(ErrorOf([&] { ZipArchive(dir.File("missing.zip")); }), "cannot open file " + dir.File("missing.zip"));
    TestSupport::WriteWholeFile(dir.File("not.zip"), "plain text");
    EXPECT_EQ(ErrorOf([&] { ZipArchive(dir.File("not.zip")); }), "cannot open file " + dir.File("not.zip"));
}

// Close takes the archive back to the state of one that was never opened, with the same message.
TEST_F(ZipArchiveTest, ClosedArchiveRefusesReads)
{
    ZipArchive archive(path);
    archive.Close();
    std::vector<char> out;
    EXPECT_EQ(ErrorOf([&] { archive.ReadFile("content.xml", out); }), "archive is not opened");
}

TEST_F(ZipArchiveTest, DamagedMemberFailsItsChecksumOnClose)
{
    // Stored without compression, so that the picture's plain bytes can be found and changed in
    // the archive.
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zip -q -0 stored.zip frames/1c.jpg").c_str()), 0);
    std::string stored = TestSupport::ReadWholeFile(dir.File("stored.zip"));
    std::string::size_type data = stored.find(binary.substr(0, 64));
    ASSERT_NE(data, std::string::npos);
    // One changed byte leaves the sizes and headers intact. Only the checksum can reveal it, and
    // that is compared when the member is closed, after its bytes were read.
    stored[data + 100] ^= 0x55;
    TestSupport::WriteWholeFile(dir.File("stored.zip"), stored);

    std::vector<char> out;
    EXPECT_EQ(ErrorOf([&] { ZipArchive(dir.File("stored.zip")).ReadFile("frames/1c.jpg", out); }),
              "cannot close file frames/1c.jpg");
}

// minizip hands over members of other methods as their compressed bytes.
TEST_F(ZipArchiveTest, MembersOfOtherCompressionMethodsAreRefused)
{
    // Repetitive text shrinks well, so zip really uses bzip2 here; it stores a member that
    // compression wouldn't make smaller.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "<text:p>row " + std::to_string(i % 7) + "</text:p>\n";
    TestSupport::WriteWholeFile(dir.File("content.xml"), text);
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zip -q -Z bzip2 packed.ods content.xml").c_str()), 0);

    LogCapture log;
    std::vector<char> out;
    EXPECT_EQ(ErrorOf([&] { ZipArchive(dir.File("packed.ods")).ReadFile("content.xml", out); }),
              "cannot open file content.xml");
    EXPECT_NE(log.Text().find("Zip archive " + dir.File("packed.ods") + ": member content.xml is compressed with "
                              "method 12"),
              std::string::npos)
        << log.Text();
}

}  // namespace
