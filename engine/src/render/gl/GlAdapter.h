#pragma once

#include "render/gl/GlDevice.h"
#include "render/gl/GlTypes.h"

#include <memory>
#include <string>

namespace Platform {
class GlContext;
class NativeWindow;
class VideoSystem;
}  // namespace Platform

namespace Render::Gl {

// The device layer's stand-in for the Direct3D 9 object: the display and its
// modes, and, once opened on a window, the GL driver (its context) with its
// formats, multisampling and capabilities, on which devices are made.
class Adapter {
public:
    Adapter();
    ~Adapter();
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    Result GetAdapterDisplayMode(DisplayMode& mode) const;
    // Modes of the display that have the format's bits per pixel.
    int GetAdapterModeCount(Format format) const;
    Result EnumAdapterModes(Format format, int index, DisplayMode& mode) const;

    // Makes the GL context on the window; false (with the reason) when no
    // OpenGL 3.3 core context can be had. Also the start-up check of the
    // graphics the engine needs.
    bool Open(Platform::NativeWindow& window, std::string& error);
    bool IsOpen() const { return context != nullptr; }
    // Block formats are kept decoded when false (as when the driver lacks S3TC).
    void SetUseS3tc(bool use);

    // The queries below need an open adapter.
    Result CheckDeviceFormat(Format format) const;
    Result CheckDeviceMultiSampleType(int samples, bool windowed, std::uint32_t* qualityLevels) const;
    Result GetDeviceCaps(Caps& caps) const;
    Result GetAdapterIdentifier(AdapterIdentifier& identifier) const;
    Result CreateDevice(const PresentParameters& params, std::unique_ptr<Device>& device);

private:
    std::unique_ptr<Platform::VideoSystem> video;
    Platform::NativeWindow* window = nullptr;
    std::unique_ptr<Platform::GlContext> context;
    DriverInfo driver;
};

}  // namespace Render::Gl
