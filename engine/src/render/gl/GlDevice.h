#pragma once

#include "core/math/Matrix4.h"
#include "render/gl/FixedFunction.h"
#include "render/gl/GlBuffers.h"
#include "render/gl/GlShader.h"
#include "render/gl/GlSurface.h"
#include "render/gl/GlTexture.h"
#include "render/gl/GlTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace Platform {
class GlContext;
class NativeWindow;
}  // namespace Platform

namespace Render::Gl {

// What the driver behind the context offers.
struct DriverInfo {
    std::string vendor, renderer, version;
    bool s3tc = false;
    int maxSamples = 0;
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
};

// Capabilities of every device of the layer.
Caps DeviceCaps();

// The device layer's stand-in for a Direct3D 9 device: the fixed-function
// states, transforms, lights, clip planes and texture stages (emulated by
// generated GLSL), vertex and index buffers, textures and surfaces, render
// targets, the frame and its presentation, and device loss and reset.
//
// Every surface is stored top row first, as Direct3D addresses it: drawing
// is flipped vertically into GL's framebuffers. A back buffer of the window's
// drawable size without multisampling is the window's own framebuffer, which
// stores rows bottom first: drawing into it is not flipped, and reads of it
// flip the rows back, so callers always see the top row first. Any other back
// buffer is an offscreen surface that Present flips and scales onto the window.
//
// Surfaces returned by GetRenderTarget, GetDepthStencilSurface and
// GetBackBuffer belong to the device (or to their texture): they are not
// released by the caller. Objects made by the Create calls belong to the
// caller, who ends them with Release.
//
// Loss is simulated (SimulateDeviceLoss, EndDeviceLoss): while lost, drawing
// and presenting do nothing; once loss ends the device must be reset, and a
// reset is refused while any default-pool object is still alive.
class Device {
public:
    // The context must be current. Fails when the back buffer cannot be made.
    static Result Create(Platform::GlContext& context, Platform::NativeWindow& window, const DriverInfo& driver,
                         const PresentParameters& params, std::unique_ptr<Device>& device);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    Result TestCooperativeLevel() const;
    Result Reset(const PresentParameters& params);
    void SimulateDeviceLoss();
    void EndDeviceLoss();

    Result BeginScene();
    Result EndScene();
    Result Present();
    // Clears the current viewport of the render target and/or depth buffer;
    // colour is 0xAARRGGBB.
    Result Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil);

    void GetDeviceCaps(Caps& caps) const;
    std::uint32_t GetAvailableTextureMem() const;
    const DriverInfo& GetDriverInfo() const { return driver; }

    void SetRenderState(RenderState state, std::uint32_t value);
    std::uint32_t GetRenderState(RenderState state) const;
    void SetTextureStageState(int stage, StageState state, std::uint32_t value);
    std::uint32_t GetTextureStageState(int stage, StageState state) const;
    void SetSamplerState(int stage, SamplerState state, std::uint32_t value);
    std::uint32_t GetSamplerState(int stage, SamplerState state) const;
    void SetTexture(int stage, Texture* texture);
    Texture* GetTexture(int stage) const;

    void SetTransform(TransformState state, const math::Matrix4& matrix);
    void GetTransform(TransformState state, math::Matrix4& matrix) const;
    // The transform becomes matrix x transform (matrix applies first).
    void MultiplyTransform(TransformState state, const math::Matrix4& matrix);
    // Fails with InvalidCall when the viewport does not fit the render target.
    Result SetViewport(const Viewport& viewport);
    void GetViewport(Viewport& viewport) const;
    // Plane (a, b, c, d) in world space; points with a x + b y + c z + d >= 0 are kept.
    void SetClipPlane(int index, const float plane[4]);
    void SetLight(int index, const Light& light);
    void LightEnable(int index, bool enable);
    void SetMaterial(const Material& material);

    void SetFVF(std::uint32_t fvf);
    void SetStreamSource(int stream, VertexBuffer* buffer, std::size_t offset, int stride);
    void SetIndices(IndexBuffer* buffer);
    Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount);
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                                int primitiveCount);
    // Draws vertices from caller memory, in the layout of the current FVF.
    // Triangle lists and strips are gathered while nothing else happens:
    // consecutive ones with the same states, textures, transforms and shaders
    // reach GL as one draw, made by the first call that changes a state,
    // draws in another way, clears, reads, copies, updates a texture or
    // presents. A change of the world matrix that only moves plain unlit
    // positions (the same scale along the axes, another offset) keeps them
    // gathered.
    Result DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride);

    // The game's programmable stages (GlShader.h): compiled from GLSL source,
    // set in place of the fixed pipeline's stage (null: the fixed stage
    // again), fed from each stage's file of four-float registers. A vertex
    // stage's constants include those feeding only what pixelSource, the
    // pixel stage it is drawn with, reads (empty: the fixed pixel stages).
    Result CreateVertexShader(const std::string& source, Shader*& shader, const std::string& pixelSource = std::string());
    Result CreatePixelShader(const std::string& source, Shader*& shader);
    void SetVertexShader(Shader* shader);
    void SetPixelShader(Shader* shader);
    Shader* GetVertexShader() const;
    Shader* GetPixelShader() const;
    // registerCount registers of four floats from the first; fails when they
    // do not fit the file.
    Result SetVertexShaderConstantF(int firstRegister, const float* values, int registerCount);
    Result SetPixelShaderConstantF(int firstRegister, const float* values, int registerCount);

    Result CreateTexture(int width, int height, int levels, std::uint32_t usage, Format format, Pool pool,
                         Texture*& texture);
    Result CreateCubeTexture(int edge, int levels, std::uint32_t usage, Format format, Pool pool, Texture*& texture);
    Result CreateVolumeTexture(int width, int height, int depth, int levels, std::uint32_t usage, Format format,
                               Pool pool, Texture*& texture);
    Result CreateVertexBuffer(std::size_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                              VertexBuffer*& buffer);
    Result CreateIndexBuffer(std::size_t length, std::uint32_t usage, bool is32Bit, Pool pool, IndexBuffer*& buffer);
    Result CreateRenderTarget(int width, int height, Format format, int multiSampleType, std::uint32_t quality,
                              bool lockable, Surface*& surface);
    Result CreateDepthStencilSurface(int width, int height, Format format, int multiSampleType,
                                     std::uint32_t quality, bool discard, Surface*& surface);
    Result CreateOffscreenPlainSurface(int width, int height, Format format, Pool pool, Surface*& surface);

    // Also sets the viewport to the whole new target.
    Result SetRenderTarget(int index, Surface* surface);
    Surface* GetRenderTarget(int index) const;
    Result SetDepthStencilSurface(Surface* surface);
    Surface* GetDepthStencilSurface() const;
    Result GetBackBuffer(Surface*& surface) const;
    // Copies (and resolves) between render-target surfaces and levels of
    // render-target textures, scaling when the rectangles differ in size.
    Result StretchRect(Surface* source, const PixelRect* sourceRect, Surface* dest, const PixelRect* destRect,
                       Filter filter);
    // Copies a render-target surface into a system-memory surface of its size and format.
    Result GetRenderTargetData(Surface* renderTarget, Surface* destination);

    // Used by the resources: binds a texture on a unit that drawing never uses.
    void BindForUpdate(const Texture& texture);
    void ForgetTexture(const Texture& texture);
    void ForgetSurface(const Surface& surface);
    void ForgetBuffer(const Buffer& buffer);
    void ForgetShader(const Shader& shader);
    // Reads a rectangle of a colour surface in its format, rows packed.
    void ReadColorSurface(const Surface& surface, const PixelRect& rect, std::uint8_t* pixels);
    void Track(Resource* resource);
    void Untrack(Resource* resource);
    // Number of live objects of the default pool (they block a reset).
    std::size_t CountDefaultPoolObjects() const;
    // True when the back buffer is the window's framebuffer (no blit on Present).
    bool BackBufferIsWindow() const { return windowBackBuffer; }
    // GL draw calls made since the device was created.
    std::uint64_t GetDrawCallCount() const { return drawCalls; }
    // Textures bound to GL stages for draws since the device was created.
    std::uint64_t GetTextureBindCount() const { return textureBinds; }
    // While set, draws and clears aimed at the window's back buffer and
    // presents are dropped; render targets are drawn as always. A program
    // that needs only some of its frames' pictures (a test driving the game)
    // saves the rasterising of the others.
    void SetWindowDrawsDropped(bool dropped) { windowDrawsDropped = dropped; }

    // The device's inside, defined in its own sources.
    struct State;
    struct GlObjects;

private:

    Device(Platform::GlContext& context, Platform::NativeWindow& window, const DriverInfo& driver);
    Result CreateBackBuffer(const PresentParameters& params);
    Result Adopt(Texture* made, Texture*& texture);
    Result CreateShader(ShaderStage stage, const std::string& source, const std::string& pixelSource, Shader*& shader);
    bool WindowCanBeBackBuffer(const PresentParameters& params) const;
    bool IsWindowSurface(const Surface* surface) const;
    bool RendersToWindow() const;
    // GL's bottom-up y of a rectangle given from the top of the render target.
    int TargetRowY(int y, int height) const;
    // Binds the surface for a blit and turns its rows y0, y1 into GL's.
    void BindForBlit(unsigned target, unsigned framebuffer, Surface* surface, int& y0, int& y1);
    void ReleaseBackBuffer();
    void SetDefaultState();
    void AttachTo(unsigned framebuffer, Surface* colour, Surface* depth);
    bool PrepareDraw();
    void ApplyFixedState();
    void UploadUniforms(Program& program);
    void UploadConstants(const Program& program, bool pixelFile);
    void BindStageTextures(int stageCount);
    void SetVertexAttributes(unsigned buffer, std::size_t offset, int stride);
    PipelineKey BuildKey() const;
    void NarrowKeyForShaders(PipelineKey& key) const;
    bool DrawAllowed() const;
    // Puts data (vertices or indices) into a stream buffer, from its start.
    void StreamData(unsigned target, unsigned buffer, const void* data, std::size_t bytes);
    void AppendToBatch(PrimitiveType type, int primitiveCount, const std::uint8_t* data, int stride);
    // Draws the gathered triangles, if any.
    void FlushBatch();
    // True when the waiting triangles can stay gathered across a change of
    // the world matrix to world (their positions then move on the CPU).
    bool BatchFollowsWorld(const math::Matrix4& world) const;
    void MoveIntoBatchWorld(std::uint8_t* vertices, int vertexCount, int stride) const;
    void SwapAndFlush();

    Platform::GlContext& context;
    Platform::NativeWindow& window;
    DriverInfo driver;
    PresentParameters params;
    std::unique_ptr<State> state;
    std::unique_ptr<GlObjects> gl;
    std::unique_ptr<ProgramCache> programs;
    std::unordered_set<Resource*> resources;
    std::size_t videoBytesInUse = 0;
    Surface* backBuffer = nullptr;
    Surface* autoDepth = nullptr;
    enum class Cooperation { Ok, Lost, NotReset } cooperation = Cooperation::Ok;
    bool inScene = false;
    std::uint64_t drawCalls = 0;
    std::uint64_t textureBinds = 0;
    bool windowDrawsDropped = false;
    bool windowBackBuffer = false;  // the back buffer (and auto depth) are framebuffer 0
};

}  // namespace Render::Gl
