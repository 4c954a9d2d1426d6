/*
 * Paints one flat rectangle; its settings are read once in the constructor, and Draw only switches
 * texturing around the call.
 */
#include "gui/SolidRect.h"

#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

namespace GUI {

SolidRect::SolidRect(const std::string& name, const Xml::TiXmlElement& element) : Widget(name)
{
    freeze = true;
    isStatic = true;
    visible = Xml::TiReadBoolOr(&element, "visible", true);
    if (const Xml::TiXmlElement* colour = element.FirstChildElement("color")) {
        // Values are narrowed to 8 bits, so 256 wraps round to 0.
        auto channel = [colour](const char* name) { return uint8_t(Xml::TiReadIntOr(colour, name, 255)); };
        color = Color::FromRGBA(channel("r"), channel("g"), channel("b"), channel("a"));
    }
    if (const Xml::TiXmlElement* rect = element.FirstChildElement("rectangle"))
        SetClientRect(IRect(Xml::TiReadInt(rect, "x"), Xml::TiReadInt(rect, "y"), Xml::TiReadInt(rect, "width"),
                            Xml::TiReadInt(rect, "height")));
}

Widget* SolidRect::Create(const Xml::TiXmlElement& element)
{
    return new SolidRect(Xml::TiReadString(&element, "name"), element);
}

void SolidRect::Draw()
{
    // With texturing left on, the bound texture would affect the fill. It is switched on again
    // because textured drawing elsewhere relies on it.
    Render::device->SetTexturing(false);
    Render::DrawRect(clientRect);
    Render::device->SetTexturing(true);
}

}  // namespace GUI
