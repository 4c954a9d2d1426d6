#pragma once

#include "render/FileTexture.h"

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace Render {

// A cube-map texture loaded from a file (a DDS cube map).
class CubeTexture : public FileTexture {
public:
    explicit CubeTexture(const std::string& filePath) : FileTexture(filePath) {}
    virtual ~CubeTexture() = default;
    CubeTexture(const CubeTexture&) = delete;
    CubeTexture& operator=(const CubeTexture&) = delete;

    virtual void Upload();
    virtual void Bind(int stage, int mode);
    virtual void Release();
};

// A cube texture from a resource element: none without "path"; filter 0 when
// "filter" is exactly "NEAREST", else 1. Owned by the caller.
CubeTexture* CreateCubeTexture(const rapidxml::xml_node<char>* node);

}  // namespace Render
