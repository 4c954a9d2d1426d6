/*
 * Builds a decoration from its XML element and draws its base picture flat, cut by the border
 * insets. Beauty reads the description and does the drawing, while BeautyMover decides by message
 * whether Draw shows anything.
 */
#include "aquarium/BeautyMover.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

Beauty::Beauty(const rapidxml::xml_node<char>* element, const std::string& type, const std::string& name,
               const std::string& backgroundName)
    : BaseTankItem(type, name, backgroundName)
{
    // Leaving here keeps the texture null and the insets 0, so both sizes are 0 and Draw2D does
    // nothing.
    if (!element) {
        Core::LogError("Beauty: no description for the decoration \"" + name + "\"");
        return;
    }
    const std::string textureId = Xml::ReadStringOr(element->first_node("baseTex"), "texId", "");
    if (textureId.empty())
        Core::LogError("Beauty: the decoration \"" + name + "\" has no \"baseTex\" picture");
    else
        baseTexture = Core::resourceManager.GetTexture(textureId);
    const rapidxml::xml_node<char>* border = element->first_node("border");
    leftX = Xml::ReadIntOr(border, "leftX", 0);
    rightX = Xml::ReadIntOr(border, "rightX", 0);
    topY = Xml::ReadIntOr(border, "topY", 0);
    bottomY = Xml::ReadIntOr(border, "bottomY", 0);
}

float Beauty::GetWidth() const
{
    // A picture 200 wide with leftX 10 and rightX 20 is 170 wide as drawn.
    return baseTexture ? float(baseTexture->GetImageRect().width - leftX - rightX) : 0.0f;
}

float Beauty::GetHeight() const
{
    return baseTexture ? float(baseTexture->GetImageRect().height - topY - bottomY) : 0.0f;
}

void Beauty::Draw2D()
{
    // Shifting by the left and bottom insets puts the corner of the drawn area, not of the whole
    // picture, at the origin.
    if (baseTexture && Render::device)
        baseTexture->DrawF(FPoint(-float(leftX), -float(bottomY)));
}

BeautyMover::BeautyMover(const rapidxml::xml_node<char>* element, const std::string& name,
                         const math::Vector3& position_, float sizeMultiplier_, bool mirrored_,
                         const std::string& backgroundName)
    : Beauty(element, "beauty", name, backgroundName), position(position_), sizeMultiplier(sizeMultiplier_),
      mirrored(mirrored_)
{
}

void BeautyMover::AcceptMessage(const Message& message)
{
    // Any data other than "2D" turns flat drawing off again, after which Draw shows nothing.
    if (message.getPublisher() == "ChangeMode")
        flat = message.getData() == "2D";
}

void BeautyMover::Draw()
{
    if (flat)
        Draw2D();
}
