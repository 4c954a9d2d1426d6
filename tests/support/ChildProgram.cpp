/*
 * Starts a program with fork and execve and later collects its exit status or kills it. The
 * argument and environment strings are built before the fork, so the child only has to redirect
 * stderr and execute. WaitForExit and the destructor share the reaped flag: once the status is
 * collected, the pid may belong to another process and must not be waited for or signalled again.
 */
#include "support/ChildProgram.h"

#include "support/ChildProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

// Changed names are dropped from the inherited entries before the new values are appended, so no
// old value lingers beside a new one. With DISPLAY mapped to an empty text, an inherited
// "DISPLAY=:0" is dropped and nothing replaces it.
std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals || changes.count(std::string(*entry, std::size_t(equals - *entry))) == 0)
            variables.push_back(*entry);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty())
            variables.push_back(name + "=" + value);
    }
    return variables;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until execve has run; the null pointer ends the list.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, const std::string& stderrFile)
{
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = ChangedEnvironment(environment);
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    const int errors = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec in a threaded process.
        if (errors >= 0)
            ::dup2(errors, STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (errors >= 0)
        ::close(errors);
}

ChildProgram::~ChildProgram()
{
    if (pid > 0 && !reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

std::optional<int> ChildProgram::WaitForExit(int timeoutMilliseconds)
{
    // A failed fork leaves -1, which waitpid would take as any child of this process.
    if (pid <= 0)
        return std::nullopt;
    auto ended = [this] {
        int status = 0;
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            // A child ended by SIGKILL (9) gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return reaped;
    };
    if (!TestSupport::WaitUntil(ended, timeoutMilliseconds))
        return std::nullopt;
    return exitCode;
}

std::map<std::string, std::string> HeadlessEnvironment(const std::string& home)
{
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"XDG_CONFIG_HOME", home + "/config"},
            {"XDG_DATA_HOME", home + "/share"}};
}
