#pragma once

#include "support/ChildProgram.h"

#include <memory>
#include <string>

namespace TestSupport {

// The virtual X server (Xvfb) of the test, on a display number of its own
// choosing, for programs whose windows or message boxes are the test's
// subject. Its stderr goes to the given file.
class VirtualDisplay {
public:
    static constexpr const char* kServer = "/usr/bin/Xvfb";

    explicit VirtualDisplay(const std::string& stderrFile);

    // ":<number>", or empty when the server did not come up.
    const std::string& Name() const { return name; }
    ChildProgram& Server() { return *server; }

private:
    std::unique_ptr<ChildProgram> server;
    std::string name;
};

}  // namespace TestSupport
