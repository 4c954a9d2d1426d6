/*
 * Gives a dropped experience star its own behaviour on top of TankCoin, which holds the shared
 * states of falling, lying and flying. The constructor sets the rules the base works by and then
 * launches the star. Update shows the tutorial hint, reads the experience bar to decide whether
 * the star is held in place, and hands over to the base. PlanFlight lays out the path and scale
 * keys according to that hold flag. A positive tutorialIndex marks a tutorial star, which has a
 * fixed landing place, a longer life and a hint.
 */
#include "tank/XpStar.h"

#include "aquarium/ThreeD.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "MM/Manager.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kXpStarPi = 3.1415927f;
const FPoint kXpStarBarTarget(740.0f, 720.0f);
const math::Vector3 kXpStarTutorialCentre(512.0f, 42.0f, -850.0f);
const char* const kXpStarHintText = "TankXpTextTutorial";

}  // namespace

const TankDropLook XpStar::kStarLook = {"xpStar", 22.0f, "star", "XpStarMask", true, FPoint(740.0f, 720.0f),
                                        false, "XpStarArrived", "AddExperience"};

XpStar::XpStar(Tank& tank, float screenX, float screenY, int value, const std::string& id, int tutorialIndex,
               const std::string& backgroundName)
    : TankCoin(kStarLook, screenX, screenY, value, id, backgroundName), tutorialIndex(tutorialIndex)
{
    rules.cellMargin = 1;
    rules.raisesToRest = false;
    rules.keepsInFloorRect = false;
    rules.perspectiveSized = false;
    rules.pickReach = 0.2f;
    rules.shadowScale = 0.03f;
    rules.shadowFadesIn = true;
    rules.flightScaleUnit = kStarLook.scale;
    rules.drawsWholeFlight = true;
    rules.keepsValue = true;
    modelOffset = math::Vector3(0.0f, -1.7f, 0.0f);
    // At a scale of 22 this is 1.7 * 22 + 5 = 42.4.
    restHeight = std::fabs(modelOffset.y * scale) + 5.0f;
    // The reflective shine only with the post effects on.
    if (!gameInfo.getGlobalBool("ShowPostEffect", false))
        shader = nullptr;
    // Comes last so that the rules above hold from the start. Called from this constructor, any
    // virtual call it makes reaches the overrides here, such as LandingPoint; from the base
    // constructor it would not.
    Launch(tank);
}

// The tutorial stars lie on a circle of radius 350 about the middle of the
// floor, at -40, 90 and 220 degrees.
math::Vector3 XpStar::LandingPoint() const
{
    if (tutorialIndex < 1 || tutorialIndex > 3)
        return TankCoin::LandingPoint();
    const float degrees = float(tutorialIndex - 1) * 130.0f - 40.0f;
    const FPoint offset = FPoint(-350.0f, 0.0f).Rotated(degrees * kXpStarPi / 180.0f);
    // The circle lies flat: the rotated y becomes depth, and the height stays that of the centre.
    return kXpStarTutorialCentre + math::Vector3(offset.x, 0.0f, offset.y);
}

float XpStar::LyingLifetime() const
{
    return tutorialIndex > 0 ? lifetime * 4.0f : lifetime;
}

void XpStar::Update(float dt)
{
    if (startDelay > 0.0f) {
        // Until the delay is over nothing else runs, so the sound below also waits for the star to
        // start.
        startDelay -= dt;
        return;
    }
    UpdateHint(dt);
    const ExperienceBarView bar = GetBarView();
    // Set before the base update, so that a flight planned during it sees the bar as it is now.
    hold = !bar.onScreen || bar.storeOpened;
    TankCoin::Update(dt);
    if (state == kFlying)
        SetFlying();
    if (!soundPlayed) {
        MM::manager.PlaySample(bubble ? "Bubble_Money" : "AddStar", false);
        soundPlayed = true;
    }
}

// The hint shows while the star bounces, settles and lies; faded out, the
// star is no tutorial star any more.
void XpStar::UpdateHint(float dt)
{
    hintTime += dt;
    if (tutorialIndex <= 0)
        return;
    hintActive = state == kBouncing || state == kSettling || state == kLying;
    if (hintActive) {
        hintAlpha = std::min(1.0f, hintAlpha + 2.0f * dt);
    } else if (hintAlpha > 0.0f) {
        // Fades in over half a second and out over a third. A star still falling has opacity 0 and
        // does not come here, so it keeps its tutorialIndex until the hint has been shown.
        hintAlpha = std::max(0.0f, hintAlpha - 3.0f * dt);
        if (hintAlpha <= 0.0f)
            tutorialIndex = 0;
    }
    const std::shared_ptr<TText> text =
        Core::resourceManager.HasText(kXpStarHintText) ? Core::resourceManager.GetText(kXpStarHintText) : nullptr;
    const IPoint size = text ? text->GetSize() : IPoint(0, 0);
    const ThreeD& view = TankView();
    hintPos = view.Get2DScreenPosFrom3DSpacePos(position + math::Vector3(0.0f, scale * 2.1f + size.y / 2.0f, 0.0f));
    // Taken before the text is clamped, so the arrow keeps pointing at the star when the text is
    // pushed in from the screen's edge.
    arrowPos = hintPos - FPoint(0.0f, size.y / 2.0f + 10.0f);
    // A text 200 wide keeps its centre between 120 and 904. Above a width of 984 the upper bound
    // would fall below the lower one, which std::clamp does not permit, hence the max.
    hintPos.x = std::clamp(hintPos.x, size.x / 2.0f + 20.0f, std::max(size.x / 2.0f + 20.0f, 1004.0f - size.x / 2.0f));
}

void XpStar::AcceptMessage(const Message& message)
{
    if (message.is("DrawDisappearingXpStars")) {
        // Holds until the next Update past the start delay, which sets it from the bar again.
        hold = message.getData() == "disappear";
        DrawFlight();
    } else if (message.is("ChangeStateDeleting")) {
        const std::string& data = message.getData();
        // Empty data ends any star; "tutorial" spares those whose hint has already faded, as their
        // index is 0 by then. The state test keeps a star from being finished twice.
        if ((data.empty() || (data == "tutorial" && tutorialIndex > 0)) && state != kFinished)
            FinishNow();
    }
}

math::Vector3 XpStar::FlightOffset(float t) const
{
    // Grows evenly with t, so half way the star is shifted by half of the bar's offset and at the
    // end by all of it.
    const FPoint offset = GetBarView().starOffset * std::clamp(t, 0.0f, 1.0f);
    return math::Vector3(offset.x, offset.y, 0.0f);
}

void XpStar::MouseOver(const IPoint& point)
{
    // A star that has just dropped under the pointer is not picked up at once; after that,
    // hovering is enough and no click is needed.
    if (state == kFalling && stateTime < kHoverGrace)
        return;
    if (ContainsPoint(point))
        SetState(kFlying);
}

void XpStar::CountTutorialStar()
{
    const int count = gameInfo.getLocalInt("TutStarCount", 0) + 1;
    gameInfo.setLocalInt("TutStarCount", count);
    // The third tutorial star to take off records the step as seen.
    if (count > 2)
        gameInfo.TutorialSetShow("ThisIsStar");
}

// Held, the star swells and shrinks back where it is; else it flies to the
// rank star of the experience bar.
void XpStar::PlanFlight(const FPoint& from)
{
    if (tutorialIndex > 0)
        CountTutorialStar();
    MM::manager.PlaySample("TankXPStarFly", false);
    SendPosition("StarExploded", position);
    const math::Vector3 onScreen = TankView().Get3DScreenPosFrom3DSpacePos(position);
    Message text("AddExperienceText");
    text.getVariables().setFPoint("Position", FPoint(onScreen.x, onScreen.y));
    text.getVariables().setInt("Exp", value);
    SendToTankScreen(text);
    flightPath.Clear();
    flightPath.addKey(position);
    flightScale.Clear();
    flightScale.addKey(1.0f);
    float lastScale = 1.0f;
    if (hold) {
        // Held, the path keeps its single key at the star's position and the scale keys are 1,
        // 1.2, 1, 1. In flight both have three keys, the scale's being 1, 0.5, 0.5, so the
        // shrinking is done by the middle one.
        flightScale.addKey(1.2f);
        flightScale.addKey(1.0f);
    } else {
        // Half way across and 100 above the smaller y: from (200, 300) to the bar at (740, 720) it
        // is (470, 400).
        const FPoint middle((kXpStarBarTarget.x + from.x) * 0.5f, std::min(kXpStarBarTarget.y, from.y) + 100.0f);
        flightPath.addKey(FarPoint(middle, 250.0f));
        flightPath.addKey(FarPoint(kXpStarBarTarget, 500.0f));
        flightScale.addKey(0.5f);
        lastScale = 0.5f;
    }
    flightScale.addKey(lastScale);
}

void XpStar::DrawOverlay()
{
    if (hintAlpha <= 0.0f || !Render::device)
        return;
    Render::Texture* arrow =
        Core::resourceManager.HasTexture("TutorialArrowUp") ? Core::resourceManager.GetTexture("TutorialArrowUp") : nullptr;
    if (arrow) {
        const IRect size = arrow->GetImageRect();
        // The arrow slides into place as the hint fades in, but stays there while it fades out. At
        // full rise an image 40 high is moved by 34, with a swing of 5 either way.
        const float rise = hintActive ? hintAlpha : 1.0f;
        Render::PushAlpha(std::clamp(0.8f * hintAlpha, 0.0f, 1.0f));
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(arrowPos.x, arrowPos.y, 0.0f));
        Render::device->Translate(
            math::Vector3(0.0f, rise * 1.7f * size.height / 2.0f + 5.0f * std::sin(5.0f * hintTime), 0.0f));
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), -90.0f);
        Render::device->ScaleUniform(TankView().GetPerspectiveScale(position));
        arrow->DrawF(FPoint(0.0f, -size.height / 2.0f));
        Render::device->PopMatrix();
        Render::PopAlpha();
    }
    if (Core::resourceManager.HasText(kXpStarHintText))
        if (std::shared_ptr<TText> text = Core::resourceManager.GetText(kXpStarHintText))
            text->Draw(hintPos.x - text->GetSize().x / 2.0f, hintPos.y);
}
