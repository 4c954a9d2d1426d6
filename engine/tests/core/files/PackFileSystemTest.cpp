/*
 * Checks reading from tar packs at three levels: indexing one tar image in memory, looking names
 * up over a folder of packs, and the engine's file, stream and XML functions when a pack holds the
 * file. Tests write members below src, pack them with the system's tar and only then build the
 * pack object that reads them. Refused packs and skipped entries are checked through the text of
 * log.htm. The HTML log and the chosen language folder are global state, so the fixture opens the
 * log in its own folder and puts the language back afterwards.
 */
#include "core/files/Files.h"
#include "core/text/Locale.h"
#include "core/files/InputStream.h"
#include "core/Log.h"
#include "core/files/PackFileSystem.h"
#include "core/xml/XmlReaders.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using Core::PackEntry;
using Core::PackFileSystem;
using TestSupport::InFreshProcess;
using TestSupport::ReadWholeFile;
using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

namespace {

using Names = std::vector<std::string>;

// Gives 1508 bytes, 8 of signature and 1500 generated, so the data ends inside a 512-byte tar
// block and is padded to 1536. The generated part runs through all 256 byte values, zero included,
// which exposes a reader that stops at a zero byte.
std::string PictureBytes()
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 1500; ++i)
        bytes += char((i * 31 + 7) & 0xFF);
    return bytes;
}

// A failed ASSERT returns from this helper only: the test is marked as failed, but its body
// carries on after the call.
void RunCommand(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The header's checksum made right again after a test changed other bytes.
void FixChecksum(std::string& tar, std::size_t header)
{
    // The checksum is defined as the sum taken with its own field read as eight spaces, so the
    // blanks must be in place before the loop.
    tar.replace(header + 148, 8, 8, ' ');
    unsigned sum = 0;
    for (std::size_t i = header; i < header + 512; ++i)
        sum += static_cast<unsigned char>(tar[i]);
    char field[8];
    // Six octal digits are enough: 512 bytes of 255 add up to 130560, which is 377000 in octal.
    // With the terminating zero that makes seven bytes, and the eighth byte of the field keeps its
    // space.
    std::snprintf(field, sizeof field, "%06o", sum);
    tar.replace(header + 148, 7, field, 7);
}

// A folder whose "src" holds Textures/A.png; tars are made from it with the
// system's tar, and the HTML log goes to log.htm there.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.File("src/Textures"));
        WriteWholeFile(dir.File("src/Textures/A.png"), picture);
        Core::htmlLog.Open(dir.File("log.htm"), true);
    }

    // A test that chose "ru/" would otherwise change the lookups of later tests in the same
    // process.
    void TearDown() override { Core::locale = savedLocale; }

    // tar -cf <dir>/<tarName> <members>, run inside src.
    void MakeTar(const std::string& tarName, const std::string& members)
    {
        // Changing into src keeps the stored names relative to it. The format is fixed so that
        // results don't depend on the default of the installed tar. The members stay unquoted, so
        // the shell splits "b.txt Textures" into two names.
        RunCommand("cd '" + dir.File("src") + "' && tar --format=gnu -cf '" + dir.File(tarName) + "' " + members);
    }

    // Looks the path up with Find, so language folder entries count here, while Contains ignores
    // them. A missing entry gives a marker text, which keeps it apart from an entry of size zero.
    std::string EntryText(const PackFileSystem& packs, const std::string& path)
    {
        PackFileSystem::EntryView entry;
        if (!packs.Find(path, entry))
            return "<missing>";
        // Copied by length, because the bytes may hold zeros and nothing marks their end.
        return std::string(entry.data, entry.size);
    }

    std::string Log() { return ReadWholeFile(dir.File("log.htm")); }

    TempDir dir;
    // Copied while the fixture is built, before a test body can choose a language folder.
    Core::Locale savedLocale = Core::locale;
    std::string picture = PictureBytes();
};

TEST_F(PackTest, FolderEntriesAreSkippedAndNamesLowerCased)
{
    MakeTar("base.tar", "Textures");
    std::string tar = ReadWholeFile(dir.File("base.tar"));
    std::vector<PackEntry> entries;
    ASSERT_TRUE(Core::IndexTar(tar.data(), tar.size(), "base.tar", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "textures/a.png");
    EXPECT_EQ(entries[0].size, int(picture.size()));
    // The folder's header fills bytes 0 to 511 and the picture's header 512 to 1023, so its data
    // starts at 1024. The folder takes up a block in the tar but no place in the index.
    EXPECT_EQ(entries[0].offset, 1024u);
}

// Lookup ignores case, takes a backslash as a slash and folds doubled slashes. A leading "./" in
// the asked path is not removed, and a folder doesn't count as an entry.
TEST_F(PackTest, OpenFindsMixedCaseBackslashPathsAndReadsInPlace)
{
    MakeTar("base.tar", "Textures");
    PackFileSystem packs(dir.Path());
    ASSERT_TRUE(packs.IsLoaded());
    EXPECT_TRUE(packs.Contains("Textures\\A.PNG"));
    EXPECT_TRUE(packs.Contains("textures//a.png"));
    EXPECT_FALSE(packs.Contains("./textures/a.png"));
    EXPECT_FALSE(packs.Contains("textures"));
    EXPECT_EQ(EntryText(packs, "Textures\\A.PNG"), picture);
}

// Here "./" stands in the names stored by tar, and indexing drops it. In a path passed to Contains
// it stays and prevents a match.
TEST_F(PackTest, LeadingDotSlashIsStripped)
{
    MakeTar("base.tar", "./Textures");
    PackFileSystem packs(dir.Path());
    EXPECT_EQ(packs.ListFiles("*"), Names{"textures/a.png"});
}

TEST_F(PackTest, EmptyEntryIsFoundWithSizeZeroAndAFailedFindKeepsTheView)
{
    WriteWholeFile(dir.File("src/empty.txt"), "");
    MakeTar("base.tar", "empty.txt Textures");
    PackFileSystem packs(dir.Path());
    PackFileSystem::EntryView entry;
    ASSERT_TRUE(packs.Find("textures/a.png", entry));
    const char* const found = entry.data;
    // A failed Find must leave the view as it was, so pointer and size are compared with those of
    // the hit before it.
    EXPECT_FALSE(packs.Find("missing.txt", entry));
    EXPECT_EQ(entry.data, found);
    EXPECT_EQ(entry.size, picture.size());
    // An empty file is still a hit. Callers have to go by the returned bool, not by the size.
    ASSERT_TRUE(packs.Find("empty.txt", entry));
    EXPECT_EQ(entry.size, 0u);
}

TEST_F(PackTest, ThreadsFindAndReadEntriesAtTheSameTime)
{
    WriteWholeFile(dir.File("src/b.txt"), std::string(5000, 'b'));
    MakeTar("base.tar", "b.txt Textures");
    const PackFileSystem packs(dir.Path());
    // Mismatches are counted in an int owned by one thread, so the const pack object is the only
    // thing both threads work on, and the expectations run on the main thread alone.
    auto read = [&](const std::string& path, const std::string& expected, int& mismatches) {
        for (int i = 0; i < 2000; ++i)
            mismatches += EntryText(packs, path) != expected;
    };
    int aMismatches = 0, bMismatches = 0;
    std::thread other([&] { read("b.txt", std::string(5000, 'b'), bMismatches); });
    read("Textures/A.png", picture, aMismatches);
    // The join must come before bMismatches is read, as the other thread writes it until then.
    other.join();
    EXPECT_EQ(aMismatches, 0);
    EXPECT_EQ(bMismatches, 0);
}

TEST_F(PackTest, ListFilesUsesTheEngineWildcardInPackThenNameOrder)
{
    WriteWholeFile(dir.File("src/b.png"), "b");
    WriteWholeFile(dir.File("src/a.png"), "a");
    WriteWholeFile(dir.File("src/note.txt"), "n");
    // Packed out of order on purpose: the lists below give a.png before b.png, so the order comes
    // from the names and not from the tar.
    MakeTar("1.tar", "b.png note.txt a.png");
    MakeTar("2.tar", "Textures");
    PackFileSystem packs(dir.Path());
    // The pattern ignores case, and "*" also runs across a slash, which is why textures/a.png
    // matches. "?" stands for one character, so "?.png" leaves that entry out.
    EXPECT_EQ(packs.ListFiles("*.PNG"), (Names{"a.png", "b.png", "textures/a.png"}));
    EXPECT_EQ(packs.ListFiles("?.png"), (Names{"a.png", "b.png"}));
    EXPECT_EQ(packs.ListFiles("*/*.png"), (Names{"textures/a.png"}));
    EXPECT_EQ(packs.ListFiles("*"), (Names{"a.png", "b.png", "note.txt", "textures/a.png"}));
}

// Packs are asked in name order, and the first one holding either the language folder's entry or
// the plain one answers. The language entry is preferred only inside that pack.
TEST_F(PackTest, LanguageFolderEntryWinsWithinAPackButNotOverAnEarlierPack)
{
    std::filesystem::create_directories(dir.File("src/ru"));
    WriteWholeFile(dir.File("src/x.txt"), "plain");
    WriteWholeFile(dir.File("src/ru/x.txt"), "russian");
    WriteWholeFile(dir.File("src/ru/only.txt"), "only");
    MakeTar("1.tar", "x.txt");
    MakeTar("2.tar", "ru");
    MakeTar("3.tar", "x.txt ru/x.txt");
    Core::locale.ChooseLanguageFolder("ru/");

    PackFileSystem first(dir.Path());
    // 1.tar has only the plain x.txt and still wins over ru/x.txt in 2.tar, because it comes
    // earlier.
    EXPECT_EQ(EntryText(first, "X.txt"), "plain");
    EXPECT_EQ(EntryText(first, "only.txt"), "only");
    // Contains compares the name as given, and the entry is stored as ru/only.txt. Find tries the
    // language folder as well, so the two can disagree about the same path.
    EXPECT_FALSE(first.Contains("only.txt"));

    // With the first two packs gone, 3.tar is the only one left. It holds both names, so the
    // preference within one pack decides.
    std::filesystem::remove(dir.File("1.tar"));
    std::filesystem::remove(dir.File("2.tar"));
    PackFileSystem single(dir.Path());
    EXPECT_EQ(EntryText(single, "x.txt"), "russian");
}

TEST_F(PackTest, LanguageFolderCopyOfAPackIsMountedInstead)
{
    WriteWholeFile(dir.File("src/x.txt"), "plain");
    MakeTar("base.tar", "x.txt");
    std::filesystem::create_directories(dir.File("ru"));
    // Overwritten only after base.tar is made, so the two packs hold the same entry name with
    // different text and the text shows which one was mounted.
    WriteWholeFile(dir.File("src/x.txt"), "russian");
    MakeTar("ru/base.tar", "x.txt");
    Core::locale.ChooseLanguageFolder("ru/");
    PackFileSystem packs(dir.Path());
    EXPECT_EQ(EntryText(packs, "x.txt"), "russian");
}

TEST_F(PackTest, DamagedPackIsRefusedWithALogLineAndOthersStillMount)
{
    MakeTar("good.tar", "Textures");
    // 700 bytes are more than one header block, so there is a whole header to check and the pack
    // is refused as damaged at offset 0, not as truncated.
    WriteWholeFile(dir.File("bad.tar"), std::string(700, 'x'));
    WriteWholeFile(dir.File("empty.tar"), "");
    PackFileSystem packs(dir.Path());
    EXPECT_TRUE(packs.Contains("textures/a.png"));
    EXPECT_NE(Log().find("bad.tar: damaged tar header at offset 0"), std::string::npos) << Log();
    EXPECT_NE(Log().find("empty.tar"), std::string::npos) << Log();
}

// IsLoaded needs at least one mounted pack. A folder that doesn't exist gives the same answer as
// one with only damaged packs.
TEST_F(PackTest, NoMountablePackLeavesThePacksUnloaded)
{
    WriteWholeFile(dir.File("bad.tar"), std::string(512, 'x'));
    PackFileSystem packs(dir.Path());
    EXPECT_FALSE(packs.IsLoaded());
    EXPECT_FALSE(PackFileSystem(dir.File("no-such-folder")).IsLoaded());
}

// Truncated and damaged tars are refused whole, with a log line naming the
// pack; the walk never reads outside the image (AddressSanitizer watches:
// the image is copied into a buffer of exactly its size).
TEST_F(PackTest, TruncatedOrDamagedTarsAreRefused)
{
    WriteWholeFile(dir.File("src/b.txt"), "bee");
    MakeTar("base.tar", "Textures b.txt");
    const std::string tar = ReadWholeFile(dir.File("base.tar"));
    // The data size is rounded up to whole blocks: (1508 + 511) / 512 is 3, so the data takes 1536
    // bytes and the next header is at 1024 + 1536 = 2560.
    const std::size_t second = 1024 + (picture.size() + 511) / 512 * 512;  // header of Textures/A.png is at 512
    ASSERT_EQ(tar.compare(second, 5, "b.txt"), 0);

    struct Case {
        const char* what;
        std::string image;
        const char* logged;
    };
    std::string badSize = tar;
    // The size field starts at byte 124 of the header. The checksum is made right again
    // afterwards, so the refusal must come from the size digits, 8 and x not being octal.
    badSize.replace(second + 124, 11, "0000000008x");
    FixChecksum(badSize, second);
    std::string pastEnd = tar;
    // Eleven octal sevens are 8589934591, a well-formed size far beyond the image. It has to be
    // compared with the bytes that are left without overflowing.
    pastEnd.replace(second + 124, 11, "77777777777");
    FixChecksum(pastEnd, second);
    std::string badName = tar;
    badName[second + 1] = 'X';
    // The second cut ends at 2560 + 512 + 512 = 3584, just after the padded data of b.txt. All
    // entries are complete there, yet the image is refused because no block of zeros follows.
    const Case cases[] = {
        {"cut inside the data", tar.substr(0, 1024 + 100), "truncated tar"},
        {"cut at a block boundary without the end block", tar.substr(0, second + 512 + 512), "truncated tar"},
        {"cut inside a header", tar.substr(0, second + 100), "truncated tar"},
        {"size field not octal", badSize, "damaged tar header at offset"},
        {"size past the end", pastEnd, "truncated tar"},
        {"name changed without its checksum", badName, "damaged tar header at offset"},
        {"empty image", "", "truncated tar"},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, so that a message of an earlier case can't satisfy the check.
        Core::htmlLog.Open(dir.File("log.htm"), true);
        // For the empty image data() may be a null pointer, passed along with size 0.
        std::vector<char> image(c.image.begin(), c.image.end());
        std::vector<PackEntry> entries;
        EXPECT_FALSE(Core::IndexTar(image.data(), image.size(), "base.tar", entries)) << c.what;
        EXPECT_NE(Log().find(std::string("base.tar: ") + c.logged), std::string::npos) << c.what << "\n" << Log();
    }
}

TEST_F(PackTest, LongNameRecordsAndPaxHeadersAreNoEntriesAndTooLongNamesAreLogged)
{
    const std::string longName(120, 'n');
    // 60 + 1 + 50 = 111 characters, too long for the 100-byte name field. The ustar format splits
    // it at the slash into prefix and name, which would both fit, but the joined length is what
    // counts.
    const std::string longPath = std::string(60, 'd') + "/" + std::string(50, 'f');
    std::filesystem::create_directories(dir.File("src/" + std::string(60, 'd')));
    WriteWholeFile(dir.File("src/" + longName), "long");
    WriteWholeFile(dir.File("src/" + longPath), "long path");
    WriteWholeFile(dir.File("src/short.txt"), "short");
    MakeTar("gnu.tar", longName + " short.txt");
    RunCommand("cd '" + dir.File("src") + "' && tar --format=ustar -cf '" + dir.File("ustar.tar") + "' " + longPath);
    RunCommand("cd '" + dir.File("src") + "' && tar --format=posix -cf '" + dir.File("pax.tar") + "' short.txt");
    PackFileSystem packs(dir.Path());
    // One short.txt comes from gnu.tar and one from pax.tar; the list doesn't merge equal names of
    // different packs. The only file in ustar.tar has too long a name and is left out.
    EXPECT_EQ(packs.ListFiles("*"), (Names{"short.txt", "short.txt"}));
    EXPECT_NE(Log().find("gnu.tar: tar entry name too long, skipped: \"" + std::string(100, 'n')), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("ustar.tar: tar entry name too long, skipped: \"" + longPath + "\""), std::string::npos)
        << Log();
}

// Tars as GNU tar and Python's tar writer make them: every entry is either
// indexed under its whole name or skipped with a log line, and the walk goes
// on to the first block of zero bytes.
TEST_F(PackTest, EveryTarFormatIndexesFilesUnderTheirWholeNamesOrLogsThem)
{
    const std::string longName(120, 'n');
    WriteWholeFile(dir.File("src/" + longName), "long");
    WriteWholeFile(dir.File("src/short.txt"), "short");
    WriteWholeFile(dir.File("src/\xC3\xA4.txt"), "umlaut");
    // The link's target of 110 characters doesn't fit the 100-byte link field, so tar writes an
    // extra record for it. The target needn't exist, as the link itself is packed.
    RunCommand("cd '" + dir.File("src") + "' && ln -s " + std::string(110, 't') + " link");
    RunCommand("cd '" + dir.File("src") + "' && tar --format=oldgnu -cf '" + dir.File("oldgnu.tar") + "' " + longName +
               " link short.txt");
    RunCommand("cd '" + dir.File("src") + "' && tar --format=posix -cf '" + dir.File("posix.tar") +
               "' \xC3\xA4.txt short.txt");
    RunCommand("cd '" + dir.File("src") + "' && tar --format=ustar -cf '" + dir.File("ustar.tar") + "' short.txt");

    // Python writes a long folder name wholly into the prefix field.
    std::string folder(512, '\0');
    // 105 characters fit the prefix field at byte 345, while the name field stays empty. The
    // joined name is then the prefix and a slash, as the log line expects.
    const std::string prefix = "data/" + std::string(100, 'd');
    folder.replace(345, prefix.size(), prefix);
    folder.replace(100, 7, "0000755");
    folder.replace(124, 11, "00000000000");
    folder[156] = '5';
    // The literal is split because "\0" followed directly by "00" would be read as one octal
    // escape. The explicit length keeps the zero byte.
    folder.replace(257, 8, std::string("ustar\0" "00", 8));
    FixChecksum(folder, 0);
    const std::string ustar = ReadWholeFile(dir.File("ustar.tar"));
    // The folder has size 0 and so no data blocks; its single header can stand directly in front
    // of a complete tar.
    WriteWholeFile(dir.File("python.tar"), folder + ustar);

    // Python names a non-ASCII file "?.txt" in the header and gives the real
    // name in a pax record.
    std::string pax = ReadWholeFile(dir.File("posix.tar"));
    // The search starts after the first block, whose own name field may contain the file name too.
    // The zero byte in the pattern passes over the pax record, where a newline follows the name,
    // and the block check below confirms that a header was found.
    const std::size_t renamed = pax.find(std::string("\xC3\xA4.txt\0", 7), 512);
    ASSERT_NE(renamed, std::string::npos);
    ASSERT_EQ(renamed % 512, 0u);
    // Two zeros fill up the shorter name, so seven bytes replace seven and nothing behind them
    // moves.
    pax.replace(renamed, 7, std::string("?.txt\0\0", 7));
    FixChecksum(pax, renamed);
    WriteWholeFile(dir.File("renamed.tar"), pax);

    struct Case {
        const char* tar;
        Names names;
        std::string logged;
    };
    // In posix.tar the pax name equals the name in the header and the file is indexed; in
    // renamed.tar they differ and it is skipped. oldgnu.tar is listed twice, once for each message
    // it must log.
    const Case cases[] = {
        {"oldgnu.tar", {"short.txt"}, "tar entry name too long, skipped: \"" + longName + "\""},
        {"oldgnu.tar", {"short.txt"}, "tar link name too long, skipped: \"link\""},
        {"posix.tar", {"\xC3\xA4.txt", "short.txt"}, ""},
        {"python.tar", {"short.txt"}, "tar entry name too long, skipped: \"" + prefix + "/\""},
        {"renamed.tar", {"short.txt"}, "tar entry named by a pax header, skipped: \"\xC3\xA4.txt\""},
    };
    for (const Case& c : cases) {
        Core::htmlLog.Open(dir.File("log.htm"), true);
        const std::string tar = ReadWholeFile(dir.File(c.tar));
        std::vector<PackEntry> entries;
        ASSERT_TRUE(Core::IndexTar(tar.data(), tar.size(), c.tar, entries)) << c.tar << "\n" << Log();
        Names names;
        for (const PackEntry& entry : entries)
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names) << c.tar;
        if (!c.logged.empty())
            EXPECT_NE(Log().find(std::string(c.tar) + ": " + c.logged), std::string::npos) << c.tar << "\n" << Log();
        else
            EXPECT_EQ(Log().find("skipped"), std::string::npos) << c.tar << "\n" << Log();
    }
}

TEST_F(PackTest, FileLookupFindsPackEntriesBeforeTheDisk)
{
    MakeTar("base.tar", "Textures");
    // The global file functions take no pack object, so they are tried in a process of their own,
    // started after base.tar is there.
    InFreshProcess(dir.Path(), [&] {
        EXPECT_TRUE(Core::FileExists("Textures\\A.PNG"));
        EXPECT_FALSE(Core::FileExistsOnDisk("Textures\\A.PNG"));
        Core::InputFile file("Textures\\A.PNG");
        // Ten bytes longer than the entry: the count returned by Read must stop at the entry's
        // 1508 bytes and not run on into the rest of the tar.
        std::string read(picture.size() + 10, '\0');
        read.resize(file.Read(&read[0], read.size()));
        EXPECT_EQ(read, picture);
        EXPECT_TRUE(file.IsEof());
        EXPECT_EQ(Core::FindFilesInPacks("textures\\*.png"), Names{"textures/a.png"});
        Names all = Core::FindFiles("*", Core::FileFilter::ExcludeDirectories());
        // FindFiles lists files on disk first and pack entries last, although a single file is
        // looked for in the packs first.
        EXPECT_EQ(all.front(), "base.tar");
        EXPECT_EQ(all.back(), "textures/a.png");
    });
}

TEST_F(PackTest, InputStreamReadsLinesOfAPackEntry)
{
    WriteWholeFile(dir.File("src/lines.txt"), "a\n\nb\n");
    MakeTar("base.tar", "lines.txt");
    InFreshProcess(dir.Path(), [] {
        Core::InputFile file("lines.txt");
        EXPECT_EQ(file.ReadLine(), "a");
        // ReadLine passes over the empty line, so "b" is the second result, and the newline after
        // it doesn't yield another line.
        EXPECT_EQ(file.ReadLine(), "b");
        EXPECT_TRUE(file.IsEof());
    });
}

TEST_F(PackTest, XmlDocumentsLoadFromThePacks)
{
    WriteWholeFile(dir.File("src/Layer.xml"), "<Layer name=\"main\"/>");
    MakeTar("base.tar", "Layer.xml");
    InFreshProcess(dir.Path(), [] {
        Xml::TiXmlDocument document;
        ASSERT_TRUE(Core::LoadXmlDocument(document, "layer.XML"));
        EXPECT_EQ(Xml::TiReadString(document.RootElement(), "name"), "main");
    });
}

}  // namespace
