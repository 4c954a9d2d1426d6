/*
 * Carries out the device layer's calls in OpenGL: it sets up the back buffer, creates textures,
 * buffers and surfaces, copies pictures between them and presents frames. Setters record the new
 * target in the shared state and mark it dirty, and the GL framebuffer is attached later, when it
 * is needed. FlushBatch runs before targets or pixels are touched, so that draws still batched
 * meet the state they were issued under. Surfaces keep their top row first but the window's
 * framebuffer starts at the bottom, so code that works on the window turns rows over.
 */
#include "render/gl/GlDevice.h"

#include "core/Log.h"
#include "platform/GlContext.h"
#include "platform/NativeWindow.h"
#include "render/gl/GlCheck.h"
#include "render/gl/GlDeviceState.h"
#include "render/gl/GlFormats.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace Render::Gl {

namespace {

// Video memory the device pretends to have; what GetAvailableTextureMem
// answers is this less the bytes of the objects alive.
constexpr std::size_t kVideoMemoryBytes = std::size_t(1024) << 20;

// Returns 0 when GL refuses the storage, with the name already deleted, so that callers can answer
// OutOfVideoMemory. The error is read here and not through CheckGlError because release builds
// need the answer too. With 0 samples the multisample call makes ordinary single-sample storage.
unsigned MakeRenderbuffer(int internalFormat, int samples, int width, int height)
{
    unsigned renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &renderbuffer);
        return 0;
    }
    return renderbuffer;
}

// How long a present waits at most for the frame before it to be drawn.
constexpr GLuint64 kFrameWaitNanoseconds = 1000000000;

// A software driver draws a frame on its own threads while the next one is
// made, and nothing else holds the drawing thread back: every frame it runs
// ahead queues one more scene (commands and vertex storage) that the driver
// keeps allocated for the rest of the run, tens of megabytes at start-up.
// Waiting at each present for the frame before it keeps at most two frames
// in flight, as a display's swap chain does.
void WaitForFrameBefore(GLsync& presented)
{
    // The new fence takes the place of the old one, which is deleted below, so presented holds one
    // fence at most and the destructor frees the last. The first present finds none and does not
    // wait.
    const GLsync previous = presented;
    presented = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!previous)
        return;
    // The result is not looked at: after a wait of one second the present goes on even if the
    // earlier frame is unfinished.
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
    glDeleteSync(previous);
}

bool ValidSize(int width, int height, const DriverInfo& driver)
{
    return width > 0 && height > 0 && width <= driver.maxTextureSize && height <= driver.maxTextureSize;
}

// Bits of a buffer of the window's framebuffer (bound for drawing); 0 when absent.
int WindowBits(GLenum attachment, GLenum parameter)
{
    GLint type = GL_NONE, bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // GL raises an error when the size of an absent attachment is asked for, so the type is
    // checked first and bits stays 0.
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, parameter, &bits);
    return bits;
}

void FlipRows(std::uint8_t* pixels, std::size_t rowBytes, int rows)
{
    // Rows are swapped in place from both ends: of 5 rows, 0 trades with 4 and 1 with 3, and the
    // middle one stays.
    for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + rowBytes * top, pixels + rowBytes * (top + 1), pixels + rowBytes * bottom);
}

void AttachColour(unsigned target, Surface* colour)
{
    // The framebuffers are reused from call to call, so a null surface must detach what was there;
    // it does so by taking the second branch with renderbuffer 0.
    if (colour && colour->GetKind() == SurfaceKind::TextureLevel)
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->GetTexture()->GetGlName(),
                               colour->GetLevel());
    else
        glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour ? colour->GetRenderbuffer() : 0);
}

// Copies the width x height multisampled picture bound for reading into the
// single-sample renderbuffer through the framebuffer, then reads from there.
void ResolveForReading(unsigned framebuffer, unsigned renderbuffer, int width, int height)
{
    // GL cannot read multisampled pixels directly, nor scale them while resolving, so they are
    // first copied here at their own size. Reading or scaling then starts from the single-sample
    // copy, which is left bound for reading.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

}  // namespace

Result Device::Create(Platform::GlContext& context, Platform::NativeWindow& window, const DriverInfo& driver,
                      const PresentParameters& params, std::unique_ptr<Device>& device)
{
    // The caller's pointer is set only after the back buffer exists. On a failure the half-made
    // device is destroyed here and the caller's pointer keeps its old value.
    std::unique_ptr<Device> made(new Device(context, window, driver));
    const Result result = made->CreateBackBuffer(params);
    if (Failed(result))
        return result;
    made->SetDefaultState();
    device = std::move(made);
    return Err::Ok;
}

Device::Device(Platform::GlContext& glContext, Platform::NativeWindow& nativeWindow, const DriverInfo& info)
    : context(glContext),
      window(nativeWindow),
      driver(info),
      state(new State),
      gl(new GlObjects),
      programs(new ProgramCache)
{
    context.MakeCurrent();
    // Rows are passed to and from GL without padding. With GL's default alignment of 4, a row of
    // three 16-bit pixels would be taken as 8 bytes long instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGenVertexArrays(1, &gl->vao);
    // A core profile context cannot draw without a vertex array bound.
    glBindVertexArray(gl->vao);
    glGenFramebuffers(1, &gl->drawFramebuffer);
    glGenFramebuffers(1, &gl->readFramebuffer);
    glGenFramebuffers(1, &gl->resolveFramebuffer);
    glGenSamplers(kMaxTextureStages, gl->samplers);
    // A sampler object bound to a unit overrides the texture's own filter and wrap settings, so
    // sampling state belongs to the stage, whichever texture is bound there.
    for (int stage = 0; stage < kMaxTextureStages; ++stage)
        glBindSampler(stage, gl->samplers[stage]);
    glGenBuffers(1, &gl->streamBuffer);
    glGenBuffers(1, &gl->streamIndexBuffer);
    // The last unit is set aside for BindForUpdate, so that binding a texture to change it leaves
    // the stages' bindings alone. With 48 units it is unit 47, while the stages count up from 0.
    gl->scratchUnit = driver.maxTextureUnits - 1;
    CheckGlError("device set-up");
}

Device::~Device()
{
    // Resources still listed are orphaned first, while the device's members and GL objects exist.
    // A buffer destroyed after that must find its device pointer null, since its destructor calls
    // back into the device otherwise.
    for (Resource* resource : resources)
        resource->Orphan();
    resources.clear();
    ReleaseBackBuffer();
    programs.reset();
    if (gl->presentedFrame)
        glDeleteSync(gl->presentedFrame);
    glDeleteBuffers(1, &gl->streamIndexBuffer);
    glDeleteBuffers(1, &gl->streamBuffer);
    glDeleteSamplers(kMaxTextureStages, gl->samplers);
    glDeleteFramebuffers(1, &gl->resolveFramebuffer);
    glDeleteFramebuffers(1, &gl->readFramebuffer);
    glDeleteFramebuffers(1, &gl->drawFramebuffer);
    glDeleteVertexArrays(1, &gl->vao);
}

Result Device::CreateBackBuffer(const PresentParameters& presentParams)
{
    if (!ValidSize(presentParams.backBufferWidth, presentParams.backBufferHeight, driver))
        return Err::InvalidCall;
    const int samples = presentParams.multiSampleType;
    windowBackBuffer = WindowCanBeBackBuffer(presentParams);
    SurfaceDesc desc;
    desc.format = presentParams.backBufferFormat;
    desc.width = presentParams.backBufferWidth;
    desc.height = presentParams.backBufferHeight;
    desc.usage = Usage::RenderTarget;
    desc.multiSampleType = samples;
    // The window's framebuffer has its own colour and depth buffers.
    const unsigned colour = windowBackBuffer ? 0 : MakeRenderbuffer(GL_RGBA8, samples, desc.width, desc.height);
    // A name of 0 means failure only when a renderbuffer was asked for; with the window as back
    // buffer it is the expected value.
    if (!colour && !windowBackBuffer)
        return Err::OutOfVideoMemory;
    // The device holds this surface and the automatic depth surface itself and lets them go in
    // ReleaseBackBuffer. They are made with 0 bytes and are not passed to Track here, unlike the
    // surfaces made for callers.
    backBuffer = new Surface(*this, SurfaceKind::ColorBuffer, desc, 0);
    backBuffer->renderbuffer = colour;
    // Present resolves a multisampled back buffer into this one, and takes its existence as the
    // sign that a resolve is needed.
    if (samples > 0)
        gl->resolveRenderbuffer = MakeRenderbuffer(GL_RGBA8, 0, desc.width, desc.height);
    if (presentParams.enableAutoDepthStencil) {
        desc.format = Format::D16;
        desc.usage = Usage::DepthStencil;
        // The surface is made even when the window supplies the depth buffer, without a
        // renderbuffer of its own, so that IsWindowSurface has an object to recognise.
        autoDepth = new Surface(*this, SurfaceKind::DepthBuffer, desc, 0);
        if (!windowBackBuffer)
            autoDepth->renderbuffer = MakeRenderbuffer(GL_DEPTH_COMPONENT16, samples, desc.width, desc.height);
    }
    // TargetRowY and BindForBlit take the back buffer's height from here, so this must match the
    // buffers just made.
    params = presentParams;
    // Any interval other than kPresentIntervalOne turns off waiting for the display's refresh.
    context.SetSwapInterval(params.presentationInterval == kPresentIntervalOne ? 1 : 0);
    CheckGlError("back buffer set-up");
    return Err::Ok;
}

// The window's framebuffer can serve as the back buffer when it has the back
// buffer's size, no multisampling is asked for, and it holds 8-bit colour
// (and alpha, when the format has alpha) and a depth buffer when one is asked for.
bool Device::WindowCanBeBackBuffer(const PresentParameters& presentParams) const
{
    int drawableWidth = 0, drawableHeight = 0;
    window.GetClientSize(drawableWidth, drawableHeight);
    if (presentParams.multiSampleType > 0 || drawableWidth != presentParams.backBufferWidth ||
        drawableHeight != presentParams.backBufferHeight)
        return false;
    // WindowBits asks about the framebuffer bound for drawing, so the window's must be bound
    // first.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool colour = WindowBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                        WindowBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                        WindowBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                        (presentParams.backBufferFormat != Format::A8R8G8B8 ||
                         WindowBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8);
    // More depth than D16 needs is accepted, so a window with 24 bits passes; one with no depth
    // buffer reports 0 and fails.
    const bool depth = !presentParams.enableAutoDepthStencil ||
                       WindowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 16;
    return colour && depth;
}

bool Device::IsWindowSurface(const Surface* surface) const
{
    // The null test is needed because autoDepth is null when no automatic depth buffer was asked
    // for, and a null surface would then compare equal to it.
    return windowBackBuffer && surface && (surface == backBuffer || surface == autoDepth);
}

bool Device::RendersToWindow() const
{
    return windowBackBuffer && state->renderTarget == backBuffer;
}

int Device::TargetRowY(int y, int height) const
{
    // GL counts the window's rows from the bottom: in a back buffer 600 high, a rectangle at y 100
    // with height 50 starts at row 450. On other targets y stands as given.
    return RendersToWindow() ? params.backBufferHeight - y - height : y;
}

void Device::ReleaseBackBuffer()
{
    if (backBuffer)
        backBuffer->Release();
    if (autoDepth)
        autoDepth->Release();
    // Clearing the pointers makes a second call harmless. One happens when Reset fails to make new
    // buffers and the device is then destroyed.
    backBuffer = nullptr;
    autoDepth = nullptr;
    if (gl->resolveRenderbuffer)
        glDeleteRenderbuffers(1, &gl->resolveRenderbuffer);
    gl->resolveRenderbuffer = 0;
}

// Loss has two stages: while Lost, a Reset is refused; after EndDeviceLoss the device is NotReset
// and waits for a Reset, which brings it back to Ok when it succeeds.
Result Device::TestCooperativeLevel() const
{
    switch (cooperation) {
    case Cooperation::Lost: return Err::DeviceLost;
    case Cooperation::NotReset: return Err::DeviceNotReset;
    default: return Err::Ok;
    }
}

Result Device::Reset(const PresentParameters& presentParams)
{
    if (cooperation == Cooperation::Lost)
        return Err::DeviceLost;
    FlushBatch();
    // A failed reset leaves the device waiting for another one.
    cooperation = Cooperation::NotReset;
    // Callers must release their default-pool objects before a reset, which includes each surface
    // from CreateRenderTarget and CreateDepthStencilSurface. Objects in other pools do not stand
    // in the way.
    if (const std::size_t alive = CountDefaultPoolObjects()) {
        Core::LogError("GL device: reset refused, " + std::to_string(alive) + " default-pool objects are still alive");
        return Err::InvalidCall;
    }
    // The old buffers go before the new ones are made, so the two sets do not need memory
    // together. If making the new ones fails, the device has no back buffer until a later Reset
    // succeeds.
    ReleaseBackBuffer();
    const Result result = CreateBackBuffer(presentParams);
    if (Failed(result))
        return result;
    SetDefaultState();
    cooperation = Cooperation::Ok;
    // A scene left open counts as ended, so the next BeginScene is accepted.
    inScene = false;
    return Err::Ok;
}

void Device::SimulateDeviceLoss()
{
    FlushBatch();
    cooperation = Cooperation::Lost;
}

void Device::EndDeviceLoss()
{
    // A device that was not lost keeps its state and is not made to wait for a reset.
    if (cooperation == Cooperation::Lost)
        cooperation = Cooperation::NotReset;
}

Result Device::BeginScene()
{
    if (inScene)
        return Err::InvalidCall;
    inScene = true;
    return Err::Ok;
}

Result Device::EndScene()
{
    if (!inScene)
        return Err::InvalidCall;
    FlushBatch();
    inScene = false;
    return Err::Ok;
}

Result Device::Present()
{
    // NotReset is reported as DeviceLost too; TestCooperativeLevel tells the two apart.
    if (cooperation != Cooperation::Ok)
        return Err::DeviceLost;
    FlushBatch();
    // When draws to the window are dropped there is no new picture, so both the copy and the swap
    // are left out.
    if (windowDrawsDropped)
        return Err::Ok;
    if (windowBackBuffer) {
        SwapAndFlush();
        return Err::Ok;
    }
    // From here the back buffer is a renderbuffer of its own: it is bound for reading, resolved if
    // multisampled, and then copied upside down onto the window, scaled if the sizes differ.
    int drawableWidth = 0, drawableHeight = 0;
    window.GetClientSize(drawableWidth, drawableHeight);
    const int width = params.backBufferWidth, height = params.backBufferHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl->readFramebuffer);
    AttachColour(GL_READ_FRAMEBUFFER, backBuffer);
    if (gl->resolveRenderbuffer)
        ResolveForReading(gl->resolveFramebuffer, gl->resolveRenderbuffer, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = drawableWidth == width && drawableHeight == height;
    // Surfaces are stored top row first; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, width, height, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    CheckGlError("glBlitFramebuffer (present)");
    SwapAndFlush();
    // Framebuffer 0 is left bound, so the next draw or clear has to attach its target again.
    state->framebufferDirty = true;
    return Err::Ok;
}

// A window without a real swap (the offscreen driver's pbuffer) does not
// flush: a software driver would then keep queueing the frames' commands and
// the vertex storage they hold, and the process would grow without end.
void Device::SwapAndFlush()
{
    context.SwapBuffers();
    glFlush();
    // The fence is placed after the swap, so it covers all the commands of this frame.
    WaitForFrameBefore(gl->presentedFrame);
}

Result Device::Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil)
{
    // This test comes first, so asking to clear a missing depth buffer is an error even while the
    // device is lost.
    if ((flags & Clear::ZBuffer) && !state->depthStencil)
        return Err::InvalidCall;
    // A device that is not Ok, or a window whose draws are dropped, gets success with nothing
    // cleared, so callers need not treat these cases apart.
    if (cooperation != Cooperation::Ok || !state->renderTarget ||
        (windowDrawsDropped && IsWindowSurface(state->renderTarget)))
        return Err::Ok;
    FlushBatch();
    // glClear works on whatever framebuffer is bound, so a pending change of target must take
    // effect first.
    if (state->framebufferDirty)
        AttachTo(gl->drawFramebuffer, state->renderTarget, state->depthStencil);
    const Viewport& v = state->viewport;
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores GL's viewport but obeys the scissor, so the scissor is what keeps the clear
    // inside the viewport.
    glScissor(v.x, TargetRowY(v.y, v.height), v.width, v.height);
    GLbitfield mask = 0;
    if (flags & Clear::Target) {
        // Clears obey the write masks, so a mask switched off for an earlier draw must be opened
        // here. The same holds for depth and stencil below, and fixedDirty records afterwards that
        // GL's settings were changed.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as ARGB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha
        // 128/255, about 0.5.
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                     (colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & Clear::ZBuffer) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        // This layer never tests against a stencil: clearing it with the
        // depth lets a packed depth-stencil buffer be filled whole instead of
        // word by word under a mask (the software driver's costliest loop
        // while fish are drawn, each after a depth clear).
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    // The scissor would also clip glBlitFramebuffer, so leaving it on would cut later copies and
    // presents to this viewport.
    glDisable(GL_SCISSOR_TEST);
    state->fixedDirty = true;
    CheckGlError("glClear");
    return Err::Ok;
}

// A free function, so that Adapter can give the same answer before a device exists. The values are
// fixed and not asked from the driver.
Caps DeviceCaps()
{
    Caps caps;
    caps.devCaps = DevCaps::HwTransformAndLight;
    caps.textureCaps = TextureCaps::CubeMap | TextureCaps::VolumeMap;
    caps.caps2 = Caps2::DynamicTextures;
    // Shader model 2.0: the game's GLSL programs run (GlShader.h).
    caps.vertexShaderVersion = 0xFFFE0200;
    caps.pixelShaderVersion = 0xFFFF0200;
    caps.maxSimultaneousTextures = kMaxTextureStages;
    return caps;
}

void Device::GetDeviceCaps(Caps& caps) const
{
    caps = DeviceCaps();
}

std::uint32_t Device::GetAvailableTextureMem() const
{
    // The comparison keeps the unsigned subtraction from wrapping. More than the total can be in
    // use, because buffers and render targets are counted without being refused for lack of room.
    return static_cast<std::uint32_t>(videoBytesInUse < kVideoMemoryBytes ? kVideoMemoryBytes - videoBytesInUse : 0);
}

// Keeps a new texture when video memory has room for it.
Result Device::Adopt(Texture* made, Texture*& texture)
{
    // The check follows construction because the texture itself reports its byte count. A refused
    // texture is released before Track has added it to the total.
    if (made->GetVideoBytes() > GetAvailableTextureMem()) {
        made->Release();
        return Err::OutOfVideoMemory;
    }
    Track(made);
    texture = made;
    return Err::Ok;
}

Result Device::CreateTexture(int width, int height, int levels, std::uint32_t usage, Format format, Pool pool,
                             Texture*& texture)
{
    texture = nullptr;
    if (!ValidSize(width, height, driver) || levels < 0 || format == Format::D16 || format == Format::Unknown)
        return Err::InvalidCall;
    // Dynamic and render-target textures have to live in the default pool, and so must be released
    // before a Reset.
    if ((usage & (Usage::Dynamic | Usage::RenderTarget)) && pool != Pool::Default)
        return Err::InvalidCall;
    if ((usage & Usage::RenderTarget) && (IsBlockCompressed(format) || BytesPerPixel(format) != 4))
        return Err::InvalidCall;
    // The last argument has block formats decoded when the driver lacks S3TC or SetUseS3tc turned
    // it off.
    auto* made = new Texture(*this, TextureKind::Plain, width, height, 1, levels, usage, format, pool, !driver.s3tc);
    return Adopt(made, texture);
}

Result Device::CreateCubeTexture(int edge, int levels, std::uint32_t usage, Format format, Pool pool, Texture*& texture)
{
    texture = nullptr;
    if (!ValidSize(edge, edge, driver) || levels < 0 || (usage & Usage::RenderTarget) || format == Format::D16)
        return Err::InvalidCall;
    auto* made = new Texture(*this, TextureKind::Cube, edge, edge, 1, levels, usage, format, pool, !driver.s3tc);
    return Adopt(made, texture);
}

Result Device::CreateVolumeTexture(int width, int height, int depth, int levels, std::uint32_t usage, Format format,
                                   Pool pool, Texture*& texture)
{
    texture = nullptr;
    if (!ValidSize(width, height, driver) || depth <= 0 || levels < 0 || (usage & Usage::RenderTarget) ||
        format == Format::D16)
        return Err::InvalidCall;
    auto* made = new Texture(*this, TextureKind::Volume, width, height, depth, levels, usage, format, pool, !driver.s3tc);
    return Adopt(made, texture);
}

Result Device::CreateVertexBuffer(std::size_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                  VertexBuffer*& buffer)
{
    buffer = nullptr;
    // Dynamic use is refused for the managed pool alone; CreateTexture is stricter and asks for
    // the default pool.
    if (length == 0 || (usage & Usage::Dynamic && pool == Pool::Managed))
        return Err::InvalidCall;
    buffer = new VertexBuffer(*this, length, usage, fvf, pool);
    Track(buffer);
    return Err::Ok;
}

Result Device::CreateIndexBuffer(std::size_t length, std::uint32_t usage, bool is32Bit, Pool pool, IndexBuffer*& buffer)
{
    buffer = nullptr;
    if (length == 0 || (usage & Usage::Dynamic && pool == Pool::Managed))
        return Err::InvalidCall;
    buffer = new IndexBuffer(*this, length, usage, is32Bit, pool);
    Track(buffer);
    return Err::Ok;
}

Result Device::CreateRenderTarget(int width, int height, Format format, int multiSampleType, std::uint32_t,
                                  bool lockable, Surface*& surface)
{
    surface = nullptr;
    // A multisampled surface has several values for each pixel and so cannot be lockable. Colour
    // targets must have 4 bytes per pixel, because they are all stored as GL_RGBA8 below.
    if (!ValidSize(width, height, driver) || BytesPerPixel(format) != 4 || IsBlockCompressed(format) ||
        multiSampleType > driver.maxSamples || (lockable && multiSampleType > 0))
        return Err::InvalidCall;
    SurfaceDesc desc{format, width, height, Pool::Default, Usage::RenderTarget, multiSampleType};
    const unsigned renderbuffer = MakeRenderbuffer(GL_RGBA8, multiSampleType, width, height);
    if (!renderbuffer)
        return Err::OutOfVideoMemory;
    // No multisampling is written as 0 samples but still takes one set of pixels, hence the max. A
    // target of 800 x 600 with 4 samples counts 7,680,000 bytes; starting from a size_t keeps the
    // product out of int range limits.
    auto* made = new Surface(*this, SurfaceKind::ColorBuffer, desc,
                             std::size_t(4) * width * height * std::max(1, multiSampleType));
    made->renderbuffer = renderbuffer;
    made->lockable = lockable;
    Track(made);
    surface = made;
    return Err::Ok;
}

Result Device::CreateDepthStencilSurface(int width, int height, Format format, int multiSampleType, std::uint32_t, bool,
                                         Surface*& surface)
{
    surface = nullptr;
    if (!ValidSize(width, height, driver) || format != Format::D16 || multiSampleType > driver.maxSamples)
        return Err::InvalidCall;
    SurfaceDesc desc{format, width, height, Pool::Default, Usage::DepthStencil, multiSampleType};
    const unsigned renderbuffer = MakeRenderbuffer(GL_DEPTH_COMPONENT16, multiSampleType, width, height);
    if (!renderbuffer)
        return Err::OutOfVideoMemory;
    auto* made = new Surface(*this, SurfaceKind::DepthBuffer, desc,
                             std::size_t(2) * width * height * std::max(1, multiSampleType));
    made->renderbuffer = renderbuffer;
    Track(made);
    surface = made;
    return Err::Ok;
}

Result Device::CreateOffscreenPlainSurface(int width, int height, Format format, Pool pool, Surface*& surface)
{
    surface = nullptr;
    if (!ValidSize(width, height, driver) || format == Format::D16 || format == Format::Unknown || pool == Pool::Managed)
        return Err::InvalidCall;
    SurfaceDesc desc{format, width, height, pool, 0, 0};
    auto* made = new Surface(*this, SurfaceKind::SystemMemory, desc, 0);
    // The surface lives in main memory and gets no GL object here. Pitch and row count come from
    // the format because block formats store rows of blocks, not rows of pixels.
    made->memory.assign(static_cast<std::size_t>(RowPitch(format, width)) * RowCount(format, height), 0);
    Track(made);
    surface = made;
    return Err::Ok;
}

Result Device::SetRenderTarget(int index, Surface* surface)
{
    if (index != 0 || !surface)
        return Err::InvalidCall;
    const bool colour = surface->GetKind() == SurfaceKind::ColorBuffer ||
                        (surface->GetKind() == SurfaceKind::TextureLevel && surface->GetDesc().usage & Usage::RenderTarget);
    if (!colour)
        return Err::InvalidCall;
    // Batched draws belong to the old target and must reach it before the switch.
    FlushBatch();
    state->renderTarget = surface;
    state->framebufferDirty = true;
    state->fixedDirty = true;
    state->Bump(Program::Viewport);
    // A new target sets the viewport to its whole area, as in Direct3D 9, so a caller that wants a
    // smaller one must set it after this call.
    Viewport whole;
    whole.width = surface->GetDesc().width;
    whole.height = surface->GetDesc().height;
    return SetViewport(whole);
}

Surface* Device::GetRenderTarget(int index) const
{
    return index == 0 ? state->renderTarget : nullptr;
}

Result Device::SetDepthStencilSurface(Surface* surface)
{
    // Null is accepted and means no depth buffer; Clear then refuses the ZBuffer flag.
    if (surface && surface->GetKind() != SurfaceKind::DepthBuffer)
        return Err::InvalidCall;
    FlushBatch();
    state->depthStencil = surface;
    state->framebufferDirty = true;
    state->fixedDirty = true;
    return Err::Ok;
}

Surface* Device::GetDepthStencilSurface() const
{
    return state->depthStencil;
}

Result Device::GetBackBuffer(Surface*& surface) const
{
    // No reference is added for the caller, and a Reset replaces the surface, so the pointer
    // should be fetched again after one.
    surface = backBuffer;
    return backBuffer ? Err::Ok : Err::InvalidCall;
}

void Device::AttachTo(unsigned framebuffer, Surface* colour, Surface* depth)
{
    // The window's framebuffer brings its own depth buffer, which stands for
    // the automatic one; it cannot be paired with another depth surface.
    if (IsWindowSurface(colour)) {
        // Framebuffer 0 has fixed attachments, so binding it is all there is to do.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        state->framebufferDirty = false;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    AttachColour(GL_FRAMEBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth ? depth->GetRenderbuffer() : 0);
    // The dirty flag describes the draw framebuffer, so attaching to another one must not clear
    // it.
    if (framebuffer == gl->drawFramebuffer)
        state->framebufferDirty = false;
    CheckGlError("framebuffer attachment");
}

Result Device::StretchRect(Surface* source, const PixelRect* sourceRect, Surface* dest, const PixelRect* destRect,
                           Filter filter)
{
    auto colourSurface = [](const Surface* s) {
        return s && (s->GetKind() == SurfaceKind::ColorBuffer || s->GetKind() == SurfaceKind::TextureLevel);
    };
    if (!colourSurface(source) || !colourSurface(dest))
        return Err::InvalidCall;
    FlushBatch();
    const PixelRect from = sourceRect ? *sourceRect : PixelRect{0, 0, source->GetDesc().width, source->GetDesc().height};
    const PixelRect to = destRect ? *destRect : PixelRect{0, 0, dest->GetDesc().width, dest->GetDesc().height};
    // The rows are copied to locals because BindForBlit rewrites them when a surface is the
    // window's.
    int fromY0 = from.top, fromY1 = from.bottom, toY0 = to.top, toY1 = to.bottom;
    BindForBlit(GL_READ_FRAMEBUFFER, gl->readFramebuffer, source, fromY0, fromY1);
    // The resolve framebuffer serves as the second scratch one here, since source and destination
    // need separate attachments.
    BindForBlit(GL_DRAW_FRAMEBUFFER, gl->resolveFramebuffer, dest, toY0, toY1);
    glBlitFramebuffer(from.left, fromY0, from.right, fromY1, to.left, toY0, to.right, toY1, GL_COLOR_BUFFER_BIT,
                      filter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    // Both framebuffer bindings now point at the copy's surfaces, so the drawing target must be
    // attached again.
    state->framebufferDirty = true;
    CheckGlError("glBlitFramebuffer (stretch)");
    return Err::Ok;
}

void Device::BindForBlit(unsigned target, unsigned framebuffer, Surface* surface, int& y0, int& y1)
{
    if (!IsWindowSurface(surface)) {
        glBindFramebuffer(target, framebuffer);
        AttachColour(target, surface);
        return;
    }
    glBindFramebuffer(target, 0);
    // Each edge is mirrored by itself, which reverses their order: in a back buffer 600 high, rows
    // 0 to 100 become 600 to 500. glBlitFramebuffer takes reversed edges as a flip, so the picture
    // arrives the right way up.
    y0 = params.backBufferHeight - y0;
    y1 = params.backBufferHeight - y1;
}

Result Device::GetRenderTargetData(Surface* renderTarget, Surface* destination)
{
    if (!renderTarget || !destination || destination->GetKind() != SurfaceKind::SystemMemory)
        return Err::InvalidCall;
    const SurfaceDesc& from = renderTarget->GetDesc();
    const SurfaceDesc& to = destination->GetDesc();
    // Nothing is scaled or converted, and the matching size and format ensure that the
    // destination's memory holds every row read.
    if (from.width != to.width || from.height != to.height || from.format != to.format)
        return Err::InvalidCall;
    ReadColorSurface(*renderTarget, PixelRect{0, 0, from.width, from.height}, destination->memory.data());
    return Err::Ok;
}

void Device::ReadColorSurface(const Surface& surface, const PixelRect& rect, std::uint8_t* pixels)
{
    // Draws still batched may be aimed at this surface, so they have to land before it is read.
    FlushBatch();
    const SurfaceDesc& desc = surface.GetDesc();
    const GlFormat format = ToGlFormat(desc.format, false);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (IsWindowSurface(&surface)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The rectangle's bottom edge is its first row in GL's count: at height 600, rows 100 to
        // 150 are read from row 450. They arrive bottom row first, and FlipRows puts the top row
        // first as callers expect.
        glReadPixels(rect.left, desc.height - rect.bottom, width, height, format.format, format.type, pixels);
        FlipRows(pixels, static_cast<std::size_t>(BytesPerPixel(desc.format)) * width, height);
        state->framebufferDirty = true;
        CheckGlError("glReadPixels (window)");
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl->readFramebuffer);
    AttachColour(GL_READ_FRAMEBUFFER, const_cast<Surface*>(&surface));
    unsigned resolved = 0;
    if (desc.multiSampleType > 0) {
        // The whole surface is resolved even for a small rectangle, so the same coordinates hold
        // in the copy. The copy is made for this read alone and deleted after it.
        resolved = MakeRenderbuffer(GL_RGBA8, 0, desc.width, desc.height);
        ResolveForReading(gl->resolveFramebuffer, resolved, desc.width, desc.height);
    }
    glReadPixels(rect.left, rect.top, width, height, format.format, format.type, pixels);
    if (resolved)
        glDeleteRenderbuffers(1, &resolved);
    state->framebufferDirty = true;
    CheckGlError("glReadPixels");
}

void Device::BindForUpdate(const Texture& texture)
{
    // Draws batched earlier must still see the texture's old contents. On return the scratch unit
    // stays active with the texture bound to it, ready for the caller's upload.
    FlushBatch();
    glActiveTexture(GL_TEXTURE0 + gl->scratchUnit);
    glBindTexture(texture.GetGlTarget(), texture.GetGlName());
}

void Device::ForgetTexture(const Texture& texture)
{
    // The flush comes while the texture still exists, since batched draws may use it.
    FlushBatch();
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        if (state->textures[stage] == &texture) {
            state->textures[stage] = nullptr;
            state->keyDirty = true;
        }
        // GL may give a deleted texture's name to a new one. A name left in the cache would then
        // make the new texture look bound when it is not.
        if (gl->cache.boundTextures[stage] == texture.GetGlName())
            gl->cache.boundTextures[stage] = 0;
    }
}

void Device::ForgetSurface(const Surface& surface)
{
    FlushBatch();
    // With the render target null, Clear does nothing until another target is set.
    if (state->renderTarget == &surface)
        state->renderTarget = nullptr;
    if (state->depthStencil == &surface)
        state->depthStencil = nullptr;
    state->framebufferDirty = true;
}

void Device::ForgetBuffer(const Buffer& buffer)
{
    // As with textures, GL may reuse the name for a new buffer, which must not pass for the one
    // already set up.
    if (gl->cache.attribBuffer == buffer.GetGlName())
        gl->cache.attribBuffer = 0;
    if (state->stream == &buffer)
        state->stream = nullptr;
    if (state->indices == &buffer)
        state->indices = nullptr;
}

void Device::Track(Resource* resource)
{
    // insert tells whether the resource was new, so tracking it twice does not count its bytes
    // twice.
    if (resources.insert(resource).second)
        videoBytesInUse += resource->GetVideoBytes();
}

void Device::Untrack(Resource* resource)
{
    // Bytes are taken off only for a resource that was listed. GetVideoBytes must answer here as
    // it did in Track, or the total drifts.
    if (resources.erase(resource))
        videoBytesInUse -= resource->GetVideoBytes();
}

std::size_t Device::CountDefaultPoolObjects() const
{
    std::size_t count = 0;
    for (const Resource* resource : resources)
        if (resource->GetPool() == Pool::Default)
            ++count;
    return count;
}

}  // namespace Render::Gl
