#pragma once

#include "core/script/LuaThreadManager.h"
#include "core/script/Ref.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace Core {

// A script function running in a coroutine of its own, advanced by the frame
// time. The coroutine's environment adds two names to the globals: `_thread`
// (this thread) and `_local` (a table private to the thread); every other
// name reads and writes the global table. While it runs, the function itself
// sees that environment too, so two threads may run the same function.
//
// Threads form a tree: a thread's children are updated with it, stop with it
// and pause with it. Every operation holds the script lock. A thread must not
// outlive the script runtime.
class LuaThread : public std::enable_shared_from_this<LuaThread> {
public:
    LuaThread();  // a coroutine with a new environment; no function yet
    ~LuaThread();
    LuaThread(const LuaThread&) = delete;
    LuaThread& operator=(const LuaThread&) = delete;

    // The function to start at the next update: a function value, or a string
    // naming a global. The thread is finished at once when that is nil.
    void SetFunction(Script::Ref function);
    void SetLocal(const Script::Ref& table);  // replaces `_local`

    // Bound as yielding calls: they set the wait, then the coroutine
    // suspends; the resume passes the time elapsed since the last resume.
    void Wait(float seconds);
    void WaitAdd(float seconds);  // a late resume is made up for
    void SetWait(float seconds);  // the elapsed time plus seconds; does not suspend
    void ResetWait();

    // Updates the children, then starts or resumes the coroutine once the
    // elapsed time reaches the wait. Does nothing while paused, and when
    // called from the thread's own coroutine.
    void Update(float dt);
    bool isFinished() const;  // finished and without children
    bool hasChildren() const;
    Script::Ref Local() const;  // `_local`; nil without a coroutine

    void Pause();  // the script names PauseChildren and UnpauseChildren call these two as well
    void Unpause();
    void Terminate();  // children first; then releases the coroutine (after a full collection)
    void TerminateChildren();

    // Makes the child a child of this thread; ignored for this thread itself
    // and for its ancestors.
    void Attach(const std::shared_ptr<LuaThread>& child);
    // Leaves the parent (or the global list); an unfinished thread goes to the
    // global list. Returns the thread.
    std::shared_ptr<LuaThread> Detach();
    void DetachChildren();
    std::shared_ptr<LuaThread> GetPtr() const;  // from the list that holds it; empty when none does

    // "Thread(<coroutine>, [!]finished, [!]running, [!]paused, parent = <address>,\n local = <_local>)"
    std::string ToString() const;

    float GetWait() const { return wait; }  // seconds

    // The thread whose coroutine this is, or null.
    static LuaThread* Find(lua_State* coroutine);

private:
    void MakeCoroutine();  // with the environment on top of the main stack (popped)
    void ReleaseCoroutine();
    void PushEnvironment(lua_State* L) const;
    int Start();
    int Resume();
    int Run(int arguments, const std::string& errorHeading);
    void PublishThreadValue();
    void Stop(int status);
    bool IsAncestorOf(const LuaThread* thread) const;

    lua_State* main;
    lua_State* coroutine = nullptr;
    int coroutineRef = LUA_NOREF;
    float wait = 0.0f;     // seconds to wait before the next resume; negative after a late one
    float elapsed = 0.0f;  // seconds since the last resume
    bool finished = false;
    bool running = false;  // started and not yet returned
    bool paused = false;
    bool stepping = false;  // inside its own resume
    Script::Ref function;  // to start at the next update
    Script::Ref started;   // the function running in the coroutine
    LuaThread* parent = nullptr;
    LuaThreadManager children;
};

// The script functions of threads. SpawnLuaThread makes a thread (a child of
// the running thread, else in the global list) without running it; a table
// given first and a non-table second are swapped. RunLuaThread also starts it
// at once. Thread gives the running thread, or null.
std::shared_ptr<LuaThread> SpawnLuaThread(Script::Ref function, Script::Ref local);
void RunLuaThread(Script::Ref function, Script::Ref local);
LuaThread* Thread();

}  // namespace Core
