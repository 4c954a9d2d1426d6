/*
 * Keeps the part of the recording device that does more than leave a line in the log. A call is
 * recorded first and only then changes the field, texture flag or upload copy that a getter or a
 * test reads later. Stage 0 binding runs through SetBoundTexture, which moves the isBound flag
 * from the old texture to the new one. Render targets are owned from CreateRenderTarget until
 * DeleteRenderTarget or the destructor frees them.
 */
#include "render/RecordingRenderDevice.h"

#include "render/CubeTexture.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "render/VolumeTexture.h"

#include <algorithm>
#include <cstdio>

namespace Render {

RecordingRenderDevice::~RecordingRenderDevice()
{
    for (Target* target : targets)
        delete target;
}

// The opening bracket is part of the comparison, so a name matches only in full: Count("Bind")
// counts "Bind(ptr, 0, 514)" but not "BindStage0(ptr)".
int RecordingRenderDevice::Count(const std::string& name) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, name.size() + 1, name + "(") == 0;
    }));
}

void RecordingRenderDevice::Write(std::ostream& out, const Argb& c)
{
    // The prefix, eight digits and the closing zero take 11 of the 12 characters. Formatting here
    // instead of with std::hex leaves the stream's number base decimal for the arguments that
    // follow.
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", c.value);
    out << text;
}

void RecordingRenderDevice::Write(std::ostream& out, const Color& c)
{
    Write(out, Argb{c.ToARGB()});
}

void RecordingRenderDevice::Write(std::ostream& out, const IRect& r)
{
    out << '[' << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height << ']';
}

void RecordingRenderDevice::Write(std::ostream& out, const IPoint& p)
{
    out << '[' << p.x << ' ' << p.y << ']';
}

void RecordingRenderDevice::Write(std::ostream& out, const math::Vector3& v)
{
    out << '[' << v.x << ' ' << v.y << ' ' << v.z << ']';
}

void RecordingRenderDevice::Write(std::ostream& out, const math::Vector3* v)
{
    if (v)
        Write(out, *v);
    else
        out << "null";
}

void RecordingRenderDevice::SetOrthoProjection(float w, float h, float zNear, float zFar)
{
    Record("SetOrthoProjection", w, h, zNear, zFar);
    // The last projection set, of either kind, decides what GetNearPlane and GetFarPlane answer.
    nearPlane = zNear;
    farPlane = zFar;
}

void RecordingRenderDevice::SetFrustumProjection(float left, float right, float bottom, float top, float zNear,
                                                 float zFar)
{
    Record("SetFrustumProjection", left, right, bottom, top, zNear, zFar);
    nearPlane = zNear;
    farPlane = zFar;
}

int RecordingRenderDevice::CreateVertexBuffer(VertexBuffer* buffer, int count)
{
    Record("CreateVertexBuffer", buffer, count);
    return 0;
}

int RecordingRenderDevice::CreateIndexBuffer(VertexBufferIndexed* buffer, int count)
{
    Record("CreateIndexBuffer", buffer, count);
    return 0;
}

int RecordingRenderDevice::UpdateVertexBuffer(VertexBuffer* buffer, int count)
{
    Record("UpdateVertexBuffer", buffer, count);
    // A count of zero or less, or above vertexCount, means the whole buffer, and the vertices
    // actually present cap the result. With vertexCount 6 and 5 vertices, count 4 copies 4, while
    // count 0 or 9 gives 6 and copies 5.
    const int all = static_cast<int>(buffer->vertices.size());
    const int n = count <= 0 || count > buffer->vertexCount ? buffer->vertexCount : count;
    uploadedVertices.assign(buffer->vertices.begin(), buffer->vertices.begin() + std::min(n, all));
    return 0;
}

void RecordingRenderDevice::UpdateIndexBuffer(VertexBufferIndexed* buffer)
{
    Record("UpdateIndexBuffer", buffer, buffer->indexCount);
    // The lower bound turns a negative indexCount into an empty copy; 12 with only 6 indices
    // present copies 6.
    const int n = std::min(buffer->indexCount, static_cast<int>(buffer->indices.size()));
    uploadedIndices.assign(buffer->indices.begin(), buffer->indices.begin() + std::max(n, 0));
}

void RecordingRenderDevice::Upload(Texture* texture)
{
    Record("Upload", texture);
    if (texture)
        texture->uploaded = true;
}

void RecordingRenderDevice::UploadCubeTexture(CubeTexture* texture)
{
    Record("UploadCubeTexture", texture);
    if (texture)
        texture->uploaded = true;
}

void RecordingRenderDevice::UploadVolumeTexture(VolumeTexture* texture)
{
    Record("UploadVolumeTexture", texture);
    if (texture)
        texture->uploaded = true;
}

void RecordingRenderDevice::ReleaseTexture(Texture* texture)
{
    Record("ReleaseTexture", texture);
    if (!texture)
        return;
    texture->uploaded = false;
    // Clears the binding directly, so no SetBoundTexture line appears, and later calls do not
    // touch a texture its owner may delete.
    if (texture == boundTexture) {
        texture->isBound = false;
        boundTexture = nullptr;
    }
}

void RecordingRenderDevice::ReleaseCubeTexture(CubeTexture* texture)
{
    Record("ReleaseCubeTexture", texture);
    if (texture)
        texture->uploaded = false;
}

void RecordingRenderDevice::ReleaseVolumeTexture(VolumeTexture* texture)
{
    Record("ReleaseVolumeTexture", texture);
    if (texture)
        texture->uploaded = false;
}

void RecordingRenderDevice::LockTexture(Texture* texture, void** bits)
{
    Record("LockTexture", texture);
    *bits = nullptr;
}

void RecordingRenderDevice::Bind(Texture* texture, int stage, int mode)
{
    Record("Bind", texture, stage, mode);
    // Binding at stage 0 leaves two lines in the log, Bind and then SetBoundTexture. A null
    // texture or another stage leaves the current binding as it is.
    if (stage == 0 && texture) {
        SetBoundTexture(texture);
        texture->wasBound = true;
    }
}

void RecordingRenderDevice::BindStage0(Texture* texture)
{
    Record("BindStage0", texture);
    if (texture) {
        SetBoundTexture(texture);
        texture->wasBound = true;
    }
}

Texture* RecordingRenderDevice::GetBoundTexture()
{
    // The isBound flag is checked too, so a texture whose flag was cleared elsewhere is no longer
    // reported.
    return Recorded("GetBoundTexture", boundTexture && boundTexture->isBound ? boundTexture : nullptr);
}

void RecordingRenderDevice::SetBoundTexture(Texture* texture)
{
    Record("SetBoundTexture", texture);
    // The old flag is cleared before the new one is set, so binding the same texture again ends
    // with isBound true.
    if (boundTexture)
        boundTexture->isBound = false;
    boundTexture = texture;
    if (texture)
        texture->isBound = true;
}

void RecordingRenderDevice::UnbindTextures()
{
    Record("UnbindTextures");
    if (boundTexture)
        boundTexture->isBound = false;
    boundTexture = nullptr;
}

void RecordingRenderDevice::ScaleUVForBoundTexture(FRect& rect, FRect& uv)
{
    Record("ScaleUVForBoundTexture");
    // Without a bound texture that scales its UVs, both rectangles stay as passed. The field is
    // read directly, which adds no GetBoundTexture line.
    if (boundTexture && boundTexture->IsUVScaled())
        boundTexture->ScaleUVRect(rect, uv);
}

void RecordingRenderDevice::SetMatrixMode(int mode)
{
    Record("SetMatrixMode", mode);
    matrixMode = mode;
}

void RecordingRenderDevice::SetBlendMode(int mode)
{
    Record("SetBlendMode", mode);
    blendMode = mode;
}

void RecordingRenderDevice::SetFogEnabled(bool enabled)
{
    Record("SetFogEnabled", enabled);
    fogEnabled = enabled;
}

void RecordingRenderDevice::SetLighting(bool enabled)
{
    Record("SetLighting", enabled);
    lightingEnabled = enabled;
}

void RecordingRenderDevice::SetCurrentAlpha(int alpha)
{
    Record("SetCurrentAlpha", alpha);
    // The colour becomes white with the given alpha in the top byte: 128 gives 0x80000000 +
    // 0x00FFFFFF = 0x80FFFFFF. Whatever colour was set before is lost.
    currentColor = (static_cast<std::uint32_t>(alpha) << 24) + 0xFFFFFFu;
}

void RecordingRenderDevice::SetAlphaTest(int reference)
{
    Record("SetAlphaTest", reference);
    alphaTest = reference;
}

void RecordingRenderDevice::SetCurrentColor(const Color& colour)
{
    Record("SetCurrentColor", colour);
    currentColor = colour.ToARGB();
}

void RecordingRenderDevice::SetCurrentColorArgb(std::uint32_t argb)
{
    Record("SetCurrentColorArgb", Argb{argb});
    currentColor = argb;
}

Target* RecordingRenderDevice::CreateRenderTarget(int w, int h, bool alpha, bool multisample, bool depth)
{
    Record("CreateRenderTarget", w, h, alpha, multisample, depth);
    auto* target = new Target(w, h);
    target->alpha = alpha;
    target->depth = depth;
    targets.push_back(target);
    return target;
}

void RecordingRenderDevice::DeleteRenderTarget(Target*& target)
{
    Record("DeleteRenderTarget", target);
    // Taken off the list before the delete, so the destructor cannot free it a second time. The
    // caller's pointer comes back null.
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    delete target;
    target = nullptr;
}

}  // namespace Render
