/*
 * Opens an OpenGL 3.3 context on the window, then sets the viewport, clears, swaps and logs the
 * driver through it. Init has to come before BeginScene, which calls OpenGL without testing the
 * context; the viewport, swap and logging methods do nothing while there is none. Two sizes are
 * kept apart: the stored back buffer size drives the viewport, the application's size answers
 * GetWidth and GetHeight.
 */
#include "render/RenderDeviceImpl.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Window.h"
#include "platform/GlContext.h"

#include <epoxy/gl.h>

#include <cstdlib>

namespace Render {

namespace {
RenderDeviceImpl theDevice;
}

// The address of a static object is a constant, so this pointer is already set before constructors
// of other static objects run.
RenderDeviceInterface* device = &theDevice;

RenderDeviceImpl::RenderDeviceImpl() = default;
RenderDeviceImpl::~RenderDeviceImpl() = default;

void RenderDeviceImpl::Init(Core::Window* window, int width, int height)
{
    std::string error;
    context = Platform::GlContext::Create(window->GetNativeWindow(), error);
    if (!context) {
        Core::ShowError("Cannot create the OpenGL 3.3 device: " + error);
        std::exit(1);
    }
    backBufferWidth = width;
    backBufferHeight = height;
    // Must follow both size assignments, since it reads them.
    ResetViewport();
}

void RenderDeviceImpl::Shutdown()
{
    context.reset();
}

void RenderDeviceImpl::ResetViewport()
{
    if (context)
        glViewport(0, 0, backBufferWidth, backBufferHeight);
}

void RenderDeviceImpl::BeginScene()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderDeviceImpl::Present()
{
    if (context)
        context->SwapBuffers();
}

// The windowed flag is ignored; only the size changes.
void RenderDeviceImpl::ChangeDisplayMode(bool, int width, int height)
{
    backBufferWidth = width;
    backBufferHeight = height;
    ResetViewport();
}

void RenderDeviceImpl::LogDriverInfo()
{
    if (context)
        Core::htmlLog.WriteText("Video: " + context->Renderer());
}

FRect RenderDeviceImpl::GetScreenRect()
{
    FRect rect;
    rect.xEnd = static_cast<float>(GetWidth());
    rect.yEnd = static_cast<float>(GetHeight());
    return rect;
}

FRect RenderDeviceImpl::GetFittedScreenRect()
{
    FRect rect;
    rect.xEnd = static_cast<float>(backBufferWidth);
    rect.yEnd = static_cast<float>(backBufferHeight);
    return rect;
}

int RenderDeviceImpl::GetWidth()
{
    return Core::application ? Core::application->width : 1024;
}

int RenderDeviceImpl::GetHeight()
{
    return Core::application ? Core::application->height : 768;
}

IRect RenderDeviceImpl::GetFullScreenModeRect(int width, int height)
{
    return IRect(0, 0, width, height);
}

}  // namespace Render
