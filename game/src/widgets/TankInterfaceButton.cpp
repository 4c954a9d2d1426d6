/*
 * Draws a button from a plate, a shadow and a main picture, the last two through grids that bend
 * with a glow value, and adds a second kind of button that also blinks while idle. SetState gives
 * the glow its target, Update moves the glow and bends the grids, and drawing reads glow, scale
 * and angle. In the second class a countdown or a message starts a one-second blink that drives
 * the angle and a light picture; its Update runs the base's first, because the light copies the
 * main grid's bend.
 */
#include "widgets/TankInterfaceButton.h"

#include "MM/Manager.h"
#include "core/data/DataStore.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/Distortion.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>

namespace {

constexpr int kGridSide = 5;
constexpr float kGlowDuration = 0.15f;

// A dynamic 5 x 5 grid over the picture's surface with the whole picture's
// texture coordinates.
std::unique_ptr<Distortion> GridOver(Render::Texture* picture)
{
    auto grid = std::make_unique<Distortion>(kGridSide, kGridSide, true);
    grid->SetRectUVRect(picture->GetSurfaceRect(), FRect(0.0f, 1.0f, 0.0f, 1.0f));
    return grid;
}

void DrawThrough(Render::Texture* picture, Distortion& grid)
{
    picture->Bind(0, 0);
    grid.Draw();
}

FPoint HalfSurface(Render::Texture* picture)
{
    const IRect surface = picture->GetSurfaceRect();
    return FPoint(float(surface.width) * 0.5f, float(surface.height) * 0.5f);
}

}  // namespace

TankInterfaceButton::TankInterfaceButton(const std::string& name_, const IPoint& position,
                                         const std::string& backgroundId, const std::string& mainId,
                                         const std::string& shadowId, const std::string& panelName_)
    : Button(name_, position.x, position.y, false, -1), backgroundTexture(GUI::FetchTexture(backgroundId)),
      mainTexture(GUI::FetchTexture(mainId)), shadowTexture(GUI::FetchTexture(shadowId)),
      glow(std::make_shared<SmoothChangable<float>>(0.0f, kGlowDuration, 0.5f, 0.5f, false)),
      mainGrid(GridOver(mainTexture)), shadowGrid(GridOver(shadowTexture)), panelName(panelName_)
{
}

TankInterfaceButton::~TankInterfaceButton() = default;

bool TankInterfaceButton::SetState(int newState)
{
    // One change per frame, except that a press may follow a hover within the same frame.
    if (HasChangedThisFrame() && !(GetState() == kOver && newState == kDown))
        return false;
    if (newState == GetState())
        return false;
    // States other than these three leave the glow's target as it is.
    if (newState == kNormal)
        glow->SetTarget(0.0f);
    else if (newState == kOver)
        glow->SetTarget(hoverGlow);
    else if (newState == kDown)
        glow->SetTarget(kPressedGlow);
    return Button::SetState(newState);
}

// While the glow is positive the main picture's rows draw in at the first
// row and spread at the last: vertex (i, j) moves by
// 0.5 (i - 2) W g (j - 8/3) sideways.
void TankInterfaceButton::Update(float dt)
{
    Button::Update(dt);
    // The value before the step is needed because the frame in which the glow reaches 0 must still
    // write the flat grid; testing g alone would leave the last bend in place.
    const float previous = glow->GetValue();
    glow->Update(dt);
    const float g = glow->GetValue();
    if (g <= 0.0f && previous <= 0.0f)
        return;
    const float width = float(mainTexture->GetSurfaceRect().width);
    for (int i = 0; i < kGridSide; ++i) {
        for (int j = 0; j < kGridSide; ++j) {
            // Both grids use the main picture's width and so bend alike. With a width of 100 and g
            // = 0.1, column i = 4 moves by -26.7 in the first row and by 13.3 in the last, while
            // the middle column stays still.
            const float dx = 0.5f * (float(i) - float(kGridSide - 1) / 2.0f) * width * g *
                             (float(j) - float(kGridSide - 1) / 1.5f);
            mainGrid->SetVertexPosition(i, j, dx, 0.0f, 0);
            shadowGrid->SetVertexPosition(i, j, dx, 0.0f, 0);
        }
    }
}

FPoint TankInterfaceButton::Centre() const
{
    return GetPosition();
}

float TankInterfaceButton::GetShadowAlpha() const
{
    // Full strength is reached at hoverGlow; a stronger glow adds nothing.
    return math::Clamp(0.0f, 1.0f, GetGlow() / hoverGlow);
}

void TankInterfaceButton::DrawMainPictures()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint centre = Centre();
    const FPoint half = HalfSurface(mainTexture);
    const float v = GetMainScale();
    const float a = GetShadowAlpha();
    device.PushMatrix();
    // An exact comparison works for the angle because StoreTankInterfaceButton::Update lets it
    // decay to exactly 0. This path also leaves out a shadow that would be invisible.
    if (angle == 0.0f && v == 1.0f) {
        device.Translate(math::Vector3(centre.x - half.x, centre.y - half.y, 0.0f));
        if (a > 0.0f) {
            if (a < 1.0f)
                Render::PushAlpha(a);
            DrawThrough(shadowTexture, *shadowGrid);
            if (a < 1.0f)
                Render::PopAlpha();
        }
    } else {
        // The order matters: the origin goes to the button's centre and the last translation
        // shifts the picture by half its size, so scale and rotation act about the picture's
        // middle.
        device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
        device.Scale(v, v, v);
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        device.Translate(math::Vector3(-half.x, -half.y, 0.0f));
        Render::PushAlpha(a);
        DrawThrough(shadowTexture, *shadowGrid);
        Render::PopAlpha();
    }
    DrawThrough(mainTexture, *mainGrid);
    device.PopMatrix();
}

void TankInterfaceButton::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint centre = Centre();
    const FPoint plateHalf = HalfSurface(backgroundTexture);
    // The plate has a scale of its own; neither the angle nor the grids affect it.
    const float s = GetPlateScale();
    if (s == 1.0f) {
        backgroundTexture->DrawF(centre - plateHalf);
    } else {
        device.PushMatrix();
        device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
        device.ScaleUniform(s);
        backgroundTexture->DrawF(FPoint(-plateHalf.x, -plateHalf.y));
        device.PopMatrix();
    }
    DrawMainPictures();
}

bool TankInterfaceButton::HitTest(const IPoint& point)
{
    const FPoint& offset = GetOffset();
    // Measured from the button's centre; adding half a picture's size below turns it into a pixel
    // of that picture. A point 10 to the right on a plate 80 wide is column 50. Scale, angle and
    // bend are not taken into account.
    const IPoint local = point - IPoint(x, y) - IPoint(math::Round(offset.x), math::Round(offset.y));
    const IRect plate = backgroundTexture->GetSurfaceRect(), main = mainTexture->GetSurfaceRect();
    if (!backgroundTexture->IsPixelTransparent(local.x + plate.width / 2, local.y + plate.height / 2))
        return true;
    return !mainTexture->IsPixelTransparent(local.x + main.width / 2, local.y + main.height / 2);
}

// Posts the click whatever the send-messages flag says; the result is
// always false.
bool TankInterfaceButton::MouseUp(const IPoint& point)
{
    if (GetState() == kInactive)
        return false;
    if (IsPressed() && HitTest(point)) {
        // The result is ignored: both messages go out even when SetState refuses a second change
        // in this frame.
        SetState(kOver);
        Core::messageManager.putMessage(Message(name, "press"));
        Core::messageManager.putMessage(Message(name, "up"));
    }
    // Also done after a release outside the button, so that a later release cannot complete this
    // press.
    ForgetPress();
    return false;
}

StoreTankInterfaceButton::StoreTankInterfaceButton(const std::string& name_, const IPoint& position,
                                                   const std::string& backgroundId, const std::string& mainId,
                                                   const std::string& shadowId, const std::string& lightId,
                                                   const std::string& panelName_)
    : TankInterfaceButton(name_, position, backgroundId, mainId, shadowId, panelName_),
      lightTexture(GUI::FetchTexture(lightId))
{
    lightGrid = GridOver(lightTexture);
    // The angle swings to both sides by shrinking amounts. Both curves have 0 as first and last
    // key, so a blink begins and ends at rest.
    for (float key : {0.0f, 0.0f, 2.04f, -1.42f, 1.25f, -1.04f, 0.46f, -0.37f, 0.0f})
        angleCurve.addKey(key);
    angleCurve.CalculateGradient(false);
    for (float key : {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f})
        lightCurve.addKey(key);
    lightCurve.CalculateGradient(false);
}

StoreTankInterfaceButton::~StoreTankInterfaceButton() = default;

bool StoreTankInterfaceButton::SetState(int newState)
{
    // Compared before the base call, which may change the state. An attempt at another state
    // restarts the countdown even if the base then refuses it.
    if (newState != GetState())
        blinkTimer = blinkPeriod;
    return TankInterfaceButton::SetState(newState);
}

void StoreTankInterfaceButton::AcceptMessage(const Message& message)
{
    Button::AcceptMessage(message);
    if (message.is("BlinkStore")) {
        // A blink by message comes with a sound; the one Update starts from the countdown is
        // silent.
        StartBlink();
        MM::manager.PlaySample("StoreButtonEffect", false);
    }
}

void StoreTankInterfaceButton::StartBlink()
{
    // Without this reset Update would find the timer below 0 again and restart the blink every
    // frame.
    blinkTimer = blinkPeriod;
    blinking = true;
    blinkTime = 0.0f;
    glow->SetTarget(hoverGlow * 0.5f);
}

// The player's rank is below 5 and the tank screen's widget answers that it
// shows its panels and that the store has not been opened; without the
// player, the layer or the widget the countdown does not run.
bool StoreTankInterfaceButton::CountdownRuns()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player || player->getInt("Rank", 0) >= 5)
        return false;
    Layer* layer = Core::guiManager.getLayer("TankLayer");
    GUI::Widget* tank = layer ? layer->getWidget("TankWidget") : nullptr;
    if (!tank)
        return false;
    if (tank->QueryState(Message("GetWidgetState")).getData() == "WithoutPanels")
        return false;
    return tank->QueryState(Message("StoreOpened")).getIntegerParam() == 0;
}

void StoreTankInterfaceButton::Update(float dt)
{
    TankInterfaceButton::Update(dt);
    // Another state ends a blink. In kNormal, while CountdownRuns() says no, the timer stands
    // still and later goes on from the same value.
    if (GetState() != kNormal)
        blinking = false;
    else if (CountdownRuns())
        blinkTimer -= dt;
    if (blinkTimer < 0.0f)
        StartBlink();
    if (blinking) {
        blinkTime += dt;
        if (blinkTime > 1.0f) {
            blinking = false;
            glow->SetTarget(0.0f);
        } else {
            angle = angleCurve.getGlobalFrame(blinkTime);
            lightAlpha = lightCurve.getGlobalFrame(blinkTime);
        }
    }
    // Not an else, because the frame that ends a blink has to come here too. Angle and light move
    // toward 0 by 1 per second and stop exactly there, so an angle of 0.5 takes half a second.
    if (!blinking) {
        angle = angle > 0.0f ? std::max(0.0f, angle - dt) : std::min(0.0f, angle + dt);
        lightAlpha = std::max(0.0f, lightAlpha - dt);
    }
    if (lightAlpha > 0.0f) {
        for (int i = 0; i < kGridSide; ++i)
            for (int j = 0; j < kGridSide; ++j) {
                // Taking over the main grid's displacements keeps the light aligned with the bent
                // picture.
                const FPoint offset = mainGrid->GetVertexPosition(i, j, 0);
                lightGrid->SetVertexPosition(i, j, offset.x, offset.y, 0);
            }
    }
}

void StoreTankInterfaceButton::Draw()
{
    TankInterfaceButton::Draw();
    const float k = math::Clamp(0.0f, 1.0f, lightAlpha);
    if (k == 0.0f)
        return;
    if (k < 1.0f)
        Render::PushAlpha(k);
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint centre = Centre();
    const IRect main = mainTexture->GetSurfaceRect();
    const float v = GetMainScale();
    device.PushMatrix();
    if (angle == 0.0f && v == 1.0f) {
        device.Translate(math::Vector3(centre.x - float(main.width) * 0.5f, centre.y - float(main.height) * 0.5f, 0.0f));
    } else {
        const float scale = v * v;
        device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
        device.Scale(scale, scale, scale);
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        device.Translate(math::Vector3(-float(main.width) * 0.5f, -float(main.height) * 0.5f, 0.0f));
    }
    // Additive blending lets the light brighten the picture already drawn beneath it. The blend
    // mode is device state, so the previous one is put back afterwards.
    const int previousBlend = device.GetBlendMode();
    device.SetBlendMode(Render::kBlendAdd);
    DrawThrough(lightTexture, *lightGrid);
    device.SetBlendMode(previousBlend);
    device.PopMatrix();
    if (k < 1.0f)
        Render::PopAlpha();
}
