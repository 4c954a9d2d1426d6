#pragma once

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class NativeWindow;
}
namespace SceneGraph {
class IndexBufferD3D9;
class Light;
class Material;
class VertexBufferD3D9;
}  // namespace SceneGraph
class VertexBuffer;
class VertexBufferIndexed;

namespace Render {

namespace Gl {
class Texture;
}
class CubeTexture;
class ImageData;
class ShaderProgram;
class Target;
class Texture;
class VolumeTexture;
struct Vertex;

// Matrix modes of SetMatrixMode: 1 world, 2 projection, 3..10 the texture
// matrices of stages 0..7; any other value is kept but makes every matrix
// operation do nothing.
enum MatrixMode { kMatrixWorld = 1, kMatrixProjection = 2, kMatrixTexture0 = 3, kMatrixTexture7 = 10 };

// Blend modes of SetBlendMode (source factor, destination factor).
enum BlendMode {
    kBlendAlpha = 0,     // source alpha, inverse source alpha (the default)
    kBlendMultiply = 1,  // destination colour, zero
    kBlendAdd = 2,       // source alpha, one
    kBlendReplace = 3,   // one, zero
    kBlendDarken = 4,    // zero, inverse source colour
};

// Combine mode of the bind operations: 0 is the default combination;
// otherwise bits 0-7 give the alpha operation, bits 8-15 the colour
// operation (values below) and bit 16 projective texture coordinates from the
// camera-space position. "Current" is the previous stage's value (the vertex
// colour at stage 0).
enum CombineOperation {
    kCombineCurrent = 0,           // current
    kCombineTexture = 1,           // texture
    kCombineModulate = 2,          // current x texture
    kCombineModulateInverse = 3,   // current x (1 - texture)
    kCombineAdd = 4,               // current + texture
    kCombineSubtract = 5,          // current - texture
    kCombineBlendVertexAlpha = 6,  // texture and current blended by the vertex alpha
    kCombineBlendTextureAlpha = 7, // colour only: texture and current blended by the texture's alpha
};
constexpr std::uint32_t kCombineProjective = 0x10000;

// Primitive kinds of the mesh draws.
enum PrimitiveKind { kPointList = 0, kLineList = 1, kLineStrip = 2, kTriangleList = 3, kTriangleStrip = 4 };

// Fog kinds of SetFog (other values: no fog).
enum FogKind { kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };

// The one drawing device of the program (see Render::device). 2D drawing
// uses a logical screen of GetWidth x GetHeight units, origin at the bottom
// left, y up, mapped onto the part of the back buffer that keeps its aspect
// (with letterbox or pillarbox bars in full screen). Texture coordinate
// v = 0 is the first row of an uploaded picture, which is stored bottom row
// first, so v = 0 is the bottom of the picture. Colours are Color values or
// packed 0xAARRGGBB. Depth of 2D drawing runs from -1000 (near) to 1000 (far).
//
// The operations are declared in their table order; reserved operations hold
// places and do nothing.
class RenderDeviceInterface {
public:
    RenderDeviceInterface() = default;
    virtual ~RenderDeviceInterface() = default;
    RenderDeviceInterface(const RenderDeviceInterface&) = delete;
    RenderDeviceInterface& operator=(const RenderDeviceInterface&) = delete;

    // Viewport in logical units (x, y from the bottom left).
    virtual void SetViewport(int, int, int, int) {}
    // The current viewport in back-buffer pixels.
    virtual IRect GetViewport() { return IRect(); }
    // Viewport = the whole back buffer.
    virtual void ResetViewport() {}
    virtual void SetOrthoProjection(float, float, float, float) {}
    // Four corners with a packed colour and (u, v) each, drawn as a strip.
    virtual void DrawQuad(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                          const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                          std::uint32_t c3, float u0, float v0, float u1, float v1, float u2, float v2, float u3,
                          float v3) = 0;
    // Corners get (uStart, vStart), (uEnd, vStart), (uStart, vEnd), (uEnd, vEnd).
    virtual void DrawQuadAltUV(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                               const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                               std::uint32_t c3, float uStart, float uEnd, float vStart, float vEnd) = 0;
    virtual void DrawLine(const math::Vector3* from, const math::Vector3* to) = 0;
    virtual void SetCompressAllTextures(bool) {}
    virtual void SetLookAt(math::Vector3 eye, math::Vector3 target) = 0;
    // Makes the device for the window's back buffer of the given size, the
    // window being full screen or windowed; drawing addresses a logical
    // screen of logicalSize (the application's width and height).
    virtual void Init(Platform::NativeWindow&, bool, int, int, IPoint) {}
    virtual void Reserved11(int, int, int) {}
    virtual void Reserved12(int, int, int) {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    // Adds and enables the next light (disabled lights are ignored).
    virtual void SetLight(std::shared_ptr<SceneGraph::Light> light) = 0;
    // count 0 or less, or more than the buffer holds: all.
    virtual void DrawVertexBuffer(VertexBuffer* buffer, int count) = 0;
    virtual void DrawIndexedVertexBuffer(VertexBufferIndexed* buffer) = 0;
    virtual void DrawTriangleStrip(VertexBuffer* buffer) = 0;
    virtual void DrawTriangleFan(VertexBuffer* buffer) = 0;
    virtual void Reserved20(int, int, int, int, int, int) {}
    virtual void DrawTriangleTwoUV(float, float, float, float, float, float, float, float, float, float, float, float,
                                   float, float, float, float, float, float)
    {
    }
    virtual void DrawTriangle(float, float, float, float, float, float, float, float, float, float, float, float) {}
    virtual void DrawTriangleColored(float, float, float, float, float, float, float, float, float, float, float,
                                     float, std::uint32_t, std::uint32_t, std::uint32_t)
    {
    }
    virtual int CreateVertexBuffer(VertexBuffer* buffer, int vertexCount) = 0;
    virtual int CreateIndexBuffer(VertexBufferIndexed* buffer, int indexCount) = 0;
    virtual void CreateShaders(ShaderProgram*) {}
    virtual void UploadCubeTexture(CubeTexture* texture) = 0;
    virtual void UploadVolumeTexture(VolumeTexture* texture) = 0;
    // The second-surface upload of combined textures (picture, out device
    // texture, out bytes, bilinear filter, address mode).
    virtual void UploadTexture(const ImageData&, Gl::Texture*&, int&, bool, int) {}
    virtual void Upload(Texture* texture) = 0;
    virtual int UpdateVertexBuffer(VertexBuffer* buffer, int count) = 0;
    virtual void UpdateIndexBuffer(VertexBufferIndexed* buffer) = 0;
    virtual void Reserved33(int) {}
    virtual void Shutdown() = 0;
    virtual void ReleaseShaders(ShaderProgram*) {}
    virtual void ReleaseCubeTexture(CubeTexture* texture) = 0;
    virtual void ReleaseVolumeTexture(VolumeTexture* texture) = 0;
    virtual void ReleaseTexture(Texture* texture) = 0;
    virtual void ReleaseVertexBuffer(VertexBuffer* buffer) = 0;
    virtual void ReleaseIndexBuffer(VertexBufferIndexed* buffer) = 0;
    virtual void UploadTextureRegion(Texture*, int, int, int, int, int) {}
    // Writes the shared pixel buffer into the texture's level 0.
    virtual void WriteTexturePixels(Texture* texture) = 0;
    // Locks level 0 and gives its bits (the row pitch is not returned).
    virtual void LockTexture(Texture* texture, void** bits) = 0;
    virtual void UnlockTexture(Texture* texture) = 0;
    // Null: the fixed pipeline.
    virtual void SetShaderProgram(ShaderProgram*) {}
    virtual void BindCubeTexture(CubeTexture* texture, int stage, int mode) = 0;
    virtual void BindVolumeTexture(VolumeTexture* texture, int stage, int mode) = 0;
    virtual void BindTarget(Target* target, int stage, int mode) = 0;
    virtual void Bind(Texture* texture, int stage, int mode) = 0;
    virtual void BindTargetStage0(Target* target) = 0;
    virtual void BindStage0(Texture* texture) = 0;
    virtual ShaderProgram* GetShaderProgram() = 0;
    virtual void SetPixelShaderConstants(int, const float*, int) {}
    virtual void SetVertexShaderConstants(int, const float*, int) {}
    virtual bool SupportsGpuSkinning(int boneCount) = 0;
    virtual void SetFrustumProjection(float left, float right, float bottom, float top, float zNear, float zFar) = 0;
    virtual void SetMatrixMode(int mode) = 0;
    virtual int GetMatrixMode() { return 0; }
    virtual void LoadIdentity() = 0;
    // The new matrix is m x current (m applies first).
    virtual void MultMatrix(const math::Matrix4&) {}
    virtual void LoadMatrix(const math::Matrix4& m) = 0;
    virtual void Translate(const math::Vector3& offset) = 0;
    virtual void Rotate(const math::Vector3& axis, float degrees) = 0;
    virtual void Scale(float x, float y, float z) = 0;
    virtual void ScaleUniform(float factor) = 0;
    // Matrix i for blend index i.
    virtual void SetWorldMatrices(const std::vector<math::Matrix4>& matrices) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual int GetMatrixStackDepth(int) { return 0; }
    // Keeps world, view, projection and viewport for ProjectToScreen.
    virtual void StoreTransforms() = 0;
    virtual math::Matrix4 GetWorldMatrix() { return Identity(); }
    virtual math::Matrix4 GetViewProjectionMatrix() = 0;
    virtual math::Matrix4 GetWorldViewProjectionMatrix() { return Identity(); }
    virtual math::Matrix4 GetViewMatrix() { return Identity(); }
    virtual math::Matrix4 GetProjectionMatrix() { return Identity(); }
    // Back-buffer pixels, y downwards.
    virtual IPoint ProjectToScreen(math::Vector3 point) = 0;

    // True while drawing to the window the current transforms and viewport
    // put logical units on the window's pixels one to one, unturned, with
    // whole-number coordinates on pixel edges: a picture drawn at its size
    // at a whole-number position then has each pixel centre on a texel
    // centre. False by default.
    virtual bool MapsUnitsOntoPixels() { return false; }
    // Stage 0 samples with linear (1) or nearest (0) filtering until the
    // next bind sets the texture's own.
    virtual void SetStage0Filter(int) {}
    virtual void SetTexturing(bool enabled) = 0;
    virtual void SetCulling(bool enabled) = 0;
    virtual void SetBlendMode(int mode) = 0;
    virtual int GetBlendMode() = 0;
    virtual void SetFogEnabled(bool enabled) = 0;
    virtual bool IsFogEnabled() { return false; }
    virtual void SetAlphaBlending(bool enabled) = 0;
    virtual void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual void SetLighting(bool enabled) = 0;
    virtual bool IsLightingEnabled() = 0;
    // Current colour = white with this alpha (0..255).
    virtual void SetCurrentAlpha(int alpha) = 0;
    // Pass when alpha >= reference (0..255); 0 switches the test off.
    virtual void SetAlphaTest(int reference) = 0;
    virtual int GetAlphaTest() { return 0; }
    virtual void SetCurrentColor(const Color& colour) = 0;
    virtual Color GetCurrentColor() = 0;
    virtual void SetCurrentColorArgb(std::uint32_t argb) = 0;
    virtual std::uint32_t GetCurrentColorArgb() = 0;
    // Four 40-byte vertices (three coordinate pairs).
    virtual void DrawQuadThreeUV(const void* vertices) = 0;
    // Four 32-byte vertices (two coordinate pairs).
    virtual void DrawQuadTwoUV(const void* vertices) = 0;
    virtual void DrawQuadVertices(const Vertex* vertices) = 0;
    virtual void DrawTriangleList(const Vertex* vertices, int count) = 0;
    virtual void BeginScreenSpace() = 0;
    virtual void BeginScreenSpaceViewport(int x, int y, int width, int height) = 0;
    // Viewport = the whole logical screen.
    virtual void SetFullViewport() = 0;
    virtual void EndScreenSpace() = 0;
    // True while frames must be skipped; resets the device when it can.
    virtual bool IsDeviceLost() = 0;
    virtual void BeginScene() = 0;
    virtual void PresentBlank() = 0;
    // Depth test and depth write together.
    virtual void SetDepthTest(bool enabled) = 0;
    virtual void ClearDepth() {}
    virtual void EndScene() = 0;
    virtual void Present() {}
    virtual void ChangeDisplayMode(bool windowed, int width, int height) = 0;
    // Reads the capabilities and sets the initial states.
    virtual void ReadCaps() = 0;
    virtual bool NeedsPowerOfTwoTextures() = 0;
    virtual int SaveTextureToFile(Texture* texture, const std::string& path) = 0;
    virtual void RegisterDynamicTexture(Texture* texture) = 0;
    virtual void UnregisterDynamicTexture(Texture* texture) = 0;
    // A texture being destroyed: the device keeps no pointer to it.
    virtual void ForgetTexture(Texture*) {}
    virtual void Reserved115() {}
    virtual void Reserved116() {}
    virtual int GetUsedVideoMemoryMB() = 0;
    // The texture bound at stage 0 may adjust the rectangle and its texture coordinates.
    virtual void ScaleUVForBoundTexture(FRect& rect, FRect& uv) = 0;
    virtual void LogDriverInfo() = 0;
    virtual bool NeedsLetterbox() { return false; }
    virtual bool NeedsPillarbox() { return false; }
    // The game area inside a logical space that covers the whole back buffer.
    virtual FRect GetScreenRect() { return FRect(); }
    // The game area in back-buffer pixels.
    virtual FRect GetFittedScreenRect() { return FRect(); }
    // Logical size (while drawing into a render target: the target's surface size).
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetBackBufferWidth() { return 0; }
    virtual int GetBackBufferHeight() { return 0; }
    virtual float GetNearPlane() { return nearPlane; }
    virtual float GetFarPlane() { return farPlane; }
    // (0, 0, mode width, mode height) of the display mode used in full screen.
    virtual IRect GetFullScreenModeRect(int, int) { return IRect(); }
    // The texture bound at stage 0, or null.
    virtual Texture* GetBoundTexture() = 0;
    virtual void SetBoundTexture(Texture* texture) = 0;
    // Clips at the rectangle's edges whose flags are set: x, y + height, x + width, y.
    virtual void PushClipRect(IRect rect, bool xEdge, bool topEdge, bool rightEdge, bool bottomEdge) = 0;
    virtual void PopClipRect() = 0;
    virtual Target* CreateRenderTarget(int width, int height, bool alpha, bool multisample, bool depth) = 0;
    // Deletes the target and nulls the caller's pointer.
    virtual void DeleteRenderTarget(Target*& target) = 0;
    virtual void BeginRenderToTarget(Target* target, Color clearColour) = 0;
    virtual void EndRenderToTarget() = 0;
    virtual void BeginPickTarget() = 0;
    // Packed 0x00RRGGBB at a logical point; 0xFFFFFF where nothing was drawn.
    virtual std::uint32_t ReadPickPixel(const IPoint& point) = 0;
    virtual bool IsPickTargetActive() = 0;
    virtual Target* GetPickTarget() = 0;
    // Stage 0 takes the current colour as its constant factor.
    virtual void ApplyTextureFactor() = 0;
    // Fog start, end, density, kind, per-vertex flag (1 per vertex, else per
    // pixel), colour (its alpha unused).
    virtual void SetFog(float, float, float, int, int, Color) {}
    // Mesh vertex kinds: 0 position, normal, one pair; 1 with three blend
    // weights and four byte indices; 2 with four weights. Empty on failure.
    virtual std::shared_ptr<SceneGraph::VertexBufferD3D9> CreateMeshVertexBuffer(int kind, int count, int size) = 0;
    virtual std::shared_ptr<SceneGraph::IndexBufferD3D9> CreateMeshIndexBuffer(bool use32Bit, int count) = 0;
    virtual void DrawMeshBuffer(int, std::shared_ptr<SceneGraph::VertexBufferD3D9>) {}
    virtual void DrawIndexedMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices,
                                       std::shared_ptr<SceneGraph::IndexBufferD3D9> indices) = 0;
    virtual void SetMaterial(std::shared_ptr<SceneGraph::Material> material) = 0;
    virtual void SetVertexBlending(bool enabled) = 0;
    virtual bool CopyTargetToTexture(Target*, Texture*) { return false; }
    // Level 0..15, used from the next Init or ChangeDisplayMode.
    virtual void SetMultisampleLevel(int) {}
    virtual void SetVSync(bool) {}
    virtual bool SupportsVertexShader(int, int) { return false; }
    virtual bool SupportsPixelShader(int, int) { return false; }
    virtual bool SupportsCubeTextures() { return false; }
    virtual bool SupportsVolumeTextures() { return false; }
    virtual int GetMaxSimultaneousTextures() { return 0; }
    virtual void Reserved159() = 0;
    virtual void Reserved160() = 0;
    virtual void UnbindTextures() {}
    virtual void Reserved162() {}
    virtual void Reserved163(int) {}
    virtual void Reserved164(int, int, int) {}
    // Compiles the source of one stage (the pixel stage when pixelStage) as
    // the device runs it and lists its constants with their registers (a
    // sampler's register is its stage); false with the compiler's messages in
    // errors. A vertex stage is taken as drawn with pixelSource, its program's
    // pixel stage (empty: none), so that constants feeding only what that
    // stage reads are listed too. A device that runs no shaders compiles
    // nothing.
    virtual bool CompileShader(bool, const std::string&, const std::string& /*pixelSource*/,
                               std::map<std::string, int>&, std::string& errors)
    {
        errors = "the render device runs no shaders";
        return false;
    }
    // Why Init found no usable OpenGL driver on its window (no 3.3 core
    // context); empty when it found one. Read by the start-up check.
    virtual std::string GetDriverError() { return std::string(); }
    // Stage 0 takes back the combine operations and arguments it had before
    // ApplyTextureFactor, so that drawing after a mesh takes its own colours
    // and pictures again; nothing when the factor is not applied.
    virtual void ReleaseTextureFactor() {}
    // A rectangle of the back buffer (pixels, y downwards) that an opaque
    // drawing later in the frame covers whole, empty for none: a drawing that
    // knows its reach skips itself when every pixel it could touch lies
    // inside. Drawing into a render target is never covered.
    void SetCoveredRect(const IRect& rect) { coveredRect = rect; }
    virtual IRect GetCoveredRect() { return coveredRect; }

protected:
    static math::Matrix4 Identity() { return math::Matrix4().SetIdentity(); }

    float defaultNearPlane = -1000.0f;
    float defaultFarPlane = 1000.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    IRect coveredRect;
};

// The single device every drawing goes through.
extern RenderDeviceInterface* device;

}  // namespace Render
