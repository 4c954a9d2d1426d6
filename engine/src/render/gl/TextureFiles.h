#pragma once

#include "render/gl/GlTypes.h"

#include <string>

namespace Render::Gl {

class Device;
class Texture;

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
