#pragma once

#include "support/FreshProcess.h"

#include <unistd.h>

#include <cstdlib>

namespace TestSupport {

// Runs the body in a fresh copy of the test process (a re-run of this test)
// that an alarm ends after the given seconds: a body that would hang fails
// the test instead of stalling the suite.
template <class Body>
void FinishesWithin(unsigned seconds, Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(seconds);
            std::exit(RunReportingFailures(".", body));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace TestSupport
