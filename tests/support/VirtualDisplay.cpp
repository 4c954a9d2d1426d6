/*
 * Starts the X server with a pipe on which it reports the display number it chose, and builds the
 * display name from that.
 */
#include "support/VirtualDisplay.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace TestSupport {

VirtualDisplay::VirtualDisplay(const std::string& stderrFile)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    server = std::make_unique<ChildProgram>(
        kServer,
        std::vector<std::string>{"-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp"},
        std::map<std::string, std::string>{}, stderrFile);
    ::close(ready[1]);
    // With the parent's write end closed, a server that exits early ends the wait with an empty
    // read, and the name stays empty.
    pollfd wait{ready[0], POLLIN, 0};
    char number[16] = {};
    if (::poll(&wait, 1, 20000) == 1 && ::read(ready[0], number, sizeof number - 1) > 0)
        name = ":" + std::to_string(std::atoi(number));
    ::close(ready[0]);
}

}  // namespace TestSupport
