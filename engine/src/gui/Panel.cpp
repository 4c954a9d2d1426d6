/*
 * Shows one picture that takes its size from the texture and reacts to the mouse on its opaque
 * pixels. SetTexture keeps the picture, input mask and client rectangle in step, and both the
 * constructor and the "SetTexture" message go through it. A press starts a drag, which later mouse
 * moves carry on unless the panel is frozen.
 */
#include "gui/Panel.h"

#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

namespace GUI {

Panel::Panel(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    mouseActive = false;
    if (const Xml::TiXmlElement* picture = element.FirstChildElement("texture")) {
        flippedHor = Xml::TiReadBoolOr(picture, "flippedHor", false);
        mirror = Xml::TiReadBoolOr(picture, "mirror", false);
        if (const char* id = picture->Attribute("name"))
            SetTexture(FetchTexture(id));
    }
}

Widget* Panel::Create(const Xml::TiXmlElement& element)
{
    return new Panel(Xml::TiReadString(&element, "name"), element);
}

void Panel::SetTexture(Render::Texture* picture)
{
    texture = picture;
    SetInputMask(picture);
    // Without a picture the old rectangle and width stay, but drawing and pressing stop.
    if (!picture)
        return;
    SetClientRect(IRect(position.x, position.y, picture->imageWidth, picture->imageHeight));
    textureWidth = static_cast<float>(picture->imageWidth);
}

bool Panel::HitsPicture(const IPoint& p)
{
    // The rectangle is tested first, so the pixel lookup is skipped for points outside it. With
    // the rectangle at (100, 50), point (110, 55) looks up pixel (10, 5). Callers must have
    // checked that there is a texture.
    return HitTest(p) && !texture->IsPixelTransparent(p.x - clientRect.x, p.y - clientRect.y);
}

bool Panel::MouseDown(const IPoint& p)
{
    if (!texture || !HitsPicture(p) || isStatic)
        return false;
    pressed = true;
    pressPoint = p;
    pressPosition = position;
    if (Core::cursor)
        Core::cursor->SetPressed();
    return true;
}

void Panel::MouseMove(const IPoint& p)
{
    // Dragging comes before the hit test, so it goes on even when the pointer is over a
    // transparent pixel.
    if (pressed && !freeze)
        DragTo(p);
    if (!texture)
        return;
    if (!HitsPicture(p)) {
        mouseOver = false;
        return;
    }
    if (Core::cursor && ((!isStatic && mouseActive) || (!mouseActive && pressed)))
        Core::cursor->SetActive();
    mouseOver = true;
}

void Panel::Draw()
{
    if (!texture)
        return;
    if (flippedHor) {
        // The image may fill just part of its surface: 100 of 128 columns end at u = 0.78125.
        // Running u from there down to 0 mirrors the image without showing the unused part.
        const float uEnd = texture->surfaceWidth > 0 ? static_cast<float>(texture->imageWidth) / texture->surfaceWidth : 0.0f;
        const float vEnd = texture->surfaceHeight > 0 ? static_cast<float>(texture->imageHeight) / texture->surfaceHeight : 0.0f;
        texture->DrawRectUV(IRect(position.x, position.y, texture->imageWidth, texture->imageHeight), uEnd, 0.0f, 0.0f,
                            vEnd);
    } else if (mirror) {
        Render::RenderDeviceInterface& device = *Render::device;
        device.PushMatrix();
        // With x 30 and width 100, the picture's left edge goes from -30 to -130 and then to 130,
        // and its right edge to 30, so it is mirrored in place.
        device.Scale(-1.0f, 1.0f, 1.0f);
        device.Translate(math::Vector3(-static_cast<float>(static_cast<int>(textureWidth)), 0.0f, 0.0f));
        texture->Bind(0, 0);
        texture->Draw(IPoint(-position.x, position.y));
        device.PopMatrix();
    } else {
        texture->Bind(0, 0);
        texture->Draw(position);
    }
}

void Panel::AcceptMessage(const Message& message)
{
    if (message.is("SetTexture"))
        SetTexture(FetchTexture(message.getData()));
    else if (message.is("SetTextureFlippedHor"))
        flippedHor = message.getIntegerParam() != 0;
}

}  // namespace GUI
