// Set-up, display modes, the frame, screen fitting, device loss and reset.

#include "render/RenderDeviceImpl.h"

#include "core/Log.h"
#include "platform/EventPump.h"
#include "platform/NativeWindow.h"
#include "render/ResourceCatalog.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "render/gl/GlAdapter.h"
#include "render/gl/GlDevice.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {
// Brings the OpenGL-backed device up, describes its display modes and abilities, runs the frame
// and rebuilds everything after a reset. Init opens the adapter, chooses formats, fills the
// present parameters and creates the device, which most other methods then test for null before
// using. ChangeDisplayMode releases what depends on the device, resets it with rebuilt parameters
// and, on success, hands over to ResetDevice. IsDeviceLost can start that same path when polled.
// The screen-fitting methods compare the shape of the logical picture with that of the back
// buffer, both kept as shared state here.
RenderDeviceImpl theDevice;

// Two aspect ratios closer than this count as the same shape. 1366x768 (1.7786) and 1920x1080
// (1.7778) differ by about 0.0008 and match, while 1.6 and 1.7778 do not.
constexpr float kAspectTolerance = 0.005f;

const char* BoolText(bool value) { return value ? "true" : "false"; }
}  // namespace

RenderDeviceInterface* device = &theDevice;

// Looks the result up in a fixed table and logs its name after the context. A code that is not in
// the table writes nothing.
void LogD3DError(const std::string& context, Gl::Result result)
{
    static const struct {
        std::uint32_t code;
        const char* name;
    } names[] = {
        {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},          {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
        {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION"}, {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG"},
        {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION"}, {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG"},
        {0x8876081D, "D3DERR_TOOMANYOPERATIONS"},         {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER"},
        {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE"},    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
        {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},  {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
        {0x88760827, "D3DERR_DRIVERINTERNALERROR"},       {0x88760866, "D3DERR_NOTFOUND"},
        {0x88760867, "D3DERR_MOREDATA"},                  {0x88760868, "D3DERR_DEVICELOST"},
        {0x88760869, "D3DERR_DEVICENOTRESET"},            {0x8876086A, "D3DERR_NOTAVAILABLE"},
        {0x8876086B, "D3DERR_INVALIDDEVICE"},             {0x8876086C, "D3DERR_INVALIDCALL"},
        {0x8876086D, "D3DERR_DRIVERINVALIDCALL"},
    };
    // The codes lie above the signed 32-bit range, so the result is compared as an unsigned value.
    for (const auto& entry : names)
        if (static_cast<std::uint32_t>(result) == entry.code)
            Core::LogError(context + " : " + entry.name);
}

RenderDeviceImpl::RenderDeviceImpl()
{
    // The stack constants count from 1, hence the minus one for the array index. Reserving 32
    // entries lets each stack grow that deep without reallocating.
    for (int stack : {kMatrixWorld, kMatrixProjection, kMatrixTexture0})
        matrixStacks[stack - 1].reserve(32);
}

// The body runs before the members are destroyed, so the pick target is deleted while the device
// and adapter members still exist.
RenderDeviceImpl::~RenderDeviceImpl()
{
    DeletePickTarget();
}

// Creates the adapter on first use, so display modes can be read before Init opens it on a window.
// Shutdown drops it, and the next call makes a fresh one.
Gl::Adapter& RenderDeviceImpl::GetAdapter()
{
    if (!adapter)
        adapter = std::make_unique<Gl::Adapter>();
    return *adapter;
}

// The modes of the desktop's format, one per size (the highest refresh
// rate), sorted by width, then height. Read on first need: the display is
// known only once the window system is up.
void RenderDeviceImpl::ReadDisplayModes()
{
    if (displayModesRead)
        return;
    // Set before the work, so the list is read once until Shutdown clears the flag.
    displayModesRead = true;
    Gl::Adapter& display = GetAdapter();
    // Must come before the count: the desktop's format selects which modes are enumerated below.
    display.GetAdapterDisplayMode(desktopMode);
    displayModes.clear();
    displayModes.reserve(50);
    const int count = display.GetAdapterModeCount(desktopMode.format);
    for (int i = 0; i < count; ++i) {
        Gl::DisplayMode mode;
        if (Gl::Failed(display.EnumAdapterModes(desktopMode.format, i, mode)))
            continue;
        // A linear search by size folds duplicates together. 1920x1080 at 60 and then at 144
        // leaves one entry, at 144.
        auto same = std::find_if(displayModes.begin(), displayModes.end(), [&](const Gl::DisplayMode& m) {
            return m.width == mode.width && m.height == mode.height;
        });
        if (same == displayModes.end())
            displayModes.push_back(mode);
        else if (mode.refreshRate > same->refreshRate)
            *same = mode;
    }
    // GetFullScreenModeRect relies on this order: its first match is the narrowest one, and the
    // last entry is the widest mode.
    std::sort(displayModes.begin(), displayModes.end(), [](const Gl::DisplayMode& a, const Gl::DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
}

// Picks the full-screen size for a request. A request shaped like the desktop gets the exact mode,
// else the next wider mode of that shape, else the widest mode in the list. A request of another
// shape gets the desktop mode, and the fitting methods then add bars.
IRect RenderDeviceImpl::GetFullScreenModeRect(int width, int height)
{
    ReadDisplayModes();
    // Guards both divisions below; a request without a usable height falls back to the desktop
    // size.
    if (height <= 0 || desktopMode.height <= 0)
        return IRect(0, 0, desktopMode.width, desktopMode.height);
    const float requested = static_cast<float>(width) / height;
    const float desktop = static_cast<float>(desktopMode.width) / desktopMode.height;
    Gl::DisplayMode chosen = desktopMode;
    if (std::fabs(requested - desktop) <= kAspectTolerance && !displayModes.empty()) {
        auto exact = std::find_if(displayModes.begin(), displayModes.end(), [&](const Gl::DisplayMode& m) {
            return m.width == width && m.height == height;
        });
        // Because the list is sorted by width, this finds the smallest mode that is wider than the
        // request and has its shape. A request for 1300x731 takes 1366x768 if that is the first
        // such mode listed.
        auto wider = std::find_if(displayModes.begin(), displayModes.end(), [&](const Gl::DisplayMode& m) {
            return m.height > 0 && std::fabs(static_cast<float>(m.width) / m.height - requested) < kAspectTolerance &&
                   m.width > width;
        });
        chosen = exact != displayModes.end() ? *exact : wider != displayModes.end() ? *wider : displayModes.back();
    }
    return IRect(0, 0, chosen.width, chosen.height);
}

// Takes the first format the adapter accepts, so the order of the list is the order of preference.
// With neither accepted the format stays Unknown.
void RenderDeviceImpl::ChooseCompressionFormat()
{
    // Both are served; DXT5 keeps smooth alpha better, so it wins.
    compressionFormat = Gl::Format::Unknown;
    for (Gl::Format format : {Gl::Format::Dxt5, Gl::Format::Dxt3}) {
        if (Gl::Failed(GetAdapter().CheckDeviceFormat(format)))
            continue;
        compressionFormat = format;
        Core::LogWrite(std::string("Select texture compression: ") + Gl::FormatName(format));
        return;
    }
}

// Tries sample counts downwards until the adapter accepts one. The windowed field is part of the
// query, so it must be current before this runs.
RenderDeviceImpl::MultisampleChoice RenderDeviceImpl::ChooseMultisample()
{
    MultisampleChoice choice;
    // Levels outside 1 to 15 leave multisampling at the default choice.
    if (multisampleLevel <= 0 || multisampleLevel > 15)
        return choice;
    // The level is one less than the sample count it asks for first: level 3 tries 4, then 3, then
    // 2 samples.
    for (int samples = multisampleLevel + 1; samples >= 2; --samples) {
        std::uint32_t qualityLevels = 0;
        if (Gl::Failed(GetAdapter().CheckDeviceMultiSampleType(samples, windowed, &qualityLevels)))
            continue;
        choice.samples = samples;
        // Qualities count from zero, so the highest is one below the number of levels: 4 levels
        // give quality 3.
        choice.quality = qualityLevels - 1;
        break;
    }
    return choice;
}

// Rebuilds the parameters from the current fields. Size, windowed flag and desktop mode must be
// set first, as Init and ChangeDisplayMode do.
void RenderDeviceImpl::BuildPresentParameters()
{
    const MultisampleChoice multisample = ChooseMultisample();
    Gl::PresentParameters& p = presentParameters;
    // Starting from defaults keeps values of an earlier mode from carrying over.
    p = Gl::PresentParameters();
    p.backBufferWidth = backBufferWidth;
    p.backBufferHeight = backBufferHeight;
    p.backBufferFormat = desktopMode.format;
    p.multiSampleType = multisample.samples;
    p.multiSampleQuality = multisample.quality;
    p.windowed = windowed;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = Gl::Format::D16;
    p.presentationInterval = presentInterval;
}

// Stores the requested set-up, then builds the device step by step. A failure returns early with
// no device, and the null checks in the other methods turn their work into a no-op or a fallback
// answer.
void RenderDeviceImpl::Init(Platform::NativeWindow& target, bool windowedMode, int width, int height,
                            IPoint logical)
{
    logicalSize = logical;
    backBufferWidth = width;
    backBufferHeight = height;
    nativeWindow = &target;
    windowed = windowedMode;
    // Fills desktopMode, whose format becomes the back buffer format in BuildPresentParameters.
    ReadDisplayModes();
    // The start-up check reports a window without OpenGL 3.3 (and ends the
    // program) before anything is drawn.
    driverError.clear();
    if (!GetAdapter().Open(target, driverError)) {
        if (driverError.empty())
            driverError = "no OpenGL context";
        return;
    }
    ChooseCompressionFormat();
    BuildPresentParameters();
    Gl::Caps caps;
    // Stays false if the capabilities cannot be read, not only when the transform and lighting bit
    // is missing.
    hardwareVertexProcessing = !Gl::Failed(adapter->GetDeviceCaps(caps)) &&
                               (caps.devCaps & Gl::DevCaps::HwTransformAndLight) != 0;
    const Gl::Result result = adapter->CreateDevice(presentParameters, glDevice);
    // Tests the device pointer rather than the result, since everything below needs the device
    // itself.
    if (!glDevice) {
        LogD3DError("RenderDeviceImpl::Init", result);
        ReportMissingDevice("the back buffer of " + std::to_string(width) + "x" + std::to_string(height) +
                            " cannot be made");
        return;
    }
    initialTextureMemory = glDevice->GetAvailableTextureMem();
    ReadCaps();
    SharedParticleBuffer().InitQuads(kSharedParticleQuads);
    SetFullViewport();
    defaultDepthSurface = glDevice->GetDepthStencilSurface();
}

// Without a device nothing can be drawn: say so and end the program through
// its normal way out. Every operation stays safe to call meanwhile.
void RenderDeviceImpl::ReportMissingDevice(const std::string& reason)
{
    Core::ShowError("Cannot create the OpenGL 3.3 device: " + reason);
    Platform::PostMessage({Platform::WM_CLOSE, 0, 0});
}

// Reads the texture limits and sets the starting render states. It runs after creation and again
// after each successful reset.
void RenderDeviceImpl::ReadCaps()
{
    if (!glDevice)
        return;
    Gl::Caps caps;
    glDevice->GetDeviceCaps(caps);
    const bool pow2 = (caps.textureCaps & Gl::TextureCaps::Pow2) != 0;
    const bool conditional = (caps.textureCaps & Gl::TextureCaps::NonPow2Conditional) != 0;
    Core::LogWrite(std::string("Textures pow2: ") + BoolText(pow2) + " conditional non-pow2: " + BoolText(conditional));
    // Textures must have power-of-two sizes only when the device demands it and makes no
    // conditional exception; with both bits set, other sizes are allowed.
    needsPowerOfTwo = pow2 && !conditional;
    Gl::Device& d = *glDevice;
    d.SetRenderState(Gl::RenderState::CullMode, static_cast<std::uint32_t>(Gl::Cull::None));
    d.SetRenderState(Gl::RenderState::Lighting, 0);
    d.SetRenderState(Gl::RenderState::ZEnable, 0);
    d.SetRenderState(Gl::RenderState::ZWriteEnable, 0);
    d.SetRenderState(Gl::RenderState::AlphaBlendEnable, 1);
    SetAlphaTest(alphaTestReference);
    d.SetRenderState(Gl::RenderState::FogEnable, 0);
    // Render states take 32-bit integers, so floats are passed as their bit pattern: 1.0f goes in
    // as 0x3F800000.
    d.SetRenderState(Gl::RenderState::FogStart, Gl::FloatBits(0.0f));
    d.SetRenderState(Gl::RenderState::FogEnd, Gl::FloatBits(1.0f));
    d.SetRenderState(Gl::RenderState::FogTableMode, static_cast<std::uint32_t>(Gl::FogMode::Linear));
    d.SetRenderState(Gl::RenderState::FogColor, 0xFF012F8D);
    blendMode = 0;
    SetBlendMode(0);
}

void RenderDeviceImpl::LogDriverInfo()
{
    Gl::AdapterIdentifier identifier;
    if (!adapter || Gl::Failed(adapter->GetAdapterIdentifier(identifier)))
        return;
    Core::htmlLog.WriteText(std::string("D3D Driver: ") + identifier.driver);
    Core::htmlLog.WriteText(std::string("Description: ") + identifier.description);
    std::string version = "Version: ";
    // Each 32-bit half holds two 16-bit parts. High 0x0006000E and low 0x000A0001 print as
    // "6.14.10.1.", with a dot after the last part too.
    for (std::uint32_t part : {identifier.driverVersionHigh >> 16, identifier.driverVersionHigh & 0xFFFF,
                               identifier.driverVersionLow >> 16, identifier.driverVersionLow & 0xFFFF})
        version += std::to_string(part) + ".";
    Core::htmlLog.WriteText(version);
}

// Clears to opaque black and the farthest depth, then opens the scene. The depth flag is added
// only while a depth surface is attached.
void RenderDeviceImpl::BeginScene()
{
    if (!glDevice)
        return;
    const std::uint32_t flags =
        Gl::Clear::Target | (glDevice->GetDepthStencilSurface() ? Gl::Clear::ZBuffer : 0u);
    glDevice->Clear(flags, 0xFF000000, 1.0f, 0);
    glDevice->BeginScene();
    // Lights left on by the previous frame are switched off here, and the count starts again from
    // zero.
    for (std::uint32_t i = 0; i < lightsEnabled; ++i)
        glDevice->LightEnable(static_cast<int>(i), false);
    lightsEnabled = 0;
}

void RenderDeviceImpl::EndScene()
{
    if (glDevice)
        glDevice->EndScene();
}

void RenderDeviceImpl::Present()
{
    if (glDevice)
        glDevice->Present();
}

void RenderDeviceImpl::PresentBlank()
{
    if (!glDevice)
        return;
    glDevice->Clear(Gl::Clear::Target, 0xFF000000, 1.0f, 0);
    glDevice->Present();
}

// Reports true while the device is lost or was never made. When it is ready to be reset, this call
// performs the reset with the current mode, so polling it also drives recovery.
bool RenderDeviceImpl::IsDeviceLost()
{
    if (!glDevice)
        return true;
    const Gl::Result level = glDevice->TestCooperativeLevel();
    if (level == Gl::Err::DeviceLost)
        return true;
    if (level == Gl::Err::DeviceNotReset)
        ChangeDisplayMode(windowed, backBufferWidth, backBufferHeight);
    return false;
}

// While drawing into a target this is the target's width, otherwise the logical width. The fitting
// methods below therefore follow the current target as well.
int RenderDeviceImpl::GetWidth()
{
    if (renderingToTarget && glDevice)
        if (const Gl::Surface* surface = glDevice->GetRenderTarget(0))
            return surface->GetDesc().width;
    return logicalSize.x;
}

int RenderDeviceImpl::GetHeight()
{
    if (renderingToTarget && glDevice)
        if (const Gl::Surface* surface = glDevice->GetRenderTarget(0))
            return surface->GetDesc().height;
    return logicalSize.y;
}

// Bars above and below are needed when the picture is wider in shape than the back buffer:
// 1920x1080 (1.778) on 1280x1024 (1.25). A window never gets bars.
bool RenderDeviceImpl::NeedsLetterbox()
{
    if (windowed || backBufferHeight <= 0 || GetHeight() <= 0)
        return false;
    const float a = static_cast<float>(GetWidth()) / GetHeight();
    const float b = static_cast<float>(backBufferWidth) / backBufferHeight;
    return std::fabs(a - b) >= kAspectTolerance && a > b;
}

// The opposite case, with bars left and right: 1024x768 (1.333) on 1920x1080 (1.778). At most one
// of the two tests can be true.
bool RenderDeviceImpl::NeedsPillarbox()
{
    if (windowed || backBufferHeight <= 0 || GetHeight() <= 0)
        return false;
    const float a = static_cast<float>(GetWidth()) / GetHeight();
    const float b = static_cast<float>(backBufferWidth) / backBufferHeight;
    return std::fabs(a - b) >= kAspectTolerance && a < b;
}

// Gives the centred picture area in back buffer pixels, ordered left, right, top, bottom. 1024x768
// on 1920x1080 is 1440 wide and spans 240 to 1680; 1920x1080 on 1280x1024 is 720 high and spans
// 152 to 872.
FRect RenderDeviceImpl::GetFittedScreenRect()
{
    const float width = static_cast<float>(backBufferWidth);
    const float height = static_cast<float>(backBufferHeight);
    if (NeedsPillarbox()) {
        const float a = static_cast<float>(GetWidth()) / GetHeight();
        const float gameWidth = a * height;
        const float x0 = (width - gameWidth) / 2;
        return FRect(x0, x0 + gameWidth, 0.0f, height);
    }
    if (NeedsLetterbox()) {
        const float a = static_cast<float>(GetWidth()) / GetHeight();
        const float gameHeight = width / a;
        const float y0 = (height - gameHeight) / 2;
        return FRect(0.0f, width, y0, y0 + gameHeight);
    }
    return FRect(0.0f, width, 0.0f, height);
}

// Like GetFittedScreenRect, but measured in the picture's own units, keeping its size and adding
// the bar as an offset. 1024x768 on 1920x1080 needs a width of 1365.33, so the left edge lies at
// 170.67.
FRect RenderDeviceImpl::GetScreenRect()
{
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    if (NeedsPillarbox()) {
        const float b = static_cast<float>(backBufferWidth) / backBufferHeight;
        const float edge = (b * height - width) / 2;
        return FRect(edge, edge + width, 0.0f, height);
    }
    if (NeedsLetterbox()) {
        const float b = static_cast<float>(backBufferWidth) / backBufferHeight;
        const float edge = (width / b - height) / 2;
        return FRect(0.0f, width, edge, edge + height);
    }
    return FRect(0.0f, width, 0.0f, height);
}

// Releases device-dependent objects, resets the device in the new mode and lets ResetDevice
// rebuild them. If the reset fails, the rebuilding is skipped and those objects stay released.
void RenderDeviceImpl::ChangeDisplayMode(bool windowedMode, int width, int height)
{
    DeletePickTarget();
    for (Target* target : targets)
        if (target->IsValid())
            target->Invalidate();
    // Entries that are not ShaderProgramDX9 fail the cast and are passed over, here and in
    // ResetDevice.
    for (ShaderProgram* program : shaderPrograms)
        if (auto* made = dynamic_cast<ShaderProgramDX9*>(program))
            ReleaseShaderObjects(*made);
    // The reset leaves no program set on the device.
    currentShaderProgram = nullptr;
    if (!nativeWindow || !glDevice)
        return;
    for (Texture* texture : dynamicTextures)
        texture->Release();
    // The old depth surface and vertex stream are let go before the reset; ResetDevice fetches the
    // depth surface again.
    defaultDepthSurface = nullptr;
    glDevice->SetStreamSource(0, nullptr, 0, 0);
    // Stored before the reset, because BuildPresentParameters reads them. They remain after a
    // failure, so a later retry from IsDeviceLost asks for the same mode.
    backBufferWidth = width;
    backBufferHeight = height;
    windowed = windowedMode;
    BuildPresentParameters();
    const Gl::Result result = glDevice->Reset(presentParameters);
    if (Gl::Failed(result)) {
        LogD3DError("RenderDeviceImpl::ChangeDisplayMode", result);
        return;
    }
    ResetDevice();
}

// What follows a successful reset: states, transforms and viewport again,
// dynamic textures and render targets made anew.
void RenderDeviceImpl::ResetDevice()
{
    ReadCaps();
    defaultDepthSurface = glDevice->GetDepthStencilSurface();
    // The reset unbound every texture; the device must not think one is bound.
    ForgetStage0Bindings();
    // Cleared together with the bindings, so no texture stage counts as in use; -1 stands for no
    // last stage.
    stagesInUse = 0;
    lastBindStage = -1;
    const math::Matrix4 identity = Identity();
    for (Gl::TransformState slot : {Gl::TransformState::World, Gl::TransformState::Projection, Gl::TransformState::Texture0})
        glDevice->SetTransform(slot, identity);
    SetFullViewport();
    for (Texture* texture : dynamicTextures) {
        Upload(texture);
        texture->uploaded = false;
    }
    // The surfaces are new, so each target is valid again but its old picture is gone, which
    // pictureLost records.
    for (Target* target : targets) {
        CreateTargetSurfaces(target);
        target->valid = true;
        target->pictureLost = true;
    }
    for (ShaderProgram* program : shaderPrograms)
        if (auto* made = dynamic_cast<ShaderProgramDX9*>(program))
            CreateShaderObjects(*made);
}

// Drops the depth surface first, then the device, then the adapter that created it. Clearing the
// flag makes the next ReadDisplayModes read the display afresh.
void RenderDeviceImpl::Shutdown()
{
    defaultDepthSurface = nullptr;
    glDevice.reset();
    adapter.reset();
    displayModesRead = false;
}

// Versions are packed as major times 256 plus minor above a fixed prefix, so a plain comparison
// orders them: 2.0 becomes 0xFFFE0200.
bool RenderDeviceImpl::SupportsVertexShader(int major, int minor)
{
    Gl::Caps caps;
    if (!glDevice)
        return false;
    glDevice->GetDeviceCaps(caps);
    return caps.vertexShaderVersion >= 0xFFFE0000u + static_cast<std::uint32_t>(major * 256 + minor);
}

// Works like SupportsVertexShader with the pixel shader prefix: 3.0 becomes 0xFFFF0300.
bool RenderDeviceImpl::SupportsPixelShader(int major, int minor)
{
    Gl::Caps caps;
    if (!glDevice)
        return false;
    glDevice->GetDeviceCaps(caps);
    return caps.pixelShaderVersion >= 0xFFFF0000u + static_cast<std::uint32_t>(major * 256 + minor);
}

// Without a device the answer comes from a default-constructed Caps; SupportsVolumeTextures and
// GetMaxSimultaneousTextures do the same.
bool RenderDeviceImpl::SupportsCubeTextures()
{
    Gl::Caps caps;
    if (glDevice)
        glDevice->GetDeviceCaps(caps);
    return (caps.textureCaps & Gl::TextureCaps::CubeMap) != 0;
}

bool RenderDeviceImpl::SupportsVolumeTextures()
{
    Gl::Caps caps;
    if (glDevice)
        glDevice->GetDeviceCaps(caps);
    return (caps.textureCaps & Gl::TextureCaps::VolumeMap) != 0;
}

int RenderDeviceImpl::GetMaxSimultaneousTextures()
{
    Gl::Caps caps;
    if (glDevice)
        glDevice->GetDeviceCaps(caps);
    return caps.maxSimultaneousTextures;
}

// The skinning program's bone constants (three registers a bone) and its
// other constants fit shader model 2.0's 256 vertex registers up to 83 bones.
bool RenderDeviceImpl::SupportsGpuSkinning(int boneCount)
{
    ResourceCatalog* catalog = GetResourceCatalog();
    // 83 bones take 249 registers and leave 7 of the 256 for the other constants. The program must
    // also be present in the catalog.
    return SupportsVertexShader(2, 0) && boneCount <= 83 && catalog && catalog->HasShader("SkinningDefault");
}

// Only stores the interval. BuildPresentParameters copies it, so a running device picks it up at
// the next ChangeDisplayMode.
void RenderDeviceImpl::SetVSync(bool on)
{
    presentInterval = on ? Gl::kPresentIntervalOne : Gl::kPresentIntervalImmediate;
}

}  // namespace Render
