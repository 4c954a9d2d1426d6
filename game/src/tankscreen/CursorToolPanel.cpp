/*
 * Shared behaviour for tools that leave their panel and follow the mouse. The flag active splits
 * the mouse handling: when it is false the button works normally, when it is true the panel only
 * watches for a press that puts the tool back. Derived panels combine the pieces: they test
 * messages with IsTakeMessage and IsOtherToolMessage, switch with TakeTool, SendCursorMode and
 * GiveUp, and call UpdateGlide before drawing the picture.
 */
#include "tankscreen/CursorToolPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/TankScreenLink.h"
#include "widgets/UsualButton.h"

namespace {

// Tools give up only for names in this list, so a new tool's kind name has to be added here.
const char* const kCursorToolNames[] = {"CursorPanel", "SpongePanel", "FoodPanel", "LandingNetPanel",
                                        "MoveDecorationPanel"};

}  // namespace

CursorToolPanel::CursorToolPanel(const std::string& toolName_, int id, float glideDuration)
    : UsualButtonPanel(toolName_, id, false), glide(FPoint(), glideDuration, 0.5f, 0.5f, true), toolName(toolName_)
{
}

void CursorToolPanel::ReadDrawShift(const rapidxml::xml_node<char>* element)
{
    const rapidxml::xml_node<char>* shift = element ? element->first_node("shift_draw") : nullptr;
    if (!shift)
        Core::LogError(toolName + ": the panel element has no \"shift_draw\"; the tool is drawn at the mouse");
    drawShift = IPoint(Xml::ReadIntOr(shift, "x", 0), Xml::ReadIntOr(shift, "y", 0));
}

bool CursorToolPanel::MouseDown(const IPoint& point)
{
    if (IsHiding())
        return false;
    if (active) {
        if (GetState() == kShown && GetRect().Contains(point) && !Core::inputSystem.IsRightButtonDown()) {
            active = false;
            SendToTankScreen("ActivateCursorMode");
            return true;
        }
        // This also runs for a right-button press, so an override that cares must check the
        // button. Returning false lets the press travel on.
        PressInHand();
        return false;
    }
    return GetButton() && GetButton()->MouseDown(point);
}

void CursorToolPanel::MouseUp(const IPoint& point)
{
    if (!active)
        UsualButtonPanel::MouseUp(point);
}

bool CursorToolPanel::HitTest(const IPoint& point)
{
    return !active && UsualButtonPanel::HitTest(point);
}

bool CursorToolPanel::IsTakeMessage(const Message& message) const
{
    return (GetButton() && GetButton()->IsUpMessage(message)) || message.is(toolName + "Restore");
}

bool CursorToolPanel::IsOtherToolMessage(const Message& message) const
{
    // The tool's own announcement comes back from the screen and must not make it give up.
    if (!message.is("SetCursorMode") || message.getData() == toolName)
        return false;
    for (const char* tool : kCursorToolNames)
        if (message.getData() == tool)
            return true;
    return false;
}

void CursorToolPanel::TakeTool()
{
    active = true;
    // The start is set before the target, so the glide begins at the button; without a button it
    // begins at (0, 0).
    glide.SetValue(GetButton() ? GetButton()->GetPosition() : FPoint());
    glide.SetTarget(FollowPoint());
}

void CursorToolPanel::SendCursorMode()
{
    Message select("SetCursorMode", toolName);
    select.getVariables().setInt("drawPriority", GetId());
    SendToTankScreen(select);
}

void CursorToolPanel::GiveUp()
{
    active = false;
    // The qualified call skips any AcceptMessage override in a derived tool.
    Panel::AcceptMessage(Message("Reset_STATE_APPEARANCE"));
}

FPoint CursorToolPanel::FollowPoint() const
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    return FPoint(float(mouse.x + drawShift.x), float(mouse.y + drawShift.y));
}

void CursorToolPanel::UpdateGlide(float dt)
{
    glide.Update(dt);
    // While the glide runs, its target is moved along with the mouse; afterwards the value is set
    // directly, so the picture doesn't lag behind.
    if (glide.IsChanging())
        glide.SetTarget(FollowPoint());
    else
        glide.SetValue(FollowPoint());
}

void CursorToolPanel::DrawButtonPictureAtGlide(float scale) const
{
    auto* button = dynamic_cast<UsualButton*>(GetButton().get());
    Render::Texture* picture = button ? button->GetUpTexture() : nullptr;
    if (!picture || !Render::device)
        return;
    const IRect image = picture->GetImageRect();
    const FPoint at = glide.GetValue();
    // The transforms apply to the picture in reverse order: centre, scale, move. A 40 x 60 picture
    // at scale 2 and glide point (100, 100) covers x 60 to 140 and y 40 to 160.
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
    Render::device->ScaleUniform(scale);
    Render::device->Translate(math::Vector3(-0.5f * float(image.width), -0.5f * float(image.height), 0.0f));
    picture->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
}
