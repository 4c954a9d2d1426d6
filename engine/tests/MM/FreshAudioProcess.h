#pragma once

#include "support/FreshProcess.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace SoundTest {

// OpenAL Soft reads its drivers and configuration once per process. The body
// therefore runs in a fresh copy of the test program (a re-run of this test)
// with the environment set before its first OpenAL call; its failures are
// reported through its exit code. Whatever the body needs on disk it makes
// and removes itself.
template <class Body>
void InFreshAudioProcess(const std::vector<std::pair<std::string, std::string>>& environment, Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (const auto& [name, value] : environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::exit(TestSupport::RunReportingFailures(".", body));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace SoundTest
