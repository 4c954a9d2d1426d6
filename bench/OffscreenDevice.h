#pragma once

// The render device on an offscreen 1024 x 768 window, made the global device
// for the lifetime of the object; a benchmark whose window cannot be made is
// skipped with the reason. Frames are drawn in screen space and waited for,
// so that a measured frame includes the drawing.

#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

class OffscreenDevice {
public:
    static constexpr int kWidth = 1024, kHeight = 768;

    explicit OffscreenDevice(benchmark::State& state)
    {
        std::string error;
        window = Platform::NativeWindow::Create("bench", kWidth, kHeight, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        previous = Render::device;
        Render::device = &device;
        device.Init(*window, true, kWidth, kHeight, IPoint(kWidth, kHeight));
    }
    ~OffscreenDevice()
    {
        if (!window)
            return;
        device.Shutdown();
        Render::device = previous;
    }
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;

    bool IsOpen() const { return window != nullptr; }

    void BeginFrame()
    {
        device.ResetViewport();
        device.BeginScene();
        device.SetFullViewport();
        device.BeginScreenSpace();
    }
    void EndFrame()
    {
        device.EndScreenSpace();
        device.EndScene();
        glFinish();
    }

    std::unique_ptr<Platform::NativeWindow> window;
    Render::RenderDeviceImpl device;
    Render::RenderDeviceInterface* previous = nullptr;
};
