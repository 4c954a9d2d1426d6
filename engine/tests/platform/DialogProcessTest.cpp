// The process that a display library forks to show a box stands in here for
// SDL's: a plain fork made while the guard lives. Each case runs in a child
// of its own (ExpectReturnsWithin), since it changes signal handlers.
#include "platform/DialogProcess.h"
#include "support/ChildProcesses.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

volatile sig_atomic_t programHandlerRan = 0;

void ProgramTerminationHandler(int)
{
    programHandlerRan = 1;
}

bool HasDefaultTermination()
{
    struct sigaction action {};
    ::sigaction(SIGTERM, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

// What the box's process finds as it runs, in three letters: the kept
// descriptor closed ('c') or open ('o'), another one likewise, and SIGTERM
// at the system's default ('d') or handled ('h'). Then it shows its box for
// ever.
[[noreturn]] void RunBox(int kept, int other, int report)
{
    const char found[3] = {::fcntl(kept, F_GETFD) == -1 ? 'c' : 'o', ::fcntl(other, F_GETFD) == -1 ? 'c' : 'o',
                           HasDefaultTermination() ? 'd' : 'h'};
    if (::write(report, found, sizeof found) != sizeof found)
        ::_exit(2);
    for (;;)
        ::pause();
}

TEST(DialogProcess, ABoxHoldsNoKeptDescriptorAndGoesWhenTheProgramIsAskedToEnd)
{
    TestSupport::ExpectReturnsWithin(30, [] {
        ::signal(SIGTERM, &ProgramTerminationHandler);
        const int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        Platform::KeepFromDialogProcess(kept);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        {
            Platform::DialogProcessGuard guard;
            const pid_t box = ::fork();
            if (box == 0)
                RunBox(kept, other, report[1]);
            char found[4] = {};
            ASSERT_EQ(::read(report[0], found, 3), 3);
            EXPECT_STREQ(found, "cod") << "the lock goes, the rest stays, SIGTERM ends the box";

            ::kill(::getpid(), SIGTERM);
            int status = 0;
            ASSERT_EQ(::waitpid(box, &status, 0), box);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the box is closed";
            EXPECT_EQ(programHandlerRan, 0) << "not before the box has returned";
        }
        EXPECT_EQ(programHandlerRan, 1) << "the program's own handler gets the signal then";
        EXPECT_TRUE(Platform::DialogProcessGuard::TerminationRequested());
        EXPECT_NE(::fcntl(kept, F_GETFD), -1) << "the program keeps its descriptor";
        Platform::ReturnFromDialogProcess(kept);
    });
}

// The program ends (here it just exits, as a kill would end it) while its
// box shows: the box ends too, whoever reaps it.
TEST(DialogProcess, ABoxEndsWithTheProgram)
{
    TestSupport::ExpectReturnsWithin(30, [] {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            Platform::DialogProcessGuard guard;
            const pid_t box = ::fork();
            if (box == 0) {
                for (;;)
                    ::pause();
            }
            if (::write(report[1], &box, sizeof box) != sizeof box)
                ::_exit(2);
            ::_exit(0);  // with its box still up
        }
        pid_t box = 0;
        ASSERT_EQ(::read(report[0], &box, sizeof box), ssize_t(sizeof box));
        ASSERT_EQ(::waitpid(program, nullptr, 0), program);
        EXPECT_TRUE(TestSupport::WaitUntil([box] { return !TestSupport::IsRunning(box); }, 10000)) << "box " << box;
    });
}

// A program asked to end shows no further box.
TEST(DialogProcess, NoTerminationIsRequestedUntilASignalComesDuringABox)
{
    TestSupport::ExpectReturnsWithin(30, [] {
        ::signal(SIGTERM, &ProgramTerminationHandler);
        { Platform::DialogProcessGuard guard; }
        EXPECT_FALSE(Platform::DialogProcessGuard::TerminationRequested());
        ::kill(::getpid(), SIGTERM);
        EXPECT_EQ(programHandlerRan, 1) << "no box: the program's own handler";
        EXPECT_FALSE(Platform::DialogProcessGuard::TerminationRequested());
    });
}

}  // namespace
