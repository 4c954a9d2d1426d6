#pragma once

// The screensaver launcher: reads its command line, then configures, starts
// the game as the screensaver, or previews. Always answers 0 (the exit code
// of the program).
namespace Saver {

int RunLauncher(int argc, char** argv);

}  // namespace Saver
