#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>

using TestSupport::ReadWholeFile;

namespace {

const std::string kHead =
    "<Title>Log File</Title><Html> <Body BgColor = Cornsilk>"
    "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
const std::string kStamp =
    R"(<B><Font Size = 1 Color = DarkGreen Face = Verdana><\d\d\.\d\d\.\d{4} - \d\d:\d\d:\d\d> </Font></B>)";

std::string Escaped(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

class LogTest : public ::testing::Test {
protected:
    std::string Logged(void (*write)(Core::Log&))
    {
        Core::Log log;
        log.Open(file, true);
        write(log);
        return ReadWholeFile(file);
    }

    TestSupport::TempDir dir;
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
         Escaped("<Font Size = 1 Color = Black Face = Verdana>a <b> & c</Font><BR>")},
        {"Write", [](Core::Log& l) { l.Write("plain"); },
         kStamp + Escaped("<Font Size = 1 Color = Black Face = Verdana>plain</Font><BR>")},
        {"WriteColored", [](Core::Log& l) { l.WriteColored("Application start!", "Green"); },
         kStamp + Escaped("<Font Size = 1 Color = Green Face = Verdana>Application start!</Font><BR>")},
        {"Error", [](Core::Log& l) { l.Error("broken"); },
         kStamp + Escaped("<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                          "<Font Size = 1 Color = Black Face = Verdana>broken</Font><BR>")},
        {"WriteTitledColored", [](Core::Log& l) { l.WriteTitledColored("T", "Blue", "x"); },
         kStamp + Escaped("<Font Size = 1 Color = Blue Face = Verdana>T : </Font>"
                          "<Font Size = 1 Color = Black Face = Verdana>x</Font><BR>")},
    };
    for (const Case& c : cases) {
        std::string written = Logged(c.write);
        ASSERT_EQ(written.substr(0, kHead.size()), kHead) << c.name;
        EXPECT_TRUE(std::regex_match(written.substr(kHead.size()), std::regex(c.pattern)))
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
    Core::Log unopened;
    unopened.Write("nowhere");
    Core::Log broken;
    broken.Open(dir.File("missing/folder/log.htm"), true);
    broken.Error("nowhere either");
    SUCCEED();
}

}  // namespace
