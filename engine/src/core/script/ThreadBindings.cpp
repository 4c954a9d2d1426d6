/*
 * Exposes script threads to Lua through the module it is given: first the manager class, then the
 * free functions, then the thread class itself. Each entry ties a script-visible name to a native
 * function, and a few carry a policy (Script::Yield or Script::RunResult) as an extra argument.
 * Nothing is kept here; the module receives all of it.
 */
#include "core/script/ThreadBindings.h"

#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "core/script/LuaThread.h"
#include "core/script/LuaThreadManager.h"

namespace Core {

void RegisterThreadBindings(Script::Module& module)
{
    module.Class<LuaThreadManager>("LuaThreadManager")
        .Method("Pause", &LuaThreadManager::Pause)
        .Method("Unpause", &LuaThreadManager::Unpause)
        .Method("TerminateAll", &LuaThreadManager::TerminateAll)
        .Method("isEmpty", &LuaThreadManager::isEmpty);
    // The strings are what scripts call, so they can differ from the native names: Include runs
    // LoadIncludedFile. Changing a string breaks scripts, renaming the function does not.
    module.Function("RunLuaThread", &RunLuaThread)
        .Function("SpawnLuaThread", &SpawnLuaThread)
        .Function("Thread", &Thread)
        .Function("Include", &LoadIncludedFile, Script::RunResult);
    // Wait and WaitAdd are registered with Script::Yield, while SetWait and ResetWait are plain
    // calls.
    module.Class<LuaThread>("LuaThread")
        .Method("Wait", &LuaThread::Wait, Script::Yield)
        .Method("WaitAdd", &LuaThread::WaitAdd, Script::Yield)
        .Method("SetWait", &LuaThread::SetWait)
        .Method("ResetWait", &LuaThread::ResetWait)
        .Method("isFinished", &LuaThread::isFinished)
        .Method("Update", &LuaThread::Update)
        .Method("Local", &LuaThread::Local)
        .Method("hasChildren", &LuaThread::hasChildren)
        .Method("Pause", &LuaThread::Pause)
        .Method("Unpause", &LuaThread::Unpause)
        .Method("PauseChildren", &LuaThread::Pause)  // a paused thread holds its children too
        .Method("UnpauseChildren", &LuaThread::Unpause)
        .Method("Terminate", &LuaThread::Terminate)
        .Method("TerminateChildren", &LuaThread::TerminateChildren)
        .Method("Attach", &LuaThread::Attach)
        // A thread as Thread() gives it (a plain reference): attached through
        // the shared pointer of the list that holds it.
        .Method("Attach", [](LuaThread& self, LuaThread* child) {
            // Stack<T*> accepts nil as a null pointer, so a nil child can arrive here and is
            // ignored. A box without an owner is refused by Stack<std::shared_ptr<T>>, which is
            // why this second form takes a raw pointer.
            if (child)
                self.Attach(child->GetPtr());
        })
        .Method("Detach", &LuaThread::Detach)
        .Method("DetachChildren", &LuaThread::DetachChildren)
        .Method("GetPtr", &LuaThread::GetPtr)
        .Metamethod("__tostring", &LuaThread::ToString);
}

}  // namespace Core
