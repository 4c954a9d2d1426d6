#pragma once

// The screensaver launcher: reads its command line, then configures, starts
// the game as the screensaver, or previews. Answers the exit code of the
// program: 0, or kCannotStartTheGame when a run started no game.
namespace Saver {

constexpr int kCannotStartTheGame = 1;

int RunLauncher(int argc, char** argv);

}  // namespace Saver
