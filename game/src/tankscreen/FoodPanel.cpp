/*
 * Turns mouse presses into shakes of a food jar held in the hand and sends the tank screen a
 * handful of food for each shake. One number, shakePhase, drives it all: PressInHand restarts it,
 * mirrors it or queues a press, Update advances it, decides when food falls and derives the tilt,
 * and DrawContent places the jar from that tilt. The flag dropped limits each pass through the
 * middle to one handful, so any code that sends the phase back must clear it.
 */
#include "tankscreen/FoodPanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/TankScreenLink.h"
#include "widgets/Button.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFoodGlideDuration = 0.25f;
constexpr float kFoodTooltipDelay = 0.2f;
// The drop comes before the reflection point, so the first handful is out before a queued shake
// turns the phase back. The gap of 0.05 lasts 0.05 / 1.33, about 0.038 s; frames shorter than that
// cannot step over it.
constexpr float kShakeDropPhase = 0.5f;
constexpr float kShakeReflectPhase = 0.55f;

const rapidxml::xml_node<char>* FoodPanelChild(const rapidxml::xml_node<char>* element, const char* child)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    if (!node)
        Core::LogError(std::string("FoodPanel: the panel element has no \"") + child + "\"; read as empty");
    return node;
}

}  // namespace

FoodPanel::FoodPanel(int id) : CursorToolPanel("FoodPanel", id, kFoodGlideDuration)
{
    // Shifts of the jar in pixels while it tilts. DrawContent reads the path at tilt / kMaxTilt,
    // from 0 at rest to 1 at full tilt. The gradient is calculated once all keys are in.
    shakePath.addKey(FPoint(0.0f, 0.0f));
    shakePath.addKey(FPoint(55.0f, 20.0f));
    shakePath.addKey(FPoint(55.0f, 0.0f));
    shakePath.CalculateGradient(false);
}

FoodPanel::~FoodPanel() = default;

void FoodPanel::Load(const rapidxml::xml_node<char>* element)
{
    CursorToolPanel::Load(element);
    if (element && !element->first_attribute("nPieces"))
        Core::LogError("FoodPanel: the panel element has no \"nPieces\"; no food falls");
    // A negative count becomes 0, and DropFood then sends nothing.
    piecesPerShake = std::max(0, Xml::ReadIntOr(element, "nPieces", 0));
    const rapidxml::xml_node<char>* piece = FoodPanelChild(element, "foodPiece");
    foodTextureId = Xml::ReadStringOr(piece, "textureId", "");
    satietyGiven = Xml::ReadIntOr(piece, "satietyGiven", 0);
    const std::string jar = Xml::ReadStringOr(FoodPanelChild(element, "jar"), "textureId", "");
    // Without a texture DrawContent shows no jar, but presses still shake and drop food.
    jarTexture = jar.empty() ? nullptr : Core::resourceManager.GetTexture(jar);
    const rapidxml::xml_node<char>* shift = FoodPanelChild(element, "jarShift");
    pivot = FPoint(Xml::ReadFloatOr(shift, "x", 0.0f), Xml::ReadFloatOr(shift, "y", 0.0f));
}

void FoodPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (IsTakeMessage(message)) {
        TakeTool();
        SendCursorMode();
        if (GetButton())
            CountButtonClick(GetButton()->GetName());
    } else if (active && IsOtherToolMessage(message)) {
        GiveUp();
    }
}

void FoodPanel::PressInHand()
{
    if (!Core::inputSystem.IsLeftButtonDown() || Core::inputSystem.GetMousePos().y <= kLowestShakeY)
        return;
    MM::manager.PlaySample("FoodIn", false);
    if (shakePhase >= 1.0f) {
        shakePhase = 0.0f;
        dropped = false;
    } else if (shakePhase > kShakeReflectPhase) {
        // Mirroring the phase brings the middle round again: 0.8 becomes 0.2 and reaches 0.5 after
        // 0.3 / 1.33, about 0.23 s. Clearing dropped lets that second pass release food.
        dropped = false;
        shakePhase = 1.0f - shakePhase;
    } else {
        ++pendingShakes;
    }
}

void FoodPanel::Update(float dt)
{
    ShowTooltipOverButton(GetButton(), "TankFood", "TankFoodTooltip", kFoodTooltipDelay);
    CursorToolPanel::Update(dt);
    UpdateGlide(dt);
    shakePhase += kShakeSpeed * dt;
    // However many presses were queued, they are used up together by one mirrored run.
    if (shakePhase > kShakeReflectPhase && pendingShakes != 0) {
        dropped = false;
        pendingShakes = 0;
        shakePhase = 1.0f - shakePhase;
    }
    if (shakePhase > kShakeDropPhase && !dropped) {
        // Set even when the tool is no longer in the hand, so a shake that was given up cannot
        // release its food later.
        dropped = true;
        if (active)
            DropFood();
    }
    // At rest the phase goes on growing past 1, and a long frame can mirror it below 0; the clamp
    // turns both into an upright jar. The tilt is greatest where eased is 0.5 and 0 at both ends.
    const float eased = ease(std::clamp(shakePhase, 0.0f, 1.0f), 0.5f, 0.5f);
    tilt = kMaxTilt * std::clamp(1.0f - std::fabs(2.0f * eased - 1.0f), 0.0f, 1.0f);
}

// One handful: every piece at the same point below the mouse.
void FoodPanel::DropFood()
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const FPoint at = FPoint(float(mouse.x), float(mouse.y)) + dropOffset;
    for (int i = 0; i < piecesPerShake; ++i) {
        Message food("AddFood");
        food.getVariables().setFPoint("appearancePoint", at);
        food.getVariables().setString("textureId", foodTextureId);
        food.getVariables().setInt("satietyGiven", satietyGiven);
        SendToTankScreen(food);
    }
}

void FoodPanel::DrawContent(const IPoint& offset, float factor)
{
    CursorToolPanel::DrawContent(offset, factor);
    if (!active || GetState() != kShown || !jarTexture || !Render::device)
        return;
    const IRect image = jarTexture->GetImageRect();
    const FPoint half(0.5f * float(image.width), 0.5f * float(image.height));
    const FPoint shake = shakePath.getGlobalFrame(std::clamp(tilt / kMaxTilt, 0.0f, 1.0f));
    // The pivot pixel of the picture lands on this point whatever the angle, because the last
    // Translate puts it at the origin of the rotation. Untilted, the picture is centred on the
    // glide's value.
    const FPoint corner = glide.GetValue() + pivot + shake - half;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(corner.x, corner.y, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), tilt);
    Render::device->Translate(math::Vector3(-pivot.x, -pivot.y, 0.0f));
    jarTexture->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
}
