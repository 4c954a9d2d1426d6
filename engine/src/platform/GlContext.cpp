#include "platform/GlContext.h"

#include "platform/NativeWindow.h"

#include <SDL.h>

namespace Platform {

std::unique_ptr<GlContext> GlContext::Create(NativeWindow& window, std::string& error)
{
    SDL_GLContext context = SDL_GL_CreateContext(window.Handle());
    if (!context) {
        error = SDL_GetError();
        return nullptr;
    }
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
