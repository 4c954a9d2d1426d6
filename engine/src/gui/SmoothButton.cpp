/*
 * Turns mouse input into "down" and "press" messages and picks the picture its face shows.
 * MouseMove is the centre: it works out mouseOver and chooses the look from enabled, pressed and
 * mouseOver, and the "Active" message reuses it. This class only reads pressed, so MouseDown and
 * MouseUp must pass on to Widget after their own checks. Update has to run regularly, as it counts
 * down the wait between presses and lifts inputBlocked.
 */
#include "gui/SmoothButton.h"

#include "MM/Manager.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/ButtonXml.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "render/Texture.h"

namespace GUI {

SmoothButton::SmoothButton(const std::string& widgetName, const Xml::TiXmlElement& element)
    : Widget(widgetName, element)
{
    freeze = true;
    updateFlag = true;
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->ValueStr();
        if (kind == "text") {
            ButtonXml::ReadCaption(*this, *child);
        } else if (kind == "textPressed") {
            ButtonXml::ReadCaptionInto(pressedText, *child);
        } else if (kind == "textPosition") {
            ButtonXml::ReadPointOfFirstChild(*child, textPosition);
        } else if (kind == "state") {
            // The array starts with the current textures, so entries the reader leaves alone
            // survive a further state element.
            Render::Texture* textures[4] = {normalTexture, activeTexture, pressedTexture, deactiveTexture};
            ButtonXml::ReadStateTextures(*this, *child, textures, textPosition);
            normalTexture = textures[0];
            activeTexture = textures[1];
            pressedTexture = textures[2];
            deactiveTexture = textures[3];
        } else if (kind == "rectangle") {
            SetClientRect(IRect::FromXmlElement(child).MovedBy(position.x, position.y));
            // The caption moves to the middle of the new rectangle; a textPosition element counts
            // only if it comes later.
            textPosition = IPoint(width / 2, height / 2);
        } else if (kind == "orient") {
            ButtonXml::ReadOrient(*child, orient);
        } else if (kind == "noUseSound") {
            useSound = false;
        }
    }
    // Applied after the loop so that it works on the final rectangle, wherever the orient element
    // stands.
    SetClientRect(ButtonXml::OrientedRect(clientRect, orient));
    // The face is built last because it needs the texture, captions and text position gathered
    // above.
    face = ButtonXml::MakeFace(normalTexture, text, pressedText, textPosition);
}

// Defaulted here because deleting the face needs the complete ButtonFace type.
SmoothButton::~SmoothButton() = default;

Widget* SmoothButton::Create(const Xml::TiXmlElement& element)
{
    return new SmoothButton(Xml::TiReadString(&element, "name"), element);
}

void SmoothButton::Notify(const std::string& event) const
{
    Core::messageManager.putMessage(Message(name, event));
}

void SmoothButton::ShowLook(Look look)
{
    Render::Texture* texture = nullptr;
    switch (look) {
    case Look::Normal: texture = normalTexture; break;
    case Look::Active: texture = activeTexture; break;
    case Look::Pressed: texture = pressedTexture; break;
    case Look::Deactive: texture = deactiveTexture; break;
    }
    // A look without a texture leaves the present one showing.
    if (!texture)
        return;
    if (ButtonXml::IsEmpty(text))
        face->SetImage(texture);
    else
        face->SetImageAndRichText(texture, look == Look::Pressed ? &pressedText : &text, textPosition);
}

// A face without a picture is never hit.
bool SmoothButton::HitTest(const IPoint& p)
{
    Render::Texture* picture = face->GetImage();
    // A picture that could not be read has no shape: the button's place
    // takes the clicks.
    if (picture && !picture->HasSize())
        return clientRect.Contains(p);
    // The point is made relative to the picture: x 130 on a button at 100 tests pixel column 30.
    return picture && !picture->IsPixelTransparent(p.x - clientRect.x, p.y - clientRect.y);
}

bool SmoothButton::MouseDown(const IPoint& p)
{
    // Returning here also keeps the press from Widget::MouseDown.
    if (Core::inputSystem.IsRightButtonDown() || inputBlocked)
        return false;
    // Testing pressed prevents a second "down" and click sound while the button is already held.
    if (enabled && !pressed && HitTest(p)) {
        Notify("down");
        if (useSound)
            MM::manager.PlaySample("ButtonClick", false);
        ShowLook(Look::Pressed);
    }
    const bool taken = Widget::MouseDown(p);
    if (!enabled && taken && Core::cursor)
        Core::cursor->SetNormal();
    return taken;
}

void SmoothButton::MouseUp(const IPoint& p)
{
    // The state is read before Widget::MouseUp gets its turn at the end.
    if (mouseOver && pressed && enabled) {
        if (pressCooldown >= 0.0f) {
            // Update adds dt to this until it reaches 0 again; at 0.25 a step that takes four
            // updates. A release in between still restores the normal look but sends no "press".
            pressCooldown = -1.0f;
            Notify("press");
        }
        ShowLook(Look::Normal);
    }
    Widget::MouseUp(p);
}

void SmoothButton::MouseMove(const IPoint& p)
{
    if (pressed && !freeze)
        DragTo(p);
    if (HitTest(p) && enabled && !inputBlocked) {
        if (Core::cursor && ((!isStatic && mouseActive) || (!mouseActive && pressed)))
            Core::cursor->SetActive();
        // mouseOver still holds the result of the previous move here, so the sound plays on
        // entering and not on every move.
        if (!mouseOver && !pressed && useSound)
            MM::manager.PlaySample("ButtonOnMouse", false);
        mouseOver = true;
    } else {
        mouseOver = false;
    }
    if (!enabled) {
        if (mouseOver && Core::cursor)
            Core::cursor->SetNormal();
        ShowLook(Look::Deactive);
    } else if (mouseOver) {
        ShowLook(pressed ? Look::Pressed : Look::Active);
    } else {
        ShowLook(Look::Normal);
    }
}

void SmoothButton::Update(float dt)
{
    face->Update(dt);
    if (pressCooldown < 0.0f)
        pressCooldown += dt;
    // A block therefore lasts until the next update and must be set again to continue.
    inputBlocked = false;
}

void SmoothButton::Draw()
{
    face->SetAlpha(color.alpha / 255.0f);
    face->Draw(position);
}

void SmoothButton::AcceptMessage(const Message& message)
{
    if (message.is("Active")) {
        enabled = message.getIntegerParam() > 0;
        // Replaying the mouse position, relative to the parent, refreshes hover and look at once
        // instead of at the next mouse move.
        if (enabled)
            MouseMove(Core::inputSystem.GetMousePos() - GetParentOrigin());
    } else if (message.is("Disable")) {
        enabled = false;
        // Without a deactive picture the pressed one stands in for it.
        if (Render::Texture* look = deactiveTexture ? deactiveTexture : pressedTexture)
            face->SetImage(look);
    } else if (message.is("Enable")) {
        enabled = true;
        if (normalTexture)
            face->SetImage(normalTexture);
    }
}

}  // namespace GUI
