#include "core/script/LuaRuntime.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/script/LuaThread.h"
#include "core/script/LuaThreadManager.h"
#include "core/files/InputStream.h"
#include "core/text/StringUtils.h"
#include "core/script/Call.h"
#include "core/script/Objects.h"
#include "core/script/Stack.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace Core {

namespace {

// Never destroyed: script threads may still be released while the program exits.
std::recursive_mutex& ScriptMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

lua_State* mainState = nullptr;
lua_State* currentState = nullptr;

const std::size_t kTableLineWidth = 100;
// Tables nested deeper are written "{...}". Each level holds two stack slots
// while it is written; kValueTextStack covers them all, so that writing a
// value never has to grow the stack (which may fail for want of memory).
const std::size_t kMaxTableDepth = 32;
const int kValueTextStack = 2 * int(kMaxTableDepth) + 16;

// Registry keys of the functions stored when the runtime is made, so that the
// error handler reaches them without allocating anything.
char errorReportKey;
char toStringKey;

void StoreFunction(lua_State* L, void* key, lua_CFunction function)
{
    lua_pushlightuserdata(L, key);
    lua_pushcfunction(L, function);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes a function stored by StoreFunction; false (nothing pushed) in a
// state where it was not stored.
bool PushStoredFunction(lua_State* L, void* key)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

std::string IndentFollowingLines(const std::string& text)
{
    return IndentText(text, "  ", true);
}

std::string IndentLines(const std::string& text)
{
    return IndentText(text, "  ", false);
}

// Pushes the file's chunk, or reports the error, pushes nothing and returns
// false.
bool LoadScriptFile(lua_State* L, const std::string& name)
{
    if (LoadScriptChunk(L, name) == 0)
        return true;
    LuaReportError(L, "LUA: Compile error. File: " + name);
    lua_pop(L, 1);
    return false;
}

// Calls the global tostring on its argument (inside a protected call, since
// a __tostring metamethod may fail).
int CallToString(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// Raises nothing: the call is protected and its function was stored before.
std::string ToStringText(lua_State* L, int index)
{
    std::string text = "?";
    if (!PushStoredFunction(L, &toStringKey))
        return text;
    lua_pushvalue(L, index);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* chars = lua_tolstring(L, -1, &length);
        text.assign(chars, length);
    }
    lua_pop(L, 1);
    return text;
}

// Joins the entries of a table's text: each after a blank, or after a line
// feed when the last line would pass the width; a multi-line result is set
// between braces on lines of their own.
std::string JoinTableEntries(const std::vector<std::string>& entries)
{
    std::string result;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string entry = entries[i] + (i + 1 < entries.size() ? "," : "");
        std::size_t lastLineStart = result.rfind('\n');
        std::size_t lastLine = result.size() - (lastLineStart == std::string::npos ? 0 : lastLineStart + 1);
        std::size_t firstLine = std::min(entry.find('\n'), entry.size());
        result += (lastLine > 0 && lastLine + firstLine > kTableLineWidth) ? "\n" : " ";
        result += entry;
    }
    result = IndentFollowingLines(result);
    if (result.find('\n') == std::string::npos)
        return "{" + result + "}";
    return "{\n  " + result + "\n}";
}

std::string ValueText(lua_State* L, int index, std::unordered_set<const void*>& open);

// `open` holds the tables being written, so a table that holds itself ends
// in "{...}" instead of recursing forever.
std::string TableText(lua_State* L, int index, std::unordered_set<const void*>& open)
{
    const void* table = lua_topointer(L, index);
    if (open.size() >= kMaxTableDepth || !open.insert(table).second)
        return "{...}";
    std::vector<std::string> entries;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        int key = lua_gettop(L) - 1;
        std::string entry =
            lua_type(L, key) == LUA_TSTRING ? Script::Stack<std::string>::Get(L, key) : ValueText(L, key, open);
        if (!entry.empty())
            entry += " = ";
        entry += ValueText(L, key + 1, open);
        entries.push_back(entry.empty() ? "?" : entry);
        lua_pop(L, 1);
    }
    open.erase(table);
    return JoinTableEntries(entries);
}

std::string ThreadText(lua_State* L, int index)
{
    lua_State* thread = lua_tothread(L, index);
    if (thread == Script::MainState(L))
        return "Main thread";
    if (const LuaThread* owner = LuaThread::Find(thread))
        return owner->ToString() + " = " + PointerText(owner);
    return {};
}

std::string ValueText(lua_State* L, int index, std::unordered_set<const void*>& open)
{
    switch (lua_type(L, index)) {
    case LUA_TNONE:
        return {};
    case LUA_TNIL:
        return "nil";
    case LUA_TSTRING:
        return IndentFollowingLines("\"" + Script::Stack<std::string>::Get(L, index) + "\"");
    case LUA_TTABLE:
        return TableText(L, index, open);
    case LUA_TTHREAD:
        return ThreadText(L, index);
    case LUA_TFUNCTION:
        return "[" + ToStringText(L, index) + "]";
    default:
        return IndentFollowingLines(ToStringText(L, index));
    }
}

std::string ValueTextAt(lua_State* L, int index)
{
    std::unordered_set<const void*> open;
    return ValueText(L, Script::AbsoluteIndex(L, index), open);
}

// The level's locals as lines "  > name = value", each after a line feed;
// compiler temporaries (names starting with "(") are left out.
std::string LocalsText(lua_State* L, lua_Debug& level)
{
    std::string text;
    for (int n = 1; const char* name = lua_getlocal(L, &level, n); ++n) {
        std::string value = name[0] == '(' ? std::string() : ValueTextAt(L, -1);
        if (!value.empty())
            text += std::string("\n  > ") + name + " = " + value;
        lua_pop(L, 1);
    }
    return text;
}

// The stack trace from the given level up. Raises nothing once the stack
// holds kValueTextStack free slots.
std::string StackTraceText(lua_State* L, bool withLocals, int firstLevel)
{
    std::string trace;
    lua_Debug level;
    for (int depth = firstLevel; lua_getstack(L, depth, &level) && lua_getinfo(L, "Sln", &level); ++depth) {
        if (depth > firstLevel)
            trace += '\n';
        trace += level.short_src;
        if (level.currentline >= 0)
            trace += "(" + std::to_string(level.currentline) + ")";
        trace += ": ";
        if (level.name)
            trace += level.name;
        if (withLocals)
            trace += LocalsText(L, level);
    }
    if (const LuaThread* thread = LuaThread::Find(L))
        trace += (trace.empty() ? "In " : "\nIn ") + thread->ToString() + " = " + PointerText(thread);
    return trace;
}

void PrintStackTrace(lua_State* L, int firstLevel)
{
    LuaDebugOutput("LUA Stack Trace:\n" + IndentLines(StackTraceText(L, true, firstLevel)) + "\n------");
}

// The error's text, indented, unless it is a number, whose text would have to
// be made first. Raises nothing.
void WriteErrorMessage(lua_State* L, int index)
{
    try {
        LuaDebugOutput(IndentLines(Script::ErrorDescription(L, index)));
    } catch (...) {
    }
}

// The rest of the error handler's report (the text of a number, the stack
// trace), run in a protected call with the error value as its argument. What
// may raise a Lua error here (making the number's text, the stack room of the
// trace) runs while nothing of this function's own exists, so running out of
// memory just ends the call; the rest raises none, and a C++ exception ends
// at its catch. The trace leaves out this function's own level: it starts
// where the handler was called.
int WriteErrorReport(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TNUMBER) {
        lua_tolstring(L, 1, nullptr);
        WriteErrorMessage(L, 1);
    }
    lua_checkstack(L, kValueTextStack);
    try {
        PrintStackTrace(L, 1);
    } catch (...) {
    }
    return 0;
}

}  // namespace

ScriptLock::ScriptLock()
{
    ScriptMutex().lock();
}

ScriptLock::~ScriptLock()
{
    ScriptMutex().unlock();
}

void CreateLuaRuntime()
{
    ScriptLock lock;
    if (mainState)
        return;
    mainState = luaL_newstate();
    currentState = mainState;
    luaL_openlibs(mainState);
    Script::Open(mainState);
    StoreFunction(mainState, &errorReportKey, WriteErrorReport);
    StoreFunction(mainState, &toStringKey, CallToString);
    lua_atpanic(mainState, LuaErrorHandler);
    Script::SetErrorHandler(mainState, LuaErrorHandler);
}

void DestroyLuaRuntime()
{
    ScriptLock lock;
    if (!mainState)
        return;
    LuaThreadManager::Global().DetachAll();
    // Threads that scripts still hold are released while the state closes;
    // with no runtime published their children are dropped with them.
    lua_State* L = mainState;
    mainState = currentState = nullptr;
    lua_close(L);
}

lua_State* GetMainLuaState()
{
    return mainState;
}

lua_State* GetCurrentLuaState()
{
    return currentState;
}

lua_State* SetCurrentLuaState(lua_State* L)
{
    lua_State* previous = currentState;
    currentState = L;
    return previous;
}

// A disk file is read whole through the file lookup, which opens regular
// files only; its chunk is named as the Lua library names a file's ("@" and
// the path).
int LoadScriptChunk(lua_State* L, const std::string& name)
{
    InputStream file;
    if (!file.Open(name)) {
        lua_pushstring(L, ("cannot open " + name).c_str());
        return LUA_ERRFILE;
    }
    if (file.GetData())
        return luaL_loadbuffer(L, file.GetData(), std::size_t(file.GetSize()), name.c_str());
    std::string text(std::size_t(file.GetSize()), '\0');
    if (file.Read(text.data(), text.size()) != text.size()) {
        lua_pushstring(L, ("cannot read " + name).c_str());
        return LUA_ERRFILE;
    }
    return luaL_loadbuffer(L, text.data(), text.size(), ("@" + ResolveLocalizedPath(name)).c_str());
}

bool LuaDoFile(const std::string& name)
{
    ScriptLock lock;
    lua_State* L = GetCurrentLuaState();
    if (!L || !LoadScriptFile(L, name))
        return false;
    lua_pushcfunction(L, LuaErrorHandler);
    lua_insert(L, -2);
    // The handler reports the error at the failing point; the program goes on.
    if (lua_pcall(L, 0, 0, -2) != 0)
        lua_pop(L, 1);
    lua_pop(L, 1);
    return true;
}

// Runs while a script calls, so the script lock is already held.
Script::Ref LoadIncludedFile(lua_State* L, const std::string& name)
{
    if (!LoadScriptFile(L, name))
        return Script::Ref();
    Script::Ref chunk(L, -1);
    lua_pop(L, 1);
    return chunk;
}

void LuaDoString(const std::string& text)
{
    ScriptLock lock;
    lua_State* L = GetCurrentLuaState();
    if (!L)
        return;
    int top = lua_gettop(L);
    if (luaL_loadstring(L, text.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
        LuaReportError(L, "LUA: DoString call error (" + text + ")");
    lua_settop(L, top);
}

int LuaReportError(lua_State* L, const std::string& text)
{
    if (!text.empty())
        LuaDebugOutput(text);
    return LuaErrorHandler(L);
}

// Also the panic function, so nothing here may raise, and it takes no lock:
// it only runs inside a call into the state, whose caller holds the script
// lock. The report runs in a protected call of a function stored beforehand,
// so even a report that runs out of memory ends there.
int LuaErrorHandler(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TNUMBER)
        WriteErrorMessage(L, -1);
    if (PushStoredFunction(L, &errorReportKey)) {
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    }
    return 1;
}

void LuaPrintStackTrace(lua_State* L)
{
    ScriptLock lock;
    lua_checkstack(L, kValueTextStack);
    PrintStackTrace(L, 0);
}

std::string LuaStackTrace(lua_State* L, bool withLocals)
{
    ScriptLock lock;
    lua_checkstack(L, kValueTextStack);
    return StackTraceText(L, withLocals, 0);
}

std::string LuaValueText(lua_State* L, int index)
{
    ScriptLock lock;
    index = Script::AbsoluteIndex(L, index);
    lua_checkstack(L, kValueTextStack);
    return ValueTextAt(L, index);
}

void LuaDebugOutput(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    LogWrite(text);
}

std::string PointerText(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

void LuaCollectGarbageStep()
{
    ScriptLock lock;
    if (mainState)
        lua_gc(mainState, LUA_GCSTEP, 16);
}

}  // namespace Core
