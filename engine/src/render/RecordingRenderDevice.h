/*
 * Stands in for a graphics device, answering from plain fields and constants while each device
 * call becomes a line of text in calls. Record builds that line with the Write overloads, and
 * Recorded wraps it for getters, logging the call and then returning the value it was given.
 * Overrides written inline here keep no state, so setting something through them does not alter a
 * later answer. No call has to come before another, since the fields the getters read have
 * starting values.
 */
#pragma once

#include "render/RenderDeviceInterface.h"
#include "render/Vertex.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Render {

// A render device that draws nothing and records every call, for tests of
// code that drives the device. A call is recorded as its name followed by its
// arguments in brackets: numbers as written, colours as 0xAARRGGBB, points
// and rectangles in brackets, pointers as "null" or "ptr" ("SetBlendMode(2)",
// "Bind(ptr, 0, 514)").
//
// It keeps what its own getters answer (current colour, blend mode, alpha
// test, matrix mode, fog and lighting switches, planes of the projections),
// the texture bound at stage 0 with the textures' bound and uploaded flags,
// and the vertices and indices of the last buffer upload. Render targets are
// plain objects without device surfaces.
class RecordingRenderDevice : public RenderDeviceInterface {
public:
    RecordingRenderDevice() = default;
    // Frees the render targets not yet deleted; pointers from CreateRenderTarget are dead
    // afterwards.
    ~RecordingRenderDevice() override;

    // Number of recorded calls of this name.
    int Count(const std::string& name) const;
    // Empties only the log. Bound texture, colour, blend mode and uploaded copies stay, so a test
    // can set up state, clear, and then check just the calls that follow.
    void ClearCalls() { calls.clear(); }

    // In order of the calls, oldest first. Calls that a device method makes on itself are logged
    // too: BindStage0 with a texture adds a SetBoundTexture line after its own.
    std::vector<std::string> calls;
    // Size that the width, height and screen rectangle getters answer. A test may change it
    // between calls; Init and ChangeDisplayMode record their size without storing it here.
    int width = 1024;
    int height = 768;
    // Answer of NeedsPowerOfTwoTextures, to be set by a test that wants the other branch.
    bool needsPowerOfTwo = false;
    // Both copies are replaced as a whole by an update, so they hold the last upload alone and
    // outlive the source buffer.
    std::vector<Vertex> uploadedVertices;
    std::vector<std::uint16_t> uploadedIndices;

    void SetViewport(int x, int y, int w, int h) override { Record("SetViewport", x, y, w, h); }
    // Answers a default rectangle whatever SetViewport recorded.
    IRect GetViewport() override { return Recorded("GetViewport", IRect()); }
    void ResetViewport() override { Record("ResetViewport"); }
    void SetOrthoProjection(float w, float h, float zNear, float zFar) override;
    void DrawQuad(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2, const math::Vector3* p3,
                  std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, float u0, float v0,
                  float u1, float v1, float u2, float v2, float u3, float v3) override
    {
        // Argb makes the packed colours print as hexadecimal: 0xFFFFFFFF would otherwise appear as
        // 4294967295. The corners are pointers to points and may be null here, which is logged as
        // such.
        Record("DrawQuad", p0, p1, p2, p3, Argb{c0}, Argb{c1}, Argb{c2}, Argb{c3}, u0, v0, u1, v1, u2, v2, u3, v3);
    }
    void DrawQuadAltUV(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                       const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                       std::uint32_t c3, float uStart, float uEnd, float vStart, float vEnd) override
    {
        Record("DrawQuadAltUV", p0, p1, p2, p3, Argb{c0}, Argb{c1}, Argb{c2}, Argb{c3}, uStart, uEnd, vStart, vEnd);
    }
    void DrawLine(const math::Vector3* from, const math::Vector3* to) override { Record("DrawLine", from, to); }
    void SetCompressAllTextures(bool compress) override { Record("SetCompressAllTextures", compress); }
    void SetLookAt(math::Vector3 eye, math::Vector3 target) override { Record("SetLookAt", eye, target); }
    void Init(Platform::NativeWindow& window, bool windowed, int w, int h, IPoint logical) override
    {
        Record("Init", &window, windowed, w, h, logical.x, logical.y);
    }
    void Reserved11(int a, int b, int c) override { Record("Reserved11", a, b, c); }
    void Reserved12(int a, int b, int c) override { Record("Reserved12", a, b, c); }
    void Reserved13() override { Record("Reserved13"); }
    void Reserved14() override { Record("Reserved14"); }
    // The raw pointer is taken because streaming a shared_ptr prints its address, which can differ
    // from run to run.
    void SetLight(std::shared_ptr<SceneGraph::Light> light) override { Record("SetLight", light.get()); }
    // The count is logged as passed, so a 0 that asks for the whole buffer stays 0 in the line.
    void DrawVertexBuffer(VertexBuffer* buffer, int count) override { Record("DrawVertexBuffer", buffer, count); }
    void DrawIndexedVertexBuffer(VertexBufferIndexed* buffer) override { Record("DrawIndexedVertexBuffer", buffer); }
    void DrawTriangleStrip(VertexBuffer* buffer) override { Record("DrawTriangleStrip", buffer); }
    void DrawTriangleFan(VertexBuffer* buffer) override { Record("DrawTriangleFan", buffer); }
    void Reserved20(int a, int b, int c, int d, int e, int f) override { Record("Reserved20", a, b, c, d, e, f); }
    void DrawTriangleTwoUV(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                           float v1, float u2, float v2, float s0, float t0, float s1, float t1, float s2,
                           float t2) override
    {
        Record("DrawTriangleTwoUV", x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2, s0, t0, s1, t1, s2, t2);
    }
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                      float v1, float u2, float v2) override
    {
        Record("DrawTriangle", x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2);
    }
    void DrawTriangleColored(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0, float u1,
                             float v1, float u2, float v2, std::uint32_t c0, std::uint32_t c1,
                             std::uint32_t c2) override
    {
        Record("DrawTriangleColored", x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2, Argb{c0}, Argb{c1}, Argb{c2});
    }
    // Answers 0 and allocates nothing, so just the request is logged; the vertices are copied when
    // UpdateVertexBuffer is called.
    int CreateVertexBuffer(VertexBuffer* buffer, int count) override;
    int CreateIndexBuffer(VertexBufferIndexed* buffer, int count) override;
    void CreateShaders(ShaderProgram* program) override { Record("CreateShaders", program); }
    void UploadCubeTexture(CubeTexture* texture) override;
    void UploadVolumeTexture(VolumeTexture* texture) override;
    // The image and the two reference parameters are unnamed: they are neither read nor written,
    // so the caller's texture pointer and number keep their values.
    void UploadTexture(const ImageData&, Gl::Texture*&, int&, bool bilinear, int addressMode) override
    {
        Record("UploadTexture", bilinear, addressMode);
    }
    void Upload(Texture* texture) override;
    int UpdateVertexBuffer(VertexBuffer* buffer, int count) override;
    // Needs a buffer, since its indexCount is recorded and its indices are copied.
    void UpdateIndexBuffer(VertexBufferIndexed* buffer) override;
    void Reserved33(int a) override { Record("Reserved33", a); }
    void Shutdown() override { Record("Shutdown"); }
    void ReleaseShaders(ShaderProgram* program) override { Record("ReleaseShaders", program); }
    void ReleaseCubeTexture(CubeTexture* texture) override;
    void ReleaseVolumeTexture(VolumeTexture* texture) override;
    void ReleaseTexture(Texture* texture) override;
    void ReleaseVertexBuffer(VertexBuffer* buffer) override { Record("ReleaseVertexBuffer", buffer); }
    void ReleaseIndexBuffer(VertexBufferIndexed* buffer) override { Record("ReleaseIndexBuffer", buffer); }
    void UploadTextureRegion(Texture* texture, int a, int b, int c, int d, int e) override
    {
        Record("UploadTextureRegion", texture, a, b, c, d, e);
    }
    void WriteTexturePixels(Texture* texture) override { Record("WriteTexturePixels", texture); }
    // Writes null through bits, so bits itself has to point somewhere and the caller gets no
    // pixels.
    void LockTexture(Texture* texture, void** bits) override;
    void UnlockTexture(Texture* texture) override { Record("UnlockTexture", texture); }
    void SetShaderProgram(ShaderProgram* program) override { Record("SetShaderProgram", program); }
    // Only logged: cube textures, volume textures and targets that are bound do not change what
    // GetBoundTexture answers.
    void BindCubeTexture(CubeTexture* texture, int stage, int mode) override
    {
        Record("BindCubeTexture", texture, stage, mode);
    }
    void BindVolumeTexture(VolumeTexture* texture, int stage, int mode) override
    {
        Record("BindVolumeTexture", texture, stage, mode);
    }
    void BindTarget(Target* target, int stage, int mode) override { Record("BindTarget", target, stage, mode); }
    void Bind(Texture* texture, int stage, int mode) override;
    void BindTargetStage0(Target* target) override { Record("BindTargetStage0", target); }
    void BindStage0(Texture* texture) override;
    // Null even after SetShaderProgram. The type is spelled out because nullptr alone would make
    // Result std::nullptr_t.
    ShaderProgram* GetShaderProgram() override { return Recorded<ShaderProgram*>("GetShaderProgram", nullptr); }
    void SetPixelShaderConstants(int first, const float*, int count) override
    {
        // The float data is not logged: first 8 and count 4 appear as SetPixelShaderConstants(8,
        // 4), whatever the values.
        Record("SetPixelShaderConstants", first, count);
    }
    void SetVertexShaderConstants(int first, const float*, int count) override
    {
        Record("SetVertexShaderConstants", first, count);
    }
    // The second value is the answer and those after it are the logged arguments: asking for 4
    // bones logs SupportsGpuSkinning(4) and answers false.
    bool SupportsGpuSkinning(int bones) override { return Recorded("SupportsGpuSkinning", false, bones); }
    void SetFrustumProjection(float left, float right, float bottom, float top, float zNear, float zFar) override;
    void SetMatrixMode(int mode) override;
    int GetMatrixMode() override { return Recorded("GetMatrixMode", matrixMode); }
    void LoadIdentity() override { Record("LoadIdentity"); }
    // The matrix is left out of the line, so two different ones look alike in the log.
    void MultMatrix(const math::Matrix4&) override { Record("MultMatrix"); }
    void LoadMatrix(const math::Matrix4&) override { Record("LoadMatrix"); }
    void Translate(const math::Vector3& offset) override { Record("Translate", offset); }
    void Rotate(const math::Vector3& axis, float degrees) override { Record("Rotate", axis, degrees); }
    void Scale(float x, float y, float z) override { Record("Scale", x, y, z); }
    void ScaleUniform(float factor) override { Record("ScaleUniform", factor); }
    void SetWorldMatrices(const std::vector<math::Matrix4>& matrices) override
    {
        Record("SetWorldMatrices", static_cast<int>(matrices.size()));
    }
    void PushMatrix() override { Record("PushMatrix"); }
    void PopMatrix() override { Record("PopMatrix"); }
    // Pushes and pops are not counted, so the depth stays 0.
    int GetMatrixStackDepth(int mode) override { return Recorded("GetMatrixStackDepth", 0, mode); }
    void StoreTransforms() override { Record("StoreTransforms"); }
    // The matrix getters answer identity whatever was loaded, multiplied or translated before, so
    // code that computes with them sees untransformed points.
    math::Matrix4 GetWorldMatrix() override { return Recorded("GetWorldMatrix", Identity()); }
    math::Matrix4 GetViewProjectionMatrix() override { return Recorded("GetViewProjectionMatrix", Identity()); }
    math::Matrix4 GetWorldViewProjectionMatrix() override
    {
        return Recorded("GetWorldViewProjectionMatrix", Identity());
    }
    math::Matrix4 GetViewMatrix() override { return Recorded("GetViewMatrix", Identity()); }
    math::Matrix4 GetProjectionMatrix() override { return Recorded("GetProjectionMatrix", Identity()); }
    // Logs the point but does no projection; whatever the point, the answer is a default IPoint.
    IPoint ProjectToScreen(math::Vector3 point) override { return Recorded("ProjectToScreen", IPoint(), point); }
    void SetTexturing(bool enabled) override { Record("SetTexturing", enabled); }
    void SetCulling(bool enabled) override { Record("SetCulling", enabled); }
    void SetBlendMode(int mode) override;
    // Reads the value kept by SetBlendMode, so code that saves, changes and restores the mode gets
    // its own value back.
    int GetBlendMode() override { return Recorded("GetBlendMode", blendMode); }
    void SetFogEnabled(bool enabled) override;
    bool IsFogEnabled() override { return Recorded("IsFogEnabled", fogEnabled); }
    void SetAlphaBlending(bool enabled) override { Record("SetAlphaBlending", enabled); }
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override
    {
        Record("SetColorWriteMask", red, green, blue, alpha);
    }
    void SetLighting(bool enabled) override;
    bool IsLightingEnabled() override { return Recorded("IsLightingEnabled", lightingEnabled); }
    void SetCurrentAlpha(int alpha) override;
    void SetAlphaTest(int reference) override;
    int GetAlphaTest() override { return Recorded("GetAlphaTest", alphaTest); }
    void SetCurrentColor(const Color& colour) override;
    // Built from the same packed colour that GetCurrentColorArgb answers, so a change through
    // SetCurrentColor, SetCurrentColorArgb or SetCurrentAlpha shows in both.
    Color GetCurrentColor() override { return Recorded("GetCurrentColor", Color::FromARGB(currentColor)); }
    void SetCurrentColorArgb(std::uint32_t argb) override;
    std::uint32_t GetCurrentColorArgb() override { return Recorded("GetCurrentColorArgb", currentColor); }
    void DrawQuadThreeUV(const void* vertices) override { Record("DrawQuadThreeUV", vertices); }
    void DrawQuadTwoUV(const void* vertices) override { Record("DrawQuadTwoUV", vertices); }
    void DrawQuadVertices(const Vertex* vertices) override { Record("DrawQuadVertices", vertices); }
    // Vertices given by pointer are not copied: the line holds ptr and the count, and
    // uploadedVertices is left alone.
    void DrawTriangleList(const Vertex* vertices, int count) override { Record("DrawTriangleList", vertices, count); }
    void BeginScreenSpace() override { Record("BeginScreenSpace"); }
    void BeginScreenSpaceViewport(int x, int y, int w, int h) override
    {
        Record("BeginScreenSpaceViewport", x, y, w, h);
    }
    void SetFullViewport() override { Record("SetFullViewport"); }
    void EndScreenSpace() override { Record("EndScreenSpace"); }
    // Always false, so a caller's recovery path for a lost device is not taken.
    bool IsDeviceLost() override { return Recorded("IsDeviceLost", false); }
    void BeginScene() override { Record("BeginScene"); }
    void PresentBlank() override { Record("PresentBlank"); }
    void SetDepthTest(bool enabled) override { Record("SetDepthTest", enabled); }
    void ClearDepth() override { Record("ClearDepth"); }
    void EndScene() override { Record("EndScene"); }
    void Present() override { Record("Present"); }
    void ChangeDisplayMode(bool windowed, int w, int h) override { Record("ChangeDisplayMode", windowed, w, h); }
    void ReadCaps() override { Record("ReadCaps"); }
    bool NeedsPowerOfTwoTextures() override { return Recorded("NeedsPowerOfTwoTextures", needsPowerOfTwo); }
    int SaveTextureToFile(Texture* texture, const std::string& path) override
    {
        // Writes no file and answers 0. The path is logged in quotes, as in SaveTextureToFile(ptr,
        // "a.png").
        return Recorded("SaveTextureToFile", 0, texture, path);
    }
    void RegisterDynamicTexture(Texture* texture) override { Record("RegisterDynamicTexture", texture); }
    void UnregisterDynamicTexture(Texture* texture) override { Record("UnregisterDynamicTexture", texture); }
    void Reserved115() override { Record("Reserved115"); }
    void Reserved116() override { Record("Reserved116"); }
    int GetUsedVideoMemoryMB() override { return Recorded("GetUsedVideoMemoryMB", 0); }
    void ScaleUVForBoundTexture(FRect& rect, FRect& uv) override;
    void LogDriverInfo() override { Record("LogDriverInfo"); }
    // This and NeedsPillarbox answer false, in step with GetFittedScreenRect, which gives the same
    // rectangle as GetScreenRect.
    bool NeedsLetterbox() override { return Recorded("NeedsLetterbox", false); }
    bool NeedsPillarbox() override { return Recorded("NeedsPillarbox", false); }
    // The two x values come first, then the two y values: 0, 1024, 0, 768 with the starting size.
    FRect GetScreenRect() override { return Recorded("GetScreenRect", FRect(0.0f, float(width), 0.0f, float(height))); }
    FRect GetFittedScreenRect() override
    {
        return Recorded("GetFittedScreenRect", FRect(0.0f, float(width), 0.0f, float(height)));
    }
    int GetWidth() override { return Recorded("GetWidth", width); }
    int GetHeight() override { return Recorded("GetHeight", height); }
    int GetBackBufferWidth() override { return Recorded("GetBackBufferWidth", width); }
    int GetBackBufferHeight() override { return Recorded("GetBackBufferHeight", height); }
    float GetNearPlane() override { return Recorded("GetNearPlane", nearPlane); }
    float GetFarPlane() override { return Recorded("GetFarPlane", farPlane); }
    IRect GetFullScreenModeRect(int w, int h) override
    {
        return Recorded("GetFullScreenModeRect", IRect(0, 0, w, h), w, h);
    }
    Texture* GetBoundTexture() override;
    void SetBoundTexture(Texture* texture) override;
    void PushClipRect(IRect rect, bool xEdge, bool topEdge, bool rightEdge, bool bottomEdge) override
    {
        Record("PushClipRect", rect, xEdge, topEdge, rightEdge, bottomEdge);
    }
    void PopClipRect() override { Record("PopClipRect"); }
    Target* CreateRenderTarget(int w, int h, bool alpha, bool multisample, bool depth) override;
    // Takes the pointer by reference so that it can be set to null after the delete.
    void DeleteRenderTarget(Target*& target) override;
    void BeginRenderToTarget(Target* target, Color clearColour) override
    {
        Record("BeginRenderToTarget", target, clearColour);
    }
    void EndRenderToTarget() override { Record("EndRenderToTarget"); }
    void BeginPickTarget() override { Record("BeginPickTarget"); }
    std::uint32_t ReadPickPixel(const IPoint& point) override
    {
        // The literal is an int, so the type is named to make Result match the return type.
        // Whatever the point, the answer is 0xFFFFFF.
        return Recorded<std::uint32_t>("ReadPickPixel", 0xFFFFFF, point);
    }
    bool IsPickTargetActive() override { return Recorded("IsPickTargetActive", false); }
    Target* GetPickTarget() override { return Recorded<Target*>("GetPickTarget", nullptr); }
    void ApplyTextureFactor() override { Record("ApplyTextureFactor"); }
    void ReleaseTextureFactor() override { Record("ReleaseTextureFactor"); }
    void SetFog(float start, float end, float density, int kind, int perVertex, Color colour) override
    {
        Record("SetFog", start, end, density, kind, perVertex, colour);
    }
    std::shared_ptr<SceneGraph::VertexBufferD3D9> CreateMeshVertexBuffer(int kind, int count, int size) override
    {
        Record("CreateMeshVertexBuffer", kind, count, size);
        // No buffer object is made; a caller passing this result on to DrawMeshBuffer has it
        // logged as null.
        return nullptr;
    }
    std::shared_ptr<SceneGraph::IndexBufferD3D9> CreateMeshIndexBuffer(bool use32Bit, int count) override
    {
        Record("CreateMeshIndexBuffer", use32Bit, count);
        return nullptr;
    }
    void DrawMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices) override
    {
        Record("DrawMeshBuffer", kind, vertices.get());
    }
    void DrawIndexedMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices,
                               std::shared_ptr<SceneGraph::IndexBufferD3D9> indices) override
    {
        Record("DrawIndexedMeshBuffer", kind, vertices.get(), indices.get());
    }
    void SetMaterial(std::shared_ptr<SceneGraph::Material> material) override { Record("SetMaterial", material.get()); }
    void SetVertexBlending(bool enabled) override { Record("SetVertexBlending", enabled); }
    bool CopyTargetToTexture(Target* target, Texture* texture) override
    {
        return Recorded("CopyTargetToTexture", false, target, texture);
    }
    void SetMultisampleLevel(int level) override { Record("SetMultisampleLevel", level); }
    void SetVSync(bool on) override { Record("SetVSync", on); }
    bool SupportsVertexShader(int major, int minor) override
    {
        // Answers false for every version, so a caller that asks is steered to its path without
        // shaders.
        return Recorded("SupportsVertexShader", false, major, minor);
    }
    bool SupportsPixelShader(int major, int minor) override { return Recorded("SupportsPixelShader", false, major, minor); }
    bool SupportsCubeTextures() override { return Recorded("SupportsCubeTextures", false); }
    bool SupportsVolumeTextures() override { return Recorded("SupportsVolumeTextures", false); }
    int GetMaxSimultaneousTextures() override { return Recorded("GetMaxSimultaneousTextures", 0); }
    void Reserved159() override { Record("Reserved159"); }
    void Reserved160() override { Record("Reserved160"); }
    void UnbindTextures() override;
    void Reserved162() override { Record("Reserved162"); }
    void Reserved163(int a) override { Record("Reserved163", a); }
    void Reserved164(int a, int b, int c) override { Record("Reserved164", a, b, c); }

private:
    // Gives a packed colour its own type, so that overload resolution picks the hexadecimal Write;
    // a bare uint32_t would take the template and print in decimal.
    struct Argb {
        std::uint32_t value;
    };

    static void Write(std::ostream& out, const Argb& c);
    static void Write(std::ostream& out, const Color& c);
    static void Write(std::ostream& out, const IRect& r);
    static void Write(std::ostream& out, const IPoint& p);
    static void Write(std::ostream& out, const math::Vector3& v);
    // Takes points passed by address; without it the template would print just ptr and the
    // coordinates would be missing.
    static void Write(std::ostream& out, const math::Vector3* v);
    static void Write(std::ostream& out, const std::string& text) { out << '"' << text << '"'; }
    // Plain streaming would give 1 and 0, the same as an int argument.
    static void Write(std::ostream& out, bool value) { out << (value ? "true" : "false"); }
    // Handles what no overload above matches better. Pointers lose their address, so a line can be
    // compared between runs. Other values use the stream's default format: 0.5f prints as 0.5,
    // 1.0f as 1, and a float is rounded to six significant digits.
    template <class T>
    static void Write(std::ostream& out, const T& value)
    {
        if constexpr (std::is_pointer_v<T>)
            out << (value ? "ptr" : "null");
        else
            out << value;
    }

    // Needed beside the template, which takes at least one argument; Recorded falls to it when its
    // pack is empty.
    void Record(const char* name) { calls.push_back(std::string(name) + "()"); }

    template <class First, class... Rest>
    void Record(const char* name, const First& first, const Rest&... rest)
    {
        std::ostringstream out;
        out << name << '(';
        // The first argument stands outside the fold so that a comma comes only between arguments.
        // For Bind(ptr, 0, 514) this writes ptr, then the fold adds ", 0" and ", 514", left to
        // right.
        Write(out, first);
        ((out << ", ", Write(out, rest)), ...);
        out << ')';
        calls.push_back(out.str());
    }

    // The answer is taken by value, so it is fixed before the line is logged and is returned
    // unchanged.
    template <class Result, class... Args>
    Result Recorded(const char* name, Result result, const Args&... args)
    {
        Record(name, args...);
        return result;
    }

    std::uint32_t currentColor = 0xFFFFFFFF;
    int blendMode = 0;
    int alphaTest = 1;
    int matrixMode = kMatrixWorld;
    bool fogEnabled = false;
    bool lightingEnabled = false;
    // Not owned: a texture that is bound has to go through ReleaseTexture or UnbindTextures before
    // it is deleted, because the next binding writes to its isBound flag.
    Texture* boundTexture = nullptr;
    // Owned; holds each target from its creation until DeleteRenderTarget removes it.
    std::vector<Target*> targets;
};

}  // namespace Render
