/*
 * Keeps a thumb offset, pos, in pixels along a track, and turns mouse input and messages into
 * changes of it. The constructor takes the geometry from XML; ThumbOrigin and TrackRect then both
 * start from limitMin, so drawing and hit testing agree. MouseDown begins either a drag (pressed)
 * or a single jump (trackPressed), MouseMove continues only a drag, and MouseUp ends both.
 * Positions leave as percentages of length and come back in through SetPos on the same scale.
 */
#include "gui/Slider.h"

#include "MM/Manager.h"
#include "core/math/FRect.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/ButtonXml.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"

#include <cstdlib>

namespace GUI {

namespace {

// Null for a missing attribute lets ReadState keep the texture that an earlier state element set.
Render::Texture* OptionalTexture(const Xml::TiXmlElement& element, const char* name)
{
    const char* id = element.Attribute(name);
    return id ? FetchTexture(id) : nullptr;
}

}  // namespace

Slider::Slider(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    freeze = true;
    vertical = Xml::TiReadBoolOr(&element, "vertical", false);
    // Children are handled in document order, and the order matters: a state read before
    // limitOffsets takes fillLength from the whole track picture, and limitOffsets then shortens
    // length alone.
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->ValueStr();
        if (kind == "manipulatorOffset") {
            ButtonXml::ReadPointOfFirstChild(*child, manipulatorOffset);
        } else if (kind == "state") {
            ReadState(*child);
        } else if (kind == "limitOffsets") {
            // min is read first because length is derived from it once max is present: 10 and 190
            // give a length of 180.
            if (const char* min = child->Attribute("min"))
                limitMin = std::atoi(min);
            if (const char* max = child->Attribute("max")) {
                limitMax = std::atoi(max);
                length = limitMax - limitMin;
            }
        } else if (kind == "samples") {
            mouseDownSample = Xml::TiReadStringOr(child, "mouseDown", mouseDownSample);
            mouseUpSample = Xml::TiReadStringOr(child, "mouseUp", mouseUpSample);
        }
    }
}

// Defaulted here, where ButtonFace is a complete type, because the unique_ptr needs that to delete
// it.
Slider::~Slider() = default;

Widget* Slider::Create(const Xml::TiXmlElement& element)
{
    return new Slider(Xml::TiReadString(&element, "name"), element);
}

void Slider::ReadState(const Xml::TiXmlElement& element)
{
    if (Render::Texture* track = OptionalTexture(element, "inactive")) {
        inactiveTexture = track;
        // Limits that are already set win over the size of the track picture.
        if (limitMin == 0 && limitMax == 0)
            length = vertical ? track->imageHeight : track->imageWidth;
        fillLength = length;
    }
    if (Render::Texture* fill = OptionalTexture(element, "active"))
        activeTexture = fill;
    if (Render::Texture* thumb = OptionalTexture(element, "manipulator")) {
        manipulatorTexture = thumb;
        manipulatorRect = IRect(0, 0, thumb->imageWidth, thumb->imageHeight);
        // Only a "manipulator" texture creates the face, so every use of face has to allow for
        // null.
        face = std::make_unique<ButtonFace>(thumb);
    }
    if (Render::Texture* hover = OptionalTexture(element, "manipulator_active"))
        manipulatorActiveTexture = hover;
    if (Render::Texture* held = OptionalTexture(element, "manipulator_pressed"))
        manipulatorPressedTexture = held;
    if (Render::Texture* shadow = OptionalTexture(element, "manipulator_shadow"))
        manipulatorShadowTexture = shadow;
}

int Slider::Percentage() const
{
    // The cast makes this a float division; in integers any pos below length would give 0.
    return length != 0 ? static_cast<int>(static_cast<float>(pos) / length * 100.0f) : 0;
}

IPoint Slider::ThumbOrigin() const
{
    // pos counts from limitMin, not from the edge of the track picture.
    const int along = limitMin + pos;
    return position + manipulatorOffset + (vertical ? IPoint(0, along) : IPoint(along, 0));
}

IRect Slider::ThumbRect() const
{
    const IPoint origin = ThumbOrigin();
    return manipulatorRect.MovedBy(origin.x, origin.y);
}

IRect Slider::TrackRect() const
{
    // The strip covers the range pos runs over, so a press n pixels into it means pos n.
    const IPoint origin = position + manipulatorOffset + (vertical ? IPoint(0, limitMin) : IPoint(limitMin, 0));
    const int thickness = manipulatorRect.height;
    return vertical ? IRect(origin.x, origin.y, thickness, length) : IRect(origin.x, origin.y, length, thickness);
}

void Slider::NotifyPosition(const std::string& data) const
{
    Core::messageManager.putMessage(Message(name, data, Percentage()));
}

void Slider::PlaySample(const std::string& id) const
{
    if (!id.empty())
        MM::manager.PlaySample(id, false);
}

void Slider::Draw()
{
    if (inactiveTexture) {
        inactiveTexture->Bind(0, 0);
        inactiveTexture->Draw(position);
    }
    if (activeTexture && fillLength != 0) {
        // The share is measured on the whole fill picture, hence the added limitMin. With a 200
        // pixel track, limitMin 10 and pos 90 it is 100 / 200 = 0.5.
        const float share = static_cast<float>(limitMin + pos) / fillLength;
        const float w = static_cast<float>(activeTexture->imageWidth), h = static_cast<float>(activeTexture->imageHeight);
        const float x = static_cast<float>(position.x), y = static_cast<float>(position.y);
        FRect rect = vertical ? FRect(x, x + w, y, y + h * share) : FRect(x, x + w * share, y, y + h);
        // The texture range is cut by the same share as the rectangle, so the fill is cropped and
        // not squeezed.
        FRect uv = vertical ? FRect(0.0f, 1.0f, 0.0f, share) : FRect(0.0f, share, 0.0f, 1.0f);
        activeTexture->Bind(0, 0);
        activeTexture->ScaleUVRect(rect, uv);
        Render::DrawFRect(rect, uv);
    }
    const IPoint thumb = ThumbOrigin();
    if (manipulatorShadowTexture) {
        manipulatorShadowTexture->Bind(0, 0);
        manipulatorShadowTexture->Draw(thumb);
    }
    if (face)
        face->Draw(thumb);
}

void Slider::Update(float dt)
{
    if (face)
        face->Update(dt);
}

bool Slider::MouseDown(const IPoint& p)
{
    // A second press during a drag cancels the drag and is not taken.
    if (!visible || pressed) {
        pressed = false;
        trackPressed = false;
        return false;
    }
    // The thumb is tested before the track because the two overlap; grabbing it must not make pos
    // jump.
    if (ThumbRect().Contains(p)) {
        pressed = true;
        pressPoint = p;
        posAtPress = pos;
        if (Core::cursor)
            Core::cursor->SetPressed();
        if (face && manipulatorPressedTexture)
            face->SetImage(manipulatorPressedTexture);
        PlaySample(mouseDownSample);
        return true;
    }
    const IRect track = TrackRect();
    if (track.Contains(p)) {
        // The press lies inside the track rectangle, so no clamping follows here as it does in
        // MouseMove.
        pos = Along(p) - Along(IPoint(track.x, track.y));
        NotifyPosition("");
        if (Core::cursor)
            Core::cursor->SetPressed();
        // pressed stays false, so later moves do not drag the thumb; this flag only lets MouseUp
        // play its sample.
        trackPressed = true;
        PlaySample(mouseDownSample);
        return true;
    }
    pressed = false;
    trackPressed = false;
    return false;
}

void Slider::MouseMove(const IPoint& p)
{
    if (!pressed) {
        ShowHoverLook(p);
        return;
    }
    if (Core::cursor)
        Core::cursor->SetPressed();
    // Working from the press point, not the previous move, keeps the grabbed spot under the mouse
    // even after an overshoot. Grabbed at 105 with pos 40, a mouse at 125 gives 60.
    pos = posAtPress + Along(p) - Along(pressPoint);
    if (pos > length)
        pos = length;
    if (pos < 0)
        pos = 0;
    NotifyPosition("");
}

void Slider::ShowHoverLook(const IPoint& p)
{
    if (!face)
        return;
    const bool overThumb = ThumbRect().Contains(p);
    if (overThumb && Core::cursor)
        Core::cursor->SetActive();
    Render::Texture* look = overThumb ? manipulatorActiveTexture : manipulatorTexture;
    // The comparison avoids setting the same image again on each mouse move.
    if (look && look != face->GetImage())
        face->SetImage(look);
}

void Slider::MouseUp(const IPoint& p)
{
    if (pressed || trackPressed)
        PlaySample(mouseUpSample);
    trackPressed = false;
    if (!pressed)
        return;
    pressed = false;
    // Only a drag reports "up"; a track press has already sent its position and returned above.
    NotifyPosition("up");
    if (!face)
        return;
    Render::Texture* look = ThumbRect().Contains(p) ? manipulatorActiveTexture : manipulatorTexture;
    if (look)
        face->SetImage(look);
}

void Slider::AcceptMessage(const Message& message)
{
    // The product is formed in long long so that a large percentage cannot overflow int. Division
    // truncates: 33 percent of 180 is 59.
    if (message.is("SetPos"))
        pos = static_cast<int>(static_cast<long long>(length) * std::atoi(message.getData().c_str()) / 100);
}

Message Slider::QueryState(const Message& message)
{
    if (!message.is("GetPos"))
        return Message();
    // Rounding makes up for the truncation in SetPos: pos 59 of 180 is 32.8 percent and reads back
    // as 33, where Percentage gives 32.
    const int rounded = length != 0 ? static_cast<int>(static_cast<float>(pos) / length * 100.0f + 0.5f) : 0;
    return Message(name, std::to_string(rounded));
}

}  // namespace GUI
