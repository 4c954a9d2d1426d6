/*
 * Moves a looping system through its run: waiting for the birth time, emitting, then stopping
 * until its particles are dead. AdvanceClock begins a step, Renew handles particles whose life has
 * run out, and EndStep compares the deadCount raised by Renew with the number of particles. Finish
 * during the wait ends the run at once, as nothing was born.
 */
#include "scene/particles/LoopingParticleSystem.h"

#include "scene/particles/ParticleServices.h"

void LoopingParticleSystem::Finish()
{
    if (waiting) {
        finished = true;
        return;
    }
    emitting = false;
    stopping = true;
}

void LoopingParticleSystem::RestartRun()
{
    time = 0.0f;
    emitting = true;
    stopping = false;
    deadCount = 0;
    finished = false;
    waiting = true;
}

bool LoopingParticleSystem::AdvanceClock(float& dt, float bornTime)
{
    time += dt;
    if (waiting && !finished && bornTime <= time) {
        waiting = false;
        // With bornTime 1, a dt of 0.2 that moves time from 0.9 to 1.1 is cut to 0.1.
        dt = time - bornTime;
    }
    return !waiting;
}

bool LoopingParticleSystem::Renew(LoopingParticle& particle, float lifeInitial, float lifeVariation,
                                  bool equalCreateTime)
{
    // The alive test counts a particle once, as it is cleared below.
    if (stopping && particle.alive)
        ++deadCount;
    if (!emitting) {
        particle.age = 0.0f;
        particle.alive = false;
        return false;
    }
    particle.life = ParticleMath::Uniform(lifeInitial - lifeVariation, lifeInitial + lifeVariation);
    particle.age = equalCreateTime ? particle.age - particle.life : 0.0f;
    if (particle.life < ParticleMath::kMinimumLife) {
        particle.age = 0.0f;
        particle.life = ParticleMath::kMinimumLife;
        return false;
    }
    return true;
}

void LoopingParticleSystem::EndStep(int particleCount, bool needStartDeadCounter, float deadCountTime)
{
    if (needStartDeadCounter && deadCountTime <= time) {
        stopping = true;
        emitting = false;
    }
    if (deadCount == particleCount) {
        waiting = true;
        finished = true;
    }
}
