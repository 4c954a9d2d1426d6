/*
 * Answers questions about the display and the GL driver, and makes devices on an opened window.
 * The display mode queries need just the video system, while the format, multisample, caps,
 * identifier and device calls return NotAvailable until Open has made a context. Open also fills
 * the driver record, from which the multisample limit, the identifier and CreateDevice later take
 * their facts.
 */
#include "render/gl/GlAdapter.h"

#include "platform/Display.h"
#include "platform/GlContext.h"
#include "platform/NativeWindow.h"

#include <epoxy/gl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Render::Gl {

namespace {

// Each format but the two listed counts as 32 bits, so the result serves to sort display modes and
// is not a storage size.
int BitsOf(Format format)
{
    return format == Format::R5G6B5 || format == Format::A1R5G5B5 ? 16 : 32;
}

bool ModeMatches(const Platform::DisplayModeInfo& mode, Format format)
{
    // A display may report 24 bits for a mode without counting padding, so X8R8G8B8 matches modes
    // of 24 and of 32 bits, while R5G6B5 matches those of 16 alone.
    return BitsOf(format) == 32 ? mode.bitsPerPixel >= 24 : mode.bitsPerPixel == 16;
}

std::string GlString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // glGetString gives null on an error, and a std::string must not be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The last dotted number in the version text ("4.5 (Core Profile) Mesa
// 22.3.6" gives 22, 3, 6, 0): the driver's own version where it names one.
void ParseVersion(const std::string& text, std::uint32_t parts[4])
{
    std::size_t start = std::string::npos;
    // A digit starts a number only at the beginning of the text or after a space, so the 3 in
    // "22.3.6" is passed over. Each later start replaces the one before it, which leaves the last.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || text[i - 1] == ' '))
            start = i;
    std::fill(parts, parts + 4, 0u);
    if (start == std::string::npos)
        return;
    // sscanf stops at the first part it cannot read and leaves the rest at zero: "4.6" gives 4, 6,
    // 0, 0.
    unsigned values[4] = {};
    std::sscanf(text.c_str() + start, "%u.%u.%u.%u", &values[0], &values[1], &values[2], &values[3]);
    // Parts are cut to 16 bits because GetAdapterIdentifier packs two of them into one 32-bit
    // word.
    for (int i = 0; i < 4; ++i)
        parts[i] = values[i] & 0xFFFF;
}

}  // namespace

Adapter::Adapter() : video(std::make_unique<Platform::VideoSystem>()) {}

Adapter::~Adapter()
{
    // The context is destroyed while the video system is still alive.
    context.reset();
}

Result Adapter::GetAdapterDisplayMode(DisplayMode& mode) const
{
    Platform::DisplayModeInfo desktop;
    if (!video->Ready() || !Platform::GetDesktopDisplayMode(desktop))
        return Err::NotAvailable;
    mode.width = desktop.width;
    mode.height = desktop.height;
    mode.refreshRate = desktop.refreshRate;
    mode.format = desktop.bitsPerPixel == 16 ? Format::R5G6B5 : Format::X8R8G8B8;
    return Err::Ok;
}

int Adapter::GetAdapterModeCount(Format format) const
{
    if (!video->Ready())
        return 0;
    int count = 0;
    for (const Platform::DisplayModeInfo& mode : Platform::GetDisplayModes())
        count += ModeMatches(mode, format) ? 1 : 0;
    return count;
}

Result Adapter::EnumAdapterModes(Format format, int index, DisplayMode& result) const
{
    if (!video->Ready())
        return Err::NotAvailable;
    int seen = 0;
    for (const Platform::DisplayModeInfo& mode : Platform::GetDisplayModes()) {
        // seen advances only on a matching mode, because the test stops early on a mismatch. The
        // index thus counts from 0 within the format's own modes, and one that is negative or too
        // large runs off the list and gets InvalidCall.
        if (!ModeMatches(mode, format) || seen++ != index)
            continue;
        result.width = mode.width;
        result.height = mode.height;
        result.refreshRate = mode.refreshRate;
        result.format = format;
        return Err::Ok;
    }
    return Err::InvalidCall;
}

bool Adapter::Open(Platform::NativeWindow& target, std::string& error)
{
    // Opening the same window again keeps the context and the GL objects in it. Another window
    // replaces the context, so devices made on the old one must be gone by then.
    if (context && window == &target)
        return true;
    context = Platform::GlContext::Create(target, error);
    if (!context)
        return false;
    // The version, string and limit queries below read the current context.
    context->MakeCurrent();
    // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        context.reset();
        return false;
    }
    window = &target;
    driver = DriverInfo();
    driver.vendor = GlString(GL_VENDOR);
    driver.renderer = GlString(GL_RENDERER);
    driver.version = GlString(GL_VERSION);
    driver.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    glGetIntegerv(GL_MAX_SAMPLES, &driver.maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driver.maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &driver.maxTextureUnits);
    return true;
}

void Adapter::SetUseS3tc(bool use)
{
    // The extension is asked for again because an earlier call may have cleared the flag; use
    // alone cannot turn on what the driver lacks.
    driver.s3tc = use && context && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
}

Result Adapter::CheckDeviceFormat(Format format) const
{
    // Block formats are served either way: compressed by the driver, or
    // decoded by the layer.
    return context && format != Format::Unknown ? Err::Ok : Err::NotAvailable;
}

Result Adapter::CheckDeviceMultiSampleType(int samples, bool, std::uint32_t* qualityLevels) const
{
    if (!context || samples < 2 || samples > driver.maxSamples)
        return Err::NotAvailable;
    if (qualityLevels)
        *qualityLevels = 1;
    return Err::Ok;
}

Result Adapter::GetDeviceCaps(Caps& caps) const
{
    if (!context)
        return Err::NotAvailable;
    caps = DeviceCaps();
    return Err::Ok;
}

Result Adapter::GetAdapterIdentifier(AdapterIdentifier& identifier) const
{
    if (!context)
        return Err::NotAvailable;
    identifier = AdapterIdentifier();
    std::snprintf(identifier.driver, sizeof identifier.driver, "%s", driver.vendor.c_str());
    std::snprintf(identifier.description, sizeof identifier.description, "%s", driver.renderer.c_str());
    std::uint32_t parts[4];
    ParseVersion(driver.version, parts);
    identifier.driverVersionHigh = parts[0] << 16 | parts[1];
    identifier.driverVersionLow = parts[2] << 16 | parts[3];
    return Err::Ok;
}

Result Adapter::CreateDevice(const PresentParameters& params, std::unique_ptr<Device>& device)
{
    if (!context)
        return Err::NotAvailable;
    // A context implies a window, since Open sets the window before it succeeds and drops the
    // context when it fails. The check above therefore covers both pointers.
    return Device::Create(*context, *window, driver, params, device);
}

}  // namespace Render::Gl
