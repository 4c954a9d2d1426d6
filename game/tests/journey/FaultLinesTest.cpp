// The journey's log check: a line of the game's log is a fault when the log
// marks it as an error (its red title or colour), whatever its words, or
// when its words tell of one; the log's other lines pass.
#include "Journey.h"

#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct LogCase {
    const char* name;
    std::function<void(Core::Log&)> write;
    bool fault;
};

}  // namespace

TEST(FaultLines, EveryLineMarkedAsAnErrorAndEveryNamedFaultIsOneAndNoOtherLine)
{
    const LogCase cases[] = {
        {"a titled line, whatever its title", [](Core::Log& log) { log.WriteTitled("Font already loaded", "F"); }, true},
        {"an error", [](Core::Log& log) { log.Error("broken"); }, true},
        {"a line in red", [](Core::Log& log) { log.WriteColored("checked", "red"); }, true},
        {"a missing resource group, in black",
         [](Core::Log& log) { log.Write("Tank: no resource group \"BackgroundX\" for the new tank's background"); },
         true},
        {"a plain line", [](Core::Log& log) { log.Write("Main menu on screen"); }, false},
        {"a line in green", [](Core::Log& log) { log.WriteColored("Application start!", "Green"); }, false},
        {"a titled line in blue", [](Core::Log& log) { log.WriteTitledColored("ISpy Editor command: ", "BLUE", "x"); },
         false},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        Core::Log log;
        log.Open(dir.File("log.htm"), true);
        c.write(log);
        log.Close();
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(dir.File("log.htm"))).empty(), !c.fault);
    }
}
