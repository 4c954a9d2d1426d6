/*
 * Gives the drawing interface a concrete device that remembers bindings, matrices, colour and
 * blending itself and owns the device layer that does the platform work. Binds, matrix calls and
 * state setters prepare what a later draw call uses, so their order matters to the caller. Several
 * getters answer straight from the remembered fields without asking the layer. Textures, shader
 * programs and targets are remembered by plain pointers, so an object has to be released or
 * forgotten here before its memory goes away.
 */
#pragma once

#include "render/RenderDeviceInterface.h"
#include "render/gl/GlTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Platform {
class NativeWindow;
}

namespace Render {

namespace Gl {
class Adapter;
class Device;
class Surface;
}  // namespace Gl
struct FileTexture;
class ShaderProgramDX9;

// The render device over the project's device layer on OpenGL (render/gl),
// which stands where Direct3D 9 stood: the device's own logic (state caches,
// device-loss handling, format choice, screen fitting, memory accounting,
// render targets) is here, the layer does what the platform calls did.
//
// The logical screen size is the application's (Core::application's width
// and height; 1024 x 768 without an application).
class RenderDeviceImpl : public RenderDeviceInterface {
public:
    RenderDeviceImpl();
    // Defined in a source file because the adapter and device types are only forward declared
    // above, and unique_ptr needs the complete types to destroy them.
    ~RenderDeviceImpl() override;

    void SetViewport(int x, int y, int width, int height) override;
    // Answers in back-buffer pixels while SetViewport takes logical units from the bottom left, so
    // handing this result back to SetViewport does not in general restore the viewport.
    IRect GetViewport() override;
    // The covered rectangle is in back-buffer pixels and says nothing about a render target's own
    // pixels. An empty answer during target drawing keeps a caller from skipping work that is
    // needed there.
    IRect GetCoveredRect() override { return renderingToTarget ? IRect() : coveredRect; }
    void ResetViewport() override;
    void SetOrthoProjection(float width, float height, float zNear, float zFar) override;
    void DrawQuad(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2, const math::Vector3* p3,
                  std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, float u0, float v0,
                  float u1, float v1, float u2, float v2, float u3, float v3) override;
    void DrawQuadAltUV(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                       const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                       std::uint32_t c3, float uStart, float uEnd, float vStart, float vEnd) override;
    void DrawLine(const math::Vector3* from, const math::Vector3* to) override;
    void SetCompressAllTextures(bool compress) override;
    void SetLookAt(math::Vector3 eye, math::Vector3 target) override;
    void Init(Platform::NativeWindow& window, bool windowedMode, int width, int height, IPoint logicalSize) override;
    void SetLight(std::shared_ptr<SceneGraph::Light> light) override;
    void DrawVertexBuffer(VertexBuffer* buffer, int count) override;
    void DrawIndexedVertexBuffer(VertexBufferIndexed* buffer) override;
    void DrawTriangleStrip(VertexBuffer* buffer) override;
    void DrawTriangleFan(VertexBuffer* buffer) override;
    void DrawTriangleTwoUV(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                           float v1, float u2, float v2, float s0, float t0, float s1, float t1, float s2,
                           float t2) override;
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                      float v1, float u2, float v2) override;
    void DrawTriangleColored(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                             float v1, float u2, float v2, std::uint32_t c0, std::uint32_t c1,
                             std::uint32_t c2) override;
    int CreateVertexBuffer(VertexBuffer* buffer, int vertexCount) override;
    int CreateIndexBuffer(VertexBufferIndexed* buffer, int indexCount) override;
    void CreateShaders(ShaderProgram* program) override;
    void UploadCubeTexture(CubeTexture* texture) override;
    void UploadVolumeTexture(VolumeTexture* texture) override;
    void Upload(Texture* texture) override;
    // A combined texture's alpha picture, from the shared pixel buffer.
    void UploadTexture(const ImageData& picture, Gl::Texture*& made, int& bytes, bool bilinear,
                       int addressMode) override;
    int UpdateVertexBuffer(VertexBuffer* buffer, int count) override;
    void UpdateIndexBuffer(VertexBufferIndexed* buffer) override;
    void Shutdown() override;
    void ReleaseShaders(ShaderProgram* program) override;
    void ReleaseCubeTexture(CubeTexture* texture) override;
    void ReleaseVolumeTexture(VolumeTexture* texture) override;
    void ReleaseTexture(Texture* texture) override;
    void ReleaseVertexBuffer(VertexBuffer* buffer) override;
    void ReleaseIndexBuffer(VertexBufferIndexed* buffer) override;
    void WriteTexturePixels(Texture* texture) override;
    void LockTexture(Texture* texture, void** bits) override;
    // Ends the access given by LockTexture; the bits pointer from that call must not be used
    // afterwards.
    void UnlockTexture(Texture* texture) override;
    void SetShaderProgram(ShaderProgram* program) override;
    void BindCubeTexture(CubeTexture* texture, int stage, int mode) override;
    void BindVolumeTexture(VolumeTexture* texture, int stage, int mode) override;
    void BindTarget(Target* target, int stage, int mode) override;
    void Bind(Texture* texture, int stage, int mode) override;
    void BindTargetStage0(Target* target) override;
    void BindStage0(Texture* texture) override;
    ShaderProgram* GetShaderProgram() override { return currentShaderProgram; }
    // The last argument counts floats, not registers. With four floats to a register, 8 values
    // from register 2 fill registers 2 and 3.
    void SetPixelShaderConstants(int firstRegister, const float* values, int floatCount) override;
    void SetVertexShaderConstants(int firstRegister, const float* values, int floatCount) override;
    bool SupportsGpuSkinning(int boneCount) override;
    void SetFrustumProjection(float left, float right, float bottom, float top, float zNear, float zFar) override;
    void SetMatrixMode(int mode) override;
    int GetMatrixMode() override { return matrixMode; }
    void LoadIdentity() override;
    // The newest matrix applies first: MultMatrix(A) followed by MultMatrix(B) leaves B x A x
    // current, so a point goes through B, then A, then what was there before.
    void MultMatrix(const math::Matrix4& m) override;
    void LoadMatrix(const math::Matrix4& m) override;
    void Translate(const math::Vector3& offset) override;
    void Rotate(const math::Vector3& axis, float degrees) override;
    void Scale(float x, float y, float z) override;
    void ScaleUniform(float factor) override;
    void SetWorldMatrices(const std::vector<math::Matrix4>& matrices) override;
    // Works on the stack of the current matrix mode. The matching PopMatrix needs the same mode
    // set again, otherwise it takes an entry from another stack and leaves this one a level too
    // deep.
    void PushMatrix() override;
    void PopMatrix() override;
    int GetMatrixStackDepth(int mode) override;
    // Call it while the wanted transforms are set. ProjectToScreen uses this snapshot, so matrix
    // changes made afterwards do not move the projected points until the next call.
    void StoreTransforms() override;
    math::Matrix4 GetWorldMatrix() override;
    math::Matrix4 GetViewProjectionMatrix() override;
    math::Matrix4 GetWorldViewProjectionMatrix() override;
    bool MapsUnitsOntoPixels() override;
    void SetStage0Filter(int filter) override;
    math::Matrix4 GetViewMatrix() override;
    math::Matrix4 GetProjectionMatrix() override;
    IPoint ProjectToScreen(math::Vector3 point) override;
    void SetTexturing(bool enabled) override;
    void SetCulling(bool enabled) override;
    void SetBlendMode(int mode) override;
    int GetBlendMode() override { return blendMode; }
    void SetFogEnabled(bool enabled) override;
    bool IsFogEnabled() override;
    void SetAlphaBlending(bool enabled) override;
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override;
    void SetLighting(bool enabled) override;
    bool IsLightingEnabled() override;
    // Replaces the whole colour, not just its alpha: 128 gives 0x80FFFFFF, and a tint set earlier
    // is lost.
    void SetCurrentAlpha(int alpha) override;
    void SetAlphaTest(int reference) override;
    int GetAlphaTest() override { return alphaTestReference; }
    void SetCurrentColor(const Color& colour) override;
    Color GetCurrentColor() override;
    // Only stores the packed value and makes no device call. In 0x80FF0000 the top byte 0x80 is
    // alpha 128 and the next is full red, with green and blue at zero.
    void SetCurrentColorArgb(std::uint32_t argb) override { currentColor = argb; }
    std::uint32_t GetCurrentColorArgb() override { return currentColor; }
    void DrawQuadThreeUV(const void* vertices) override;
    void DrawQuadTwoUV(const void* vertices) override;
    void DrawQuadVertices(const Vertex* vertices) override;
    void DrawTriangleList(const Vertex* vertices, int count) override;
    void BeginScreenSpace() override;
    void BeginScreenSpaceViewport(int x, int y, int width, int height) override;
    void SetFullViewport() override;
    void EndScreenSpace() override;
    // More than a query: it may reset the device on the way, so do not call it in the middle of a
    // frame just to look at the state.
    bool IsDeviceLost() override;
    void BeginScene() override;
    void PresentBlank() override;
    void SetDepthTest(bool enabled) override;
    void ClearDepth() override;
    void EndScene() override;
    void Present() override;
    void ChangeDisplayMode(bool windowed, int width, int height) override;
    void ReadCaps() override;
    // Answers from the stored flag, so a call made before anything has set it gets false.
    bool NeedsPowerOfTwoTextures() override { return needsPowerOfTwo; }
    int SaveTextureToFile(Texture* texture, const std::string& path) override;
    void RegisterDynamicTexture(Texture* texture) override;
    void UnregisterDynamicTexture(Texture* texture) override;
    // Needed before a texture's memory is freed, because the stage 0 binding and the dynamic
    // texture set hold plain pointers that would otherwise dangle.
    void ForgetTexture(Texture* texture) override;
    int GetUsedVideoMemoryMB() override;
    // Both rectangles are changed in place, so pass copies when the original values are needed
    // again.
    void ScaleUVForBoundTexture(FRect& rect, FRect& uv) override;
    void LogDriverInfo() override;
    std::string GetDriverError() override { return driverError; }
    bool NeedsLetterbox() override;
    bool NeedsPillarbox() override;
    FRect GetScreenRect() override;
    FRect GetFittedScreenRect() override;
    int GetWidth() override;
    int GetHeight() override;
    // Physical pixels, unlike GetWidth, which answers in logical units. Mixing the two goes wrong
    // as soon as the back buffer and the logical screen differ in size.
    int GetBackBufferWidth() override { return backBufferWidth; }
    int GetBackBufferHeight() override { return backBufferHeight; }
    IRect GetFullScreenModeRect(int width, int height) override;
    Texture* GetBoundTexture() override;
    void SetBoundTexture(Texture* texture) override;
    void PushClipRect(IRect rect, bool xEdge, bool topEdge, bool rightEdge, bool bottomEdge) override;
    // Takes off the latest PushClipRect, so nested clips have to be popped in the reverse order
    // and exactly once each.
    void PopClipRect() override;
    Target* CreateRenderTarget(int width, int height, bool alpha, bool multisample, bool depth) override;
    // Takes the pointer by reference so that it can null the caller's variable. Other copies of
    // the pointer are not changed and must not be used afterwards.
    void DeleteRenderTarget(Target*& target) override;
    void BeginRenderToTarget(Target* target, Color clearColour) override;
    void EndRenderToTarget() override;
    void BeginPickTarget() override;
    // Since 0xFFFFFF stands for a point where nothing was drawn, that value cannot serve as the
    // pick colour of an object.
    std::uint32_t ReadPickPixel(const IPoint& point) override;
    bool IsPickTargetActive() override { return pickTargetActive; }
    Target* GetPickTarget() override { return pickTarget; }
    void ApplyTextureFactor() override;
    void ReleaseTextureFactor() override;
    void SetFog(float start, float end, float density, int kind, int perVertex, Color colour) override;
    // The result can be empty, so test it before filling or drawing the buffer.
    std::shared_ptr<SceneGraph::VertexBufferD3D9> CreateMeshVertexBuffer(int kind, int count, int size) override;
    // Indices of 16 bits reach vertices 0 to 65535; a mesh with more vertices needs use32Bit.
    std::shared_ptr<SceneGraph::IndexBufferD3D9> CreateMeshIndexBuffer(bool use32Bit, int count) override;
    void DrawMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices) override;
    void DrawIndexedMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices,
                               std::shared_ptr<SceneGraph::IndexBufferD3D9> indices) override;
    void SetMaterial(std::shared_ptr<SceneGraph::Material> material) override;
    void SetVertexBlending(bool enabled) override;
    bool CopyTargetToTexture(Target* target, Texture* texture) override;
    // Only records the level, so the back buffer in use keeps its samples for now.
    void SetMultisampleLevel(int level) override { multisampleLevel = level; }
    void SetVSync(bool on) override;
    bool SupportsVertexShader(int major, int minor) override;
    bool SupportsPixelShader(int major, int minor) override;
    bool SupportsCubeTextures() override;
    bool SupportsVolumeTextures() override;
    int GetMaxSimultaneousTextures() override;
    // Pure virtual in the interface, unlike the other reserved operations, so these two need
    // bodies here or the class could not be instantiated.
    void Reserved159() override {}
    void Reserved160() override {}
    void UnbindTextures() override;
    // Results come back through the two reference arguments. Test the return value first: the
    // constants are meaningful only after a success, the messages after a failure.
    bool CompileShader(bool pixelStage, const std::string& source, const std::string& pixelSource,
                       std::map<std::string, int>& constants, std::string& errors) override;

    // The device layer below (null before Init and after Shutdown), for
    // read-back and loss simulation.
    Gl::Device* GetGlDevice() const { return glDevice.get(); }

private:
    // Keeps a sample count together with the quality that belongs to it, so that one call of
    // ChooseMultisample returns both.
    struct MultisampleChoice {
        int samples = 0;
        std::uint32_t quality = 0;
    };

    // Set-up and frame (RenderDeviceSetup.cpp).
    Gl::Adapter& GetAdapter();
    void ReadDisplayModes();
    void ChooseCompressionFormat();
    void BuildPresentParameters();
    MultisampleChoice ChooseMultisample();
    void ResetDevice();
    void ReportMissingDevice(const std::string& reason);

    // Textures (RenderDeviceTextures.cpp).
    void ForgetStage0Bindings();
    void DisableStage(int stage);
    void DisableStagesInUse();
    // Before a bind at stage 0 in this combine mode.
    void DisableStagesBeforeStage0Bind(int mode);
    // Mode 0x0702 splits into alpha operation 2 (modulate) and colour operation 7 (blend by the
    // texture's alpha); 0x10702 adds projective coordinates. Mode 0 means the default combination,
    // so "current" for both colour and alpha cannot be asked for unless the projective bit is set
    // too.
    void ApplyCombineMode(int stage, int mode);
    void SetTextureTransform(int stage, int mode);
    void UpdateTextureMatrixUse(int stage);
    // The stage's texture transform flags for its texture matrix.
    std::uint32_t TextureMatrixFlags(int stage) const;
    void SetSampler(int stage, int filter, int addressMode);
    void SetStageTexture(int stage, Gl::Texture* texture, int filter, int addressMode, int mode,
                         Gl::TextureOp defaultColourOperation);
    // The stage 0 pointer comes in by reference so that the device's own field can be updated.
    // Both arguments share one template type, so a cube texture cannot be paired with the volume
    // texture's field by mistake.
    template <class FileTextureType>
    bool BindFileTexture(FileTextureType* texture, FileTextureType*& stage0, int stage, int mode, bool supported);
    // The pointer is passed by reference and may name another texture afterwards, so the caller
    // has to read its variable again and not use an older copy.
    void CompressOnUpload(Gl::Texture*& texture);
    void UploadBlockCompressed(Texture* texture);
    // Copies the picture's rows from the shared pixel buffer into level 0.
    static void CopyPictureRows(Gl::Texture* made, const ImageData& picture, bool discard);
    void ReportOutOfMemory(Gl::Result result);
    void RepairMissingUpload(Texture* texture);
    void MakeStage0Texture(Texture* texture);
    void AdoptFileTexture(Gl::Result result, Gl::Texture* made, FileTexture* texture);
    // The count is signed, so one function can serve both an upload (positive) and a release
    // (negative).
    void AddUsedMemory(std::int64_t bytes);

    // Transforms and drawing (RenderDeviceTransforms.cpp, RenderDeviceDraw.cpp).
    bool HasValidMatrixMode() const { return matrixMode >= kMatrixWorld && matrixMode <= kMatrixTexture7; }
    Gl::TransformState CurrentTransform() const;
    // After a change of the current texture matrix.
    void TextureMatrixChanged();
    void BeginScreenSpaceOf(float width, float height);
    // The count is in primitives, not vertices: four corners drawn as a strip make 2 triangles, a
    // list of six vertices also 2. The memory has to hold every vertex at the given stride, so a
    // strip of four 32-byte vertices needs 4 x 32 = 128 bytes.
    void DrawUp(std::uint32_t fvf, Gl::PrimitiveType type, int primitives, const void* vertices, int stride);
    void DrawFromMemory(VertexBuffer* buffer, Gl::PrimitiveType type);

    // Shader programs (RenderDeviceShaders.cpp).
    void CreateShaderObjects(ShaderProgramDX9& program);
    void ReleaseShaderObjects(ShaderProgramDX9& program);

    // Render targets (RenderDeviceTargets.cpp).
    bool CreateTargetSurfaces(Target* target);
    void DeletePickTarget();

    // Set-up, frame, display.
    std::unique_ptr<Gl::Adapter> adapter;
    std::string driverError;
    // Declared after the adapter, and members are destroyed in reverse order, so the device goes
    // first. Swapping the two fields would turn that around.
    std::unique_ptr<Gl::Device> glDevice;
    Gl::PresentParameters presentParameters;
    bool hardwareVertexProcessing = false;
    std::vector<Gl::DisplayMode> displayModes;
    Gl::DisplayMode desktopMode;
    // Kept apart from the list because an empty list alone cannot tell "not read yet" from "read,
    // but no modes found".
    bool displayModesRead = false;
    bool windowed = true;
    IPoint logicalSize{1024, 768};  // what GetWidth and GetHeight answer outside render targets
    // Not owned: the window has to outlive its use here.
    Platform::NativeWindow* nativeWindow = nullptr;
    // Zero until a size has been given, so do not divide by the back buffer size before then.
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    std::uint32_t initialTextureMemory = 0;
    // Besides marking the drawing state, this switches GetCoveredRect to an empty answer.
    bool renderingToTarget = false;
    Gl::Surface* defaultDepthSurface = nullptr;
    int multisampleLevel = 0;
    // Starts at immediate, which presents without waiting for the vertical blank.
    std::uint32_t presentInterval = Gl::kPresentIntervalImmediate;
    std::uint32_t lightsEnabled = 0;
    bool needsPowerOfTwo = false;

    // Textures.
    Gl::Format compressionFormat = Gl::Format::Unknown;
    bool compressAllTextures = false;
    // Counted in bytes with 64 bits, since a 32-bit signed total would overflow at 2 GB.
    std::int64_t usedTextureMemory = 0;
    // This and the next three fields remember what is bound at stage 0, one field for each kind of
    // object. None of them owns its object.
    Texture* stage0Texture = nullptr;
    Target* stage0Target = nullptr;
    VolumeTexture* stage0Volume = nullptr;
    CubeTexture* stage0Cube = nullptr;
    int stagesInUse = 0;
    // Stages count from 0, so -1 matches no real stage. Starting at 0 would make it look as if
    // stage 0 had been bound already.
    int lastBindStage = -1;
    // Mode 0 is a valid mode, so this field cannot show by itself that no bind has happened; the
    // stage above does that.
    int lastBindMode = 0;
    // Stage 0's combine states (kTextureFactorStates) as the first
    // ApplyTextureFactor since the last release found them.
    bool textureFactorApplied = false;
    // Meaningful only while textureFactorApplied is true. A second ApplyTextureFactor must not
    // save again: it would record the factor's own states, and ReleaseTextureFactor would then put
    // those back instead of the earlier ones.
    std::uint32_t stage0BeforeTextureFactor[6] = {};
    // As a set it holds a texture once even when it is registered twice, so a single removal is
    // enough. The pointers are not owned.
    std::set<Texture*> dynamicTextures;

    // Transforms and states.
    int matrixMode = kMatrixWorld;
    // Matrix modes count from 1 and the stacks from 0, so a mode's stack is at mode - 1:
    // projection, mode 2, is at index 1 and the last texture matrix, mode 10, at index 9. Any
    // other mode has no stack, which is why matrix operations check HasValidMatrixMode.
    std::vector<math::Matrix4> matrixStacks[10];  // world, projection, texture stages 0..7
    // Index into matrixStacks, starting at the world stack to agree with matrixMode; the two have
    // to change together.
    int currentStack = 0;
    math::Matrix4 storedWorld, storedView, storedProjection;
    Gl::Viewport storedViewport;
    // Packed 0xAARRGGBB; the start value is opaque white, which leaves a modulated texture
    // unchanged.
    std::uint32_t currentColor = 0xFFFFFFFF;
    int blendMode = 0;
    // The test passes at alpha >= reference, so a reference of 1 drops only fully transparent
    // pixels: alpha 0 fails, alpha 1 passes.
    int alphaTestReference = 1;
    std::uint32_t clipPlaneCount = 0;
    std::deque<std::uint32_t> clipStack;

    // Shader programs made on the device (made again after a reset) and the
    // one drawn with.
    std::set<ShaderProgram*> shaderPrograms;
    // Null stands for the fixed pipeline, so check it before use.
    ShaderProgram* currentShaderProgram = nullptr;

    // Render targets.
    std::vector<Target*> targets;
    Target* currentTarget = nullptr;
    Target* pickTarget = nullptr;
    // Test this flag and not pickTarget to learn whether picking is under way, since the pointer
    // says only that a target exists.
    bool pickTargetActive = false;
};

// Writes context + " : " + the error name to the log for the Direct3D error
// codes the device knows; other results (success too) write nothing.
void LogD3DError(const std::string& context, Gl::Result result);

}  // namespace Render
