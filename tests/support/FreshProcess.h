#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

// Runs the body inside the folder, prints its failures to stderr and answers
// the exit code for them.
template <class Body>
int RunReportingFailures(const std::string& folder, Body body)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        if (::chdir(folder.c_str()) == 0)
            body();
        else
            ADD_FAILURE() << "cannot enter " << folder;
    }
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", failure.file_name(), failure.line_number(), failure.summary());
    }
    return failures.size() == 0 ? 0 : 1;
}

// The process-wide pack file system mounts the packs of the current folder
// once per process. The body therefore runs in a fresh process (a re-run of
// this test by the test binary) whose current folder is the given one; that
// process removes the folder it made.
template <class Body>
void InFreshProcess(const std::string& folder, Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = RunReportingFailures(folder, body);
            std::filesystem::current_path("/");
            std::filesystem::remove_all(folder);
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs the body in a child process (forked here, so it shares the test's
// folders) that an alarm ends after the given seconds: a body that would loop
// for ever fails the test instead of hanging the run. The body's failures are
// reported as in InFreshProcess. The child touches no device and no lock of
// another thread.
template <class Body>
void ExpectReturnsWithin(unsigned seconds, Body body)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ::alarm(seconds);
            std::_Exit(RunReportingFailures(".", body));
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace TestSupport
