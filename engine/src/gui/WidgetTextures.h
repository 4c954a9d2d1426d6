#pragma once

#include <string>

namespace Render {
class Texture;
}

namespace GUI {

// The texture of a resource id for a widget's picture: fetched from the
// resource manager (one leading "#" dropped) and uploaded at once when it is
// declared and not on the device yet. Never null; the manager owns it.
Render::Texture* FetchTexture(const std::string& id);

}  // namespace GUI
