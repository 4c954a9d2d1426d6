#pragma once

// The screensaver launcher: reads its command line, then configures, starts
// the game as the screensaver, or previews. Answers the exit code of the
// program: 0, kCannotStartTheGame when a run started no game, kNoPreview when
// the preview could not be shown, kRefusedCommandLine for a command line it
// does not take; each failure says why on stderr.
namespace Saver {

constexpr int kCannotStartTheGame = 1;
constexpr int kNoPreview = 1;
constexpr int kRefusedCommandLine = 2;

int RunLauncher(int argc, char** argv);

}  // namespace Saver
