#pragma once

#include "render/FileTexture.h"

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace Render {

// A volume (3D) texture loaded from a file (a DDS volume texture).
class VolumeTexture : public FileTexture {
public:
    explicit VolumeTexture(const std::string& filePath) : FileTexture(filePath) {}
    virtual ~VolumeTexture() = default;
    VolumeTexture(const VolumeTexture&) = delete;
    VolumeTexture& operator=(const VolumeTexture&) = delete;

    virtual void Upload();
    virtual void Bind(int stage, int mode);
    virtual void Release();
};

// A volume texture from a resource element, as CreateCubeTexture.
VolumeTexture* CreateVolumeTexture(const rapidxml::xml_node<char>* node);

}  // namespace Render
