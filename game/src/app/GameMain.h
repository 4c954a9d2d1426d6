#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameApplication;

// What the command line asks for. Every argument after the program name is
// compared exactly with the switches; the last mode switch wins.
struct CommandLine {
    bool speedUpLoading = false;  // "-speedUpLoading"
    bool usualLoading = false;    // "-usualLoading"
    bool screensaver = false;     // "-screensaver"
    std::string mode;             // "ISpy" ("-ISpyMode"), "Match3" ("-Match3Mode") or empty
    // The arguments after the program name joined by spaces: the command-line
    // text in which "--mode=" counts only at the very start.
    std::string rawText;

    static CommandLine Read(const std::vector<std::string>& arguments);
};

// Builds the application once the start-up has chosen the show command, the
// full-screen flag and the registry key. Tests give one of their own.
using ApplicationMaker =
    std::function<std::unique_ptr<GameApplication>(int showCommand, bool fullScreen, const std::string& registryKey)>;

// The program's start-up and shut-down around the application object: the
// single-instance check, the command line, the settings of "bin", the data
// folder with its "GameInfo.xml", the log, the game state, the locale; then
// the application runs until its main loop ends, the state is saved and it is
// torn down. Runs in the folder the program was started in; returns the
// process exit code: 1 when an error escaped the main loop (logged with its
// text; the state is still saved), else 0.
int RunGame(const std::vector<std::string>& arguments, const ApplicationMaker& makeApplication = {});

// The program's entry: the crash handler, then RunGame.
int GameMain(int argc, char** argv);
