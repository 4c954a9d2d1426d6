// Matrix stacks, projections, screen space and viewports.

#include "render/RenderDeviceImpl.h"

#include "render/gl/GlDevice.h"
#include "core/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {

// Tolerance for the early returns in Rotate, Scale and ScaleUniform: a factor of 1.000001 or a
// turn of 0.000001 degrees never reaches the device.
constexpr float kNoChange = 0.00001f;
using math::kPi;

math::Matrix4 Zero()
{
    math::Matrix4 zero;
    std::fill(zero.m, zero.m + 16, 0.0f);
    return zero;
}

}  // namespace

// Any mode other than world or projection is taken for a texture mode and not checked here, so
// callers test HasValidMatrixMode first.
Gl::TransformState RenderDeviceImpl::CurrentTransform() const
{
    if (matrixMode == kMatrixWorld)
        return Gl::TransformState::World;
    if (matrixMode == kMatrixProjection)
        return Gl::TransformState::Projection;
    return Gl::TextureTransformSlot(matrixMode - kMatrixTexture0);
}

void RenderDeviceImpl::SetMatrixMode(int mode)
{
    // Stored without a range check; the methods that use the mode to reach the device test it
    // themselves.
    matrixMode = mode;
    if (mode >= kMatrixWorld && mode <= kMatrixTexture0)
        currentStack = mode - 1;
}

// Must follow a change to the current matrix. It does nothing in world or projection mode; in a
// texture mode it passes on the stage index, 0 to 7.
void RenderDeviceImpl::TextureMatrixChanged()
{
    if (matrixMode >= kMatrixTexture0 && matrixMode <= kMatrixTexture7)
        UpdateTextureMatrixUse(matrixMode - kMatrixTexture0);
}

void RenderDeviceImpl::LoadIdentity()
{
    if (HasValidMatrixMode() && glDevice)
        glDevice->SetTransform(CurrentTransform(), Identity());
    TextureMatrixChanged();
}

void RenderDeviceImpl::LoadMatrix(const math::Matrix4& m)
{
    if (HasValidMatrixMode() && glDevice)
        glDevice->SetTransform(CurrentTransform(), m);
    TextureMatrixChanged();
}

void RenderDeviceImpl::MultMatrix(const math::Matrix4& m)
{
    if (HasValidMatrixMode() && glDevice)
        glDevice->MultiplyTransform(CurrentTransform(), m);
    TextureMatrixChanged();
}

void RenderDeviceImpl::Translate(const math::Vector3& offset)
{
    // The vector compare is the cheap way out: a zero offset costs no device call in any mode.
    if (offset == math::Vector3() || !HasValidMatrixMode() || !glDevice)
        return;
    if (matrixMode == kMatrixWorld || matrixMode == kMatrixProjection) {
        // World and projection accumulate: the offset is combined with the matrix already set.
        glDevice->MultiplyTransform(CurrentTransform(), math::Matrix4::Translation(offset));
        return;
    }
    // Texture coordinates are two-dimensional: their shift is the third row.
    math::Matrix4 shift = Identity();
    // The matrices are row-major with row vectors, so (u, v, 1) picks up m[8] and m[9] as its
    // shift; offset.z is ignored.
    shift.m[8] = offset.x;
    shift.m[9] = offset.y;
    // This replaces the texture matrix instead of multiplying it, so an earlier scale is lost. To
    // have both, call Translate first and ScaleUniform second.
    glDevice->SetTransform(CurrentTransform(), shift);
    TextureMatrixChanged();
}

void RenderDeviceImpl::Rotate(const math::Vector3& axis, float degrees)
{
    if (std::fabs(degrees) <= kNoChange || !HasValidMatrixMode() || !glDevice)
        return;
    // RotationAxis takes radians: 90 degrees becomes 90 * 2 * pi / 360, about 1.5708.
    glDevice->MultiplyTransform(CurrentTransform(), math::Matrix4::RotationAxis(axis, degrees * 2.0f * kPi / 360.0f));
    TextureMatrixChanged();
}

void RenderDeviceImpl::Scale(float x, float y, float z)
{
    const auto one = [](float v) { return std::fabs(v - 1.0f) <= kNoChange; };
    // All three factors must be near one to skip the call; a change on a single axis still
    // multiplies.
    if ((one(x) && one(y) && one(z)) || !HasValidMatrixMode() || !glDevice)
        return;
    glDevice->MultiplyTransform(CurrentTransform(), math::Matrix4::Scaling(x, y, z));
    TextureMatrixChanged();
}

void RenderDeviceImpl::ScaleUniform(float factor)
{
    if (std::fabs(factor - 1.0f) <= kNoChange || !HasValidMatrixMode() || !glDevice)
        return;
    if (matrixMode == kMatrixWorld || matrixMode == kMatrixProjection) {
        glDevice->MultiplyTransform(CurrentTransform(), math::Matrix4::Scaling(factor, factor, factor));
        return;
    }
    // A texture matrix keeps its shift and gets the scale on its diagonal.
    math::Matrix4 current;
    // The device holds the only copy of the current matrix, so the shift has to be read back
    // before it is overwritten.
    glDevice->GetTransform(CurrentTransform(), current);
    math::Matrix4 scaled = Zero();
    // In texture modes the factor is absolute: two calls with 2 leave a scale of 2, while in world
    // mode they would multiply up to 4.
    scaled.m[0] = scaled.m[5] = scaled.m[10] = scaled.m[15] = factor;
    scaled.m[8] = current.m[8];
    scaled.m[9] = current.m[9];
    glDevice->SetTransform(CurrentTransform(), scaled);
    TextureMatrixChanged();
}

// The position in the vector is the world matrix slot. Slots beyond its size keep what they held.
void RenderDeviceImpl::SetWorldMatrices(const std::vector<math::Matrix4>& matrices)
{
    if (!glDevice)
        return;
    for (std::size_t i = 0; i < matrices.size(); ++i)
        glDevice->SetTransform(Gl::WorldMatrix(static_cast<int>(i)), matrices[i]);
}

void RenderDeviceImpl::PushMatrix()
{
    // Without a device there is nothing to read, and a zero matrix is pushed so that the later
    // PopMatrix still finds its entry.
    math::Matrix4 top = Zero();
    if (HasValidMatrixMode() && glDevice)
        glDevice->GetTransform(CurrentTransform(), top);
    matrixStacks[currentStack].push_back(top);
}

void RenderDeviceImpl::PopMatrix()
{
    std::vector<math::Matrix4>& stack = matrixStacks[currentStack];
    // A pop on an empty stack is ignored and leaves the current matrix alone.
    if (stack.empty() || !HasValidMatrixMode())
        return;
    if (glDevice)
        glDevice->SetTransform(CurrentTransform(), stack.back());
    // Removed only after the device has been given the entry, since back() refers into the stack.
    // It goes even without a device, to keep the depth balanced.
    stack.pop_back();
    TextureMatrixChanged();
}

int RenderDeviceImpl::GetMatrixStackDepth(int mode)
{
    return mode >= kMatrixWorld && mode <= kMatrixTexture7 ? static_cast<int>(matrixStacks[mode - 1].size()) : 0;
}

math::Matrix4 RenderDeviceImpl::GetWorldMatrix()
{
    // Identity is the answer when there is no device; the view and projection getters do the same,
    // so their products are then identity too.
    math::Matrix4 m = Identity();
    if (glDevice)
        glDevice->GetTransform(Gl::TransformState::World, m);
    return m;
}

math::Matrix4 RenderDeviceImpl::GetViewMatrix()
{
    math::Matrix4 m = Identity();
    if (glDevice)
        glDevice->GetTransform(Gl::TransformState::View, m);
    return m;
}

math::Matrix4 RenderDeviceImpl::GetProjectionMatrix()
{
    math::Matrix4 m = Identity();
    if (glDevice)
        glDevice->GetTransform(Gl::TransformState::Projection, m);
    return m;
}

math::Matrix4 RenderDeviceImpl::GetViewProjectionMatrix()
{
    math::Matrix4 product;
    return GetViewMatrix().Multiply(GetProjectionMatrix(), product);
}

math::Matrix4 RenderDeviceImpl::GetWorldViewProjectionMatrix()
{
    math::Matrix4 product;
    return GetWorldMatrix().Multiply(GetViewProjectionMatrix(), product);
}

// The screen-space projection maps logical x to window x - 0.5 and y to
// window y + 0.5 before the device's half-pixel shift, which makes both whole.
// The float matrix of a screen 768 high is a hair off: scales and offsets
// count within a millionth of a unit and a thousandth of a pixel, far below
// what moves a filtered texel (a 256th).
bool RenderDeviceImpl::MapsUnitsOntoPixels()
{
    if (!glDevice || renderingToTarget)
        return false;
    const math::Matrix4 m = GetWorldViewProjectionMatrix();
    // These elements mix x with y or feed x, y and z into w. With all of them exactly zero and
    // m[15] exactly one, w stays 1 and no perspective divide can bend the mapping.
    for (const int i : {1, 3, 4, 7, 11})
        if (m.m[i] != 0.0f)
            return false;
    if (m.m[15] != 1.0f)
        return false;
    Gl::Viewport viewport;
    glDevice->GetViewport(viewport);
    const float halfWidth = 0.5f * static_cast<float>(viewport.width);
    const float halfHeight = 0.5f * static_cast<float>(viewport.height);
    // For a width of 1024, m[12] is -1025/1024, so (m[12] + 1) * 512 is -0.5 and the origin is 0.
    // For a height of 768, m[13] is -767/768, which gives 0.5 and again 0.
    const float originX = (m.m[12] + 1.0f) * halfWidth + 0.5f;
    const float originY = (m.m[13] + 1.0f) * halfHeight - 0.5f;
    auto near = [](float value, float target, float tolerance) { return std::fabs(value - target) <= tolerance; };
    // A scale of one is not enough, since an origin at 10.3 would put every unit between pixels.
    // The viewport's own x and y are whole and need no test.
    return near(m.m[0] * halfWidth, 1.0f, 1e-6f) && near(m.m[5] * halfHeight, 1.0f, 1e-6f) &&
           near(originX, std::round(originX), 1e-3f) && near(originY, std::round(originY), 1e-3f);
}

// Takes the snapshot that ProjectToScreen works from. Call it once the camera and viewport are
// set, and again after they change, or points are projected with the old ones.
void RenderDeviceImpl::StoreTransforms()
{
    storedWorld = GetWorldMatrix();
    storedView = GetViewMatrix();
    storedProjection = GetProjectionMatrix();
    if (glDevice)
        glDevice->GetViewport(storedViewport);
}

IPoint RenderDeviceImpl::ProjectToScreen(math::Vector3 point)
{
    math::Viewport viewport;
    viewport.x = static_cast<float>(storedViewport.x);
    viewport.y = static_cast<float>(storedViewport.y);
    viewport.width = static_cast<float>(storedViewport.width);
    viewport.height = static_cast<float>(storedViewport.height);
    viewport.minZ = storedViewport.minZ;
    viewport.maxZ = storedViewport.maxZ;
    const math::Vector3 screen = math::ProjectPoint(point, viewport, storedProjection, storedView, storedWorld);
    // The casts cut toward zero, so 12.9 becomes 12. The depth is dropped, and the caller cannot
    // tell from the result whether the point lay between the planes.
    return IPoint(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// Whole-number coordinates fall on pixel edges: the half-pixel offset of the
// last row puts logical (0, 0) on the bottom-left corner of the surface.
void RenderDeviceImpl::SetOrthoProjection(float width, float height, float zNear, float zFar)
{
    // The planes are recorded before the device test, so they are current even without a device.
    nearPlane = zNear;
    farPlane = zFar;
    if (!glDevice)
        return;
    // Depth runs from 0 at zNear to 1 at zFar: with planes 1 and 101, z = 1 gives 1/100 - 1/100 =
    // 0. Width, height and zFar - zNear must not be zero.
    const math::Matrix4 ortho(2.0f / width, 0.0f, 0.0f, 0.0f,
                              0.0f, 2.0f / height, 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f / (zFar - zNear), 0.0f,
                              -(width + 1.0f) / width, -(height - 1.0f) / height, zNear / (zNear - zFar), 1.0f);
    glDevice->SetTransform(Gl::TransformState::Projection, ortho);
}

void RenderDeviceImpl::SetFrustumProjection(float left, float right, float bottom, float top, float zNear, float zFar)
{
    nearPlane = zNear;
    farPlane = zFar;
    if (glDevice)
        glDevice->SetTransform(Gl::TransformState::Projection,
                               math::PerspectiveOffCenterRH(left, right, bottom, top, zNear, zFar));
}

void RenderDeviceImpl::SetLookAt(math::Vector3 eye, math::Vector3 target)
{
    // The camera goes into the world matrix, not the view matrix, so it replaces any world
    // transform and must come before the object transforms. The eye must differ from the target,
    // and the line between them must not run along y, the up direction.
    if (glDevice)
        glDevice->SetTransform(Gl::TransformState::World, math::LookAtRH(eye, target, math::Vector3(0.0f, 1.0f, 0.0f)));
}

void RenderDeviceImpl::BeginScreenSpace()
{
    BeginScreenSpaceOf(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

void RenderDeviceImpl::BeginScreenSpaceViewport(int x, int y, int width, int height)
{
    // EndScreenSpace restores matrices only; this viewport stays until another is set.
    SetViewport(x, y, width, height);
    BeginScreenSpaceOf(static_cast<float>(width), static_cast<float>(height));
}

void RenderDeviceImpl::BeginScreenSpaceOf(float width, float height)
{
    SetMatrixMode(kMatrixProjection);
    // Both matrices are saved before SetOrthoProjection and the identities below overwrite them.
    // Each call needs a matching EndScreenSpace.
    PushMatrix();
    SetMatrixMode(kMatrixWorld);
    PushMatrix();
    nearPlane = defaultNearPlane;
    farPlane = defaultFarPlane;
    SetOrthoProjection(width, height, defaultNearPlane, defaultFarPlane);
    if (!glDevice)
        return;
    // With world and view at identity, coordinates reach the orthographic projection as plain
    // logical units.
    glDevice->SetTransform(Gl::TransformState::World, Identity());
    glDevice->SetTransform(Gl::TransformState::View, Identity());
}

void RenderDeviceImpl::EndScreenSpace()
{
    SetMatrixMode(kMatrixWorld);
    PopMatrix();
    SetMatrixMode(kMatrixProjection);
    PopMatrix();
    // World mode is left selected, whatever the mode was before BeginScreenSpace.
    SetMatrixMode(kMatrixWorld);
}

// x, y, width, height in logical units, mapped into the game area of the back
// buffer (or the whole render target); the result counts from the top-left
// corner of the surface, as the viewport does.
void RenderDeviceImpl::SetViewport(int x, int y, int width, int height)
{
    if (!glDevice)
        return;
    const float logicalWidth = static_cast<float>(GetWidth());
    const float logicalHeight = static_cast<float>(GetHeight());
    // FRect takes both x edges, then both y edges. For a render target the scale comes out as 1
    // and the offset as 0.
    const FRect r = renderingToTarget ? FRect(0.0f, logicalWidth, 0.0f, logicalHeight) : GetFittedScreenRect();
    Gl::Viewport viewport;
    // With a logical width of 800 and a game area from 100 to 1700, x = 200 becomes 1600 * 200 /
    // 800 + 100 = 500. The logical size must not be zero.
    viewport.x = static_cast<int>((r.xEnd - r.xStart) * x / logicalWidth + r.xStart);
    viewport.y = static_cast<int>((r.yEnd - r.yStart) * y / logicalHeight + r.yStart);
    viewport.width = static_cast<int>((r.xEnd - r.xStart) * width / logicalWidth);
    viewport.height = static_cast<int>((r.yEnd - r.yStart) * height / logicalHeight);
    glDevice->SetViewport(viewport);
}

// Covers the game area only, while ResetViewport spans the whole back buffer.
void RenderDeviceImpl::SetFullViewport()
{
    SetViewport(0, 0, GetWidth(), GetHeight());
}

void RenderDeviceImpl::ResetViewport()
{
    if (!glDevice)
        return;
    Gl::Viewport viewport;
    viewport.width = backBufferWidth;
    viewport.height = backBufferHeight;
    glDevice->SetViewport(viewport);
}

IRect RenderDeviceImpl::GetViewport()
{
    Gl::Viewport viewport;
    if (glDevice)
        glDevice->GetViewport(viewport);
    // These are surface pixels, not the logical units SetViewport takes, so the result cannot
    // simply be passed back to it.
    return IRect(viewport.x, viewport.y, viewport.width, viewport.height);
}

}  // namespace Render
