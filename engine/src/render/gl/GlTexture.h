#pragma once

#include "render/gl/FixedFunction.h"
#include "render/gl/GlTypes.h"
#include "render/gl/Resource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Render::Gl {

class Surface;

struct SurfaceDesc {
    Format format = Format::Unknown;
    int width = 0;
    int height = 0;
    Pool pool = Pool::Default;
    std::uint32_t usage = 0;
    int multiSampleType = 0;
};

// A plain, cube or volume texture. Level data is in memory order: row 0 is
// the first row written, which texture coordinate v = 0 addresses. Block
// formats are real compressed GL textures when the driver has S3TC, and are
// otherwise kept decoded (their block data is remembered for locks).
class Texture : public Resource {
public:
    TextureKind GetKind() const { return kind; }
    Format GetFormat() const { return format; }
    std::uint32_t GetUsage() const { return usage; }
    int GetLevelCount() const { return levels; }
    int GetWidth(int level = 0) const;
    int GetHeight(int level = 0) const;
    int GetDepth(int level = 0) const;
    // Bytes of one face of a level (all slices of a volume level).
    std::size_t GetLevelBytes(int level) const;

    Result GetLevelDesc(int level, SurfaceDesc& desc) const;
    // The surface of a level of a plain texture, owned by the texture; null
    // for another kind or a level that does not exist.
    Surface* GetSurfaceLevel(int level);

    // Locks a whole level of a plain texture. Without Lock::Discard the bits
    // hold the level's current contents. One level at a time.
    Result LockRect(int level, LockedRect& locked, std::uint32_t flags);
    Result UnlockRect(int level);

    // Writes one face of a level (face 0 for plain and volume textures) in
    // the texture's format, rows packed.
    void WriteLevel(int face, int level, const std::uint8_t* data);
    // Reads one level of a plain texture in its format, rows packed.
    void ReadLevel(int level, std::uint8_t* data) const;
    // Writes a level of a plain texture from packed BGRA pixels; the driver
    // compresses them for a block format.
    void WriteLevelFromBgra(int level, const std::uint8_t* bgra);

    unsigned GetGlName() const { return name; }
    unsigned GetGlTarget() const;

private:
    friend class Device;
    Texture(Device& device, TextureKind kind, int width, int height, int depth, int levels, std::uint32_t usage,
            Format format, Pool pool, bool decodeBlocks);
    ~Texture() override;
    void FreeGlObjects() override;

    void AllocateLevels();
    unsigned FaceTarget(int face) const;

    TextureKind kind;
    Format format;
    std::uint32_t usage;
    int width, height, depth, levels;
    bool decodeBlocks;  // block data stored decoded (no S3TC in the driver)
    unsigned name = 0;
    std::vector<std::unique_ptr<Surface, ReleaseResource>> levelSurfaces;
    std::vector<std::uint8_t> lockBuffer;
    int lockedLevel = -1;
    std::uint32_t lockFlags = 0;
    std::vector<bool> levelWritten;
    std::vector<std::vector<std::uint8_t>> blockShadow;
};

// Number of levels of a full chain down to 1x1.
int FullChainLevels(int width, int height, int depth = 1);

}  // namespace Render::Gl
