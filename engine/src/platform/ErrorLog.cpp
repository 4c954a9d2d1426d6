#include "platform/ErrorLog.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Platform {

namespace {

struct HookSlot {
    std::mutex lock;
    ErrorLogHook hook;
};

// Made on first use, so that a hook installed by another file's static
// initialiser finds it ready.
HookSlot& Slot()
{
    static HookSlot slot;
    return slot;
}

}  // namespace

void SetErrorLogHook(ErrorLogHook hook)
{
    HookSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.hook = std::move(hook);
}

void LogError(const std::string& text)
{
    ErrorLogHook hook;
    {
        HookSlot& slot = Slot();
        std::lock_guard<std::mutex> guard(slot.lock);
        hook = slot.hook;
    }
    if (hook)
        hook(text);
    else
        std::fprintf(stderr, "ERROR: %s\n", text.c_str());
}

}  // namespace Platform
