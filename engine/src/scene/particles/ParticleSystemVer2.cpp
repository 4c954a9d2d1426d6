/*
 * Loads, saves and runs a pool of particles that each carry their own curves. Reset restarts the
 * run, fits the pool to the settings and emits every particle; Update then ages them, sends those
 * due for rebirth through Emit again and steps the living ones. Emit takes random numbers in a
 * fixed sequence, so moving a draw changes every later one in a seeded run. StepParticle leaves
 * the current numbers in the particle's values, travelled distance and frame, and drawing reads
 * them from there. Reset has to come after a load, because loading does not touch the pool.
 */
#include "scene/particles/ParticleSystemVer2.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleServices.h"
#include "scene/particles/ParticleSystemVer1.h"

#include <algorithm>
#include <cmath>

using ParticleMath::Uniform;

namespace {

using SystemV2 = ParticleSystemVer2;

// The order in which the XML reader looks for the parameters' elements.
constexpr int kVer2XmlOrder[] = {SystemV2::kX,     SystemV2::kY,    SystemV2::kSize, SystemV2::kAngle,
                             SystemV2::kRed,   SystemV2::kGreen, SystemV2::kBlue, SystemV2::kAlpha,
                             SystemV2::kSpin,  SystemV2::kV,     SystemV2::kFps,  SystemV2::kYSize};
// The order of curve building at birth: the order of random draws.
constexpr int kVer2BirthOrder[] = {SystemV2::kX,     SystemV2::kY,     SystemV2::kSize, SystemV2::kAngle,
                               SystemV2::kRed,   SystemV2::kGreen, SystemV2::kBlue, SystemV2::kAlpha,
                               SystemV2::kFps,   SystemV2::kYSize, SystemV2::kV,    SystemV2::kSpin};

}  // namespace

ParticleSystemVer2::ParticleSystemVer2() : LoopingParticleSystem(2)
{
    // FindParam and LoadXml match on these names, so they must be in place before anything is
    // loaded.
    for (int i = 0; i < kParamCount; ++i)
        params[i].name = kParticleParamNames[i];
    params[kX].SetDefault(0.0f, 300.0f);
    params[kY].SetDefault(0.0f, 300.0f);
    params[kSize].SetDefault(5.0f, 0.0f);
    for (int i : {kRed, kGreen, kBlue, kAlpha})
        params[i].SetDefault(255.0f, 0.0f);
    // Degrees to radians for the two parameters that are angles: kSpin is added to the direction
    // of travel and kAngle to the rotation of the quad, both in radians.
    params[kAngle].scale = params[kSpin].scale = ParticleMath::kDegree;
}

std::unique_ptr<AbstractParticleSystem> ParticleSystemVer2::Clone() const
{
    // Copies the whole state through the copy constructor, including the pool with its particles
    // and their curves, not just the configuration.
    return std::make_unique<ParticleSystemVer2>(*this);
}

void ParticleSystemVer2::UploadTexture()
{
    settings.UploadTextures();
}

void ParticleSystemVer2::ReleaseTexture()
{
    settings.ReleaseTextures();
}

bool ParticleSystemVer2::LoadXml(const TiXmlElement* element)
{
    // The "Param" elements may stand in any order, as each parameter searches all children for its
    // name. The first match counts, whereas version-1 systems let the last one win.
    for (int index : kVer2XmlOrder) {
        ParticleParam& param = params[index];
        // The first "Param" of the parameter's name; none keeps the current keys.
        for (const TiXmlElement* child = element->FirstChildElement("Param"); child;
             child = child->NextSiblingElement("Param")) {
            const char* paramName = child->Attribute("name");
            if (paramName && param.name == paramName) {
                param.LoadXml(child);
                break;
            }
        }
    }
    settings.ReadXml(element, true, GetGroup());
    ReportParticleResourceLoaded();
    return true;
}

bool ParticleSystemVer2::LoadBinary(Core::BinaryReader& reader)
{
    // Settings first, then the parameters in ParamIndex order, with no search by name: SaveBinary
    // writes the same sequence and the two must change together.
    settings.ReadBinary(reader, true, GetGroup());
    for (ParticleParam& param : params)
        param.LoadBinary(reader);
    ReportParticleResourceLoaded();
    return !reader.HasOverrun();
}

void ParticleSystemVer2::SaveXml(TiXmlElement* element) const
{
    settings.WriteXml(element, true);
    for (const ParticleParam& param : params) {
        TiXmlElement child("Param");
        param.SaveXml(&child);
        // TinyXML inserts a copy of the node, so the local child has to be filled before this call
        // and may go out of scope after it.
        element->InsertEndChild(child);
    }
}

void ParticleSystemVer2::SaveBinary(Core::BinaryWriter& writer) const
{
    settings.WriteBinary(writer, true);
    for (const ParticleParam& param : params)
        param.SaveBinary(writer);
}

void ParticleSystemVer2::SetParticleCount(int n)
{
    // Only the upper end is cut here: 500 gives 300. A negative n is stored as it is, and the pool
    // below becomes empty.
    settings.numOfParticles = n < kMaxParticles ? n : kMaxParticles;
    pool.resize(static_cast<std::size_t>(std::max(settings.numOfParticles, 0)));
}

// Returns a pointer into params, or null for an unknown name.
ParticleParam* ParticleSystemVer2::FindParam(const std::string& parameter)
{
    for (ParticleParam& param : params)
        if (param.name == parameter)
            return &param;
    return nullptr;
}

// Unknown names are ignored. Living particles keep the curves they were born with, so a moved key
// shows in particles emitted after the call.
void ParticleSystemVer2::SetKeyInitial(const std::string& parameter, int key, float value)
{
    if (ParticleParam* param = FindParam(parameter))
        param->MoveKeyCentre(key, value);
}

void ParticleSystemVer2::Reset()
{
    RestartRun();
    // Passing the setting back to its own setter limits a count that came straight from a file and
    // sizes the pool to match.
    SetParticleCount(settings.numOfParticles);
    const int n = static_cast<int>(pool.size());
    const Render::Texture* texture = settings.textureObj;
    // Stays 0 without animation or texture. First and last frame are then equal, which turns off
    // the frame stepping in StepParticle.
    const int lastFrame = settings.isAnimation && texture
                              ? ParticleMath::LastFrameOf(texture->imageWidth, texture->imageHeight,
                                                          settings.frameWidth, settings.frameHeight)
                              : 0;
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        // A negative age is the wait before birth. Random waits lie within startTime; equal ones
        // are spaced evenly, so startTime 2 with four particles gives 0, -0.5, -1 and -1.5.
        if (!settings.isEqualCreateTime)
            particle.age = -Uniform(0.0f, settings.startTime);
        else
            particle.age = n == 1 ? 0.0f : static_cast<float>(-static_cast<double>(settings.startTime) * i / n);
        particle.life = settings.DrawLife();
        particle.alive = true;
        particle.firstFrame = 0;
        particle.lastFrame = lastFrame;
        Emit(particle, i);
    }
}

void ParticleSystemVer2::Emit(Particle& particle, int index)
{
    particle.baseX = x;
    particle.baseY = y;
    math::Vector3 offset(0.0f, 0.0f, 0.0f);
    float shapeAngle = 0.0f;
    const float a = settings.shapeA, b = settings.shapeB, c = settings.shapeC;
    const float orientation = settings.emitterOrientation;
    switch (settings.emitterType) {
    // The two radii are drawn separately, each within half the thickness of its nominal size: a =
    // 100 and c = 20 give 90 to 110. Using phi in shapeAngle turns the direction with the place on
    // the ring.
    case KeyedSystemSettings::kEllipse: {
        const float phi = Uniform(0.0f, 2 * ParticleMath::kPi);
        const float rx = Uniform(a - c / 2, a + c / 2);
        const float ry = Uniform(b - c / 2, b + c / 2);
        offset = math::Vector3(std::cos(phi) * rx, std::sin(phi) * ry, 0.0f);
        shapeAngle = phi + orientation;
        break;
    }
    // The line is centred on the emitter, from -50 to 50 for a length of 100. Its base direction
    // is a quarter turn from the line.
    case KeyedSystemSettings::kLine:
        offset.x = Uniform(-a / 2, a / 2);
        shapeAngle = ParticleMath::kPi / 2 + orientation;
        break;
    case KeyedSystemSettings::kRect:
        offset.x = Uniform(-a / 2, a / 2);
        offset.y = Uniform(-b / 2, b / 2);
        shapeAngle = ParticleMath::kPi / 2 + orientation;
        break;
    case KeyedSystemSettings::kMask: {
        const FPoint point = settings.mask.RandomPoint(1.0f);
        offset = math::Vector3(point.x, point.y, 0.0f);
        shapeAngle = ParticleMath::kPi / 2 + orientation;
        break;
    }
    default:
        break;
    }
    // A point has no offset to turn, and with shapeAngle 0 its direction leaves the orientation
    // out as well.
    if (settings.emitterType != KeyedSystemSettings::kPoint)
        math::RotateZ(offset, orientation);
    particle.offsetX = offset.x;
    particle.offsetY = offset.y;
    particle.travelledX = particle.travelledY = 0.0f;
    particle.direction = 0.0f;
    for (int i : kVer2BirthOrder) {
        particle.values[i] = params[i].BuildCurve(particle.curves[i]);
        // The frame state starts from the rate just drawn, so the first averaging in StepParticle
        // has a valid previous value.
        if (i == kFps) {
            particle.frameAccumulator = 0.0f;
            particle.previousFps = particle.values[kFps];
            particle.frame = particle.firstFrame;
        }
    }
    const float range = settings.emitterRange;
    float d;
    // Equal mode spreads directions by pool index without a random draw. With angle 0, a
    // full-circle range and four particles they are -pi, -pi/2, 0 and pi/2; the far end is left
    // out, as it would repeat the first direction.
    if (settings.isEqual)
        d = settings.emitterAngle - range / 2 + range * (static_cast<float>(index) / pool.size());
    else
        d = Uniform(settings.emitterAngle - range / 2, settings.emitterAngle + range / 2);
    particle.direction = d + shapeAngle;
}

void ParticleSystemVer2::Update(float dt)
{
    if (!AdvanceClock(dt, settings.bornTime))
        return;
    const int n = static_cast<int>(pool.size());
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        // A waiting particle follows the emitter, so it is born where the emitter is then and not
        // where it was at Reset.
        if (particle.age < 0.0f) {
            particle.baseX = x;
            particle.baseY = y;
        }
        particle.age += dt;
        if (particle.life <= particle.age && particle.life > 0.0f &&
            Renew(particle, settings.lifeInitial, settings.lifeVariation, settings.isEqualCreateTime))
            Emit(particle, i);
        // Tested after the renewal, so a particle emitted again in this step is also stepped now,
        // unless its new age is negative.
        if (particle.age >= 0.0f && particle.alive)
            StepParticle(particle, dt);
    }
    EndStep(n, settings.needStartDeadCounter, settings.deadCountTime);
}

// Reads each curve at the normalised age: 1 second of a 4 second life gives t = 0.25. In velocity
// mode kX and kY are not followed; the particle moves by speed and direction instead.
void ParticleSystemVer2::StepParticle(Particle& particle, float dt)
{
    const float t = particle.age / particle.life;
    auto& v = particle.values;
    auto at = [&](int i) { v[i] = particle.curves[i].GetValue(t); };
    if (!settings.isVelocity) {
        for (int i : {kX, kY, kSize, kAngle})
            at(i);
    } else {
        for (int i : {kSize, kAngle})
            at(i);
    }
    for (int i : {kRed, kGreen, kBlue, kAlpha})
        at(i);
    if (particle.firstFrame != particle.lastFrame) {
        const float f = particle.curves[kFps].GetValue(t);
        // Averages the old and new frame rates over the step: 10 and 14 frames per second over 0.5
        // s give 6 frames.
        const float increment = (particle.previousFps + f) * dt * 0.5f;
        particle.frameAccumulator += increment;
        particle.previousFps = f;
        v[kFps] = f;
        ParticleMath::AdvanceFrames(increment, particle.frameAccumulator, particle.frame, particle.firstFrame,
                                    particle.lastFrame);
    }
    at(kYSize);
    if (!settings.isVelocity)
        return;
    // The move uses the speed and spin of the step before.
    math::Vector3 move(v[kV], 0.0f, 0.0f);
    // The spin is added to the birth direction as an angle and is not summed over time, so its
    // curve gives the deviation itself.
    math::RotateZ(move, particle.direction + v[kSpin]);
    particle.travelledX += dt * move.x;
    particle.travelledY += dt * move.y;
    // Read after the move so that the next step uses them; the first step moves with the values
    // set in Emit.
    at(kV);
    at(kSpin);
}
