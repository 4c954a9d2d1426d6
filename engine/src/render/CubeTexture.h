#pragma once

#include "render/FileTexture.h"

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

}  // namespace Render
