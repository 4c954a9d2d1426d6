/*
 * Runs a check box around a single flag, checked. MouseDown flips it and announces the change,
 * AcceptMessage changes it silently, and Draw and QueryState read it. The constructor takes its
 * first value from "startupState" and loads the pictures.
 */
#include "gui/CheckButton.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonXml.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"

#include <cstdlib>

namespace GUI {

CheckButton::CheckButton(const std::string& widgetName, const Xml::TiXmlElement& element)
    : Widget(widgetName, element)
{
    freeze = true;
    // Holds until the first MouseDown, which lowers it to 2 whether or not the point hits.
    hitInset = 16;
    checked = Xml::TiReadBoolOr(&element, "startupState", false);
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->ValueStr();
        if (kind == "text") {
            ButtonXml::ReadCaption(*this, *child);
        } else if (kind == "textPosition") {
            // The coordinates sit on a child of this element, not on the element itself; without
            // such a child the default (50, 0) stays.
            ButtonXml::ReadPointOfFirstChild(*child, textPosition);
        } else if (kind == "state") {
            if (const char* on = child->Attribute("on"))
                onTexture = FetchTexture(on);
            if (const char* off = child->Attribute("off")) {
                offTexture = FetchTexture(off);
                // Only the "off" picture sets the rectangle; the "on" picture is drawn at the same
                // position and does not affect the size.
                SetClientRect(IRect(position.x, position.y, offTexture->imageWidth, offTexture->imageHeight));
            }
        }
    }
}

Widget* CheckButton::Create(const Xml::TiXmlElement& element)
{
    return new CheckButton(Xml::TiReadString(&element, "name"), element);
}

bool CheckButton::MouseDown(const IPoint& p)
{
    hitInset = 2;
    // Leaves out a border of 2 on each side: (100, 50, 40, 30) becomes (102, 52, 36, 26).
    const IRect inner(clientRect.x + 2, clientRect.y + 2, clientRect.width - 4, clientRect.height - 4);
    if (!inner.Contains(p))
        return false;
    if (Core::cursor)
        Core::cursor->SetPressed();
    // One toggle per hold: further calls while pressed are still taken but change and send
    // nothing. The base handler is not called, so pressed is set here.
    if (!pressed) {
        checked = !checked;
        Core::messageManager.putMessage(Message(name, "Change"));
        // The flag is already flipped, so the message names the new state: an unchecked box sends
        // "Change" and then "On".
        Core::messageManager.putMessage(Message(name, checked ? "On" : "Off"));
    }
    pressed = true;
    return true;
}

void CheckButton::Draw()
{
    if (offTexture) {
        offTexture->Bind(0, 0);
        offTexture->Draw(position);
    }
    if (checked && onTexture) {
        onTexture->Bind(0, 0);
        onTexture->Draw(position);
    }
    const IPoint at = position + textPosition;
    text.Draw(static_cast<float>(at.x), static_cast<float>(at.y));
}

void CheckButton::AcceptMessage(const Message& message)
{
    if (message.is("SetState"))
        checked = std::atoi(message.getData().c_str()) > 0;
    else if (message.is("Switch"))
        checked = !checked;
}

Message CheckButton::QueryState(const Message& message)
{
    if (message.is("GetState"))
        return Message(name, checked ? "1" : "0");
    // Other queries get a default-constructed message.
    return Message();
}

}  // namespace GUI
