/*
 * Checks the exact text Core::Log puts into its HTML file: the head on opening, an entry per
 * write, the trailer on destruction. Stamped entries carry the current date and time, so they are
 * compared against a pattern in which digits are wildcards. Each test gets its own temporary
 * folder; the fixture's helper opens a log there, runs one write and reads the file back while the
 * log still lives.
 */
#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iterator>

using TestSupport::ReadWholeFile;

namespace {

const std::string kHead =
    "<Title>Log File</Title><Html> <Body BgColor = Cornsilk>"
    "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
const std::string kStampOpen = "<B><Font Size = 1 Color = DarkGreen Face = Verdana><";
const std::string kStampMask = "99.99.9999 - 99:99:99";  // 9 stands for a digit
const std::string kStampClose = "> </Font></B>";
const std::string kStamp = kStampOpen + kStampMask + kStampClose;

// Whether the text equals the pattern, where the pattern's stamp mask matches
// any date and time.
bool MatchesWithStamp(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    // Not found for WriteText, whose pattern has no stamp; then every character has to match
    // exactly.
    std::size_t mask = pattern.find(kStampMask);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool inMask = mask != std::string::npos && i >= mask && i < mask + kStampMask.size();
        // The condition groups as (inMask && pattern[i] == '9') ? digit test : inequality, so a 9
        // outside the mask is an ordinary character, and the dots, dashes and colons inside it
        // must match. std::isdigit is undefined for negative values other than EOF, hence the
        // cast.
        if (inMask && pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    }
    return true;
}

class LogTest : public ::testing::Test {
protected:
    std::string Logged(void (*write)(Core::Log&))
    {
        Core::Log log;
        log.Open(file, true);
        write(log);
        // The return value is built before the local log is destroyed, so it holds the entries but
        // not the trailer. It also means an entry has to reach the file without waiting for the
        // log to close.
        return ReadWholeFile(file);
    }

    TestSupport::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string file = dir.File("log.htm");
};

TEST_F(LogTest, OpenWithClearStartsWithTheHeadAlone)
{
    TestSupport::WriteWholeFile(file, "old run");
    EXPECT_EQ(Logged([](Core::Log&) {}), kHead);
}

TEST_F(LogTest, OpenWithoutClearAppendsAfterThePreviousRun)
{
    TestSupport::WriteWholeFile(file, "old run");
    Core::Log log;
    log.Open(file, false);
    EXPECT_EQ(ReadWholeFile(file), "old run" + kHead);
}

TEST_F(LogTest, EntriesHaveTheirExactHtml)
{
    struct Case {
        const char* name;
        void (*write)(Core::Log&);
        std::string pattern;  // after the head
    };
    const Case cases[] = {
        {"WriteText", [](Core::Log& l) { l.WriteText("a <b> & c"); },
         ("<Font Size = 1 Color = Black Face = Verdana>a <b> & c</Font><BR>")},
        {"Write", [](Core::Log& l) { l.Write("plain"); },
         kStamp + ("<Font Size = 1 Color = Black Face = Verdana>plain</Font><BR>")},
        {"WriteColored", [](Core::Log& l) { l.WriteColored("Application start!", "Green"); },
         kStamp + ("<Font Size = 1 Color = Green Face = Verdana>Application start!</Font><BR>")},
        {"Error", [](Core::Log& l) { l.Error("broken"); },
         kStamp + ("<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                          "<Font Size = 1 Color = Black Face = Verdana>broken</Font><BR>")},
        {"WriteTitledColored", [](Core::Log& l) { l.WriteTitledColored("T", "Blue", "x"); },
         kStamp + ("<Font Size = 1 Color = Blue Face = Verdana>T : </Font>"
                          "<Font Size = 1 Color = Black Face = Verdana>x</Font><BR>")},
    };
    for (const Case& c : cases) {
        std::string written = Logged(c.write);
        // Stops on a wrong head, since the entry after it would then be cut at the wrong place.
        ASSERT_EQ(written.substr(0, kHead.size()), kHead) << c.name;
        EXPECT_TRUE(MatchesWithStamp(written.substr(kHead.size()), c.pattern))
            << c.name << ": " << written.substr(kHead.size());
    }
}

TEST_F(LogTest, DestructionAppendsTheTrailer)
{
    std::string written = Logged([](Core::Log&) {});  // the log is gone when Logged returns
    written = ReadWholeFile(file);
    EXPECT_EQ(written, kHead + "</Font> </P> </Body> </Html>");
}

TEST_F(LogTest, WritesBeforeOpenOrToAnUnwritableFileAreSilent)
{
    const auto before = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        // The block ends both logs before the output is collected, so their destructors must be
        // silent too.
        Core::Log unopened;
        unopened.Write("nowhere");
        EXPECT_EQ(unopened.GetFileName(), "");
        Core::Log broken;
        broken.Open(dir.File("missing/folder/log.htm"), true);
        broken.Error("nowhere either");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing"))) << "no folder is made for the log";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), before) << "nothing is written";
}

}  // namespace
