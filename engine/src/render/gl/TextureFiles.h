#pragma once

#include "render/gl/FixedFunction.h"
#include "render/gl/GlTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Render::Gl {

class Device;
class Texture;

// A DDS cube map or volume texture file, read whole and checked against the
// limits of every picture before any texture is made (no device needed).
struct TextureFile {
    std::vector<std::uint8_t> data;  // the whole file
    Format format = Format::Unknown;
    int width = 0, height = 0, depth = 1, levels = 1, faces = 1;
    bool threeBytes = false;  // 24-bit pixels in the file, widened to X8R8G8B8

    // Bytes of one face's level in the texture's format, and in the file.
    std::size_t LevelBytes(int level) const;
    std::size_t FileLevelBytes(int level) const;
};

// Reads and checks the file as the kind (Cube or Volume): NotFound when it
// cannot be read, InvalidCall when it is no such DDS file of a supported
// format, or its sizes, depth or mip count are beyond any picture or beyond
// what the file holds (logged with the path).
Result ReadTextureFile(const std::string& path, TextureKind kind, TextureFile& file);
// Hands each level, faces outermost as the file stores them, to write in
// the texture's format; false when the file is cut short.
bool ForEachTextureFileLevel(const TextureFile& file,
                             const std::function<void(int face, int level, const std::uint8_t* pixels)>& write);

// Makes a cube texture from a DDS cube map file (all six faces, any mip
// levels): NotFound when the file cannot be read, InvalidCall when it is no
// DDS cube map of a supported format or is cut short.
Result CreateCubeTextureFromFile(Device& device, const std::string& path, Texture*& texture);
// The same for a DDS volume texture.
Result CreateVolumeTextureFromFile(Device& device, const std::string& path, Texture*& texture);

// Writes level 0 of a plain texture as a PNG picture, upright: the texture's
// last row (the picture's top) first.
Result SaveTextureToPng(Texture& texture, const std::string& path);

}  // namespace Render::Gl
