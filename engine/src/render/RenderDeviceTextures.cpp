// Textures: uploads, releases, pixel access, binding, dynamic textures and
// the accounting of texture memory.

#include "render/RenderDeviceImpl.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "render/CubeTexture.h"
#include "render/image/PixelFormats.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"
#include "render/gl/GlDevice.h"
#include "render/gl/SurfaceCopy.h"
#include "render/gl/TextureFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Render {

namespace {

// Picks the device format by pixelType. Types 2 to 8 fix it and ignore hasAlpha; for the others
// hasAlpha decides, so the type 1 picture with alpha from CopyTargetToTexture would be A8R8G8B8.
Gl::Format FormatForPicture(const ImageData& image)
{
    switch (image.pixelType) {
    case 2: return Gl::Format::X8R8G8B8;
    case 3: return Gl::Format::A4R4G4B4;
    case 4: return Gl::Format::A1R5G5B5;
    case 5: return Gl::Format::R5G6B5;
    case 6: return Gl::Format::L8;
    case 7: return Gl::Format::A8;
    case 8: return Gl::Format::A8L8;
    default: return image.hasAlpha ? Gl::Format::A8R8G8B8 : Gl::Format::X8R8G8B8;
    }
}

// Unknown means that the picture is not block-compressed, and Upload uses it as that test.
Gl::Format BlockFormat(std::uint32_t code)
{
    if (code == FourCC('D', 'X', 'T', '1'))
        return Gl::Format::Dxt1;
    if (code == FourCC('D', 'X', 'T', '3'))
        return Gl::Format::Dxt3;
    if (code == FourCC('D', 'X', 'T', '5'))
        return Gl::Format::Dxt5;
    return Gl::Format::Unknown;
}

// Turns a block-compressed level upside down: block rows in reverse order,
// and the four pixel rows inside every block reversed.
void FlipBlockLevel(std::uint8_t* level, Gl::Format format, int width, int height, int pitch)
{
    const int blockRows = (height + 3) / 4;
    // Pitch is the length of one row of blocks. Height 16 has 4 block rows, and height / 8 = 2
    // swaps exchange 0 with 3 and 1 with 2; with height 12 the middle row of the three stays.
    for (int i = 0; i < height / 8; ++i)
        std::swap_ranges(level + i * pitch, level + (i + 1) * pitch, level + (height / 4 - 1 - i) * pitch);
    if (width < 4 || height < 4)
        return;
    const int blockBytes = Gl::BlockBytes(format);
    for (std::uint8_t* block = level; block < level + blockRows * pitch; block += blockBytes) {
        if (format == Gl::Format::Dxt1) {
            // In a Dxt1 block the two end colours fill bytes 0 to 3 and each pixel row has one
            // index byte after them. Swapping 4 with 7 and 5 with 6 reverses the rows without
            // touching the colours.
            std::swap(block[4], block[7]);
            std::swap(block[5], block[6]);
            continue;
        }
        if (format == Gl::Format::Dxt3) {
            // Dxt3 stores alpha as two bytes per pixel row in bytes 0 to 7, so the pairs are
            // exchanged: row 0 with row 3, row 1 with row 2.
            std::swap_ranges(block, block + 2, block + 6);
            std::swap_ranges(block + 2, block + 4, block + 4);
        } else {
            // Dxt5 keeps its two end alphas in bytes 0 and 1, and then sixteen 3-bit indices in
            // six bytes. A row takes 12 bits and does not end on a byte, so the 48 bits are
            // gathered into one number first.
            std::uint64_t bits = 0;
            for (int i = 0; i < 6; ++i)
                bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
            std::uint64_t flipped = 0;
            // Row 0, bits 0 to 11, moves to bits 36 to 47, and row 1, bits 12 to 23, to bits 24 to
            // 35; rows 2 and 3 take the places set free.
            for (int row = 0; row < 4; ++row)
                flipped |= ((bits >> (12 * row)) & 0xFFF) << (12 * (3 - row));
            for (int i = 0; i < 6; ++i)
                block[2 + i] = static_cast<std::uint8_t>(flipped >> (8 * i));
        }
        // In Dxt3 and Dxt5 the colour half follows the alpha half, so its index bytes are 12 to 15
        // and are reversed like those of Dxt1.
        std::swap(block[12], block[15]);
        std::swap(block[13], block[14]);
    }
}

Gl::Address AddressFor(int addressMode)
{
    return addressMode == 1 ? Gl::Address::Clamp : Gl::Address::Wrap;
}

// A combine mode holds a stage's alpha operation in its low byte and its
// colour operation in the next; a colour field from this value on leaves the
// stage's colour operation as it is.
constexpr unsigned kCombineOperations = 8;

unsigned AlphaField(int mode) { return static_cast<unsigned>(mode) & 0xFF; }
unsigned ColourField(int mode) { return (static_cast<unsigned>(mode) >> 8) & 0xFF; }

}  // namespace

void RenderDeviceImpl::SetCompressAllTextures(bool compress)
{
    compressAllTextures = compress;
}

void RenderDeviceImpl::AddUsedMemory(std::int64_t bytes)
{
    usedTextureMemory += bytes;
}

// Reports only a lack of video memory; other failures are left to LogD3DError, which the callers
// run first.
void RenderDeviceImpl::ReportOutOfMemory(Gl::Result result)
{
    if (result == Gl::Err::OutOfVideoMemory)
        Core::LogTitled("Out of video memory", "Used mem:" + std::to_string(GetUsedVideoMemoryMB()));
}

// Creates the device texture for a picture whose pixels lie in the shared buffer; ImageData
// supplies only their size and layout. The buffer must therefore still hold this picture when the
// call is made.
void RenderDeviceImpl::Upload(Texture* texture)
{
    // A texture that already has a device texture is not uploaded again. After a failed repair
    // nothing is tried either, until ReleaseTexture clears repairFailed.
    if (!texture || texture->deviceHandle || texture->repairFailed || !glDevice)
        return;
    ImageData& image = texture->image;
    // The format is taken from the picture as it is before the conversion below, so exchanging the
    // two steps could select another one.
    const Gl::Format format = FormatForPicture(image);
    if (image.pixelType == PixelType::P888)
        image.ConvertPixels(PixelType::P8888, false);
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    Gl::Texture* made = nullptr;
    Gl::Result result;
    if (texture->dynamic) {
        Gl::Caps caps;
        glDevice->GetDeviceCaps(caps);
        if (caps.caps2 & Gl::Caps2::DynamicTextures) {
            result = glDevice->CreateTexture(width, height, 1, Gl::Usage::Dynamic, format, Gl::Pool::Default, made);
        } else {
            result = glDevice->CreateTexture(width, height, 1, 0, format, Gl::Pool::Managed, made);
            // Without device support the texture becomes an ordinary managed one, and clearing the
            // flag keeps later locks from asking to discard its contents.
            texture->dynamic = false;
        }
        LogD3DError("RenderDeviceImpl::Upload, 1", result);
    } else if (BlockFormat(image.compressedFormat) != Gl::Format::Unknown) {
        // This path creates the texture and stores the handle itself, so nothing after the branch
        // may run for it. Dynamic textures are tested first and do not come here.
        UploadBlockCompressed(texture);
        return;
    } else {
        result = glDevice->CreateTexture(width, height, texture->mipLevels, 0, format, Gl::Pool::Managed, made);
    }
    LogD3DError("RenderDeviceImpl::Upload, 3", result);
    ReportOutOfMemory(result);
    if (!made)
        return;
    // The pixels go in before compression, because CompressOnUpload reads them back from the level
    // written here.
    CopyPictureRows(made, image, texture->dynamic);
    // Compression needs a format the device offers and either the global switch or the texture's
    // own wish. Dynamic textures are left out, since they are locked and rewritten with plain
    // pixels.
    if (compressionFormat != Gl::Format::Unknown && !texture->dynamic && (compressAllTextures || texture->compress))
        CompressOnUpload(made);
    texture->deviceHandle = made;
    // The size is read back from the device because CompressOnUpload may have replaced the texture
    // by one with power-of-two sides.
    Gl::SurfaceDesc level;
    made->GetLevelDesc(0, level);
    texture->surfaceWidth = level.width;
    texture->surfaceHeight = level.height;
    texture->uploaded = true;
    // The amount is the picture's own size, even if the texture was compressed. ReleaseTexture
    // takes back the same product, worked out from the image fields at that time.
    AddUsedMemory(static_cast<std::int64_t>(image.bytesPerPixel) * height * width);
}

// Copies the shared buffer into level 0, in one piece when the rows are packed alike and row by
// row otherwise. The buffer must hold the picture described by image.
void RenderDeviceImpl::CopyPictureRows(Gl::Texture* made, const ImageData& image, bool discard)
{
    const std::size_t pictureBytes = static_cast<std::size_t>(image.bytesPerPixel) * image.width * image.height;
    // Equal totals alone would not prove equal layouts, so the row length is compared too; the
    // size check keeps the read inside the shared buffer.
    if (made->GetLevelBytes(0) == pictureBytes && pictureBytes <= kSharedPixelBufferSize &&
        Gl::RowPitch(made->GetFormat(), made->GetWidth()) == static_cast<int>(image.bytesPerPixel * image.width)) {
        // Rows packed alike: the level is written straight from the shared
        // buffer, without a zeroed lock copy of the whole picture.
        made->WriteLevel(0, 0, SharedPixelBuffer());
        return;
    }
    Gl::LockedRect locked;
    if (Gl::Failed(made->LockRect(0, locked, discard ? Gl::Lock::Discard : 0)))
        return;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    const std::size_t rowBytes = static_cast<std::size_t>(image.bytesPerPixel) * width;
    // Source and destination advance by their own row lengths. Three pixels of 2 bytes make rows
    // of 6 bytes; with a pitch of 8, row 2 goes from offset 12 to offset 16, and 6 bytes are
    // copied.
    const std::size_t copyBytes = std::min<std::size_t>(rowBytes, locked.pitch);
    const std::uint8_t* buffer = SharedPixelBuffer();
    // The loop ends before a row that would reach past the shared buffer, so an oversized picture
    // is filled only in part.
    for (int y = 0; y < height && (y + 1) * rowBytes <= kSharedPixelBufferSize; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch, buffer + y * rowBytes, copyBytes);
    made->UnlockRect(0);
}

// Sampling is set when the surface is bound, from the texture that binds it.
void RenderDeviceImpl::UploadTexture(const ImageData& picture, Gl::Texture*& made, int& bytes, bool, int)
{
    // Both results are reset first, so after any early return the caller sees no texture and 0
    // bytes.
    made = nullptr;
    bytes = 0;
    if (!glDevice || picture.width == 0 || picture.height == 0 || picture.bytesPerPixel == 0)
        return;
    const Gl::Result result = glDevice->CreateTexture(static_cast<int>(picture.width), static_cast<int>(picture.height),
                                                      1, 0, FormatForPicture(picture), Gl::Pool::Managed, made);
    LogD3DError("RenderDeviceImpl::UploadTexture", result);
    ReportOutOfMemory(result);
    if (!made)
        return;
    CopyPictureRows(made, picture, false);
    bytes = static_cast<int>(picture.bytesPerPixel * picture.width * picture.height);
    // The same figure goes to the caller in bytes and into the used memory, so the caller knows
    // how much this surface was counted for.
    AddUsedMemory(bytes);
}

// Replaces the texture by a block-compressed copy of power-of-two size; keeps
// it when any step fails.
void RenderDeviceImpl::CompressOnUpload(Gl::Texture*& texture)
{
    Gl::Texture* compressed = nullptr;
    const Gl::Result result =
        glDevice->CreateTexture(int(math::NextPowerOfTwo(unsigned(texture->GetWidth()))),
                                int(math::NextPowerOfTwo(unsigned(texture->GetHeight()))), 1, 0,
                                compressionFormat, Gl::Pool::Managed, compressed);
    LogD3DError("RenderDeviceImpl::Upload, 4", result);
    Gl::Surface* source = texture->GetSurfaceLevel(0);
    Gl::Surface* destination = compressed ? compressed->GetSurfaceLevel(0) : nullptr;
    // The old texture is released only after the copy has worked. The caller's pointer is changed
    // through the reference, so it must not keep another copy of the old one.
    if (source && destination && !Gl::Failed(Gl::LoadSurfaceFromSurface(destination, source))) {
        texture->Release();
        texture = compressed;
    } else if (compressed) {
        // The failed copy is discarded, and the caller goes on with its uncompressed texture.
        compressed->Release();
    }
}

// Uploads the stored mip chain from the shared buffer, where the levels lie one after another from
// the largest down, and turns each one upside down on the way.
void RenderDeviceImpl::UploadBlockCompressed(Texture* texture)
{
    const ImageData& image = texture->image;
    const Gl::Format format = BlockFormat(image.compressedFormat);
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // A picture that gives no mip count still has its one full-size level.
    const int levels = std::max(1, static_cast<int>(image.mipCount));
    Gl::Texture* made = nullptr;
    const Gl::Result result = glDevice->CreateTexture(width, height, levels, 0, format, Gl::Pool::Managed, made);
    LogD3DError("RenderDeviceImpl::Upload, 2", result);
    if (!made)
        return;
    std::uint8_t* buffer = SharedPixelBuffer();
    std::size_t offset = 0;
    for (int level = 0; level < levels; ++level) {
        // Levels do not get smaller than one pixel (a DDS chain ends at 1 x 1).
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        // Sizes are counted in blocks. A 64 x 64 Dxt1 level has 16 rows of 16 blocks of 8 bytes,
        // so its pitch is 128 and its size 2048; the 32 x 32 level of 512 bytes starts at offset
        // 2048.
        const int pitch = Gl::RowPitch(format, w);
        const std::size_t size = static_cast<std::size_t>(Gl::RowCount(format, h)) * pitch;
        // A level that would reach past the shared buffer ends the loop, and the texture is kept
        // with the levels written so far.
        if (offset + size > kSharedPixelBufferSize)
            break;
        Gl::LockedRect locked;
        if (!Gl::Failed(made->LockRect(level, locked, 0))) {
            // The flip happens in the shared buffer itself, so its contents are changed; a second
            // upload needs the picture loaded again, or it would be flipped back.
            FlipBlockLevel(buffer + offset, format, w, h, pitch);
            std::memcpy(locked.bits, buffer + offset, size);
            made->UnlockRect(level);
        }
        // The offset advances even when the lock failed, or the following levels would be read
        // from the wrong place.
        offset += size;
    }
    texture->deviceHandle = made;
    texture->uploaded = true;
}

// Takes a cube or volume texture made from its file, counting its texels
// (all slices of a volume) as used video memory.
void RenderDeviceImpl::AdoptFileTexture(Gl::Result result, Gl::Texture* made, FileTexture* texture)
{
    LogD3DError("RenderDeviceImpl::Upload, 1", result);
    ReportOutOfMemory(result);
    // Without a device texture the uploaded flag stays false, so a later upload call tries the
    // file again.
    if (!made)
        return;
    texture->deviceHandle = made;
    texture->uploaded = true;
    AddUsedMemory(static_cast<std::int64_t>(made->GetWidth()) * made->GetHeight() * made->GetDepth());
}

void RenderDeviceImpl::UploadCubeTexture(CubeTexture* texture)
{
    if (!texture || texture->uploaded || !glDevice || !SupportsCubeTextures())
        return;
    Gl::Texture* made = nullptr;
    const Gl::Result result = Gl::CreateCubeTextureFromFile(*glDevice, texture->path, made);
    AdoptFileTexture(result, made, texture);
}

void RenderDeviceImpl::UploadVolumeTexture(VolumeTexture* texture)
{
    if (!texture || texture->uploaded || !glDevice || !SupportsVolumeTextures())
        return;
    Gl::Texture* made = nullptr;
    const Gl::Result result = Gl::CreateVolumeTextureFromFile(*glDevice, texture->path, made);
    AdoptFileTexture(result, made, texture);
}

void RenderDeviceImpl::ReleaseTexture(Texture* texture)
{
    if (!texture)
        return;
    if (texture->deviceHandle) {
        texture->deviceHandle->Release();
        texture->deviceHandle = nullptr;
        const ImageData& image = texture->image;
        AddUsedMemory(-static_cast<std::int64_t>(image.bytesPerPixel) * image.height * image.width);
    }
    // Clearing the pointer keeps the device from handing out or rebinding a released texture, and
    // makes the next Bind do its full work.
    if (texture == stage0Texture) {
        texture->isBound = false;
        stage0Texture = nullptr;
    }
    texture->uploaded = false;
    // A release gives the texture a fresh start: after a failed repair, Upload and
    // RepairMissingUpload will try again.
    texture->repairFailed = false;
}

// What cube and volume textures share on release: the memory they added
// (figured by the caller), the stage-0 binding and the uploaded flag.
template <class FileTextureType>
static void ReleaseFileTexture(FileTextureType* texture, FileTextureType*& stage0, std::int64_t& usedMemory,
                               std::int64_t bytes)
{
    if (texture->deviceHandle) {
        texture->deviceHandle->Release();
        texture->deviceHandle = nullptr;
        usedMemory -= bytes;
    }
    if (texture == stage0) {
        texture->isBound = false;
        stage0 = nullptr;
    }
    texture->uploaded = false;
}

void RenderDeviceImpl::ReleaseCubeTexture(CubeTexture* texture)
{
    if (!texture)
        return;
    // The size has to be read before ReleaseFileTexture, which releases the device texture and
    // clears the handle.
    const Gl::Texture* handle = texture->deviceHandle;
    const std::int64_t bytes = handle ? static_cast<std::int64_t>(handle->GetWidth()) * handle->GetHeight() : 0;
    ReleaseFileTexture(texture, stage0Cube, usedTextureMemory, bytes);
}

void RenderDeviceImpl::ReleaseVolumeTexture(VolumeTexture* texture)
{
    if (!texture)
        return;
    const Gl::Texture* handle = texture->deviceHandle;
    // Slices are multiplied in just as in AdoptFileTexture, so a 64 x 64 x 16 volume takes back
    // the 65536 it added.
    const std::int64_t bytes =
        handle ? static_cast<std::int64_t>(handle->GetWidth()) * handle->GetHeight() * handle->GetDepth() : 0;
    ReleaseFileTexture(texture, stage0Volume, usedTextureMemory, bytes);
}

int RenderDeviceImpl::GetUsedVideoMemoryMB()
{
    if (!glDevice)
        return 0;
    // This measures what the device has handed out since the initial reading and does not use the
    // usedTextureMemory count. More free memory than at the start would give a negative number,
    // which becomes 0.
    const std::int64_t used =
        static_cast<std::int64_t>(initialTextureMemory) - static_cast<std::int64_t>(glDevice->GetAvailableTextureMem());
    // Shifting by 20 divides by 1048576 and drops the fraction, so 5 MB and a half is reported as
    // 5.
    return static_cast<int>(std::max<std::int64_t>(used, 0) >> 20);
}

void RenderDeviceImpl::WriteTexturePixels(Texture* texture)
{
    void* bits = nullptr;
    LockTexture(texture, &bits);
    // LockTexture leaves bits null for a null texture, a missing handle or a failed lock, so past
    // this check texture and its handle may be used.
    if (!bits)
        return;
    const ImageData& image = texture->image;
    // The copy is held to the smallest of picture, level and shared buffer, so none of them is
    // overrun.
    const std::size_t bytes = std::min<std::size_t>(
        {static_cast<std::size_t>(image.width) * image.height * image.bytesPerPixel,
         texture->deviceHandle->GetLevelBytes(0), kSharedPixelBufferSize});
    std::memcpy(bits, SharedPixelBuffer(), bytes);
    UnlockTexture(texture);
}

void RenderDeviceImpl::LockTexture(Texture* texture, void** bits)
{
    *bits = nullptr;
    if (!texture || !texture->deviceHandle)
        return;
    Gl::LockedRect locked;
    // For a dynamic texture the old contents are discarded, so the caller has to write the whole
    // level. A non-null result must be followed by UnlockTexture.
    if (!Gl::Failed(texture->deviceHandle->LockRect(0, locked, texture->dynamic ? Gl::Lock::Discard : 0)))
        *bits = locked.bits;
}

void RenderDeviceImpl::UnlockTexture(Texture* texture)
{
    if (texture && texture->deviceHandle)
        texture->deviceHandle->UnlockRect(0);
}

// Clears the bookkeeping of stage 0 for the four kinds of picture, since only one can be there.
// The device is not touched, so the caller sets or disables the stage itself.
void RenderDeviceImpl::ForgetStage0Bindings()
{
    if (stage0Texture)
        stage0Texture->isBound = false;
    if (stage0Target)
        stage0Target->bound = false;
    if (stage0Volume)
        stage0Volume->isBound = false;
    if (stage0Cube)
        stage0Cube->isBound = false;
    stage0Texture = nullptr;
    stage0Target = nullptr;
    stage0Volume = nullptr;
    stage0Cube = nullptr;
}

// Uses glDevice unchecked; the two callers test it in their loop conditions.
void RenderDeviceImpl::DisableStage(int stage)
{
    glDevice->SetTextureStageState(stage, Gl::StageState::ColorOp, static_cast<std::uint32_t>(Gl::TextureOp::Disable));
    glDevice->SetTexture(stage, nullptr);
}

// The count returns to 0 even without a device, so stages recorded earlier are not disabled later
// on.
void RenderDeviceImpl::DisableStagesInUse()
{
    for (int stage = 0; stage < stagesInUse && glDevice; ++stage)
        DisableStage(stage);
    stagesInUse = 0;
}

// Stage 0 is then set whole by the bind, so it is not disabled on the way:
// a stage disabled and set again would end the batch of quads waiting to be
// drawn at every bind, even of the texture already there. Only a mode that
// leaves the colour operation as it is finds it disabled, as it would.
void RenderDeviceImpl::DisableStagesBeforeStage0Bind(int mode)
{
    // Mode 0x0802 has colour field 8, outside the table, so ApplyCombineMode will not write the
    // colour operation. Mode 0 is excepted, because SetStageTexture then writes its default one.
    const bool keepsColourOperation = mode != 0 && ColourField(mode) >= kCombineOperations;
    for (int stage = 1; stage < stagesInUse && glDevice; ++stage)
        DisableStage(stage);
    if (glDevice && stagesInUse > 0 && keepsColourOperation)
        glDevice->SetTextureStageState(0, Gl::StageState::ColorOp, static_cast<std::uint32_t>(Gl::TextureOp::Disable));
    // SetStageTexture raises the count again to cover the stage it sets.
    stagesInUse = 0;
}

// Changes the sampling on the device only. The filter stored in the bound texture stays, and the
// next full bind applies that again.
void RenderDeviceImpl::SetStage0Filter(int filter)
{
    if (!glDevice)
        return;
    const auto sampling = static_cast<std::uint32_t>(filter ? Gl::Filter::Linear : Gl::Filter::Point);
    glDevice->SetSamplerState(0, Gl::SamplerState::MinFilter, sampling);
    glDevice->SetSamplerState(0, Gl::SamplerState::MagFilter, sampling);
}

void RenderDeviceImpl::SetSampler(int stage, int filter, int addressMode)
{
    const auto address = static_cast<std::uint32_t>(AddressFor(addressMode));
    const auto sampling = static_cast<std::uint32_t>(filter ? Gl::Filter::Linear : Gl::Filter::Point);
    glDevice->SetSamplerState(stage, Gl::SamplerState::AddressU, address);
    glDevice->SetSamplerState(stage, Gl::SamplerState::AddressV, address);
    glDevice->SetSamplerState(stage, Gl::SamplerState::MinFilter, sampling);
    glDevice->SetSamplerState(stage, Gl::SamplerState::MagFilter, sampling);
    // Mip levels are not used in sampling after this, even when the texture was created with
    // several.
    glDevice->SetSamplerState(stage, Gl::SamplerState::MipFilter, static_cast<std::uint32_t>(Gl::Filter::None));
}

// Each state is set once to its final value (a passing value would end the
// waiting batch).
void RenderDeviceImpl::SetTextureTransform(int stage, int mode)
{
    const bool projective = (static_cast<std::uint32_t>(mode) & kCombineProjective) != 0;
    // The low bits choose the coordinate set, here the one numbered like the stage. The camera
    // space flag replaces those coordinates by the vertex position, and UpdateTextureMatrixUse
    // later recognises a projective stage by this flag.
    glDevice->SetTextureStageState(stage, Gl::StageState::TexCoordIndex,
                                   static_cast<std::uint32_t>(stage) |
                                       (projective ? Gl::TexCoord::CameraSpacePosition : 0u));
    glDevice->SetTextureStageState(stage, Gl::StageState::TextureTransformFlags,
                                   projective ? Gl::TextureTransform::Count4 | Gl::TextureTransform::Projected
                                              : TextureMatrixFlags(stage));
}

// Coordinates of the stage's own set run through the stage's texture matrix
// whenever it is not the identity, whether it was set before or after the
// bind (the model draw mirrors v this way, 2D effects shift and scale).
// Projective stages keep their projected transform.
void RenderDeviceImpl::UpdateTextureMatrixUse(int stage)
{
    // Meant to be called after a stage's texture matrix changes, so an index outside the device's
    // stages is ignored rather than passed on.
    if (!glDevice || stage < 0 || stage >= Gl::kMaxTextureStages)
        return;
    if (glDevice->GetTextureStageState(stage, Gl::StageState::TexCoordIndex) & Gl::TexCoord::CameraSpacePosition)
        return;
    glDevice->SetTextureStageState(stage, Gl::StageState::TextureTransformFlags, TextureMatrixFlags(stage));
}

std::uint32_t RenderDeviceImpl::TextureMatrixFlags(int stage) const
{
    math::Matrix4 matrix;
    glDevice->GetTransform(Gl::TextureTransformSlot(stage), matrix);
    // The tolerance is 0, so even a tiny shift or scale keeps the matrix in use. Count2 passes on
    // two coordinates, u and v.
    const bool identity = matrix.IsNearlyEqual(Identity(), 0.0f);
    return identity ? Gl::TextureTransform::Disable : Gl::TextureTransform::Count2;
}

// Splits the mode into its two fields and writes each one's operation and arguments. Mode 0x0402
// has colour field 4, which adds the texture to the current colour, and alpha field 2, which
// multiplies the two alphas.
void RenderDeviceImpl::ApplyCombineMode(int stage, int mode)
{
    struct Operation {
        Gl::TextureOp op;
        std::uint32_t arg1, arg2;
    };
    // Field values 0..7 of the combine mode; colour only for 7.
    static const Operation table[kCombineOperations] = {
        {Gl::TextureOp::SelectArg1, Gl::Arg::Current, Gl::Arg::Current},
        {Gl::TextureOp::SelectArg1, Gl::Arg::Texture, Gl::Arg::Current},
        {Gl::TextureOp::Modulate, Gl::Arg::Current, Gl::Arg::Texture},
        {Gl::TextureOp::Modulate, Gl::Arg::Current, Gl::Arg::Texture | Gl::Arg::Complement},
        {Gl::TextureOp::Add, Gl::Arg::Current, Gl::Arg::Texture},
        {Gl::TextureOp::Subtract, Gl::Arg::Current, Gl::Arg::Texture},
        {Gl::TextureOp::BlendDiffuseAlpha, Gl::Arg::Texture, Gl::Arg::Current},
        {Gl::TextureOp::BlendTextureAlpha, Gl::Arg::Texture, Gl::Arg::Current},
    };
    const unsigned alpha = AlphaField(mode);
    const unsigned colour = ColourField(mode);
    auto set = [&](Gl::StageState state, std::uint32_t value) { glDevice->SetTextureStageState(stage, state, value); };
    // The check also guards the table access; a larger field leaves the operation and both
    // arguments of the stage as they are.
    if (colour < kCombineOperations) {
        set(Gl::StageState::ColorOp, static_cast<std::uint32_t>(table[colour].op));
        set(Gl::StageState::ColorArg1, table[colour].arg1);
        set(Gl::StageState::ColorArg2, table[colour].arg2);
    }
    // Alpha stops one entry earlier than colour, so field 7 leaves the stage's alpha settings
    // alone.
    if (alpha < 7) {
        set(Gl::StageState::AlphaOp, static_cast<std::uint32_t>(table[alpha].op));
        set(Gl::StageState::AlphaArg1, table[alpha].arg1);
        set(Gl::StageState::AlphaArg2, table[alpha].arg2);
    }
}

// Steps shared by every bind: the device texture on the stage, sampling,
// texture coordinates and the combination (mode 0: current and texture by
// the given colour operation, alpha current x texture).
void RenderDeviceImpl::SetStageTexture(int stage, Gl::Texture* texture, int filter, int addressMode, int mode,
                                       Gl::TextureOp defaultColourOperation)
{
    glDevice->SetTexture(stage, texture);
    // The count is one more than the highest stage in use: binding stage 2 makes it 3, and a later
    // bind of stage 1 does not lower it.
    stagesInUse = std::max(stagesInUse, stage + 1);
    SetSampler(stage, filter, addressMode);
    SetTextureTransform(stage, mode);
    // A non-zero mode takes over the combination completely, and the default colour operation
    // passed in is then not used.
    if (mode != 0) {
        ApplyCombineMode(stage, mode);
        return;
    }
    const auto modulate = static_cast<std::uint32_t>(Gl::TextureOp::Modulate);
    glDevice->SetTextureStageState(stage, Gl::StageState::ColorOp, static_cast<std::uint32_t>(defaultColourOperation));
    glDevice->SetTextureStageState(stage, Gl::StageState::ColorArg1, Gl::Arg::Current);
    glDevice->SetTextureStageState(stage, Gl::StageState::ColorArg2, Gl::Arg::Texture);
    glDevice->SetTextureStageState(stage, Gl::StageState::AlphaOp, modulate);
    glDevice->SetTextureStageState(stage, Gl::StageState::AlphaArg1, Gl::Arg::Current);
    glDevice->SetTextureStageState(stage, Gl::StageState::AlphaArg2, Gl::Arg::Texture);
}

// A texture bound before it was uploaded is loaded and uploaded on the spot,
// once: a texture whose picture is missing stays without one instead of
// being reported and read again on every frame.
void RenderDeviceImpl::RepairMissingUpload(Texture* texture)
{
    // A failed repair is not repeated, so the log gets one message for it. ReleaseTexture lifts
    // this block.
    if (texture->deviceHandle || texture->repairFailed)
        return;
    Core::LogTitled("Bind Error", "Upload has not called for texture #" + texture->name);
    texture->Load(std::string());
    texture->Upload(true);
    // Success is judged by the handle alone, which is what the bind is about to put on the stage.
    texture->repairFailed = texture->deviceHandle == nullptr;
}

void RenderDeviceImpl::MakeStage0Texture(Texture* texture)
{
    // The old binding is cleared first because it may be this very texture; in the other order its
    // isBound flag would end up false.
    ForgetStage0Bindings();
    texture->wasBound = true;
    texture->isBound = true;
    stage0Texture = texture;
}

void RenderDeviceImpl::Bind(Texture* texture, int stage, int mode)
{
    if (!texture)
        return;
    // A repeated bind is skipped only if stage and mode match the last one too. After binding A to
    // stage 0, B to stage 1 and A to stage 0 again, lastBindStage is 1, so the third bind is
    // carried out and disables stage 1.
    if (texture->isBound && texture == stage0Texture && stage == lastBindStage && mode == lastBindMode)
        return;
    lastBindStage = stage;
    lastBindMode = mode;
    // Binding stage 0 starts a new set of stages, so stage 0 has to be bound before the others.
    // Binds to higher stages are added to the set and leave the stage-0 record alone.
    if (stage == 0) {
        DisableStagesBeforeStage0Bind(mode);
        MakeStage0Texture(texture);
    }
    RepairMissingUpload(texture);
    if (!glDevice)
        return;
    // A texture whose colorOperation is not 1 adds its colour to the current one; this matters for
    // mode 0 only.
    SetStageTexture(stage, texture->deviceHandle, texture->filter, texture->addressMode, mode,
                    texture->colorOperation != 1 ? Gl::TextureOp::Add : Gl::TextureOp::Modulate);
}

// Exchanges the picture on stage 0 with fewer states than Bind: the colour operation, the second
// arguments, the address modes and the higher stages stay as they are.
void RenderDeviceImpl::BindStage0(Texture* texture)
{
    if (!texture)
        return;
    MakeStage0Texture(texture);
    RepairMissingUpload(texture);
    if (!glDevice)
        return;
    glDevice->SetTexture(0, texture->deviceHandle);
    const auto sampling = static_cast<std::uint32_t>(texture->filter ? Gl::Filter::Linear : Gl::Filter::Point);
    glDevice->SetSamplerState(0, Gl::SamplerState::MinFilter, sampling);
    glDevice->SetSamplerState(0, Gl::SamplerState::MagFilter, sampling);
    glDevice->SetSamplerState(0, Gl::SamplerState::MipFilter, static_cast<std::uint32_t>(Gl::Filter::None));
    glDevice->SetTextureStageState(0, Gl::StageState::ColorArg1, Gl::Arg::Diffuse);
    // UpdateTextureMatrixUse returns without a change while the stage still has projective
    // coordinates, so this is the value left in that case. Otherwise the call replaces it
    // according to the stage's matrix.
    glDevice->SetTextureStageState(0, Gl::StageState::TextureTransformFlags, Gl::TextureTransform::Disable);
    UpdateTextureMatrixUse(0);
    glDevice->SetTextureStageState(0, Gl::StageState::AlphaOp, static_cast<std::uint32_t>(Gl::TextureOp::Modulate));
}

// Cube and volume textures bind alike, each with its own stage-0 pointer;
// true when the stage is to be set.
template <class FileTextureType>
bool RenderDeviceImpl::BindFileTexture(FileTextureType* texture, FileTextureType*& stage0, int stage, int mode,
                                       bool supported)
{
    if (!texture)
        return false;
    // Worked out before the upload below: the stage will be set if there is a handle or if the
    // device supports this kind of texture.
    const bool setsStage = texture->deviceHandle || supported;
    if (stage == 0) {
        ForgetStage0Bindings();
        // The gentler way is right only if SetStageTexture follows and rewrites stage 0. When it
        // will not, stage 0 must be disabled as well, or the previous picture would go on being
        // drawn.
        if (setsStage)
            DisableStagesBeforeStage0Bind(mode);
        else
            DisableStagesInUse();
        texture->wasBound = true;
        texture->isBound = true;
        // The reference names the pointer of this kind of texture, stage0Cube or stage0Volume. It
        // is set after ForgetStage0Bindings, which clears both.
        stage0 = texture;
    }
    if (!texture->deviceHandle) {
        if (!supported)
            return false;
        Core::LogTitled("Bind Error", "Upload has not called for texture #" + texture->name);
        // The upload runs at bind time when the owner has not done it; if it yields no handle, the
        // caller sets the stage with a null texture.
        texture->Upload();
    }
    return glDevice != nullptr;
}

void RenderDeviceImpl::BindCubeTexture(CubeTexture* texture, int stage, int mode)
{
    if (BindFileTexture(texture, stage0Cube, stage, mode, SupportsCubeTextures()))
        SetStageTexture(stage, texture->deviceHandle, texture->filter, texture->addressMode, mode,
                        Gl::TextureOp::Modulate);
}

void RenderDeviceImpl::BindVolumeTexture(VolumeTexture* texture, int stage, int mode)
{
    if (BindFileTexture(texture, stage0Volume, stage, mode, SupportsVolumeTextures()))
        SetStageTexture(stage, texture->deviceHandle, texture->filter, texture->addressMode, mode,
                        Gl::TextureOp::Modulate);
}

// Clears the record of what is on stage 0 without a device call, so the device keeps its texture.
// The next Bind of the same texture is then no longer skipped.
void RenderDeviceImpl::UnbindTextures()
{
    if (stage0Texture) {
        stage0Texture->isBound = false;
        stage0Texture = nullptr;
    } else if (stage0Target) {
        stage0Target->bound = false;
        stage0Target = nullptr;
    } else if (stage0Volume) {
        stage0Volume->isBound = false;
        stage0Volume = nullptr;
    } else if (stage0Cube) {
        stage0Cube->isBound = false;
        stage0Cube = nullptr;
    }
}

Texture* RenderDeviceImpl::GetBoundTexture()
{
    // The pointer alone is not enough: SetTexturing(false) keeps it for later but clears the flag,
    // and the texture then counts as not bound.
    return stage0Texture && stage0Texture->isBound ? stage0Texture : nullptr;
}

// Changes only the record, not the device. Null is allowed and leaves no texture recorded.
void RenderDeviceImpl::SetBoundTexture(Texture* texture)
{
    if (stage0Texture)
        stage0Texture->isBound = false;
    stage0Texture = texture;
    if (texture)
        texture->isBound = true;
}

void RenderDeviceImpl::ScaleUVForBoundTexture(FRect& rect, FRect& uv)
{
    // Applies to a plain texture on stage 0; with a target, cube or volume there, both rectangles
    // come back unchanged.
    if (stage0Texture && stage0Texture->IsUVScaled())
        stage0Texture->ScaleUVRect(rect, uv);
}

void RenderDeviceImpl::RegisterDynamicTexture(Texture* texture)
{
    if (texture)
        dynamicTextures.insert(texture);
}

void RenderDeviceImpl::UnregisterDynamicTexture(Texture* texture)
{
    dynamicTextures.erase(texture);
}

// Drops the pointer without touching the texture itself, its flags or its device texture;
// ReleaseTexture is the call that gives those up.
void RenderDeviceImpl::ForgetTexture(Texture* texture)
{
    if (texture == stage0Texture)
        stage0Texture = nullptr;
}

int RenderDeviceImpl::SaveTextureToFile(Texture* texture, const std::string& path)
{
    if (!texture)
        return Gl::Err::InvalidCall;
    // A texture not yet on the device is uploaded first, from the shared buffer, so the buffer
    // must hold its picture at this point.
    if (!texture->deviceHandle)
        Upload(texture);
    // The upload may have failed or been refused, and the handle is dereferenced below.
    if (!texture->deviceHandle)
        return Gl::Err::InvalidCall;
    return Gl::SaveTextureToPng(*texture->deviceHandle, path);
}

}  // namespace Render
