/*
 * Draws a stretch box over a widget's client rectangle and turns presses and releases into
 * messages. The one box read at construction serves both drawing and hit testing, so the clickable
 * shape follows the picture.
 */
#include "gui/StretchBoxPanel.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"

namespace GUI {

StretchBoxPanel::StretchBoxPanel(const std::string& name, const Xml::TiXmlElement& element) : Widget(name, element)
{
    freeze = true;
    // Only the attribute's presence counts, so a value of "0" or "false" switches it on as well.
    mouseActive = element.Attribute("mouse_active") != nullptr;
    if (const Xml::TiXmlElement* description = element.FirstChildElement("box"))
        box.LoadFromXml(*description);
    // Without a size of its own the panel takes its picture's; without a
    // picture it stays empty.
    if (width == 0 && height == 0 && box.GetTexture())
        SetClientRect(IRect(position.x, position.y, box.GetTexture()->imageWidth, box.GetTexture()->imageHeight));
}

Widget* StretchBoxPanel::Create(const Xml::TiXmlElement& element)
{
    return new StretchBoxPanel(Xml::TiReadString(&element, "name"), element);
}

bool StretchBoxPanel::HitTest(const IPoint& p)
{
    // The box tests points relative to its start corner, hence the subtraction of the panel's
    // position.
    return !box.IsTransparentAt(static_cast<float>(p.x - position.x), static_cast<float>(p.y - position.y),
                                static_cast<float>(width), static_cast<float>(height));
}

bool StretchBoxPanel::MouseDown(const IPoint& p)
{
    const bool taken = Widget::MouseDown(p);
    if (taken && Notifies())
        Core::messageManager.putMessage(Message(name, "down"));
    return taken;
}

void StretchBoxPanel::MouseUp(const IPoint& p)
{
    // The click is decided before the base class handles the release, so pressed is read as the
    // press left it.
    if (pressed && Notifies()) {
        Message click(name, "click");
        if (!layerName.empty())
            click.setTargetLayer(layerName);
        Core::messageManager.putMessage(click);
    }
    Widget::MouseUp(p);
}

void StretchBoxPanel::Draw()
{
    box.DrawRect(clientRect);
}

}  // namespace GUI
