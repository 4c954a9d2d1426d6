/*
 * Lays out and draws a tutorial text on a stretched picture. Loading measures the text, adds the
 * margins and derives from that box the picture's stretch and the common centre of both. Placing
 * the popup later moves only the centre, and drawing applies the current fade to picture and text
 * alike.
 */
#include "hiddenobject/ISpyTutorialPopup.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

void ISpyTutorialPopup::Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration)
{
    name = Xml::TiReadStringOr(&element, "name", "");
    const std::string textId = Xml::TiReadStringOr(&element, "textId", "");
    if (textId.empty())
        Core::LogError("ISpyTutorialWidget: a \"Popup\" without \"textId\" shows no text (" + Xml::PlaceOf(&element)
                       + ")");
    else
        text = Core::resourceManager.GetText(prefix + textId);
    const IPoint margin(Xml::TiReadIntOr(&element, "textX", 0), Xml::TiReadIntOr(&element, "textY", 0));
    const IPoint textSize = text ? text->GetSize() : IPoint(0, 0);
    texture = Core::resourceManager.GetTexture(prefix + Xml::TiReadStringOr(&element, "textureId", "Popup"));
    const int pw = texture ? texture->imageWidth : 0, ph = texture ? texture->imageHeight : 0;
    // The margin counts on both sides. A 200 x 40 text with margins 20 and 10 needs a 240 x 60
    // box, so a 120 x 60 picture is stretched by 2 and 1. Without a text the box is the margins
    // alone.
    const int boxWidth = textSize.x + 2 * margin.x, boxHeight = textSize.y + 2 * margin.y;
    // A picture without pixels cannot be stretched: it draws nothing anyway.
    stretchX = pw > 0 ? float(boxWidth) / float(pw) : 1.0f;
    stretchY = ph > 0 ? float(boxHeight) / float(ph) : 1.0f;
    halfPicture = IPoint(pw / 2, ph / 2);
    fade.SetDuration(duration);
    center = IPoint(Xml::TiReadIntOr(&element, "x", 0) + boxWidth / 2, Xml::TiReadIntOr(&element, "y", 0) + boxHeight / 2);
    textPosition = center;
}

void ISpyTutorialPopup::SetPosition(const IPoint& point)
{
    const float pw = texture ? float(texture->imageWidth) : 0.0f, ph = texture ? float(texture->imageHeight) : 0.0f;
    // The box size is not stored but regained from stretch and picture size: 2 * 120 / 2 = 120
    // pixels from the corner to the centre.
    center = point + IPoint(math::Round(stretchX * pw / 2.0f), math::Round(stretchY * ph / 2.0f));
    textPosition = center;
}

void ISpyTutorialPopup::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(fade.alpha);
    if (texture) {
        device.PushMatrix();
        // Read from the last call back: the picture's middle moves to the origin, is scaled there
        // and then goes to the centre, so that the popup grows about its middle and not its
        // corner.
        device.Translate(math::Vector3(float(center.x), float(center.y), 0.0f));
        device.Scale(stretchX * fade.scale.x, stretchY * fade.scale.y, 1.0f);
        device.Translate(math::Vector3(float(-halfPicture.x), float(-halfPicture.y), 0.0f));
        texture->Draw(IPoint(0, 0));
        device.PopMatrix();
    }
    if (text) {
        device.PushMatrix();
        device.Translate(math::Vector3(float(textPosition.x), float(textPosition.y), 0.0f));
        device.Scale(fade.scale.x, fade.scale.y, 1.0f);
        text->Draw(0.0f, 0.0f);
        device.PopMatrix();
    }
    Render::PopAlpha();
}
