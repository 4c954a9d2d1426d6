#pragma once

#include <string>

// The screensaver command line that the system's display settings and idle
// trigger pass to the launcher.
namespace Saver {

enum class SaverMode {
    Nothing,         // a text that no test accepts
    Configure,       // show that there is nothing to set
    Run,             // start the game as the screensaver and wait for it
    Preview,         // draw the preview picture into the given window
    ChangePassword,  // accepted and ignored
};

struct SaverRequest {
    SaverMode mode = SaverMode::Nothing;
    unsigned long window = 0;  // the window of a preview (or of a configure or password request)
};

// The text after the program's name: argv[1...] joined by single blanks.
std::string JoinArguments(int argc, char** argv);

// Tries, in this order, configure ("", "/c", "/c:<window>"), run ("/s"
// followed by anything), preview ("/p <window>", "/l:<window>") and change
// password ("/a <window>"); "-" may stand for "/" and letters may be capitals.
// A window is written from the text's fourth character on, in decimal (one to
// nine digits, "0" only alone) or in hexadecimal after "0x" (one to eight
// digits), as X11 tools print window ids.
SaverRequest ReadCommandLine(const std::string& text);

}  // namespace Saver
