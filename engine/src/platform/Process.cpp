#include "platform/Process.h"

#include "platform/ErrorLog.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

extern char** environ;

namespace Platform {

namespace {

// The process's status once it has ended; -1 when it cannot be waited for
// (SIGCHLD ignored, or already reaped elsewhere).
int WaitForExit(pid_t pid)
{
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(pid, &status, 0);
    while (result < 0 && errno == EINTR);
    if (result != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// A clean start for the child whatever this process blocks or ignores.
class SpawnSettings {
public:
    explicit SpawnSettings(const std::string& folder)
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
        if (!folder.empty())
            ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        ::posix_spawnattr_setsigdefault(&attributes, &all);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

ProgramRun StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, ProgramWait wait)
{
    // The child enters its folder before it runs the file: a relative name
    // is made to name the file in this process's current folder, not in that one.
    std::error_code ignored;
    const std::string file = program.empty() ? program : std::filesystem::absolute(program, ignored).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSettings settings(folder);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, file.c_str(), &settings.actions, &settings.attributes, argv.data(),
                                    environ);
    if (error != 0) {
        LogError("Cannot start \"" + program + "\" in \"" + (folder.empty() ? "." : folder) +
                 "\": " + std::strerror(error));
        return ProgramRun{};
    }
    ProgramRun run;
    run.started = true;
    if (wait == ProgramWait::UntilItEnds)
        run.exitStatus = WaitForExit(pid);
    else
        std::thread([pid] { WaitForExit(pid); }).detach();
    return run;
}

std::string RunningProgramPath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace Platform
