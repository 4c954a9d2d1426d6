#pragma once

#include <memory>
#include <vector>

namespace Core {

class LuaThread;

// An ordered list of script threads, updated once per frame: the global
// manager (script global `luaThreadManager`) holds the top-level threads,
// and every thread holds its children in one. A thread is in one list at a time.
class LuaThreadManager {
public:
    // The global manager; never destroyed.
    static LuaThreadManager& Global();

    // Updates each thread that was in the list when the pass began (unless the
    // list is paused), then drops the finished threads without children.
    void Update(float dt);
    // Appends the thread after taking it out of the global list and this one.
    void Add(const std::shared_ptr<LuaThread>& thread);
    // Empties the thread's slot; the slot goes at the end of the update pass.
    void Detach(const LuaThread* thread);
    std::shared_ptr<LuaThread> Find(const LuaThread* thread) const;
    // Drops every thread of the list.
    void DetachAll();

    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    void TerminateAll();
    bool isEmpty() const { return threads.empty(); }  // counts emptied slots too
    // The threads in their slots (emptied slots as null).
    const std::vector<std::shared_ptr<LuaThread>>& Threads() const { return threads; }

private:
    std::vector<std::shared_ptr<LuaThread>> threads;
    bool paused = false;
    int passes = 0;  // update passes under way; slots are only removed outside them
};

}  // namespace Core
