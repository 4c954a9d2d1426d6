/*
 * Builds a clickable widget from a layer-file element and runs it through its states. The mouse
 * handlers and AcceptMessage ask ChangeState for a new state; Press and Release go on to messages,
 * sound and look only when it agrees. ApplyLook then hands the state's picture and caption to the
 * face, which fades to them as Update runs. The face is made last in the constructor, because it
 * needs the final pictures, texts and text position.
 */
#include "gui/Button.h"

#include "MM/Manager.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/ButtonXml.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "render/Texture.h"

namespace GUI {

Button::Button(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    freeze = true;
    updateFlag = true;
    if (const char* signalText = element.Attribute("signal")) {
        const std::string value = signalText;
        // A value other than "output" or "both" counts as Input.
        signal = value == "output" ? Output : value == "both" ? Both : Input;
    }
    // Children take effect in file order: "state" and "rectangle" may reset textPosition to the
    // centre, so a "textPosition" meant to override that has to come after them.
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->ValueStr();
        if (kind == "text") {
            ButtonXml::ReadCaption(*this, *child);
        } else if (kind == "textPressed") {
            ButtonXml::ReadCaptionInto(pressedText, *child);
        } else if (kind == "textPosition") {
            textPosition = IPoint(Xml::TiReadIntOr(child, "x", 0), Xml::TiReadIntOr(child, "y", 0));
        } else if (kind == "state") {
            // ReadStateTextures writes only the slots whose attribute is present, so the current
            // pointers go in first and survive a second, partial "state" element.
            Render::Texture* textures[4] = {normalTexture, activeTexture, pressedTexture, deactiveTexture};
            ButtonXml::ReadStateTextures(*this, *child, textures, textPosition);
            normalTexture = textures[0];
            activeTexture = textures[1];
            pressedTexture = textures[2];
            deactiveTexture = textures[3];
        } else if (kind == "rectangle") {
            SetClientRect(IRect::FromXmlElement(child).MovedBy(position.x - clientRect.x, position.y - clientRect.y));
            textPosition = IPoint(width / 2, height / 2);
        } else if (kind == "orient") {
            ButtonXml::ReadOrient(*child, orient);
        } else if (kind == "sample") {
            if (const char* over = child->Attribute("over"))
                overSample = over;
            if (const char* press = child->Attribute("press"))
                pressSample = press;
        } else if (kind == "clientRect") {
            // The hit rectangle alone: the picture stays at the position.
            clientRect = IRect::FromXmlElement(child).MovedBy(position.x, position.y);
            customHitRect = true;
        }
    }
    // Done after the loop because "orient" may follow the element that sets the size. A hit
    // rectangle given in the file is taken as it stands, not turned.
    if (!customHitRect)
        SetClientRect(ButtonXml::OrientedRect(clientRect, orient));
    face = ButtonXml::MakeFace(normalTexture, text, pressedText, textPosition);
}

// Defined here, where ButtonFace is a complete type, as unique_ptr needs that to delete it.
Button::~Button() = default;

Widget* Button::Create(const Xml::TiXmlElement& element)
{
    return new Button(Xml::TiReadString(&element, "name"), element);
}

Render::Texture* Button::TextureOf(State which) const
{
    switch (which) {
    case Normal: return normalTexture;
    case Active: return activeTexture;
    case Pressed: return pressedTexture;
    case Deactive: return deactiveTexture;
    }
    return nullptr;
}

// Deactive cannot be left through here; only "Enable" does that, by writing the state directly. A
// state without a picture is refused unless there is a caption; with one, the state changes and
// ApplyLook leaves the face as it was.
bool Button::ChangeState(State next)
{
    if (next == state || state == Deactive)
        return false;
    if (state == Normal && next == Pressed && activeTexture)
        return false;  // such a button presses only while active
    if (!TextureOf(next) && ButtonXml::IsEmpty(text))
        return false;
    state = next;
    return true;
}

void Button::ApplyLook()
{
    Render::Texture* texture = TextureOf(state);
    if (!texture)
        return;
    if (ButtonXml::IsEmpty(text))
        face->SetImage(texture);
    else
        face->SetImageAndRichText(texture, state == Pressed ? &pressedText : &text, textPosition);
}

void Button::Press()
{
    if (!ChangeState(Pressed))
        return;
    // Reached only on a real change, so repeated calls while pressed send no second "down" and
    // play no second sound.
    MakeLayerActive();
    Core::messageManager.putMessage(Message(name, "down"));
    if (!pressSample.empty())
        MM::manager.PlaySample(pressSample, false);
    ApplyLook();
}

void Button::Release()
{
    if (!ChangeState(Normal))
        return;
    Core::messageManager.putMessage(Message(name, "up"));
    ApplyLook();
}

void Button::SendCustomMessage() const
{
    Message message(name, customMessage);
    if (!layerName.empty())
        message.setTargetLayer(layerName);
    Core::messageManager.putMessage(message);
}

// A normal picture that could not be read has no size and no shape: the
// button's place takes the clicks, as for a picture without a hit map.
bool Button::HitTest(const IPoint& p)
{
    // A hit rectangle from the file need not line up with the picture, so it skips the pixel test.
    // Otherwise, with clientRect at (100, 50), a click at (130, 60) tests pixel (30, 10).
    const bool shaped = !customHitRect && normalTexture && normalTexture->HasSize();
    if (shaped && normalTexture->IsPixelTransparent(p.x - clientRect.x, p.y - clientRect.y))
        return false;
    return Widget::HitTest(p);
}

bool Button::MouseDown(const IPoint& p)
{
    if (Core::inputSystem.IsRightButtonDown())
        return false;
    // Sampled before the base handler runs, so that Press is tried only when the hold begins.
    const bool wasPressed = pressed;
    const bool taken = Widget::MouseDown(p);
    if (taken && !wasPressed)
        Press();
    // The press was taken but the state rules refused it, for example on a deactive button, so the
    // cursor must not look pressed.
    if (taken && state != Pressed && Core::cursor)
        Core::cursor->SetNormal();
    return taken;
}

void Button::MouseUp(const IPoint& p)
{
    // Both values are saved first, since the base handler and Release may change them before the
    // decision below.
    const bool wasPressed = pressed;
    const bool stateWasPressed = state == Pressed;
    Widget::MouseUp(p);
    if (state == Pressed)
        Release();
    if (!stateWasPressed)
        return;
    // Input and Output send wherever the mouse is let go. Both also wants the hold to have begun
    // on this button and the release point to hit it.
    if (signal != Both || (wasPressed && HitTest(p)))
        SendCustomMessage();
}

void Button::MouseMove(const IPoint& p)
{
    const bool wasOver = mouseOver;
    Widget::MouseMove(p);
    if (mouseOver && !wasOver) {
        if (!overSample.empty())
            MM::manager.PlaySample(overSample, false);
        // Both presses on entry only while the button is still held, as when the mouse is dragged
        // off and back on.
        if (signal == Output || (signal == Both && pressed))
            Press();
    } else if (!mouseOver && wasOver) {
        // An Input button ignores the mouse leaving and stays pressed until the mouse goes up.
        if (signal == Output || signal == Both)
            Release();
    }
    if (state != Normal && mouseOver && Core::cursor)
        Core::cursor->SetNormal();
}

void Button::Update(float dt)
{
    face->Update(dt);
}

void Button::Draw()
{
    // Maps the alpha byte to 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    face->SetAlpha(color.alpha / 255.0f);
    face->Draw(position);
}

void Button::AcceptMessage(const Message& message)
{
    if (message.is("Active")) {
        ChangeState(message.getIntegerParam() > 0 ? Active : Normal);
        // Runs even when the change was refused; an idle face already showing that state's picture
        // ignores the request.
        ApplyLook();
    } else if (message.is("Disable")) {
        ChangeState(Deactive);
        ApplyLook();
    } else if (message.is("Enable")) {
        // Bypasses ChangeState, which would refuse to leave Deactive. Without a normal picture the
        // state stays as it is.
        if (normalTexture)
            state = Normal;
        ApplyLook();
    } else if (message.is("SetCustomMessage")) {
        customMessage = message.getData();
    }
}

}  // namespace GUI
