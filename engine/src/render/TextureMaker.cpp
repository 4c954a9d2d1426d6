/*
 * Hands out a texture that knows only its path, then loads and uploads it in a separate later
 * call.
 */
#include "render/TextureMaker.h"

#include "render/Texture.h"

namespace Render {

Texture* TextureMaker::CreateTextureFromPath(const std::string& path)
{
    auto* texture = new Texture();
    texture->path = path;
    return texture;
}

void TextureMaker::UploadTexture(Texture* texture)
{
    texture->Load("");
    texture->Upload(true);
}

}  // namespace Render
