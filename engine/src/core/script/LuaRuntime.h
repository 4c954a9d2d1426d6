#pragma once

#include "core/script/Ref.h"

#include <lua.hpp>

#include <string>

namespace Core {

// The program's one script state. Every entry from native code into it
// (loading, running, calling, resuming a thread, reading thread fields, the
// garbage-collection step, value texts and stack traces) holds the script
// lock, a recursive mutex, so native code called from a script may call back
// into scripts.
class ScriptLock {
public:
    ScriptLock();
    ~ScriptLock();
    ScriptLock(const ScriptLock&) = delete;
    ScriptLock& operator=(const ScriptLock&) = delete;
};

// Creates the main state with the standard libraries and the binding, with
// the error handler below as its panic function and as the handler of the
// binding's protected calls. The main state is also the current state.
void CreateLuaRuntime();
// Drops every script thread and closes the main state. The program keeps its
// runtime to the end; tests and tools close it.
void DestroyLuaRuntime();

lua_State* GetMainLuaState();
// The state native code pushes into and calls from: the main state, or the
// coroutine of the script thread that is running.
lua_State* GetCurrentLuaState();
lua_State* SetCurrentLuaState(lua_State* L);  // returns the previous one

// Pushes the chunk of a script file, taken from the mounted packs when they
// hold the name, else from the disk (language folder first), and answers
// lua_load's status; a file that cannot be opened (missing, or no regular
// file) or read pushes its message and answers LUA_ERRFILE.
int LoadScriptChunk(lua_State* L, const std::string& name);
// Runs a script file from native code, taken from the mounted packs when
// they hold the name, else from the disk (language folder first). A file that
// cannot be read or does not compile is reported as "LUA: Compile error.
// File: <name>" and nothing runs; an error while it runs is reported with its
// stack trace and the call returns. False when the file was not run (it
// cannot be read or does not compile).
bool LuaDoFile(const std::string& name);
// The script function Include: the file's chunk, loaded as LuaDoFile loads
// it (a failure reported the same way gives nil). The binding runs it in the
// calling script (Script::RunResult), so an error while the file runs is
// raised there.
Script::Ref LoadIncludedFile(lua_State* L, const std::string& name);
// Runs script text; a failure is reported as "LUA: DoString call error (<text>)".
void LuaDoString(const std::string& text);

// Writes the text (when not empty) to the debugger output, then runs the
// error handler on the state. Returns 1.
int LuaReportError(lua_State* L, const std::string& text);
// Reports the error value on top of the stack, indented, and the stack
// trace; leaves the value where it is and returns 1. It is the state's panic
// function too, so it raises nothing: a report that cannot be made (out of
// memory) is left out, and no lock stays held.
int LuaErrorHandler(lua_State* L);

void LuaPrintStackTrace(lua_State* L);
std::string LuaStackTrace(lua_State* L, bool withLocals);
// The text form of a script value used in error reports.
std::string LuaValueText(lua_State* L, int index);
// A text to stderr (standing in for the debugger output) and to the HTML log.
void LuaDebugOutput(const std::string& text);

// An address as a text stream writes a pointer.
std::string PointerText(const void* pointer);

// One incremental garbage-collection step, once per pass of the main loop.
void LuaCollectGarbageStep();

}  // namespace Core
