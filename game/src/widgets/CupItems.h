#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class TText;
namespace Render {
class Texture;
}

// A picture of the cup award screen, read from an element with "x", "y"
// (floats, 0 when absent), "id" (the texture) and "visible_height" (1 when
// absent). The owner places the pivot at the position and scales about it.
struct CupPictureItem {
    FPoint pivot;
    Render::Texture* texture = nullptr;  // owned by the resource manager; null without "id"
    FPoint position;
    IRect imageRect;  // (0, 0, picture width, picture height)
    float visibleHeight = 1.0f;

    // centred: the pivot is the picture's middle (integer halves),
    // otherwise it keeps its value. An element without "id" is logged and
    // gives no picture.
    void Load(const rapidxml::xml_node<char>* element, bool centred);
};

// A text of the cup award screen, read from an element with "x", "y"
// (integers, 0 when absent) and "text_id", to which the owner's suffix is
// appended before the text is looked up.
struct CupTextItem {
    std::shared_ptr<TText> text;  // owned by the resource manager
    IPoint position;

    // An element without "text_id" is logged and gives the empty text.
    void Load(const rapidxml::xml_node<char>* element, const std::string& suffix);
};
