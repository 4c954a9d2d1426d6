#pragma once

#include "core/math/FPoint.h"
#include "match3fx/EffectBase.h"
#include "match3fx/Match3ParticleManager.h"

#include <memory>
#include <string>

class ParticleEffect;

// The break of an obstacle of a match-3 cell (box, ice, lock, stones,
// ground, granite): debris flying off (the particle manager base), a burst
// particle effect at the cell's centre and up to two spark fans. Added to
// effect layer 5, where explosion waves blow the debris away. The position
// is the cell's corner in board pixels; settings is the element of
// "Match3Description.xml" named after the class. noExtras (a break started
// by an explosion) leaves out the burst and the sparks.
class BreakingEffect : public EffectBase, public Match3ParticleManager {
public:
    ~BreakingEffect() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override;
    bool AcceptMessage(const Message& message) override;
    bool ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius) override;

    // The burst has ended (or was never made).
    bool IsBurstOver() const;
    const std::shared_ptr<Match3SparksManager>& GetRightSparks() const { return rightSparks; }
    const std::shared_ptr<Match3SparksManager>& GetLeftSparks() const { return leftSparks; }
    float GetDelay() const { return delay; }

protected:
    BreakingEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, const std::string& debrisName,
                   bool noExtras, const char* burstName, float delay);
    // A fan from the settings' child of that name; required: a missing one
    // is logged, otherwise a missing one leaves no fan.
    void MakeSparks(const FPoint& position, const rapidxml::xml_node<char>* settings, const char* rightName,
                    const char* leftName, bool required, bool orientAlongVelocity,
                    const rapidxml::xml_node<char>* stripDescription);

private:
    std::unique_ptr<ParticleEffect> burst;  // null with noExtras or an unknown name
    std::shared_ptr<Match3SparksManager> rightSparks, leftSparks;
    float delay;
};

// Fragments of "box" + kind + "Particle"; fans "boxSparksEffectRight" and
// "boxSparksEffectLeft" (each optional) trailing the description's
// "StripTrace" strips; burst "BoxBreaking".
class BreakingBoxEffect : public BreakingEffect {
public:
    BreakingBoxEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, int boxKind, bool noExtras);
};

// "secondIceParticle" for double ice, else "firstIceParticle"; both fans
// "iceSparksEffectRight"/"Left" (required); burst "IceBreaking"; waits for
// the delay first.
class BreakingIceEffect : public BreakingEffect {
public:
    BreakingIceEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, int layers, bool noExtras,
                      float delay);
};

// "doubleLockParticle" for a double lock, else "lockParticle"; fans
// "lockSparksEffectRight"/"Left" (each optional); burst "LockBreaking";
// waits for the delay first.
class BreakingLockEffect : public BreakingEffect {
public:
    BreakingLockEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, int locks, bool noExtras,
                       float delay);
};

// "doubleStonesParticle" for double stones, else "stonesParticle"; burst "StonesBreaking".
class BreakingStonesEffect : public BreakingEffect {
public:
    BreakingStonesEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, int stones,
                         bool noExtras);
};

// "groundParticle"; burst "GroundBreaking".
class BreakingGroundEffect : public BreakingEffect {
public:
    BreakingGroundEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, bool noExtras);
};

// "graniteGroundParticle"; burst "LockBreaking".
class BreakingGraniteGroundEffect : public BreakingEffect {
public:
    BreakingGraniteGroundEffect(const FPoint& position, const rapidxml::xml_node<char>* settings, bool noExtras);
};
