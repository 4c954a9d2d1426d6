#pragma once

// Work that every thread the engine starts does first, before its own work:
// the game's crash handler gives each thread a signal stack of its own here.
namespace Platform {

using ThreadStartHook = void (*)();

// Replaces the hook (null for none). Set before the engine starts threads.
void SetThreadStartHook(ThreadStartHook hook);
// Runs the hook on the calling thread; the first call of every engine thread.
void RunThreadStartHook();

}  // namespace Platform
