/*
 * Runs OpenLink against a script named xdg-open that writes down its arguments, so the tests see
 * what an opener is given without starting a browser. SetUp puts the script on PATH and collects
 * the log lines. The opener runs in the background, so its effects are waited for.
 */
#include "platform/ErrorLog.h"
#include "platform/LinkOpener.h"
#include "support/ChildProcesses.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A stand-in "xdg-open" that appends each of its arguments, one a line and
// bracketed, to the record file.
std::string RecordingOpener(const std::string& record)
{
    // Since it appends, a second start would add a second line and fail the exact comparison.
    return "#!/bin/sh\nfor argument in \"$@\"; do printf '[%s]\\n' \"$argument\" >> '" + record + "'; done\n";
}

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.File("bin"));
        TestSupport::WriteExecutable(dir.File("bin/xdg-open"), RecordingOpener(Record()));
        // The script's folder comes first, so an xdg-open of the system is not reached.
        environment.Set("PATH", dir.File("bin") + ":/usr/bin:/bin");
        Platform::SetErrorLogHook([this](const std::string& line) { errors += line + "\n"; });
    }
    void TearDown() override { Platform::SetErrorLogHook(nullptr); }

    std::string Record() const { return dir.File("opened.txt"); }
    bool Recorded() const { return std::filesystem::exists(Record()); }

    TestSupport::TempDir dir;
    TestSupport::ScopedEnvironment environment;
    std::string errors;
};

TEST_F(LinkOpenerTest, AnHttpsLinkReachesTheOpenerOnceAsOneArgument)
{
    // A shell would act on the ampersand, the quotes, the semicolon and $(id).
    const std::string link = "https://example.invalid/games/reef?from=menu&x='1';$(id)";
    ASSERT_TRUE(Platform::OpenLink(link));

    ASSERT_TRUE(TestSupport::WaitUntil([this] { return Recorded(); }, 5000));
    // The child is reaped in the background once the opener has ended.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 5000));
    // The record exists before its line is complete, hence the wait for the opener's end before
    // reading.
    EXPECT_EQ(TestSupport::ReadWholeFile(Record()), "[" + link + "]\n");
    EXPECT_TRUE(errors.empty()) << errors;
}

TEST_F(LinkOpenerTest, WhatIsNotAPlainWebAddressIsRefusedAndLogged)
{
    // The last literal is split because \x7fb would be read as one escape.
    const char* const refused[] = {"file:///etc/passwd", "javascript:x", "http://a b", "https://a\nb",
                                   "http://a\tb", "https://", "ftp://example.invalid/", "", "-http://x",
                                   ("https://a\x7f" "b")};
    for (const char* link : refused) {
        errors.clear();
        EXPECT_FALSE(Platform::IsOpenableLink(link)) << link;
        EXPECT_FALSE(Platform::OpenLink(link)) << link;
        EXPECT_NE(errors.find("not an http or https address"), std::string::npos) << link;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one log line for " << link;
    }
    EXPECT_TRUE(Platform::IsOpenableLink("HTTP://example.invalid/"));
    ::usleep(100 * 1000);
    // The pause gives an opener started by mistake time to leave its record.
    EXPECT_FALSE(Recorded());
}

TEST_F(LinkOpenerTest, WithoutAnOpenerOnPathTheLinkIsLoggedNotOpened)
{
    environment.Set("PATH", dir.File("nowhere"));
    EXPECT_FALSE(Platform::OpenLink("http://example.invalid/"));
    EXPECT_NE(errors.find("xdg-open"), std::string::npos) << errors;
}

}  // namespace
