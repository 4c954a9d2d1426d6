#pragma once

#include <string>

namespace Render {

class Atlas;
class Texture;
class TextureMaker;

// What atlases and frame animations need of the resource layer above: the
// declared textures, declaring a picture under a group, the atlases of atlas
// animations (made once per key and kept for the run) and the factory that
// makes and uploads pictures. The resource layer installs its process-wide
// manager; a manager installs itself while it reads a description file.
class TextureSource {
public:
    virtual ~TextureSource() = default;

    // The declared texture, else one loaded from the file the id names.
    virtual Texture* GetTexture(const std::string& id, bool filter) = 0;
    // Declares the picture at path as the texture id of the group.
    virtual void AddTexture(const std::string& path, const std::string& id, const std::string& group,
                            bool uploadNow, bool alphaMap) = 0;
    // The atlas kept under the key; made at the first request from path +
    // ".xml" and path + ".png".
    virtual Atlas* GetTextureHolder(const std::string& key, const std::string& path, const std::string& group,
                                    bool compress, int pixelType, bool dither) = 0;
    virtual TextureMaker& GetTextureMaker() = 0;
};

// The source in use, or null; not owned.
TextureSource* GetTextureSource();
void SetTextureSource(TextureSource* source);

}  // namespace Render
