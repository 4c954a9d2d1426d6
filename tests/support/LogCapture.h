#pragma once

#include "core/Log.h"
#include "support/TempDir.h"

#include <string>

// Points the engine's HTML log at a fresh file for one test and reads back
// what was written to it since.
class LogCapture {
public:
    LogCapture() { Core::htmlLog.Open(file, true); }

    std::string Text() const { return TestSupport::ReadWholeFile(file); }

private:
    TestSupport::TempDir dir;
    std::string file = dir.File("log.htm");
};
