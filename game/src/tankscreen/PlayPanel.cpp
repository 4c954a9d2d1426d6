/*
 * Runs a bubble button that pulses when it is left alone, and the panel that owns it. The button's
 * Update counts the wait down and starts the pulse, whose progress runs from 0 to 1; Draw turns
 * that progress into the moving shine. The panel builds the button, passes layer and "PushMe"
 * messages on to it and reports the click to the tank screen.
 */
#include "tankscreen/PlayPanel.h"

#include "MM/Manager.h"
#include "core/math/Color.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "tankscreen/TankButtonPanels.h"

namespace {

constexpr float kPlayButtonSpeed = 3.0f;
constexpr float kPlayTooltipDelay = 0.5f;

// The tank screen hides its panels: the button's wait stands still.
bool TankPanelsHidden()
{
    Message answer;
    // A failed query counts as "not hidden", so the wait goes on without an answer.
    return gameInfo.QueryWidget("TankLayer", "TankWidget", Message("GetWidgetState"), answer) &&
           answer.getData() == "WithoutPanels";
}

}  // namespace

PlayBubbleButton::PlayBubbleButton(const std::string& name, const std::string& textureBase, const IPoint& position,
                                   const FPoint& textShift)
    : BubbleButton(name, textureBase, position, textShift, kPlayButtonSpeed)
{
}

bool PlayBubbleButton::SetState(int newState)
{
    // Compared before the base takes over the new state. Setting the same state again leaves the
    // wait as it is.
    if (newState != GetState())
        attentionCountdown = attentionPeriod;
    return BubbleButton::SetState(newState);
}

void PlayBubbleButton::Update(float dt)
{
    if (GetState() == kNormal) {
        if (!TankPanelsHidden())
            attentionCountdown -= dt;
        // The test is strictly below 0. "PushMe" sets the wait to exactly 0, so the pulse starts
        // with the next step that counts down, and not while the panels are hidden.
        if (attentionCountdown < 0.0f) {
            attentionCountdown = attentionPeriod;
            pulseProgress = 0.0f;
            RestartWobble();
        }
    }
    // Runs in every state, so a pulse that has begun plays to its end when the button's state
    // changes. It grows by 1 a second and rests at 1, which means no pulse.
    pulseProgress = std::min(1.0f, pulseProgress + dt);
    if (pulseProgress < 1.0f) {
        EmitBubbles(kPulseBubbleRate * dt);
        MM::manager.PlaySample("PlayButtonEffect", false);
    }
    BubbleButton::Update(dt);
}

void PlayBubbleButton::AcceptMessage(const Message& message)
{
    if (message.is("PushMe"))
        attentionCountdown = 0.0f;
    else
        Button::AcceptMessage(message);
}

void PlayBubbleButton::Draw()
{
    BubbleButton::Draw();
    Render::Texture* background = GetUpBackground();
    if (pulseProgress <= 0.0f || pulseProgress >= 1.0f || !background || !Render::device)
        return;
    // The button's position is its centre, while the shine is drawn from the picture's corner at
    // the matrix origin. With the centre at 100 and a half size of 40, the corner is at 60.
    const FPoint corner = GetPosition() - FPoint(float(GetHalfSize().x), float(GetHalfSize().y));
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(corner.x, corner.y, 0.0f));
    Render::DrawDiagonalShine(*background, 5, 5, 2.0f, pulseProgress, 64, Color::FromAlpha(255), false);
    Render::device->PopMatrix();
}

PlayPanel::PlayPanel(int id) : SingleButtonPanel("PlayPanel", id) {}

PlayPanel::~PlayPanel() = default;

std::shared_ptr<Button> PlayPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint&)
{
    const IPoint at(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
    const FPoint shift(Xml::ReadFloatOr(node, "textShiftX", 0.0f), Xml::ReadFloatOr(node, "textShiftY", 0.0f));
    auto made = std::make_shared<PlayBubbleButton>(Xml::ReadStringOr(node, "name", ""),
                                                   Xml::ReadStringOr(node, "textureIdBase", ""), at, shift);
    // A plain pointer for calls that Button does not offer. The returned shared pointer owns the
    // button, so this one is valid only while the base keeps it.
    playButton = made.get();
    return made;
}

void PlayPanel::Update(float dt)
{
    if (GetState() == kShown)
        ShowTooltipOverButton(GetButton(), "TankPlay", "TankPlayTooltip", kPlayTooltipDelay);
    SingleButtonPanel::Update(dt);
}

void PlayPanel::OnIdle()
{
    // A step of zero length updates the button without moving its wait or its pulse.
    if (GetButton())
        GetButton()->Update(0.0f);
}

void PlayPanel::AcceptMessage(const Message& message)
{
    SingleButtonPanel::AcceptMessage(message);
    // Messages may arrive before the button has been made.
    if (!playButton)
        return;
    if (message.is("Layer", "Init"))
        playButton->FreeRenderTargets(false);
    else if (message.is("Layer", "Deinit"))
        playButton->FreeRenderTargets(true);
    else if (message.is("PushMe"))
        playButton->AcceptMessage(message);
}

void PlayPanel::OnClick()
{
    SendToTankScreen("PlayButtonPressed");
}
