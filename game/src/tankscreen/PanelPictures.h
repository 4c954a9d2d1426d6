#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Render {
class Texture;
}

// The pictures of the tank screen's list panels (their "top" and "bottom"
// frames, captions): read from a child element, drawn at a corner, hit
// where they are opaque.

// The element's "x", "y"; (0, 0) for a missing element.
FPoint PanelChildPoint(const rapidxml::xml_node<char>* element);
// The picture of the child's "textureId" and its "x", "y" in place; a
// missing child is logged with the panel's name and gives none.
Render::Texture* LoadPanelPicture(const rapidxml::xml_node<char>* element, const char* child, FPoint& place,
                                  const std::string& panelName);
// The point lies on an opaque pixel of the picture drawn with its
// lower-left corner at corner; false without a picture.
bool PanelPictureOpaqueAt(Render::Texture* picture, const FPoint& corner, const IPoint& point);
void DrawPanelPicture(Render::Texture* picture, const FPoint& corner);
