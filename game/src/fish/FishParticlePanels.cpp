/*
 * Runs particle effects as fish panels: a single effect copied from the effect library, and a
 * trail panel that owns a list of such effects. The base panel supplies the state, the anchor and
 * the fade, while the code here restarts the effect on Show, advances it on each update and places
 * it. The trail panel draws nothing of its own; it passes updates and draws on to its effects and
 * drops the finished ones.
 */
#include "FishParticlePanels.h"

#include "aquarium/ThreeD.h"

#include "MM/Manager.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "scene/particles/EffectLibrary.h"

Fish2DParticleEffect::Fish2DParticleEffect(const PathPoint& anchor, const std::string& effectName, bool worldSpace,
                                           const math::Vector3& offset, bool removeWhenHidden, float appearTime,
                                           float disappearTime, const std::string& removeCondition)
    : FishPanel(false, anchor, offset, removeWhenHidden, 1.0f, appearTime, disappearTime, -1.0f, removeCondition),
      effectName(effectName),
      worldSpace(worldSpace)
{
    typeName = "Fish2DParticleEffect";
    if (const ParticleEffect* prototype = Core::EffectLibrary::FindEffect(effectName))
        effect = *prototype;
    else
        effect.finished = true;
}

std::string Fish2DParticleEffect::BaseName(const std::string& effectName)
{
    // "Left" is tried first, wherever "Right" stands: "HeartsRight" finds no "Left", then "Right"
    // at 6, and gives "Hearts".
    for (const char* side : {"Left", "Right"}) {
        const std::size_t at = effectName.find(side);
        if (at != std::string::npos && at > 0)
            return effectName.substr(0, at);
    }
    return std::string();
}

FPoint Fish2DParticleEffect::WorldPoint() const
{
    const math::Vector3 at = GetAnchor().position + GetOffset();
    return FPoint(at.x, at.y);
}

void Fish2DParticleEffect::Show(float delay)
{
    // The sound does not wait for the delay. A plain "Hearts" has an empty base name and stays
    // silent.
    if (BaseName(effectName) == "Hearts")
        MM::manager.PlaySample("FishHearts", false);
    FishPanel::Show(delay);
    // Both conditions are needed: an effect that has ended but still has systems goes on to Reset
    // and plays again.
    if (effect.finished && effect.systems.empty())
        return;  // no such effect: nothing to start
    effect.SetPos(worldSpace ? WorldPoint() : FPoint(0.0f, 0.0f));
    effect.Reset();
}

void Fish2DParticleEffect::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    FishPanel::UpdatePanel(dt, newAnchor);
    // The state is read after the base update, so an effect hidden by that update stands still
    // from this frame on.
    if (GetState() != kHidden)
        effect.Update(dt);
}

void Fish2DParticleEffect::Draw()
{
    if (!worldSpace) {
        FishPanel::Draw();
        return;
    }
    if (GetState() == kHidden)
        return;
    const math::Vector3 at = GetAnchor().position + GetOffset();
    Render::device->PushMatrix();
    // Only the depth goes into the matrix; x and y become the effect's own position below. The
    // tilt is converted from radians to degrees.
    Render::device->Translate(math::Vector3(0.0f, 0.0f, at.z));
    Render::device->Rotate(math::Vector3(1.0f, 0.0f, 0.0f), TankView().GetTilt() * 180.0f / 3.1415927f);
    Render::PushAlpha(FadeAlpha());
    effect.SetPos(FPoint(at.x, at.y));
    effect.Draw();
    Render::PopAlpha();
    Render::device->PopMatrix();
}

StarTrace::StarTrace(const PathPoint& anchor, const std::string& rightName, const std::string& leftName,
                     float direction, float scale, float appearTime, float disappearTime)
    : FishPanel(false, anchor, math::Vector3(), true, scale, appearTime, disappearTime, -1.0f,
                "REMOVE_CONDITION_NEVER"),
      direction(direction),
      rightName(rightName),
      leftName(leftName)
{
}

void StarTrace::Show(float)
{
    FishPanel::Show(0.0f);
    // The sign of direction picks the name, and 0 takes leftName. Trails from earlier calls stay
    // in the list beside this one.
    auto trail = std::make_shared<Fish2DParticleEffect>(GetAnchor(), direction > 0.0f ? rightName : leftName, true,
                                                        math::Vector3(), false, appearTime, disappearTime,
                                                        "REMOVE_CONDITION_NONE");
    traces.push_back(trail);
    trail->Show(0.0f);
}

void StarTrace::Hide()
{
    FishPanel::Hide();
    // The trails stay in the list while their particles die out, so UpdatePanel must still be
    // called after Hide to remove them.
    for (const auto& trail : traces)
        trail->FinishEffect();
}

void StarTrace::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    FishPanel::UpdatePanel(dt, newAnchor);
    for (auto trail = traces.begin(); trail != traces.end();) {
        (*trail)->UpdatePanel(dt, newAnchor);
        trail = (*trail)->IsFinished() ? traces.erase(trail) : std::next(trail);
    }
}

void StarTrace::Draw()
{
    for (const auto& trail : traces)
        trail->Draw();
}
