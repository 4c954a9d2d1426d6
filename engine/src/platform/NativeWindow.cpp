/*
 * Wraps an SDL window made for OpenGL and answers questions about the desktop. Create starts SDL's
 * video system and makes the window, and the destructor undoes both. The size last asked for is
 * kept beside the window, so that KeepSize can compare it with the actual one. Each new window
 * also enters itself in a pointer shared by the whole program, which Main returns.
 */
#include "platform/NativeWindow.h"

#include <SDL.h>

namespace Platform {

namespace {
NativeWindow* mainWindow = nullptr;
}

std::unique_ptr<NativeWindow> NativeWindow::Create(const std::string& title, int width, int height, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and later the context, so they have to
    // be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = SDL_GetError();
        // SDL counts the starts of a subsystem, so each successful one needs its own quit, here or
        // in the destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_StartTextInput();
    return std::unique_ptr<NativeWindow>(new NativeWindow(window, width, height));
}

NativeWindow::NativeWindow(SDL_Window* sdlWindow, int width, int height)
    : window(sdlWindow), keptWidth(width), keptHeight(height)
{
    mainWindow = this;
}

NativeWindow::~NativeWindow()
{
    // A newer window may have taken the pointer over; destroying an older one must not clear it.
    if (mainWindow == this)
        mainWindow = nullptr;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

NativeWindow* NativeWindow::Main()
{
    return mainWindow;
}

void NativeWindow::SetPopupStyle(bool popup)
{
    SDL_SetWindowBordered(window, popup ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window, popup ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowFullscreen(window, popup ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void NativeWindow::SetBounds(int x, int y, int width, int height)
{
    // Recorded before the resize, so that a later KeepSize holds the window to the new size and
    // not to the former one.
    keptWidth = width;
    keptHeight = height;
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x, y);
}

void NativeWindow::KeepSize()
{
    const Uint32 leftAlone = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                             SDL_WINDOW_MINIMIZED;
    if ((SDL_GetWindowFlags(window) & leftAlone) != 0)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width != keptWidth || height != keptHeight)
        SDL_SetWindowSize(window, keptWidth, keptHeight);
}

void NativeWindow::Show()
{
    SDL_ShowWindow(window);
}

void NativeWindow::Raise()
{
    // Raising alone does not bring back a minimised window, so it is restored first.
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

void NativeWindow::Focus()
{
    SDL_SetWindowInputFocus(window);
}

void NativeWindow::SetCapture(bool capture)
{
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::GetClientSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window, &width, &height);
}

void NativeWindow::GetPosition(int& x, int& y) const
{
    SDL_GetWindowPosition(window, &x, &y);
}

bool NativeWindow::IsMinimized() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool NativeWindow::HasMouse() const
{
    return SDL_GetMouseFocus() == window;
}

ScreenArea GetWorkArea()
{
    SDL_Rect bounds{0, 0, 1024, 768};
    // Without a running video system the 1024 x 768 default stands; if the usable area is not
    // known, the display's full bounds are taken.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        SDL_GetDisplayBounds(0, &bounds);
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

float GetDisplayDpiScale()
{
    float horizontal = 0.0f;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0 || horizontal <= 0.0f)
        return 1.0f;
    // 96 DPI gives 1 and 144 DPI gives 1.5.
    return horizontal / 96.0f;
}

}  // namespace Platform
