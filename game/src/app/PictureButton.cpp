#include "app/PictureButton.h"

#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace {

constexpr int kCaptionGap = 8;  // pixels between the picture and its caption

}  // namespace

PictureButton::PictureButton(const std::string& name, const Xml::TiXmlElement& element) : GUI::Widget(name, element)
{
    const std::string texture = Xml::TiReadString(&element, "texture");
    if (texture.empty())
        Core::LogError("PictureButton \"" + name + "\" names no \"texture\"; it shows only its caption");
    else
        picture = Core::resourceManager.GetTexture(texture);
    const std::string caption = Xml::TiReadString(&element, "text");
    if (!caption.empty())
        SetText(caption);
}

GUI::Widget* PictureButton::Create(const Xml::TiXmlElement& element)
{
    return new PictureButton(Xml::TiReadString(&element, "name"), element);
}

void PictureButton::Draw()
{
    if (picture) {
        picture->Bind(0, 0);
        picture->Draw(position);
    }
    // The caption's reference point is the middle above the picture; the
    // text's own alignment (centred unless its style says otherwise) places
    // its lines around it.
    text.Draw(static_cast<float>(position.x + width / 2),
              static_cast<float>(position.y + height + kCaptionGap + text.GetSize().y));
}

void PictureButton::MouseUp(const IPoint& p)
{
    bool wasPressed = pressed;
    GUI::Widget::MouseUp(p);
    if (!wasPressed || !HitTest(p))
        return;
    Core::LogWrite("Widget \"" + name + "\": click");
    Core::messageManager.putMessage(Message(name, "click"));
}

void PictureButton::AcceptMessage(const Message& message)
{
    if (message.is("Layer", "Init"))
        color = Color();
}
