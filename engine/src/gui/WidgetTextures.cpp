/*
 * Looks a texture up by the id as given, but requests its upload by the id without the leading
 * "#".
 */
#include "gui/WidgetTextures.h"

#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace GUI {

Render::Texture* FetchTexture(const std::string& id)
{
    Render::Texture* texture = Core::resourceManager.GetTexture(id);
    if (texture && texture->NeedsUpload())
        Core::resourceManager.UploadResource(!id.empty() && id[0] == '#' ? id.substr(1) : id);
    return texture;
}

}  // namespace GUI
