#pragma once

// The whole game in a child process of a benchmark, as tools/run-game.sh
// starts it: the game's main path (RunGame) on the sample data folder, with
// its per-user folders (XDG_DATA_HOME and XDG_CONFIG_HOME) under a folder the
// benchmark gives, a temporary one (TempFolder.h), so that a run reads and
// writes nothing of the user's.

#include "app/GameMain.h"
#include "support/DataFolder.h"

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The environment entries ("NAME=value") that put a game child's per-user
// folders under a folder.
inline std::vector<std::string> GameChildEnvironment(const std::filesystem::path& home)
{
    return {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_CONFIG_HOME=" + (home / "config").string()};
}

// The same entries as the start of a shell command, each value quoted.
inline std::string GameChildShellEnvironment(const std::filesystem::path& home)
{
    std::string prefix;
    for (const std::string& entry : GameChildEnvironment(home)) {
        const std::size_t equals = entry.find('=');
        prefix += entry.substr(0, equals + 1) + "'" + entry.substr(equals + 1) + "' ";
    }
    return prefix;
}

// In the child: the whole game from the data folder, with the command line
// given (the program's name first) and the benchmark's application, which
// ends the process itself once it has what it measures; a game that returns
// before that ends the process with status 3.
[[noreturn]] inline void RunGameChild(const std::vector<std::string>& commandLine,
                                      const ApplicationMaker& makeApplication)
{
    if (chdir(BenchDataFolder()) != 0)
        _exit(3);
    RunGame(commandLine, makeApplication);
    _exit(3);
}
