#include "core/script/LuaThread.h"

#include "core/script/LuaRuntime.h"
#include "core/script/Call.h"
#include "core/script/LuaBinding.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace Core {

namespace {

std::unordered_map<lua_State*, LuaThread*>& ThreadsByCoroutine()
{
    static std::unordered_map<lua_State*, LuaThread*> threads;
    return threads;
}

// Pushes the value of `name` in the table at `index`, following the __index
// tables of metatables while it is missing (the way a thread's environment
// reaches the globals) without running any script code.
void RawLookup(lua_State* L, int index, const char* name)
{
    lua_pushvalue(L, index);
    for (int depth = 0; depth < 8; ++depth) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1) || !lua_getmetatable(L, -2))
            break;
        lua_pushliteral(L, "__index");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            break;
        }
        lua_replace(L, -4);
        lua_pop(L, 2);
    }
    lua_remove(L, -2);
}

// The environment of a new thread: { _local = {} } whose missing names are
// read from a holder of `_thread` and then from the globals, and written to
// the globals. The holder keeps `_thread` weakly: the thread's script value may
// own the thread, and the thread keeps its environment.
void PushNewEnvironment(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_setfield(L, -2, "_local");
    lua_newtable(L);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
}

std::string Flag(bool set, const char* name)
{
    return (set ? "" : "!") + std::string(name);
}

}  // namespace

LuaThread::LuaThread() : main(GetMainLuaState())
{
    ScriptLock lock;
    if (!main) {
        finished = true;
        return;
    }
    // `_thread` needs the class; its members come with the engine binding.
    Script::Module(main).Class<LuaThread>("LuaThread");
    lua_checkstack(main, 8);
    PushNewEnvironment(main);
    MakeCoroutine();
}

LuaThread::~LuaThread()
{
    ScriptLock lock;
    DetachChildren();
    ReleaseCoroutine();
    function = Script::Ref();
    started = Script::Ref();
    if (main)
        Script::Forget(main, this);
}

void LuaThread::MakeCoroutine()
{
    coroutine = lua_newthread(main);
    lua_insert(main, -2);
    lua_setfenv(main, -2);
    coroutineRef = luaL_ref(main, LUA_REGISTRYINDEX);
    ThreadsByCoroutine()[coroutine] = this;
}

void LuaThread::ReleaseCoroutine()
{
    if (!coroutine)
        return;
    ThreadsByCoroutine().erase(coroutine);
    luaL_unref(main, LUA_REGISTRYINDEX, coroutineRef);
    coroutine = nullptr;
    coroutineRef = LUA_NOREF;
}

void LuaThread::PushEnvironment(lua_State* L) const
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, coroutineRef);
    lua_getfenv(L, -1);
    lua_remove(L, -2);
}

LuaThread* LuaThread::Find(lua_State* coroutine)
{
    ScriptLock lock;
    const auto& threads = ThreadsByCoroutine();
    auto found = threads.find(coroutine);
    return found == threads.end() ? nullptr : found->second;
}

void LuaThread::SetFunction(Script::Ref value)
{
    ScriptLock lock;
    if (value.Type() == LUA_TSTRING && main) {
        value.Push(main);
        lua_rawget(main, LUA_GLOBALSINDEX);
        value = Script::Ref(main, -1);
        lua_pop(main, 1);
    }
    function = std::move(value);
    finished = function.IsNil();
}

void LuaThread::SetLocal(const Script::Ref& table)
{
    ScriptLock lock;
    if (!coroutine)
        return;
    PushEnvironment(main);
    lua_pushliteral(main, "_local");
    table.Push(main);
    lua_rawset(main, -3);
    lua_pop(main, 1);
}

Script::Ref LuaThread::Local() const
{
    ScriptLock lock;
    if (!coroutine)
        return {};
    PushEnvironment(main);
    lua_pushliteral(main, "_local");
    lua_rawget(main, -2);
    Script::Ref local(main, -1);
    lua_pop(main, 2);
    return local;
}

void LuaThread::Wait(float seconds)
{
    ScriptLock lock;
    wait = seconds;
}

void LuaThread::WaitAdd(float seconds)
{
    ScriptLock lock;
    wait += seconds;
}

void LuaThread::SetWait(float seconds)
{
    ScriptLock lock;
    wait = elapsed + seconds;
}

void LuaThread::ResetWait()
{
    ScriptLock lock;
    wait = 0.0f;
    elapsed = 0.0f;
}

void LuaThread::Update(float dt)
{
    ScriptLock lock;
    if (paused || stepping)
        return;
    std::shared_ptr<LuaThread> self = weak_from_this().lock();  // the step may drop the last other owner
    children.Update(dt);
    if (finished || !coroutine)
        return;
    elapsed += dt;
    if (wait > elapsed)
        return;
    int status = running ? Resume() : Start();
    elapsed = 0.0f;
    if (!coroutine)
        return;  // terminated during its own step
    if (status != LUA_YIELD) {
        running = false;
        finished = true;
        Stop(status);
    }
}

int LuaThread::Start()
{
    running = true;
    started = std::move(function);
    function = Script::Ref();
    lua_settop(coroutine, 0);
    started.Push(coroutine);
    started.Push(main);
    std::string name = Script::ErrorDescription(main, -1);
    lua_pop(main, 1);
    return Run(0, "LUA: Error in resume_function " + name + ": ");
}

int LuaThread::Resume()
{
    wait -= elapsed;
    lua_pushnumber(coroutine, elapsed);
    return Run(1, "LUA: Error in resume: ");
}

// Resumes the coroutine with the arguments on its stack (after the function
// when it starts). The coroutine and the thread's script value are anchored
// on the main stack meanwhile (the thread may release its coroutine from
// inside), and the started function runs in this thread's environment.
int LuaThread::Run(int arguments, const std::string& errorHeading)
{
    lua_State* co = coroutine;
    int top = lua_gettop(main);
    lua_checkstack(main, 8);
    lua_rawgeti(main, LUA_REGISTRYINDEX, coroutineRef);
    PublishThreadValue();
    started.Push(main);
    bool ownEnvironment = lua_isfunction(main, -1);
    if (ownEnvironment) {
        lua_getfenv(main, -1);
        PushEnvironment(main);
        lua_setfenv(main, -3);
    }
    stepping = true;
    lua_State* previous = SetCurrentLuaState(co);
    int status = lua_resume(co, arguments);
    SetCurrentLuaState(previous);
    stepping = false;
    if (status != 0 && status != LUA_YIELD) {
        LuaReportError(co, errorHeading + Script::ErrorDescription(co, -1));
        lua_pop(co, 1);
    }
    if (ownEnvironment)
        lua_setfenv(main, -2);
    lua_settop(main, top);
    return status;
}

// Sets `_thread` to this thread's script value (made again when it was
// collected) and leaves that value on the main stack.
void LuaThread::PublishThreadValue()
{
    Script::PushObject(main, this);
    PushEnvironment(main);
    lua_getmetatable(main, -1);
    lua_pushliteral(main, "__index");
    lua_rawget(main, -2);
    lua_pushliteral(main, "_thread");
    lua_pushvalue(main, -5);
    lua_rawset(main, -3);
    lua_pop(main, 3);
}

// After the function returned or failed: an `OnStopFunc` in `_local` becomes
// the next function (taken out of the table), else `_local` is cleared.
void LuaThread::Stop(int status)
{
    started = Script::Ref();
    lua_settop(coroutine, 0);
    int top = lua_gettop(main);
    lua_checkstack(main, 8);
    PushEnvironment(main);
    int environment = lua_gettop(main);
    lua_pushliteral(main, "_local");
    lua_rawget(main, environment);
    if (lua_istable(main, -1)) {
        lua_pushliteral(main, "OnStopFunc");
        lua_rawget(main, -2);
        if (!lua_isnil(main, -1)) {
            Script::Ref onStop(main, -1);
            lua_pushliteral(main, "OnStopFunc");
            lua_pushnil(main);
            lua_rawset(main, -4);
            if (status != 0) {
                // A coroutine that failed cannot run again: the stop function
                // gets a fresh one in the same environment.
                lua_pushvalue(main, environment);
                ReleaseCoroutine();
                MakeCoroutine();
            }
            lua_settop(main, top);
            SetFunction(std::move(onStop));
            return;
        }
    }
    lua_pushliteral(main, "_local");
    lua_pushnil(main);
    lua_rawset(main, environment);
    lua_settop(main, top);
}

bool LuaThread::isFinished() const
{
    ScriptLock lock;
    return finished && children.isEmpty();
}

bool LuaThread::hasChildren() const
{
    ScriptLock lock;
    return !children.isEmpty();
}

void LuaThread::Pause()
{
    ScriptLock lock;
    paused = true;
}

void LuaThread::Unpause()
{
    ScriptLock lock;
    paused = false;
}

void LuaThread::Terminate()
{
    ScriptLock lock;
    TerminateChildren();
    if (coroutine) {
        lua_gc(main, LUA_GCCOLLECT, 0);
        ReleaseCoroutine();
    }
    running = false;
    finished = true;
}

void LuaThread::TerminateChildren()
{
    ScriptLock lock;
    std::vector<std::shared_ptr<LuaThread>> current = children.Threads();
    for (const auto& child : current) {
        if (child)
            child->Terminate();
    }
}

bool LuaThread::IsAncestorOf(const LuaThread* thread) const
{
    for (const LuaThread* above = thread->parent; above; above = above->parent) {
        if (above == this)
            return true;
    }
    return false;
}

void LuaThread::Attach(const std::shared_ptr<LuaThread>& child)
{
    ScriptLock lock;
    // Attaching an ancestor would make the tree a cycle, updated without end.
    if (!child || child.get() == this || (coroutine && child->coroutine == coroutine) || child->IsAncestorOf(this))
        return;
    std::shared_ptr<LuaThread> keep = child;
    if (child->parent)
        child->parent->children.Detach(child.get());
    LuaThreadManager::Global().Detach(child.get());
    child->parent = this;
    children.Add(child);
}

std::shared_ptr<LuaThread> LuaThread::Detach()
{
    ScriptLock lock;
    std::shared_ptr<LuaThread> self = weak_from_this().lock();
    if (parent) {
        parent->children.Detach(this);
        parent = nullptr;
    } else {
        LuaThreadManager::Global().Detach(this);
    }
    if (self && !isFinished())
        LuaThreadManager::Global().Add(self);
    return self;
}

void LuaThread::DetachChildren()
{
    ScriptLock lock;
    std::vector<std::shared_ptr<LuaThread>> current = children.Threads();
    for (const auto& child : current) {
        if (child)
            child->Detach();
    }
}

std::shared_ptr<LuaThread> LuaThread::GetPtr() const
{
    ScriptLock lock;
    return parent ? parent->children.Find(this) : LuaThreadManager::Global().Find(this);
}

std::string LuaThread::ToString() const
{
    ScriptLock lock;
    std::string text = "Thread(" + PointerText(coroutine) + ", " + Flag(finished, "finished") + ", " +
                       Flag(running, "running") + ", " + Flag(paused, "paused") + ", parent = " +
                       PointerText(parent) + ",\n local = ";
    if (!main)
        return text + "nil)";
    Script::Ref local = Local();
    local.Push(main);
    text += LuaValueText(main, -1);
    lua_pop(main, 1);
    return text + ")";
}

std::shared_ptr<LuaThread> SpawnLuaThread(Script::Ref function, Script::Ref local)
{
    ScriptLock lock;
    if (function.IsNil() || !GetMainLuaState())
        return {};
    if (!local.IsNil() && function.Type() == LUA_TTABLE && local.Type() != LUA_TTABLE)
        std::swap(function, local);
    auto thread = std::make_shared<LuaThread>();
    thread->SetFunction(std::move(function));
    if (local.Type() == LUA_TTABLE)
        thread->SetLocal(local);
    if (LuaThread* running = Thread())
        running->Attach(thread);
    else
        LuaThreadManager::Global().Add(thread);
    return thread;
}

void RunLuaThread(Script::Ref function, Script::Ref local)
{
    ScriptLock lock;
    if (std::shared_ptr<LuaThread> thread = SpawnLuaThread(std::move(function), std::move(local)))
        thread->Update(0.0f);
}

LuaThread* Thread()
{
    ScriptLock lock;
    lua_State* L = GetCurrentLuaState();
    if (!L)
        return nullptr;
    lua_checkstack(L, 4);
    RawLookup(L, LUA_GLOBALSINDEX, "_thread");
    LuaThread* thread = Script::ToObject<LuaThread>(L, -1);
    if (!thread && !lua_isnil(L, -1)) {
        std::string description = std::string("LuaThread expected, got ") + Script::TypeName(L, -1);
        lua_pushstring(L, description.c_str());
        LuaReportError(L, "LUA: Cast error: " + description);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return thread;
}

}  // namespace Core
