/*
 * Turns pieces of a layer-file element into a widget's texts, pictures, rectangle and face. The
 * readers leave their target alone when the attribute or content they look for is absent, so
 * callers can set defaults first. OrientedRect and MakeFace work on the finished values and belong
 * after all the reading.
 */
#include "gui/ButtonXml.h"

#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/Widget.h"
#include "gui/WidgetTextures.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

namespace GUI {

namespace ButtonXml {

bool HasContent(const Xml::TiXmlElement& element)
{
    // FirstChild also finds text nodes, which FirstChildElement would pass over.
    return element.FirstChild() != nullptr;
}

void ReadCaption(Widget& widget, const Xml::TiXmlElement& element)
{
    // An id wins over content when both are present.
    if (const char* id = element.Attribute("id"))
        widget.SetText(id);
    else if (HasContent(element))
        widget.text = TText(&element);
}

void ReadCaptionInto(TText& target, const Xml::TiXmlElement& element)
{
    if (const char* id = element.Attribute("id")) {
        // One leading '#' is dropped, so "#ok" and "ok" look up the same text.
        std::string plain = id[0] == '#' ? std::string(id + 1) : std::string(id);
        std::shared_ptr<TText> localised = Core::resourceManager.GetText(plain);
        // An id without a text clears the target instead of keeping its old caption.
        target = localised ? *localised : TText();
    } else if (HasContent(element)) {
        target = TText(&element);
    }
}

bool ReadPointOfFirstChild(const Xml::TiXmlElement& element, IPoint& point)
{
    const Xml::TiXmlElement* child = element.FirstChildElement();
    if (!child)
        return false;
    point = IPoint(Xml::TiReadIntOr(child, "x", 0), Xml::TiReadIntOr(child, "y", 0));
    return true;
}

void ReadOrient(const Xml::TiXmlElement& element, int& orient)
{
    switch (Xml::TiReadIntOr(&element, "angle", 0)) {
    case 90: orient = 1; break;
    case 180: orient = 2; break;
    case 270: orient = 3; break;
    default: break;
    }
}

void ReadStateTextures(Widget& widget, const Xml::TiXmlElement& element, Render::Texture* textures[4],
                       IPoint& textPosition)
{
    static const char* const kStates[4] = {"normal", "active", "pressed", "deactive"};
    Render::Texture* sizing = nullptr;
    for (int i = 0; i < 4; ++i) {
        const char* id = element.Attribute(kStates[i]);
        if (!id)
            continue;
        textures[i] = FetchTexture(id);
        // The deactive picture never sets the size. With "normal" at 100 by 40 and "pressed" at
        // 104 by 44, the later one wins and the text centre is (52, 22).
        if (i < 3)
            sizing = textures[i];
    }
    if (!sizing)
        return;
    widget.SetClientRect(IRect(widget.position.x, widget.position.y, sizing->imageWidth, sizing->imageHeight));
    textPosition = IPoint(widget.width / 2, widget.height / 2);
}

bool IsEmpty(const TText& text)
{
    return text.GetLines().empty() && text.GetSource().empty();
}

IRect OrientedRect(const IRect& rect, int orient)
{
    // The top-left corner stays put: (10, 20, 100, 40) becomes (10, 20, 40, 100).
    if (orient == 1 || orient == 3)
        return IRect(rect.x, rect.y, rect.height, rect.width);
    return rect;
}

std::unique_ptr<ButtonFace> MakeFace(Render::Texture* normal, TText& text, TText& pressedText,
                                     const IPoint& textPosition)
{
    if (IsEmpty(text))
        return std::make_unique<ButtonFace>(normal);
    // Filled through the reference because the button later hands its pressed caption to the face
    // by address. A pressed caption without a normal one is not used here.
    if (IsEmpty(pressedText))
        pressedText = text;
    return std::make_unique<ButtonFace>(normal, &text, textPosition);
}

}  // namespace ButtonXml

}  // namespace GUI
