/*
 * Copies pictures between surfaces of different kinds, formats and sizes by way of packed BGRA.
 * ReadSurfaceBgra fetches the raw bytes in the manner each surface kind requires and decodes them;
 * LoadSurfaceFromSurface then resamples to the destination size and encodes, leaving block
 * compression to the texture.
 */
#include "render/gl/SurfaceCopy.h"

#include "render/gl/GlSurface.h"
#include "render/gl/GlTexture.h"
#include "render/gl/PixelConvert.h"

namespace Render::Gl {

Result ReadSurfaceBgra(Surface& surface, std::vector<std::uint8_t>& bgra)
{
    const SurfaceDesc& desc = surface.GetDesc();
    std::vector<std::uint8_t> raw;
    switch (surface.GetKind()) {
    case SurfaceKind::TextureLevel:
        raw.resize(surface.GetTexture()->GetLevelBytes(surface.GetLevel()));
        surface.GetTexture()->ReadLevel(surface.GetLevel(), raw.data());
        break;
    case SurfaceKind::SystemMemory:
        raw = surface.Memory();
        break;
    case SurfaceKind::ColorBuffer: {
        LockedRect locked;
        if (!surface.IsLockable() || Failed(surface.LockRect(locked, nullptr, Lock::ReadOnly)))
            return Err::InvalidCall;
        const auto* bits = static_cast<const std::uint8_t*>(locked.bits);
        // The bytes are copied out before UnlockRect, because the locked pointer is only good
        // while the lock is held.
        raw.assign(bits, bits + static_cast<std::size_t>(RowPitch(desc.format, desc.width)) * desc.height);
        surface.UnlockRect();
        break;
    }
    default:
        return Err::InvalidCall;
    }
    bgra.resize(static_cast<std::size_t>(desc.width) * desc.height * 4);
    ConvertToBgra(desc.format, raw.data(), RowPitch(desc.format, desc.width), desc.width, desc.height, bgra.data());
    return Err::Ok;
}

Result LoadSurfaceFromSurface(Surface* destination, Surface* source)
{
    if (!destination || !source)
        return Err::InvalidCall;
    std::vector<std::uint8_t> pixels;
    // The source is read completely into its own buffer before anything is written, and a failed
    // read leaves the destination untouched.
    const Result read = ReadSurfaceBgra(*source, pixels);
    if (Failed(read))
        return read;
    const SurfaceDesc& from = source->GetDesc();
    const SurfaceDesc& to = destination->GetDesc();
    std::vector<std::uint8_t> resized(static_cast<std::size_t>(to.width) * to.height * 4);
    ResampleBgra(pixels.data(), from.width, from.height, resized.data(), to.width, to.height);
    if (destination->GetKind() == SurfaceKind::TextureLevel) {
        destination->GetTexture()->WriteLevelFromBgra(destination->GetLevel(), resized.data());
        return Err::Ok;
    }
    if (destination->GetKind() == SurfaceKind::SystemMemory && !IsBlockCompressed(to.format)) {
        // Writes straight into the surface's existing memory, which must already hold RowPitch
        // times height bytes; nothing is resized here.
        ConvertFromBgra(to.format, resized.data(), to.width, to.height, destination->Memory().data(),
                        RowPitch(to.format, to.width));
        return Err::Ok;
    }
    // Colour buffers and block-compressed system memory cannot be destinations, and are refused
    // only after the source has been read and resampled.
    return Err::InvalidCall;
}

}  // namespace Render::Gl
