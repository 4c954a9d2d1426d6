/*
 * Two cursor tools share one pattern: a message puts the tool in the hand, the button's picture
 * shrinks while it glides after the mouse, and a message for another tool makes the active one
 * give up. AcceptMessage changes the state, Update advances the glide, scale and alpha, and
 * DrawContent reads them. The shared state, active and glide, comes from CursorToolPanel. The net
 * can also carry a hint text, while the move tool can turn translucent and tells a script where
 * the mouse is.
 */
#include "tankscreen/HandToolPanels.h"

#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/Button.h"

namespace {

constexpr float kNetGlideDuration = 0.25f;
constexpr float kHandGlideDuration = 0.1f;
constexpr float kHandAlphaDuration = 0.15f;
constexpr float kHandToolTooltipDelay = 0.2f;
constexpr float kNetHintHeight = 50.0f;

// A scale that shrinks from full size to the tool's size.
void ShrinkFromFullSize(SmoothChangable<float>& scale, float to)
{
    // Sets the value first, so that each take starts again at full size even when the scale still
    // rests at the tool's size from the last time.
    scale.SetValue(1.0f);
    scale.SetTarget(to);
}

}  // namespace

LandingNetPanel::LandingNetPanel(int id)
    : CursorToolPanel("LandingNetPanel", id, kNetGlideDuration), netScale(1.0f, kNetGlideDuration, 0.5f, 0.5f, true)
{
}

LandingNetPanel::~LandingNetPanel() = default;

void LandingNetPanel::Load(const rapidxml::xml_node<char>* element)
{
    CursorToolPanel::Load(element);
    ReadDrawShift(element);
    hintText.reset();
}

void LandingNetPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (IsTakeMessage(message)) {
        TakeTool();
        ShrinkFromFullSize(netScale, kNetScale);
        SendCursorMode();
        // Drops the old hint before the count is checked, so a take after the first sale shows
        // none.
        hintText.reset();
        if (gameInfo.getLocalInt("LandingNetFirstCount", 0) < 1)
            hintText = Core::resourceManager.GetText("LandingNetFirst");
    } else if (active && IsOtherToolMessage(message)) {
        hintText.reset();
        GiveUp();
    }
}

void LandingNetPanel::Update(float dt)
{
    CursorToolPanel::Update(dt);
    netScale.Update(dt);
    ShowTooltipOverButton(GetButton(), "TankLandingNet", "TankLandingNetTooltip", kHandToolTooltipDelay);
    UpdateGlide(dt);
}

void LandingNetPanel::DrawContent(const IPoint& offset, float factor)
{
    CursorToolPanel::DrawContent(offset, factor);
    // The panel and its button are drawn in any case; the picture at the mouse needs both a taken
    // tool and a fully shown panel.
    if (!active || GetState() != kShown)
        return;
    DrawButtonPictureAtGlide(netScale.GetValue());
    if (hintText)
        hintText->Draw(glide.GetValue().x, glide.GetValue().y - kNetHintHeight);
}

MoveDecorationPanel::MoveDecorationPanel(int id)
    : CursorToolPanel("MoveDecorationPanel", id, kHandGlideDuration),
      handScale(1.0f, kNetGlideDuration, 0.5f, 0.5f, true),
      handAlpha(1.0f, kHandAlphaDuration, 0.5f, 0.5f, false)
{
}

MoveDecorationPanel::~MoveDecorationPanel() = default;

void MoveDecorationPanel::Load(const rapidxml::xml_node<char>* element)
{
    CursorToolPanel::Load(element);
    ReadDrawShift(element);
}

void MoveDecorationPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (message.is("BeginMoveDecoration")) {
        Begin();
    } else if (IsTakeMessage(message)) {
        // Goes through this method again and lands in the first branch, so that both ways of
        // taking the tool run Begin. It is a direct call: the tool is already taken when
        // SendCursorMode runs.
        AcceptMessage(Message("BeginMoveDecoration"));
        SendCursorMode();
        gameInfo.TutorialSetShow("MoveItem");
    } else if (message.is("SetCursorMode", "MoveDecorationPanel")) {
        // The cursor mode is already set here, so the tool is taken without calling SendCursorMode
        // again.
        AcceptMessage(Message("BeginMoveDecoration"));
    } else if (active && IsOtherToolMessage(message)) {
        // Queued rather than handled at once; GiveUp has run by the time the queue delivers it.
        Core::messageManager.putMessage(Message("Decoration", "RemoveDecorationPanel"));
        GiveUp();
    } else if (message.is("MakeDecoartinoMoverTransparent")) {
        handAlpha.SetTarget(kTranslucentHand);
    } else if (message.is("MakeDecoartinoMoverVisible")) {
        handAlpha.SetTarget(1.0f);
    }
}

void MoveDecorationPanel::Begin()
{
    TakeTool();
    ShrinkFromFullSize(handScale, kHandScale);
}

void MoveDecorationPanel::Update(float dt)
{
    ShowTooltipOverButton(GetButton(), "TankMove", "TankMoveTooltip", kHandToolTooltipDelay);
    CursorToolPanel::Update(dt);
    handAlpha.Update(dt);
    handScale.Update(dt);
    UpdateGlide(dt);
    if (active)
        CallLuaFunctionWithPoint("CheckFishesFear", Core::inputSystem.GetMousePos());
}

void MoveDecorationPanel::DrawContent(const IPoint& offset, float factor)
{
    CursorToolPanel::DrawContent(offset, factor);
    if (!active || GetState() != kShown)
        return;
    // The alpha covers the hand picture only. The pop must stay paired with it, or later drawing
    // would be translucent too.
    Render::PushAlpha(handAlpha.GetValue());
    DrawButtonPictureAtGlide(handScale.GetValue());
    Render::PopAlpha();
}
