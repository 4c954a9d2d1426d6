/*
 * Tests the helpers that run Lua files and strings, along with Include, error reports in the log,
 * the script lock, value texts and stack traces. Most tests write a script into the fixture's
 * folder, run it, then compare the log and the script globals. The Core functions that run scripts
 * take no state, yet their effects are read through L, so both must refer to the same one. After a
 * failure, several tests run one more script to show that the state still works. The two lookups
 * in packs run in a child process.
 */
#include "support/TextMatch.h"
#include "fixtures/LuaFixture.h"

#include "core/text/Locale.h"
#include "core/script/LuaBinding.h"
#include "core/script/ThreadBindings.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestSupport::WriteWholeFile;

// The start of a log entry of debugger output.
std::string Entry(const std::string& text)
{
    return "<Font Size = 1 Color = Black Face = Verdana>" + text;
}

class LuaRuntimeTest : public LuaTest {
protected:
    // True when the log holds entries starting with these texts, in this order.
    ::testing::AssertionResult LoggedInOrder(const std::vector<std::string>& texts)
    {
        // The log is read once and searched forward, so other entries may lie between the expected
        // ones but the order must hold.
        std::string log = Logged();
        std::size_t from = 0;
        for (const std::string& text : texts) {
            std::size_t at = log.find(Entry(text), from);
            if (at == std::string::npos)
                return ::testing::AssertionFailure() << "missing after position " << from << ": " << text << "\nlog: " << log;
            // Going one past the start of the hit keeps two equal expected texts from matching the
            // same entry.
            from = at + 1;
        }
        return ::testing::AssertionSuccess();
    }

    // Evaluates the expression in the script, carries the value over in the global v and formats
    // it from the top of the stack. The pop keeps the stack level, which matters to a later check
    // that index 1 holds nothing.
    std::string ValueText(const std::string& expression)
    {
        EXPECT_EQ(Run("v = " + expression), "");
        lua_getglobal(L, "v");
        std::string text = Core::LuaValueText(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

TEST_F(LuaRuntimeTest, AFileThatDoesNotCompileIsReportedAndNothingRuns)
{
    std::string file = dir.File("broken.lua");
    // The assignment to x stands before the faulty line. Lua compiles a whole file before running
    // it, so x must stay nil.
    WriteWholeFile(file, "x = 1\nif then\n");
    EXPECT_FALSE(Core::LuaDoFile(file)) << "the file did not run";
    EXPECT_TRUE(LoggedInOrder({"LUA: Compile error. File: " + file, "  " + file + ":2: unexpected symbol near 'then'",
                               "LUA Stack Trace:\n  \n------"}));
    EXPECT_EQ(String("x"), "nil");

    Core::LuaDoString("y = 2");
    EXPECT_EQ(Number("y"), 2);
}

// The process-wide pack file system mounts the packs of the current folder at
// its first use, so the lookups run in a fresh process (a re-run of this test)
// inside the test's folder; that process leaves before the folder is cleaned.
TEST_F(LuaRuntimeTest, ScriptFilesComeFromThePacksFirstThenFromTheLanguageFolder)
{
    // In this style the child process starts the test again from its beginning, so it writes the
    // files and builds the archive for itself before it enters the block below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(dir.File("src"));
    std::filesystem::create_directories(dir.File("de"));
    // Each copy of a script appends its own word, so the final text tells which copies ran and in
    // which order.
    WriteWholeFile(dir.File("src/packed.lua"), "from = (from or '') .. 'pack '");
    WriteWholeFile(dir.File("packed.lua"), "from = (from or '') .. 'disk '");
    WriteWholeFile(dir.File("de/spoken.lua"), "from = (from or '') .. 'de'");
    WriteWholeFile(dir.File("spoken.lua"), "from = (from or '') .. 'plain'");
    // The -C option makes the name inside the archive plain packed.lua, without the src folder, so
    // it equals the name the script is asked for.
    std::string tar = "tar -cf '" + dir.File("scripts.tar") + "' -C '" + dir.File("src") + "' packed.lua";
    ASSERT_EQ(std::system(tar.c_str()), 0);
    // The block must end the child itself, since EXPECT_EXIT fails if it returns. The exit status
    // carries the result: 0 only if the text is 'pack ' from the archive followed by 'de' from the
    // language folder. std::exit does not destroy the fixture, so the block removes the folder by
    // hand, after stepping out of it.
    EXPECT_EXIT(
        {
            if (::chdir(dir.Path().c_str()) == 0) {
                Core::locale.ChooseLanguageFolder("de/");
                Core::LuaDoFile("packed.lua");
                Core::LuaDoFile("spoken.lua");
            }
            bool found = String("from") == "pack de";
            std::filesystem::current_path("/");
            std::filesystem::remove_all(dir.Path());
            std::exit(found ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A pack's language folder is looked up the same way for scripts as for any
// other file: its copy wins over the plain file on disk.
TEST_F(LuaRuntimeTest, AScriptInAPacksLanguageFolderIsFound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(dir.File("src/de"));
    WriteWholeFile(dir.File("src/de/voiced.lua"), "from = 'pack de'");
    WriteWholeFile(dir.File("voiced.lua"), "from = 'disk'");
    // The archive holds de/voiced.lua, while the test's folder has no de folder at its top. The
    // result 'disk' would mean that the language folder inside the pack was passed over.
    std::string tar = "tar -cf '" + dir.File("scripts.tar") + "' -C '" + dir.File("src") + "' de/voiced.lua";
    ASSERT_EQ(std::system(tar.c_str()), 0);
    EXPECT_EXIT(
        {
            if (::chdir(dir.Path().c_str()) == 0) {
                Core::locale.ChooseLanguageFolder("de/");
                Core::LuaDoFile("voiced.lua");
            }
            bool found = String("from") == "pack de";
            std::filesystem::current_path("/");
            std::filesystem::remove_all(dir.Path());
            std::exit(found ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LuaRuntimeTest, AMissingFileIsReportedAsACompileError)
{
    // A missing file gives false, just as one with a syntax error does; the second log entry tells
    // the two cases apart.
    EXPECT_FALSE(Core::LuaDoFile(dir.File("missing.lua")));
    EXPECT_TRUE(LoggedInOrder({"LUA: Compile error. File: " + dir.File("missing.lua"),
                               "  cannot open " + dir.File("missing.lua")}));
}

TEST_F(LuaRuntimeTest, ARunTimeErrorInAFileIsReportedWithItsTraceAndTheProgramGoesOn)
{
    std::string file = dir.File("stops.lua");
    WriteWholeFile(file, "x = 1\nerror('stop')\nz = 3\n");
    // The result says whether the file compiled and was started, not whether it reached its end: x
    // is set, z is not.
    EXPECT_TRUE(Core::LuaDoFile(file)) << "the file ran, up to its error";
    EXPECT_EQ(Number("x"), 1);
    EXPECT_EQ(String("z"), "nil");
    EXPECT_TRUE(LoggedInOrder({"  " + file + ":2: stop", "LUA Stack Trace:"}));
    // The trace writes a position as file(2), unlike the error message, which writes file:2.
    EXPECT_NE(Logged().find(file + "(2): "), std::string::npos) << "the trace names the failing line";

    Core::LuaDoString("y = 2");
    EXPECT_EQ(Number("y"), 2);
}

TEST_F(LuaRuntimeTest, IncludeRunsAFileAndRaisesItsErrorsInTheCallingScript)
{
    Script::Module module(L);
    Core::RegisterThreadBindings(module);
    WriteWholeFile(dir.File("good.lua"), "included = (included or 0) + 1\n");
    WriteWholeFile(dir.File("stops.lua"), "error('stop')\n");
    WriteWholeFile(dir.File("broken.lua"), "if then\n");
    // The path is handed over as a global rather than pasted into the script text, so no character
    // in it needs escaping.
    lua_pushstring(L, dir.Path().c_str());
    lua_setglobal(L, "folder");

    ASSERT_EQ(Run("Include(folder .. '/good.lua')\n"
                  "ok, message = pcall(Include, folder .. '/stops.lua')\n"
                  "compiled = pcall(Include, folder .. '/broken.lua')"),
              "");
    EXPECT_EQ(Number("included"), 1);
    EXPECT_EQ(String("ok"), "false");
    // The position is that of the included file, not of the line that called Include.
    EXPECT_EQ(String("message"), dir.File("stops.lua") + ":1: stop");
    EXPECT_EQ(String("compiled"), "true") << "a compile error is reported, not raised";
    EXPECT_TRUE(LoggedInOrder({"LUA: Compile error. File: " + dir.File("broken.lua")}));
}

TEST_F(LuaRuntimeTest, IncludeChecksItsArgumentAsEveryBoundFunctionDoes)
{
    Script::Module module(L);
    Core::RegisterThreadBindings(module);
    // The calls stand on separate lines, so the positions test:1 and test:2 show which one each
    // message belongs to. A missing argument is reported as no value, and a wrong one by its type.
    ASSERT_EQ(Run("ok, message = pcall(Include)\nok2, message2 = pcall(Include, {})"), "");
    EXPECT_EQ(String("ok"), "false");
    EXPECT_EQ(String("message"), "test:1: bad argument #1 to 'Include' (string expected, got no value)");
    EXPECT_EQ(String("message2"), "test:2: bad argument #1 to 'Include' (string expected, got table)");
}

// Allocations that grow fail while failAllocations is set.
bool failAllocations = false;
// Must be set before FailingAllocator is installed, because that function forwards to it.
lua_Alloc originalAllocator = nullptr;

void* FailingAllocator(void* data, void* block, size_t oldSize, size_t newSize)
{
    // Lua assumes that shrinking a block cannot fail, and a free has a new size of 0, so both
    // still go through.
    if (failAllocations && newSize > oldSize)
        return nullptr;
    return originalAllocator(data, block, oldSize, newSize);
}

TEST_F(LuaRuntimeTest, AnErrorReportThatRunsOutOfMemoryLeavesTheStateAndTheLockUsable)
{
    void* allocatorData = nullptr;
    originalAllocator = lua_getallocf(L, &allocatorData);
    // The state's own data pointer is passed along again, since the original allocator goes on
    // receiving it.
    lua_setallocf(L, FailingAllocator, allocatorData);
    // The script itself sets the flag, so the file is compiled and its locals are built while
    // memory is still to be had.
    Script::Module(L).Function("RunOutOfMemory", [] { failAllocations = true; });
    std::string file = dir.File("memory.lua");
    // The report writes the locals, whose texts need memory the state no longer gets.
    WriteWholeFile(file, "local n = 5\nlocal t = {1, 2}\nRunOutOfMemory()\nerror('boom', 0)\n");
    // From the third line of the script on, growing allocations fail, so both the error and its
    // report have to do without them. Level 0 keeps error from adding a position, so the message
    // is the bare literal that compiling already placed in the state.
    Core::LuaDoFile(file);
    failAllocations = false;
    lua_setallocf(L, originalAllocator, allocatorData);

    std::promise<void> locked;
    std::future<void> lockedByAnotherThread = locked.get_future();
    // The lock is tried on a second thread, so a lock still held shows up as a timeout after ten
    // seconds. Joining that thread would then hang the test, hence the detach. The promise moves
    // into the lambda so that the thread owns it, and set_value changes it, which is why the
    // lambda is mutable.
    std::thread([promise = std::move(locked)]() mutable {
        Core::ScriptLock lock;
        promise.set_value();
    }).detach();
    EXPECT_EQ(lockedByAnotherThread.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the script lock is still held";
    EXPECT_TRUE(LoggedInOrder({"  boom"})) << "the message needs no memory of the state";
    Core::LuaDoString("after = 'ran'");
    EXPECT_EQ(String("after"), "ran");
}

TEST_F(LuaRuntimeTest, FailingScriptTextIsReportedAndTheNextOneRuns)
{
    // The text of the script serves as its chunk name, so it appears both in the header and in the
    // position of the message.
    Core::LuaDoString("error('boom')");
    EXPECT_TRUE(LoggedInOrder({"LUA: DoString call error (error('boom'))", "  [string \"error('boom')\"]:1: boom",
                               "LUA Stack Trace:"}));
    Core::LuaDoString("if then");
    // A syntax error in a string gets the same header as a run-time error, whereas a file gets one
    // of its own for compile errors.
    EXPECT_TRUE(LoggedInOrder({"LUA: DoString call error (if then)"}));
    Core::LuaDoString("error({})");
    EXPECT_TRUE(LoggedInOrder({"LUA: DoString call error (error({}))", "  "})) << "an error that is no text";

    // These three results are not taken by anyone; the script after them must run as usual.
    Core::LuaDoString("return 1, 2, 3");
    Core::LuaDoString("after = 'ran'");
    EXPECT_EQ(String("after"), "ran");
}

TEST_F(LuaRuntimeTest, ValueTexts)
{
    // Three strings of 40 characters make a table too long for one line: its text puts two entries
    // on the first line and the third on the next, while short tables stay on one line. The last
    // case holds itself and is written as {...} at the inner level, which keeps the text finite.
    const std::string a40(40, 'a'), b40(40, 'b'), c40(40, 'c');
    struct Case {
        std::string expression;
        std::string text;
    } cases[] = {
        {"nil", "nil"},
        {"true", "true"},
        {"12.5", "12.5"},
        {"'two\\nlines'", "\"two\n  lines\""},
        {"{}", "{}"},
        {"{a = 1, b = 2}", "{ a = 1, b = 2}"},
        {"{{1}, 'x'}", "{ 1 = { 1 = 1}, 2 = \"x\"}"},
        {"{'" + a40 + "', '" + b40 + "', '" + c40 + "'}",
         "{\n   1 = \"" + a40 + "\", 2 = \"" + b40 + "\",\n  3 = \"" + c40 + "\"\n}"},
        {"(function() local t = {} t.me = t return t end)()", "{ me = {...}}"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ValueText(test.expression), test.text) << test.expression;

    // The address differs from run to run, so it is masked before the comparison.
    EXPECT_EQ(TestSupport::MaskAddresses(ValueText("print")), "[function: 0x?]");
    lua_pushthread(L);
    EXPECT_EQ(Core::LuaValueText(L, -1), "Main thread");
    lua_pop(L, 1);
    // The stack is empty again after the pop, so index 1 refers to no value at all.
    EXPECT_EQ(Core::LuaValueText(L, 1), "") << "no value";
}

TEST_F(LuaRuntimeTest, StackTraceListsEachLevelWithItsLocals)
{
    // Static, so the lambda can reach it without a capture.
    static std::string trace;
    // The trace has to be taken while Inner is still running, since its argument and its local are
    // gone once it returns.
    Script::Module(L).Function("Trace", [](lua_State* state) { trace = Core::LuaStackTrace(state, true); });
    ASSERT_EQ(Run("function Inner(x)\n"
                  "  local y = 'text'\n"
                  "  Trace()\n"
                  "end\n"
                  "Inner(5)\n"),
              "");
    EXPECT_EQ(trace, "[C]: Trace\n"
                     "test(3): Inner\n"
                     "  > x = 5\n"
                     "  > y = \"text\"\n"
                     "test(5): ");
}

}  // namespace
