#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A program run by a test as a child process, with this process's
// environment changed by the given variables (an empty value removes one)
// and its stderr kept in a file. Its exit never ends the test; a child still
// running when the object goes is ended (SIGKILL) and reaped.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::string& stderrFile);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const { return pid; }
    // The exit code (128 + the signal when one ended it), or nothing when it
    // is still running after the time.
    std::optional<int> WaitForExit(int timeoutMilliseconds);

private:
    pid_t pid = -1;
    bool reaped = false;
    int exitCode = -1;
};

// The environment of the launcher in the tests: no display of any kind, and
// the per-user folders under the given one.
std::map<std::string, std::string> HeadlessEnvironment(const std::string& home);
