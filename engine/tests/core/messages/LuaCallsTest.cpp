/*
 * Checks the helpers through which native code calls global Lua functions by name, with no
 * argument, with one of several types, or for a numeric result. Each test defines its functions by
 * running a script, calls them through a helper, then reads back global variables or the captured
 * log. Failures do not reach the caller as exceptions: they appear in the log, and the number
 * helper also returns false. The tests also cover the script lock around a call, which must be
 * released after an error and may be taken again by nested calls.
 */
#include "fixtures/LuaFixture.h"

#include "core/data/VariableSet.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/script/LuaBinding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

class LuaCallsTest : public EngineLuaTest {
protected:
    std::size_t Count(const std::string& text)
    {
        std::string log = Logged();
        std::size_t count = 0;
        // The search resumes one character after each hit, so repeats are all found and the loop
        // ends at npos.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

TEST_F(LuaCallsTest, EachHelperPassesItsArgumentAndReportsAMissingFunctionOnce)
{
    // Assigning nil would add no entry to the table, so a missing argument is stored as the word
    // 'nothing' and keeps its place in the list.
    ASSERT_EQ(Run("got = {}\n"
                  "function Take(value) got[#got + 1] = value == nil and 'nothing' or tostring(value) end"),
              "");
    VariableSet variables;
    variables.setInt("n", 5);
    struct Helper {
        const char* name;
        std::function<void(const std::string&)> call;
    } helpers[] = {
        {"none", [](const std::string& f) { CallLuaFunction(f); }},
        {"variables", [&](const std::string& f) { CallLuaFunctionWithVariables(f, variables); }},
        {"int", [](const std::string& f) { CallLuaFunctionWithInt(f, -7); }},
        {"message", [](const std::string& f) { CallLuaFunctionWithMessage(f, Message("Open", "menu")); }},
        {"string", [](const std::string& f) { CallLuaFunctionWithString(f, "text"); }},
    };
    for (const Helper& helper : helpers) {
        // Each helper is run once with a function that exists and once with one that does not. The
        // missing name includes the helper's name, so that its error can be counted apart from the
        // others in the shared log.
        helper.call("Take");
        std::string missing = std::string("Missing_") + helper.name;
        helper.call(missing);
        EXPECT_EQ(Count(">LUA: Error in call " + missing + ": attempt to call global '" + missing + "' (a nil value)<"),
                  1u)
            << helper.name;
    }
    ASSERT_EQ(Run("text = table.concat(got, ' | ')"), "");
    // The entries appear in the order of the helpers array, so reordering that array means
    // changing this string.
    EXPECT_EQ(String("text"), "nothing | VariableSet(n = 5, ) | -7 | Message(\"Open\", \"menu\", 0) | text");
}

TEST_F(LuaCallsTest, AnErrorIsReportedWithItsTraceAndTheLockIsFreeAfterwards)
{
    ASSERT_EQ(Run("function Fail(n) error('cannot take ' .. n) end"), "");
    CallLuaFunctionWithInt("Fail", 3);
    std::string log = Logged();
    EXPECT_THAT(log, HasSubstr(">LUA: Error in call Fail: test:1: cannot take 3<"));
    EXPECT_THAT(log, HasSubstr("LUA Stack Trace:"));

    // Another thread can take the script lock, so the failed call released it.
    auto other = std::async(std::launch::async, [] { Core::ScriptLock lock; });
    // The wait is bounded, so a lock that is still held shows up as a timeout status. The script
    // calls below then show that the Lua state still works after the error.
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    ASSERT_EQ(Run("function Fine() fine = true end"), "");
    CallLuaFunction("Fine");
    EXPECT_EQ(String("fine"), "true");
}

TEST_F(LuaCallsTest, TheScriptChangesItsOwnCopyOfTheArgument)
{
    ASSERT_EQ(Run("function Change(v) v:setInt('n', 99); v:setBool('added', true) end\n"
                  "function ChangeMessage(m) m:getVariables():setInt('n', 99); m:setTargetLayer('Elsewhere') end"),
              "");
    VariableSet variables;
    variables.setInt("n", 1);
    // The script sets n to 99 and adds an entry, but on its own copy, so the native set still
    // prints n = 1 alone.
    CallLuaFunctionWithVariables("Change", variables);
    EXPECT_EQ(variables.ToString(), "VariableSet(n = 1, )");
    Message message("Keep");
    message.getVariables().setInt("n", 1);
    CallLuaFunctionWithMessage("ChangeMessage", message);
    EXPECT_EQ(message.ToString(), "Message(\"Keep\", \"\", 0, VariableSet(n = 1, ))");
    EXPECT_EQ(message.getTargetLayer(), "");
}

TEST_F(LuaCallsTest, AScriptMayCallBackIntoNativeCodeThatCallsAScriptAgain)
{
    // Forward makes the call nest: Outer runs in Lua, calls native code, and that calls Inner
    // before Outer has returned.
    Script::Module(L).Function("Forward", [](const std::string& name) { CallLuaFunctionWithMessage(name, Message("Inner")); });
    ASSERT_EQ(Run("function Outer() Forward('Inner') end\n"
                  "function Inner(m) reached = m:getPublisher() end"),
              "");
    CallLuaFunction("Outer");  // the script lock is taken again on the same thread
    EXPECT_EQ(String("reached"), "Inner");
}

TEST_F(LuaCallsTest, ANumberIsTakenFromTheResultAndAnythingElseIsReported)
{
    ASSERT_EQ(Run("function Three() return 3.5 end\n"
                  "function Word() return 'three' end\n"
                  "function Nothing() end"),
              "");
    // -1 is a marker that no function here returns, so an untouched result can be told from a
    // written one.
    double result = -1.0;
    EXPECT_TRUE(CallLuaFunctionForNumber("Three", result));
    EXPECT_EQ(result, 3.5);
    // The three failures differ: a string that is not a number, no return value at all, and a
    // function that does not exist. Each must leave result as it was and log exactly one error
    // under its own name.
    for (const char* name : {"Word", "Nothing", "Absent"}) {
        result = -1.0;
        EXPECT_FALSE(CallLuaFunctionForNumber(name, result)) << name;
        EXPECT_EQ(result, -1.0) << name;
        EXPECT_EQ(Count(std::string(">LUA: Error in call ") + name + ": "), 1u) << name;
    }
}

}  // namespace
