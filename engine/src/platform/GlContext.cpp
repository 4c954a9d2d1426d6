#include "platform/GlContext.h"

#include "platform/HeapThresholds.h"
#include "platform/NativeWindow.h"

#include <SDL.h>

#include <cstddef>

namespace Platform {

namespace {

// The software GL driver allocates the binned geometry of a frame anew in
// every frame and frees it when the frame is drawn (20,000 particle quads
// take more than 8 MiB, 30,000 less than 16). Kept at the top of the heap,
// the next frame finds those pages mapped; handed back to the system, every
// frame faulted them in again page by page, which made a frame's cost grow
// several times faster than its geometry. This is the most glibc keeps by
// its own adjustment.
constexpr std::size_t kDriverFrameMemory = std::size_t(64) << 20;

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(NativeWindow& window, std::string& error)
{
    SDL_GLContext context = SDL_GL_CreateContext(window.Handle());
    if (!context) {
        error = SDL_GetError();
        return nullptr;
    }
    RaiseHeapTrimThreshold(kDriverFrameMemory);
    return std::unique_ptr<GlContext>(new GlContext(window, context));
}

GlContext::GlContext(NativeWindow& owner, void* glContext) : window(owner), context(glContext) {}

GlContext::~GlContext()
{
    SDL_GL_DeleteContext(context);
}

void GlContext::MakeCurrent()
{
    SDL_GL_MakeCurrent(window.Handle(), context);
}

void GlContext::SwapBuffers()
{
    SDL_GL_SwapWindow(window.Handle());
}

void GlContext::SetSwapInterval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
}

}  // namespace Platform
