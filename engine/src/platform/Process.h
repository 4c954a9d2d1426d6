#pragma once

#include <string>
#include <vector>

namespace Platform {

enum class ProgramWait { UntilItEnds, NoWait };

struct ProgramRun {
    bool started = false;
    // When waited for: the program's exit code, or 128 + the number of the
    // signal that ended it; -1 otherwise.
    int exitStatus = -1;
};

// Starts the program file itself, without a shell and without a search of
// PATH (a relative name is taken from this process's current folder), as
// argv[0] = program followed by the arguments, each passed as it is. It runs in the folder (empty: this process's current folder) with this
// process's environment, no blocked signals and every signal's default
// handling. UntilItEnds waits for it without a time limit; NoWait returns at
// once and the program is reaped in the background, so it never lingers as
// a zombie. Not started (logged, with the reason) when the file cannot be
// run or the folder cannot be entered.
ProgramRun StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, ProgramWait wait);

// The file of the running program, as an absolute path with its symbolic
// links resolved (whatever argv[0] says: a program found through PATH gets
// its bare name there); empty when the system does not tell it.
std::string RunningProgramPath();

}  // namespace Platform
