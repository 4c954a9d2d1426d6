#pragma once

#include "scene/particles/AbstractParticleSystem.h"

#include <array>

// The life of one particle of a looping system: negative age while waiting
// to be born, dead once it has run out after the system stopped emitting.
struct LoopingParticle {
    float life = 0.0001f;
    float age = 0.0f;  // negative while waiting to be born
    bool alive = true;
};

// The base of the version-1 and version-2 systems: the system waits until
// its birth time, then particles are born again as they die until it is
// finished or its dead counter starts; once stopping, it is finished when
// every particle has died. Holds the run state, the position and the drawing
// factors, and the transitions the two systems share.
class LoopingParticleSystem : public AbstractParticleSystem {
public:
    explicit LoopingParticleSystem(int fileVersion) : AbstractParticleSystem(fileVersion) {}

    bool IsFinished() const override { return finished; }
    void Finish() override;
    void SetPosition(float px, float py) override { x = px; y = py; }
    void SetAlpha(float factor) override { alphaFactor = factor; }
    void SetFactors(float a, float b, float c) override { factors = {a, b, c}; }

    float x = 0.0f, y = 0.0f;
    float time = 0.0f;
    bool waiting = true;
    bool finished = false;
    bool emitting = true;
    bool stopping = false;
    int deadCount = 0;
    float alphaFactor = 1.0f;
    std::array<float, 3> factors{1.0f, 1.0f, 1.0f};

protected:
    // Back to the state before the first update: waiting, emitting, time 0.
    void RestartRun();
    // Moves the clock on by dt; false while the system still waits. The step
    // in which the birth time passes keeps only its part after the birth.
    bool AdvanceClock(float& dt, float bornTime);
    // For a particle whose life has run out: counts it when stopping, then
    // either draws a new life (true: the caller emits it again) or lays it to
    // rest. A new life below the minimum waits one step instead.
    bool Renew(LoopingParticle& particle, float lifeInitial, float lifeVariation, bool equalCreateTime);
    // After a step over particleCount particles: starts the dead counter when
    // its time has come, and finishes the system once every particle has died.
    void EndStep(int particleCount, bool needStartDeadCounter, float deadCountTime);
};
