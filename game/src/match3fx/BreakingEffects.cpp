/*
 * Plays the break of a cell's obstacle from debris, a burst and up to two spark fans. The concrete
 * effects choose the names of the elements and the burst; the shared base constructor builds the
 * debris and the burst, and a subclass that wants fans calls MakeSparks afterwards. Update and
 * Draw then run the parts that exist, and the effect ends when the last of them has ended.
 */
#include "match3fx/BreakingEffects.h"

#include "core/Log.h"
#include "match3board/Match3Types.h"
#include "match3fx/Match3Particle.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <rapidxml/rapidxml.hpp>

namespace {

using Node = rapidxml::xml_node<char>;

// The strip description "StripTrace" of the description file the settings
// belong to (a sibling of the settings element).
const Node* StripTrace(const Node* settings)
{
    // Null settings are treated like a missing strip: both log the error and return null.
    const Node* root = settings ? settings->parent() : nullptr;
    const Node* strip = root ? root->first_node("StripTrace") : nullptr;
    if (!strip)
        Core::LogError("Match3Description.xml: no \"StripTrace\" element; the box sparks trail no strips");
    return strip;
}

}  // namespace

BreakingEffect::BreakingEffect(const FPoint& position, const Node* settings, const std::string& debrisName,
                               bool noExtras, const char* burstName, float delay_)
    : Match3ParticleManager(position, settings, debrisName, std::string(), nullptr), delay(delay_)
{
    if (noExtras)
        return;
    if (ParticleEffect* prototype = Core::EffectLibrary::FindEffect(burstName)) {
        // The effect plays its own copy of the library's prototype, so breaks running at the same
        // time do not share a position or a finished state. An unknown name leaves burst null,
        // which counts as over.
        burst = std::make_unique<ParticleEffect>(*prototype);
        // Half a cell, 30 pixels, is added both ways to get from the corner to the centre.
        burst->SetPos(position + FPoint(CELL_SIZE / 2, CELL_SIZE / 2));
        burst->Reset();
    }
}

BreakingEffect::~BreakingEffect()
{
    rightSparks.reset();
    leftSparks.reset();
    burst.reset();
}

void BreakingEffect::MakeSparks(const FPoint& position, const Node* settings, const char* rightName,
                                const char* leftName, bool required, bool orientAlongVelocity,
                                const Node* stripDescription)
{
    // A missing element gives a null fan, which Update, Draw and IsFinished skip; required only
    // changes how the element is looked up.
    auto make = [&](const char* name) -> std::shared_ptr<Match3SparksManager> {
        const Node* element = required ? RequiredMatch3Child(settings, name)
                                       : (settings ? settings->first_node(name) : nullptr);
        if (!element)
            return nullptr;
        return std::make_shared<Match3SparksManager>(position, element, orientAlongVelocity, stripDescription);
    };
    rightSparks = make(rightName);
    leftSparks = make(leftName);
}

bool BreakingEffect::IsBurstOver() const
{
    return !burst || burst->finished;
}

void BreakingEffect::Update(float dt)
{
    // The frame that uses up the delay still ends here and its surplus is dropped: with 0.05 left
    // and a dt of 0.1, the parts first move on the next call.
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    if (!IsBurstOver())
        burst->Update(dt);
    if (rightSparks)
        rightSparks->Update(dt);
    if (leftSparks)
        leftSparks->Update(dt);
    Match3ParticleManager::Update(dt);
}

void BreakingEffect::Draw()
{
    if (!IsBurstOver())
        burst->Draw();
    if (rightSparks)
        rightSparks->Draw();
    if (leftSparks)
        leftSparks->Draw();
    Match3ParticleManager::Draw();
}

bool BreakingEffect::IsFinished()
{
    // A null burst or fan counts as finished, so with noExtras only the debris is waited for.
    return Match3ParticleManager::IsFinished() && IsBurstOver() && (!rightSparks || rightSparks->IsFinished()) &&
           (!leftSparks || leftSparks->IsFinished());
}

bool BreakingEffect::AcceptMessage(const Message&)
{
    return false;
}

bool BreakingEffect::ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius)
{
    // Only the debris gets the wave; the burst and the fans are not told of it.
    return Match3ParticleManager::ApplyBlast(waveId, force, centre, radius);
}

// Kind 3 picks the element "box3Particle". StripTrace is called only with extras, so a break
// without them does not log a missing strip.
BreakingBoxEffect::BreakingBoxEffect(const FPoint& position, const Node* settings, int boxKind, bool noExtras)
    : BreakingEffect(position, settings, "box" + std::to_string(boxKind) + "Particle", noExtras, "BoxBreaking", 0.0f)
{
    if (!noExtras)
        MakeSparks(position, settings, "boxSparksEffectRight", "boxSparksEffectLeft", false, false,
                   StripTrace(settings));
}

// Any layer count other than 2 takes the first ice debris.
BreakingIceEffect::BreakingIceEffect(const FPoint& position, const Node* settings, int layers, bool noExtras,
                                     float delay)
    : BreakingEffect(position, settings, layers == 2 ? "secondIceParticle" : "firstIceParticle", noExtras,
                     "IceBreaking", delay)
{
    if (!noExtras)
        MakeSparks(position, settings, "iceSparksEffectRight", "iceSparksEffectLeft", true, true, nullptr);
}

BreakingLockEffect::BreakingLockEffect(const FPoint& position, const Node* settings, int locks, bool noExtras,
                                       float delay)
    : BreakingEffect(position, settings, locks == 2 ? "doubleLockParticle" : "lockParticle", noExtras,
                     "LockBreaking", delay)
{
    if (!noExtras)
        MakeSparks(position, settings, "lockSparksEffectRight", "lockSparksEffectLeft", false, true, nullptr);
}

// No fans are made for stones, so both fan pointers stay null.
BreakingStonesEffect::BreakingStonesEffect(const FPoint& position, const Node* settings, int stones, bool noExtras)
    : BreakingEffect(position, settings, stones == 2 ? "doubleStonesParticle" : "stonesParticle", noExtras,
                     "StonesBreaking", 0.0f)
{
}

BreakingGroundEffect::BreakingGroundEffect(const FPoint& position, const Node* settings, bool noExtras)
    : BreakingEffect(position, settings, "groundParticle", noExtras, "GroundBreaking", 0.0f)
{
}

BreakingGraniteGroundEffect::BreakingGraniteGroundEffect(const FPoint& position, const Node* settings,
                                                         bool noExtras)
    : BreakingEffect(position, settings, "graniteGroundParticle", noExtras, "LockBreaking", 0.0f)
{
}
