/*
 * Gives the CPU access to a surface's pixels through a lock and unlock pair, one lock at a time. A
 * texture level passes both calls on to its texture, a system-memory surface hands out a pointer
 * into its own vector, and a colour buffer is read back into a temporary copy that lives until the
 * unlock. Other kinds refuse the lock.
 */
#include "render/gl/GlSurface.h"

#include "render/gl/GlDevice.h"

#include <epoxy/gl.h>

namespace Render::Gl {

Surface::Surface(Device& owner, SurfaceKind surfaceKind, const SurfaceDesc& surfaceDesc, std::size_t videoBytes)
    : Resource(owner, surfaceDesc.pool, videoBytes), kind(surfaceKind), desc(surfaceDesc)
{
}

Surface::~Surface()
{
    if (!device)
        return;
    device->ForgetSurface(*this);
    FreeGlObjects();
}

void Surface::FreeGlObjects()
{
    if (renderbuffer)
        glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = 0;
}

Result Surface::LockRect(LockedRect& result, const PixelRect* rect, std::uint32_t flags)
{
    if (!device || locked)
        return Err::InvalidCall;
    PixelRect area{0, 0, desc.width, desc.height};
    if (rect) {
        // Right and bottom are exclusive, so they may equal the surface's size, while an empty
        // rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > desc.width || rect->bottom > desc.height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return Err::InvalidCall;
        area = *rect;
    }
    const int pitch = RowPitch(desc.format, desc.width);
    const int bytesPerPixel = BytesPerPixel(desc.format);
    switch (kind) {
    case SurfaceKind::TextureLevel: {
        LockedRect whole;
        const Result lockResult = texture->LockRect(level, whole, flags);
        if (Failed(lockResult))
            return lockResult;
        result.pitch = whole.pitch;
        // The texture locks the whole level and only the pointer moves. With a pitch of 1024 and 4
        // bytes per pixel, left 10 and top 2 start at byte 2088.
        result.bits = static_cast<std::uint8_t*>(whole.bits) + area.top * whole.pitch + area.left * bytesPerPixel;
        break;
    }
    case SurfaceKind::SystemMemory:
        result.pitch = pitch;
        result.bits = memory.data() + area.top * pitch + area.left * bytesPerPixel;
        break;
    case SurfaceKind::ColorBuffer: {
        if (!lockable || !(flags & Lock::ReadOnly))
            return Err::InvalidCall;
        const int width = area.right - area.left;
        // The copy holds just the rectangle, so its pitch follows from the rectangle's width: 100
        // by 50 pixels of 4 bytes give a pitch of 400 and 20000 bytes.
        memory.resize(static_cast<std::size_t>(width) * bytesPerPixel * (area.bottom - area.top));
        device->ReadColorSurface(*this, area, memory.data());
        result.pitch = width * bytesPerPixel;
        result.bits = memory.data();
        break;
    }
    default:
        return Err::InvalidCall;
    }
    // Set only once the lock has succeeded, so a failed one can be tried again.
    locked = true;
    return Err::Ok;
}

Result Surface::UnlockRect()
{
    if (!locked)
        return Err::InvalidCall;
    locked = false;
    if (kind == SurfaceKind::TextureLevel)
        return texture->UnlockRect(level);
    if (kind == SurfaceKind::ColorBuffer) {
        memory.clear();
        memory.shrink_to_fit();
    }
    return Err::Ok;
}

}  // namespace Render::Gl
