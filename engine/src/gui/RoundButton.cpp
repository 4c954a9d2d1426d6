/*
 * Builds a round button from XML, tracks the pointer against its circle and posts messages on
 * press and release. The constructor fills in the pictures, geometry and effects once. After that
 * the input handlers only change flags and send messages. Update turns those flags into eased
 * values (shift, overlay alpha, hover share), which Draw uses to place and blend the pictures, so
 * an input event shows its movement after the next Update. The pressed flag is inherited and is
 * not set here, so both press handlers also pass the event to Widget.
 */
#include "gui/RoundButton.h"

#include "MM/Manager.h"
#include "core/math/Easing.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GUI {

namespace {

// A missing element gives a default point, so callers can pass the result of FirstChildElement
// unchecked.
IPoint ReadPoint(const Xml::TiXmlElement* element)
{
    return element ? IPoint(Xml::TiReadInt(element, "x"), Xml::TiReadInt(element, "y")) : IPoint();
}

// An empty attribute gives null without asking the resource manager. Picture::Set accepts the
// null, and Draw then skips the picture.
Render::Texture* TextureOf(const Xml::TiXmlElement* element, const char* attribute)
{
    const std::string id = Xml::TiReadString(element, attribute);
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

// A scope of the world matrix.
struct MatrixScope {
    // The mode is selected before the push so that the world matrix is the one saved. The
    // destructor pops without selecting it again, so code inside a scope must leave the world
    // matrix selected.
    MatrixScope()
    {
        Render::device->SetMatrixMode(Render::kMatrixWorld);
        Render::device->PushMatrix();
    }
    ~MatrixScope() { Render::device->PopMatrix(); }
};

struct AlphaScope {
    explicit AlphaScope(float alpha) { Render::PushAlpha(alpha); }
    ~AlphaScope() { Render::PopAlpha(); }
};

}  // namespace

// The image may fill only part of its surface, so u and v hold the part it covers: an image 100
// wide in a surface 128 wide gives u = 0.78125. A null texture leaves the old sizes in place,
// which is harmless because Draw tests the texture first.
void RoundButton::Picture::Set(Render::Texture* value)
{
    texture = value;
    if (!texture)
        return;
    width = float(texture->imageWidth);
    height = float(texture->imageHeight);
    u = texture->surfaceWidth > 0 ? width / float(texture->surfaceWidth) : 1.0f;
    v = texture->surfaceHeight > 0 ? height / float(texture->surfaceHeight) : 1.0f;
}

void RoundButton::Picture::Draw(float x, float y, float share) const
{
    if (!texture)
        return;
    texture->Bind(0, 0);
    MatrixScope matrix;
    Render::device->Translate(math::Vector3(x, y, 0.0f));
    // Height and v shrink by the same factor, so the picture is cut off rather than squashed: a
    // height of 80 with share 0.25 draws 20 units and a quarter of v.
    Render::DrawRectFUV(0.0f, 0.0f, width, height * share, FRect(0.0f, u, 0.0f, v * share));
}

RoundButton::RoundButton(const std::string& name, const Xml::TiXmlElement& element) : Widget(name)
{
    freeze = true;
    updateFlag = true;
    // The random starting phase keeps several buttons from pulsing in step.
    spin = Core::RandUnit() * 3.14f;
    // The position must be read before ReadBall, which derives the client rectangle and the
    // circle's centre from it.
    position = ReadPoint(element.FirstChildElement("position"));
    textOffset = ReadPoint(element.FirstChildElement("textOffset"));
    pressOffset = ReadPoint(element.FirstChildElement("pressOffset"));
    visible = Xml::TiReadBoolOr(&element, "visible", true);
    active = Xml::TiReadBoolOr(&element, "active", true);
    if (const Xml::TiXmlElement* ball = element.FirstChildElement("ball"))
        ReadBall(*ball);
    // Each shadow element supplies one picture: if it has "normal", its "pressed" is not read. A
    // later element of the same sort replaces an earlier one.
    for (const Xml::TiXmlElement* shadow = element.FirstChildElement("shadow"); shadow;
         shadow = shadow->NextSiblingElement("shadow")) {
        if (Xml::TiHasAttribute(shadow, "normal"))
            shadowNormal.Set(TextureOf(shadow, "normal"));
        else
            shadowPressed.Set(TextureOf(shadow, "pressed"));
    }
    if (const Xml::TiXmlElement* boardElement = element.FirstChildElement("board")) {
        board.Set(TextureOf(boardElement, "tex"));
        boardOffset = ReadPoint(boardElement);
    }
}

void RoundButton::ReadBall(const Xml::TiXmlElement& ball)
{
    core.Set(TextureOf(&ball, "core"));
    core2.Set(TextureOf(&ball, "core2"));
    caption.Set(TextureOf(&ball, "text"));
    captionShadow.Set(TextureOf(&ball, "shadowText"));
    // The circle comes from the core picture's width alone, halved as an integer: a width of 75
    // gives radius 37. Without a core texture the radius stays 0.
    if (core.texture) {
        SetClientRect(IRect(position.x, position.y, int(core.width), int(core.height)));
        radius = int(core.width) / 2;
        centre = IPoint(position.x + radius, position.y + radius);
    }
    if (Xml::TiHasAttribute(&ball, "angle")) {
        angle = Xml::TiReadFloat(&ball, "angle");
        // An angle of 1 or less is stored but not applied.
        rotate = angle > 1.0f;
    }
    const std::string magicName = Xml::TiReadString(&ball, "magic");
    if (!magicName.empty())
        magic = AddOwnEffect(magicName);
    const std::string activeMagicName = Xml::TiReadString(&ball, "activeMagic");
    if (!activeMagicName.empty())
        activeMagic = AddOwnEffect(activeMagicName);
}

ParticleEffect* RoundButton::AddOwnEffect(const std::string& effectName)
{
    ParticleEffect* effect = ownEffects.AddEffect(effectName);
    if (effect) {
        // Draw moves the origin to the button's centre before it draws the effects, so position
        // zero is that centre.
        effect->SetPos(FPoint(0.0f, 0.0f));
        effect->Reset();
    }
    return effect;
}

Widget* RoundButton::Create(const Xml::TiXmlElement& element)
{
    return new RoundButton(Xml::TiReadString(&element, "name"), element);
}

// Finds the circle's half-height in the point's column and tests y against it, edges included.
// With radius 50 and dx 30, h is 40. The early return keeps the value under the root from going
// negative.
bool RoundButton::IsInCircle(const IPoint& p) const
{
    const int dx = std::abs(p.x - centre.x);
    if (dx > radius)
        return false;
    const float h = std::sqrt(float(radius * radius - dx * dx));
    return float(p.y) >= float(centre.y) - h && float(p.y) <= float(centre.y) + h;
}

void RoundButton::MouseMove(const IPoint& p)
{
    // Hover is worked out afresh on every move, so a move to a point outside the circle is enough
    // to clear it.
    mouseOver = !isStatic && active && IsInCircle(p);
    if (mouseOver && Core::cursor)
        Core::cursor->SetActive();
}

bool RoundButton::MouseDown(const IPoint& p)
{
    if (Core::inputSystem.IsRightButtonDown() || isStatic)
        return false;
    // This test must come before Widget::MouseDown, so that it sees pressed as it was before this
    // press and a repeated press sends no second "down".
    if (active && IsInCircle(p) && !pressed) {
        MM::manager.PlaySample("RoundButtonClick", false);
        Core::messageManager.putMessage(Message(name, "down"));
        if (Core::cursor)
            Core::cursor->SetNormal();
    }
    const bool taken = Widget::MouseDown(p);
    if (!active && taken && Core::cursor)
        Core::cursor->SetNormal();
    return taken;
}

void RoundButton::MouseUp(const IPoint& p)
{
    // Checked before the base class handles the release, while pressed still describes the press
    // that is ending. A release outside the circle sends nothing.
    if (IsInCircle(p) && active && pressed) {
        Core::messageManager.putMessage(Message(name, "press"));
        clickAnim = true;
    }
    Widget::MouseUp(p);
}

void RoundButton::AcceptMessage(const Message& message)
{
    if (message.is("Active")) {
        active = message.getIntegerParam() > 0;
        // Hover is taken from the current pointer position, because a button switched on under a
        // resting pointer may get no move event.
        if (active)
            MouseMove(Core::inputSystem.GetMousePos());
        else
            mouseOver = false;
    } else if (message.is("BlendFactor")) {
        blendFactor = float(message.getIntegerParam()) / 255.0f;
    }
}

void RoundButton::Update(float dt)
{
    // The press animation runs at 5 units a second. A click plays from the current value up to 1
    // and back, with pressAnim counting on to 2: at 1.3 the phase is 0.7. From rest that takes 0.4
    // seconds.
    const float k = 5.0f * dt;
    float phase;
    if (clickAnim) {
        pressAnim += k;
        if (pressAnim >= 2.0f) {
            clickAnim = false;
            pressAnim = 0;
            phase = 0;
        } else {
            phase = pressAnim < 1.0f ? pressAnim : 2.0f - pressAnim;
        }
    } else {
        // Sliding off the circle with the button still held lets the press animation run back.
        const bool held = pressed && mouseOver;
        pressAnim = held ? std::min(1.0f, pressAnim + k) : std::max(0.0f, pressAnim - k);
        phase = pressAnim;
    }
    const float e = ease(phase, 0.3f, 0.3f);
    pressShiftX = float(pressOffset.x) * e;
    pressShiftY = float(pressOffset.y) * e;
    pressAlpha = int(255.0f * e);
    spin += 4.0f * dt;
    // Hover fades in over 0.2 seconds and out over 0.4.
    hoverAnim = mouseOver ? std::min(1.0f, hoverAnim + 5.0f * dt) : std::max(0.0f, hoverAnim - 2.5f * dt);
}

// Translates first and rotates second, so the turn is about the shifted centre. The caller must
// hold a MatrixScope, since the matrix is not restored here.
void RoundButton::Turn() const
{
    Render::device->Translate(math::Vector3(float(centre.x) + pressShiftX, float(centre.y) + pressShiftY, 0.0f));
    if (rotate)
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
}

void RoundButton::Draw()
{
    const float r = float(radius);
    const float px = float(position.x + textOffset.x) + pressShiftX;
    const float py = float(position.y + textOffset.y) + pressShiftY;
    const float pressed01 = float(pressAlpha) / 255.0f;
    board.Draw(float(position.x + boardOffset.x), float(position.y + boardOffset.y));
    {
        MatrixScope matrix;
        Turn();
        core.Draw(-r, -r);
        if (core2.texture)
            core2.Draw(-r, -r, blendFactor);
        // The effect is touched only after ownEffects confirms that it is still alive.
        if (activeMagic && ownEffects.IsAlive(activeMagic))
            activeMagic->SetAlpha(hoverAnim);
        ownEffects.Draw();
    }
    {
        AlphaScope alpha(pressed01);
        captionShadow.Draw(px, py);
    }
    {
        MatrixScope matrix;
        // The sine adds a small pulse to the hover swelling: the scale runs from 0.98 to 1.02 at
        // rest and from 1.08 to 1.12 when fully hovered.
        const float s = 1.0f + 0.1f * hoverAnim + 0.02f * std::sin(spin);
        const float cx = px + caption.width / 2, cy = py + caption.height / 2;
        // Moving to the caption's centre, scaling and moving back makes the caption grow about its
        // own middle.
        Render::device->Translate(math::Vector3(cx, cy, 0.0f));
        Render::device->ScaleUniform(s);
        Render::device->Translate(math::Vector3(-cx, -cy, 0.0f));
        caption.Draw(px, py);
        if (hoverAnim > 0) {
            Render::device->SetBlendMode(Render::kBlendAdd);
            {
                // The clamp is needed at low hover values: at 0.2 the sum falls to -0.16 at the
                // bottom of the sine. At full hover it runs from 0.4 to 1.
                AlphaScope glow(std::clamp(0.3f * std::sin(spin) + 0.7f * hoverAnim, 0.0f, 1.0f));
                caption.Draw(px, py);
            }
            Render::device->SetBlendMode(Render::kBlendAlpha);
        }
        AlphaScope alpha(pressed01);
        captionShadow.Draw(px, py);
    }
    MatrixScope matrix;
    Turn();
    {
        // The two shading alphas add up to 1, so one overlay fades in exactly as the other fades
        // out.
        AlphaScope alpha(1.0f - pressed01);
        shadowNormal.Draw(-r, -r);
    }
    AlphaScope alpha(pressed01);
    shadowPressed.Draw(-r, -r);
}

}  // namespace GUI
