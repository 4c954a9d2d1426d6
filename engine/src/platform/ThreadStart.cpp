/*
 * Holds one process-wide hook in an atomic; a starting thread loads it once, so the pointer tested
 * is the pointer called.
 */
#include "platform/ThreadStart.h"

#include <atomic>

namespace Platform {

namespace {

std::atomic<ThreadStartHook> threadStartHook{nullptr};

}  // namespace

void SetThreadStartHook(ThreadStartHook hook)
{
    threadStartHook = hook;
}

void RunThreadStartHook()
{
    if (ThreadStartHook hook = threadStartHook.load())
        hook();
}

}  // namespace Platform
