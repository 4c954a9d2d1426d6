#pragma once

#include "core/Xml.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <memory>
#include <string>

class TText;

namespace Render {
class Texture;
}

namespace GUI {

class ButtonFace;
class Widget;

// Layer-file pieces shared by the engine's buttons, check button and text widgets.
namespace ButtonXml {

// "text"-like element: with "id" the widget's text becomes the localised
// text of the id; else, when the element has content, a text laid out from it.
void ReadCaption(Widget& widget, const Xml::TiXmlElement& element);
// The same into another text ("textPressed").
void ReadCaptionInto(TText& target, const Xml::TiXmlElement& element);
// Whether the element holds text or child elements to lay out.
bool HasContent(const Xml::TiXmlElement& element);
// "x" and "y" of the element's first child element; false (point unchanged) without one.
bool ReadPointOfFirstChild(const Xml::TiXmlElement& element, IPoint& point);
// "angle" 90, 180, 270 as quarter turns 1 to 3; other values leave the turn.
void ReadOrient(const Xml::TiXmlElement& element, int& orient);
// The four state pictures of a "state" element (each present attribute
// fetched and uploaded). When "normal", "active" or "pressed" is present the
// client rectangle becomes (position, image size of the last present of
// those) and textPosition its centre.
void ReadStateTextures(Widget& widget, const Xml::TiXmlElement& element, Render::Texture* textures[4],
                       IPoint& textPosition);
// Whether a laid-out text shows anything.
bool IsEmpty(const TText& text);
// The client rectangle of a button turned by orient quarter turns: width and
// height swap for one and three.
IRect OrientedRect(const IRect& rect, int orient);
// A button's face: with a caption it shows the caption (and the pressed
// caption, when empty, becomes a copy of it); else the picture alone.
std::unique_ptr<ButtonFace> MakeFace(Render::Texture* normal, TText& text, TText& pressedText,
                                     const IPoint& textPosition);

}  // namespace ButtonXml

}  // namespace GUI
