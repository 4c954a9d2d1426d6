#include "core/script/LuaThreadManager.h"

#include "core/script/LuaRuntime.h"
#include "core/script/LuaThread.h"

#include <algorithm>

namespace Core {

LuaThreadManager& LuaThreadManager::Global()
{
    static auto* manager = new LuaThreadManager;
    return *manager;
}

void LuaThreadManager::Update(float dt)
{
    ScriptLock lock;
    ++passes;
    std::size_t count = threads.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<LuaThread> thread = threads[i];
        if (!thread)
            continue;
        if (!paused)
            thread->Update(dt);
        if (threads[i] == thread && thread->isFinished())
            thread->Detach();
    }
    if (--passes == 0)
        threads.erase(std::remove(threads.begin(), threads.end(), nullptr), threads.end());
}

void LuaThreadManager::Add(const std::shared_ptr<LuaThread>& thread)
{
    ScriptLock lock;
    // While the runtime closes, threads that scripts held are released; their
    // children are dropped rather than kept in a list that outlives the state.
    if (!thread || !GetMainLuaState())
        return;
    Global().Detach(thread.get());
    Detach(thread.get());
    threads.push_back(thread);
}

void LuaThreadManager::Detach(const LuaThread* thread)
{
    ScriptLock lock;
    std::shared_ptr<LuaThread> removed;  // released after the loop: its release may add to this list
    for (auto& slot : threads) {
        if (slot.get() == thread) {
            removed = std::move(slot);
            break;
        }
    }
}

std::shared_ptr<LuaThread> LuaThreadManager::Find(const LuaThread* thread) const
{
    ScriptLock lock;
    for (const auto& slot : threads) {
        if (slot.get() == thread)
            return slot;
    }
    return {};
}

void LuaThreadManager::DetachAll()
{
    ScriptLock lock;
    // Released threads may hand unfinished children to the global list meanwhile.
    while (!threads.empty()) {
        std::vector<std::shared_ptr<LuaThread>> dropped;
        dropped.swap(threads);
    }
}

void LuaThreadManager::TerminateAll()
{
    ScriptLock lock;
    std::vector<std::shared_ptr<LuaThread>> current = threads;
    for (const auto& thread : current) {
        if (thread)
            thread->Terminate();
    }
}

}  // namespace Core
