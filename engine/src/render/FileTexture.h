#pragma once

#include <string>

namespace Render {

namespace Gl {
class Texture;
}

// What cube and volume textures share: a picture file that the device loads
// itself (path), and the device's bookkeeping for it.
struct FileTexture {
    explicit FileTexture(const std::string& filePath) : path(filePath) {}

    void SetFilter(int value) { filter = value; }

    std::string name;
    std::string group;
    std::string path;
    bool wasBound = false;
    bool isBound = false;
    bool uploaded = false;
    Gl::Texture* deviceHandle = nullptr;
    int filter = 1;       // 1 bilinear, 0 nearest
    int addressMode = 1;  // 1 clamp, other values wrap
};

}  // namespace Render
