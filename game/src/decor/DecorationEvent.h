#pragma once

#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Render {
class Texture;
}

// A decoration's own event: an "Event" element whose "eName" is none of the
// standard events. A press on its mask starts it when its "playerEvent" is
// "MouseDown"; a fish arriving at a fish point naming it starts it too.
class DecorationEvent {
public:
    // "eName", "playerEvent", "maskId" (texture id, empty: no mask) and the
    // mask's place "x", "y" on the base picture's pixel grid.
    explicit DecorationEvent(const rapidxml::xml_node<char>* element);

    // point on the base picture's pixel grid: the mask's pixel there is opaque.
    bool HitTest(const IPoint& point) const;

    const std::string& GetName() const { return eName; }
    const std::string& GetPlayerEvent() const { return playerEvent; }

private:
    std::string eName;
    std::string playerEvent;
    Render::Texture* mask = nullptr;  // owned by the resource manager
    IPoint maskPosition;
};
