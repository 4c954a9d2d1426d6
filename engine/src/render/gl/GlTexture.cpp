/*
 * Holds plain, cube and volume textures in GL and lets the CPU read and write their levels. The
 * constructor allocates storage for each face and level without contents. For a plain texture,
 * LockRect fills one shared buffer, from GL or from the kept block data, and UnlockRect sends it
 * back through WriteLevel unless the lock was read-only. When block formats are decoded, GL holds
 * 32-bit pixels and blockShadow keeps the original blocks, so a lock still returns data in the
 * surface format. GL work on the texture goes through BindForUpdate first.
 */
#include "render/gl/GlTexture.h"

#include "render/gl/GlCheck.h"
#include "render/gl/GlDevice.h"
#include "render/gl/GlFormats.h"
#include "render/gl/GlSurface.h"
#include "render/gl/PixelConvert.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace Render::Gl {

namespace {

int FaceCount(TextureKind kind) { return kind == TextureKind::Cube ? 6 : 1; }

// Level count 0 asks for the full chain.
int LevelsFor(int requested, int width, int height, int depth)
{
    return requested > 0 ? requested : FullChainLevels(width, height, depth);
}

// Sums the levels in the surface format, so decoded block textures count at their block size. A
// plain 4x4 texture of 4-byte pixels with 3 levels takes 64 + 16 + 4 = 84 bytes, and a cube six
// times that.
std::size_t TotalBytes(Format format, TextureKind kind, int width, int height, int depth, int levels)
{
    std::size_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
        total += static_cast<std::size_t>(RowPitch(format, w)) * RowCount(format, h) * d;
    }
    return total * FaceCount(kind);
}

}  // namespace

// Halves the largest side, rounding down, until it is 1: 640 goes 320, 160, 80, 40, 20, 10, 5, 2,
// 1, which makes 10 levels. The 1 in the maximum makes a zero size give one level.
int FullChainLevels(int width, int height, int depth)
{
    int size = std::max({width, height, depth, 1});
    int levels = 1;
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// The base class is built before the members, so the level count is worked out once for the byte
// total and again for the levels field.
Texture::Texture(Device& owner, TextureKind textureKind, int w, int h, int d, int levelCount, std::uint32_t textureUsage,
                 Format textureFormat, Pool pool, bool decode)
    : Resource(owner, pool, TotalBytes(textureFormat, textureKind, w, h, d, LevelsFor(levelCount, w, h, d))),
      kind(textureKind),
      format(textureFormat),
      usage(textureUsage),
      width(w),
      height(h),
      depth(d),
      levels(LevelsFor(levelCount, w, h, d)),
      decodeBlocks(decode && IsBlockCompressed(textureFormat))
{
    levelSurfaces.resize(levels);
    // One flag per face and level, telling LockRect whether there is anything to read back.
    levelWritten.assign(static_cast<std::size_t>(levels) * FaceCount(kind), false);
    if (decodeBlocks)
        blockShadow.resize(static_cast<std::size_t>(levels) * FaceCount(kind));
    glGenTextures(1, &name);
    AllocateLevels();
}

Texture::~Texture()
{
    if (!device)
        return;
    device->ForgetTexture(*this);
    FreeGlObjects();
}

// A level surface may be the device's render target: the device forgets it
// first, so that nothing keeps pointing at the surface once it is freed.
void Texture::FreeGlObjects()
{
    for (auto& surface : levelSurfaces) {
        if (!surface)
            continue;
        if (device)
            device->ForgetSurface(*surface);
        surface->Orphan();
    }
    glDeleteTextures(1, &name);
    name = 0;
}

unsigned Texture::GetGlTarget() const
{
    switch (kind) {
    case TextureKind::Cube: return GL_TEXTURE_CUBE_MAP;
    case TextureKind::Volume: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

// GL numbers the six face targets consecutively, so face 3 is negative Y.
unsigned Texture::FaceTarget(int face) const
{
    return kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GetGlTarget();
}

void Texture::AllocateLevels()
{
    const GlFormat gl = ToGlFormat(format, decodeBlocks);
    const unsigned target = GetGlTarget();
    device->BindForUpdate(*this);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum is far above the levels given here, and a mipmapped texture that lacks
    // levels up to its maximum is incomplete and does not sample properly.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // The swizzle applies when a shader samples the texture; uploads and reads still move the
    // stored channels.
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    for (int face = 0; face < FaceCount(kind); ++face) {
        for (int level = 0; level < levels; ++level) {
            const int w = GetWidth(level), h = GetHeight(level);
            if (kind == TextureKind::Volume) {
                if (gl.compressed)
                    glCompressedTexImage3D(target, level, gl.internalFormat, w, h, GetDepth(level), 0,
                                           static_cast<GLsizei>(GetLevelBytes(level)), nullptr);
                else
                    glTexImage3D(target, level, gl.internalFormat, w, h, GetDepth(level), 0, gl.format, gl.type, nullptr);
            } else if (gl.compressed) {
                glCompressedTexImage2D(FaceTarget(face), level, gl.internalFormat, w, h, 0,
                                       static_cast<GLsizei>(GetLevelBytes(level)), nullptr);
            } else {
                glTexImage2D(FaceTarget(face), level, gl.internalFormat, w, h, 0, gl.format, gl.type, nullptr);
            }
        }
    }
    CheckGlError("glTexImage (texture allocation)");
}

// Each side shrinks on its own and stops at 1: level 2 of an 8x2 texture is 2x1.
int Texture::GetWidth(int level) const { return std::max(1, width >> level); }
int Texture::GetHeight(int level) const { return std::max(1, height >> level); }
int Texture::GetDepth(int level) const { return std::max(1, depth >> level); }

// Counts rows of blocks for block formats, in the surface format even when GL holds decoded
// pixels. It sizes the lock buffer and the compressed uploads, so all of them must agree on it.
std::size_t Texture::GetLevelBytes(int level) const
{
    return static_cast<std::size_t>(RowPitch(format, GetWidth(level))) * RowCount(format, GetHeight(level)) *
           GetDepth(level);
}

Result Texture::GetLevelDesc(int level, SurfaceDesc& desc) const
{
    if (level < 0 || level >= levels)
        return Err::InvalidCall;
    desc.format = format;
    desc.width = GetWidth(level);
    desc.height = GetHeight(level);
    desc.pool = GetPool();
    desc.usage = usage;
    desc.multiSampleType = 0;
    return Err::Ok;
}

// Creates the surface on first request and returns the same one afterwards. The texture owns it
// and callers get a bare pointer. It is charged 0 video bytes because the texture already counts
// its levels.
Surface* Texture::GetSurfaceLevel(int level)
{
    if (!device || kind != TextureKind::Plain || level < 0 || level >= levels)
        return nullptr;
    if (!levelSurfaces[level]) {
        SurfaceDesc desc;
        GetLevelDesc(level, desc);
        levelSurfaces[level].reset(new Surface(*device, SurfaceKind::TextureLevel, desc, 0));
        levelSurfaces[level]->texture = this;
        levelSurfaces[level]->level = level;
    }
    return levelSurfaces[level].get();
}

Result Texture::LockRect(int level, LockedRect& locked, std::uint32_t flags)
{
    // A lockedLevel of 0 or more means a lock is open; the single lockBuffer allows one level at a
    // time.
    if (!device || kind != TextureKind::Plain || level < 0 || level >= levels || lockedLevel >= 0)
        return Err::InvalidCall;
    // The buffer starts as zeros, which is what the caller sees after a discard or on a level not
    // yet written.
    lockBuffer.assign(GetLevelBytes(level), 0);
    if (!(flags & Lock::Discard) && levelWritten[level])
        ReadLevel(level, lockBuffer.data());
    lockedLevel = level;
    lockFlags = flags;
    locked.bits = lockBuffer.data();
    locked.pitch = RowPitch(format, GetWidth(level));
    return Err::Ok;
}

Result Texture::UnlockRect(int level)
{
    if (level != lockedLevel)
        return Err::InvalidCall;
    // The whole level goes back to GL, even when a surface handed out only a rectangle of it.
    if (!(lockFlags & Lock::ReadOnly))
        WriteLevel(0, level, lockBuffer.data());
    lockedLevel = -1;
    lockBuffer.clear();
    lockBuffer.shrink_to_fit();
    return Err::Ok;
}

// Replaces one whole level of one face; data must hold GetLevelBytes(level) bytes in the surface
// format.
void Texture::WriteLevel(int face, int level, const std::uint8_t* data)
{
    if (!device)
        return;
    const GlFormat gl = ToGlFormat(format, decodeBlocks);
    const int w = GetWidth(level), h = GetHeight(level), d = GetDepth(level);
    const std::size_t bytes = GetLevelBytes(level);
    std::vector<std::uint8_t> decoded;
    if (decodeBlocks) {
        // Entries run face by face: with 3 levels, face 2 level 1 is entry 7. A plain texture has
        // only face 0, so elsewhere the level alone is the index.
        blockShadow[face * levels + level].assign(data, data + bytes);
        decoded.resize(static_cast<std::size_t>(w) * h * d * 4);
        // Volume slices are stored one after another with equal sizes, so each is decoded on its
        // own into w * h * 4 bytes.
        const std::size_t sliceBytes = bytes / d;
        for (int slice = 0; slice < d; ++slice)
            ConvertToBgra(format, data + slice * sliceBytes, RowPitch(format, w), w, h,
                          decoded.data() + static_cast<std::size_t>(slice) * w * h * 4);
        data = decoded.data();
    }
    device->BindForUpdate(*this);
    if (kind == TextureKind::Volume) {
        if (gl.compressed)
            glCompressedTexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, w, h, d, gl.internalFormat,
                                      static_cast<GLsizei>(bytes), data);
        else
            glTexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, w, h, d, gl.format, gl.type, data);
    } else if (gl.compressed) {
        glCompressedTexSubImage2D(FaceTarget(face), level, 0, 0, w, h, gl.internalFormat, static_cast<GLsizei>(bytes),
                                  data);
    } else {
        glTexSubImage2D(FaceTarget(face), level, 0, 0, w, h, gl.format, gl.type, data);
    }
    CheckGlError("glTexSubImage (texture write)");
    levelWritten[face * levels + level] = true;
}

// Takes 32-bit pixels for a plain texture. Formats without blocks are converted and go through
// WriteLevel; block formats upload here, since WriteLevel expects data already in blocks.
void Texture::WriteLevelFromBgra(int level, const std::uint8_t* bgra)
{
    if (!device || kind != TextureKind::Plain)
        return;
    const int w = GetWidth(level), h = GetHeight(level);
    if (!IsBlockCompressed(format)) {
        std::vector<std::uint8_t> converted(GetLevelBytes(level));
        ConvertFromBgra(format, bgra, w, h, converted.data(), RowPitch(format, w));
        WriteLevel(0, level, converted.data());
        return;
    }
    device->BindForUpdate(*this);
    if (decodeBlocks) {
        // Kept as pixels; its block data is unknown from now on.
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        // Keeps the entry at full size, so a later ReadLevel fills its buffer with zeros rather
        // than with the blocks from before this write.
        blockShadow[level].assign(GetLevelBytes(level), 0);
    } else {
        // Specifying the level anew with a compressed internal format and plain BGRA pixels makes
        // GL do the compression.
        glTexImage2D(GL_TEXTURE_2D, level, ToGlFormat(format, false).internalFormat, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, bgra);
    }
    CheckGlError("glTexImage2D (compressing)");
    levelWritten[level] = true;
}

// Fills data with the level in the surface format; the caller provides GetLevelBytes(level) bytes.
void Texture::ReadLevel(int level, std::uint8_t* data) const
{
    if (!device)
        return;
    // GL holds only decoded pixels here, so the blocks come from the copy WriteLevel kept. A level
    // without one leaves data untouched.
    if (decodeBlocks) {
        const auto& blocks = blockShadow[level];
        std::copy(blocks.begin(), blocks.end(), data);
        return;
    }
    const GlFormat gl = ToGlFormat(format, false);
    device->BindForUpdate(*this);
    if (gl.compressed)
        glGetCompressedTexImage(GetGlTarget(), level, data);
    else
        glGetTexImage(GetGlTarget(), level, gl.format, gl.type, data);
    CheckGlError("glGetTexImage");
}

}  // namespace Render::Gl
