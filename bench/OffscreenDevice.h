#pragma once

// The render device on an offscreen 1024 x 768 window, made the global device
// for the lifetime of the object; a benchmark whose window cannot be made is
// skipped with the reason. Frames are drawn in screen space and waited for,
// so that a measured frame includes the drawing.
//
// A program whose cases share what the resource manager uploads takes the
// one device of its run (Shared): the resource manager keeps the GL objects
// it made for the first device it served, and a later device would draw
// with stale ones (no texture bound, a black frame).

#include "PictureCheck.h"
#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "render/gl/GlDevice.h"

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

    // The device of the whole run, opened by the first call and left for the
    // process's end; null (and the benchmark skipped) without a window.
    static OffscreenDevice* Shared(benchmark::State& state)
    {
        static OffscreenDevice* const shared = new OffscreenDevice(state);
        if (!shared->IsOpen()) {
            state.SkipWithError("no offscreen window");
            return nullptr;
        }
        return shared;
    }

    bool IsOpen() const { return window != nullptr; }

    // Whether the back buffer, drawn and not yet presented, shows a picture
    // (PictureCheck.h).
    bool ShowsPicture() { return BackBufferShowsPicture(*device.GetGlDevice(), kWidth, kHeight); }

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
