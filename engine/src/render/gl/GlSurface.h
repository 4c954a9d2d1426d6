#pragma once

#include "render/gl/GlTexture.h"

#include <cstdint>
#include <vector>

namespace Render::Gl {

enum class SurfaceKind {
    TextureLevel,  // a level of a plain texture, owned by it
    ColorBuffer,   // a render-target surface (GL renderbuffer), maybe multisampled
    DepthBuffer,   // a depth surface (GL renderbuffer)
    SystemMemory,  // pixels in main memory (offscreen plain surface)
};

class Surface : public Resource {
public:
    SurfaceKind GetKind() const { return kind; }
    const SurfaceDesc& GetDesc() const { return desc; }
    Texture* GetTexture() const { return texture; }
    int GetLevel() const { return level; }
    unsigned GetRenderbuffer() const { return renderbuffer; }
    bool IsLockable() const { return lockable; }

    // Texture levels and system-memory surfaces lock for reading and writing;
    // a lockable colour buffer locks for reading only. rect null: the whole
    // surface. A rectangle outside the surface is refused.
    Result LockRect(LockedRect& locked, const PixelRect* rect, std::uint32_t flags);
    Result UnlockRect();

    // Pixels of a system-memory surface (rows packed).
    std::vector<std::uint8_t>& Memory() { return memory; }

private:
    friend class Device;
    friend class Texture;
    Surface(Device& device, SurfaceKind kind, const SurfaceDesc& desc, std::size_t videoBytes);
    ~Surface() override;
    void FreeGlObjects() override;

    SurfaceKind kind;
    SurfaceDesc desc;
    Texture* texture = nullptr;
    int level = 0;
    unsigned renderbuffer = 0;
    bool lockable = false;
    bool locked = false;
    std::vector<std::uint8_t> memory;  // system memory, or the copy of a locked colour buffer
};

}  // namespace Render::Gl
