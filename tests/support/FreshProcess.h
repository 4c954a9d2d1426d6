#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"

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
//
// A folder of a SharedTempDir is kept: the next fresh process finds what
// this one left there.
enum class FolderAfterRun { Remove, Keep };

template <class Body>
void InFreshProcess(const std::string& folder, Body body, FolderAfterRun after = FolderAfterRun::Remove)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = RunReportingFailures(folder, body);
            std::filesystem::current_path("/");
            if (after == FolderAfterRun::Remove)
                std::filesystem::remove_all(folder);
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

// A folder that a test shares with the fresh processes it starts, so that
// what one run saves is there for the next (a game quit and started again).
// The test makes it and names it in the environment; its re-runs in fresh
// processes inherit the name and take the folder as it is. The test's own
// object removes it.
class SharedTempDir {
public:
    SharedTempDir()
    {
        if (const char* inherited = std::getenv(kVariable)) {
            path = inherited;
            return;
        }
        owned.emplace();
        path = owned->Path();
        ::setenv(kVariable, path.c_str(), 1);
    }
    ~SharedTempDir()
    {
        if (owned)
            ::unsetenv(kVariable);
    }
    SharedTempDir(const SharedTempDir&) = delete;
    SharedTempDir& operator=(const SharedTempDir&) = delete;

    // True in the test itself, false in its fresh processes.
    bool IsOwner() const { return owned.has_value(); }
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    static constexpr const char* kVariable = "QUILLAR_SHARED_TEST_FOLDER";
    std::optional<TempDir> owned;
    std::string path;
};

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
