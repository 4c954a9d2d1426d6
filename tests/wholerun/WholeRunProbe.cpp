// A tiny test program for the check of whole runs (run-whole.sh): its
// environment variable WHOLE_RUN_PROBE makes it misbehave the way a real
// test program could.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Mode()
{
    const char* mode = std::getenv("WHOLE_RUN_PROBE");
    return mode ? mode : "";
}

TEST(WholeRunProbe, First) { EXPECT_EQ(1 + 1, 2); }

TEST(WholeRunProbe, AChildProcessThatExitsIsNoEarlyEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST(WholeRunProbe, Misbehaves)
{
    const std::string mode = Mode();
    if (mode == "exit")
        std::exit(0);
    if (mode == "quick-exit")
        std::_Exit(0);
    if (mode == "hide-exit") {
        // Ends early and removes the file that would tell.
        if (const char* file = std::getenv("TEST_PREMATURE_EXIT_FILE"))
            std::remove(file);
        std::_Exit(0);
    }
    if (mode == "fail")
        ADD_FAILURE() << "failed on purpose";
    if (mode == "leave-file")
        std::fclose(std::fopen("left-behind", "w"));
}

TEST(WholeRunProbe, Last) { EXPECT_NE(Mode(), "unknown"); }

class Listed : public ::testing::Test {
    void TestBody() override {}
};

// A case that exists when the program lists its cases but is gone when it
// runs them (the check runs them with TEST_PREMATURE_EXIT_FILE set).
const bool vanishingCaseRegistered = [] {
    if (Mode() == "vanishing-case" && !std::getenv("TEST_PREMATURE_EXIT_FILE"))
        ::testing::RegisterTest("WholeRunProbe", "OnlyListed", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test* { return new Listed; });
    return true;
}();

}  // namespace
