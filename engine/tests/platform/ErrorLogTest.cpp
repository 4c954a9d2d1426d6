/*
 * Checks that a logged line goes to the installed hook bare, or without a hook to stderr with a
 * prefix and a newline.
 */
#include "platform/ErrorLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ErrorLog, GoesToTheInstalledHookElseToStderr)
{
    std::vector<std::string> lines;
    Platform::SetErrorLogHook([&lines](const std::string& line) { lines.push_back(line); });
    // Capturing starts before the first call, so a line sent to both places would show.
    testing::internal::CaptureStderr();
    Platform::LogError("first.xml is damaged");
    Platform::SetErrorLogHook(nullptr);
    Platform::LogError("second.xml is damaged");
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(lines, std::vector<std::string>{"first.xml is damaged"});
    EXPECT_EQ(stderrText, "ERROR: second.xml is damaged\n");
}
