#pragma once

#include <string>

namespace Render {

class Texture;

// Makes and uploads the pictures that render objects load for themselves
// (the pages of fonts). The resource layer's factory is one, so a game that
// installs its own factory makes these pictures too; this plain maker makes
// a texture of the file and decodes and uploads it at once.
class TextureMaker {
public:
    virtual ~TextureMaker() = default;

    // A texture for the picture at path, nothing decoded yet; owned by the caller.
    virtual Texture* CreateTextureFromPath(const std::string& path);
    // Decodes the texture's own picture and uploads it at once.
    virtual void UploadTexture(Texture* texture);
};

}  // namespace Render
