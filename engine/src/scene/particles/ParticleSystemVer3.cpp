/*
 * Plays a keyed particle effect whose particles can carry whole effects of their own. Reset builds
 * the pool and gives each particle a delay as a negative age; Update ages the particles, emits
 * them when the delay is over, and emits them again at the end of each life until the system is
 * stopping. The systems in children are only templates: a particle clones them at its first birth,
 * and its copies find their place through owner. Colours and places are worked out during stepping
 * and Draw only reads them, so Reset must come first, then Update, then Draw.
 */
#include "scene/particles/ParticleSystemVer3.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleServices.h"
#include "scene/particles/ParticleSystemVer1.h"

#include <algorithm>
#include <cmath>

using ParticleMath::ClampByte;
using ParticleMath::Uniform;
using System = ParticleSystemVer3;

namespace {

// The order of instance building at birth: the order of random draws.
constexpr int kBirthOrder[] = {System::kX,     System::kY,    System::kSize, System::kAngle,
                               System::kRed,   System::kGreen, System::kBlue, System::kAlpha,
                               System::kYSize, System::kV,     System::kSpin, System::kFps};

// The positive remainder of a by b.
float PositiveRemainder(float a, float b)
{
    // The truncated quotient leaves a remainder with the sign of a, so one b is added below zero:
    // 7 by 3 gives 1, while -1 by 3 gives -1 and then 2.
    float r = a - b * std::trunc(a / b);
    return r < 0.0f ? r + b : r;
}

}  // namespace

// Defined here and not in the class, because a particle owns systems of the class that encloses
// it, and unique_ptr can destroy them only where that class is complete.
System::Particle::Particle() = default;
System::Particle::~Particle() = default;
System::Particle::Particle(Particle&&) noexcept = default;
System::Particle& System::Particle::operator=(Particle&&) noexcept = default;

System::ParticleSystemVer3() : AbstractParticleSystem(3)
{
    settings.numOfParticles = 10;
    settings.shapeA = settings.shapeB = 1.0f;
    // The order must be that of ParamIndex: the code picks parameters by that index, and both
    // loaders fill them by position.
    params = {ParticleParamV3("x", 0, 100),   ParticleParamV3("y", 0, 100),      ParticleParamV3("size", 0, 0),
              ParticleParamV3("angle", 0, 0), ParticleParamV3("v", 0, 0),        ParticleParamV3("spin", 0, 0),
              ParticleParamV3("red", 255, 0), ParticleParamV3("green", 255, 0), ParticleParamV3("blue", 255, 0),
              ParticleParamV3("alpha", 255, 0), ParticleParamV3("fps", 0, 0),   ParticleParamV3("ySize", 0, 0)};
    params[kSize].removal = params[kYSize].removal = 1.0f;
    params[kFps].removal = 5.0f;
    // Angle and spin end up in cos, sin and RotateZ, so the degree factor is built into their
    // scale.
    params[kAngle].scale = params[kSpin].scale = ParticleMath::kDegree;
    emitterTrack.name = "emitter";
    particleTrack.name = "particle";
    focusTrack.name = "focus";
}

System::~ParticleSystemVer3() = default;

// Copies the definition, the placement and the factors but no running state: pool, time, state and
// owner keep their defaults. The copy has no particles until its Reset, which TakeChildren calls
// as soon as the owner is set.
std::unique_ptr<AbstractParticleSystem> System::Clone() const
{
    auto copy = std::make_unique<ParticleSystemVer3>();
    copy->SetGroup(GetGroup());
    copy->settings = settings;
    copy->params = params;
    copy->emitterTrack = emitterTrack;
    copy->particleTrack = particleTrack;
    copy->focusTrack = focusTrack;
    copy->emitterScale = emitterScale;
    copy->colourFactors = colourFactors;
    copy->alphaFactor = alphaFactor;
    copy->x = x;
    copy->y = y;
    // Children are cloned recursively. The cast is sound because this Clone creates a
    // ParticleSystemVer3, and release passes the ownership to the new pointer.
    for (const auto& child : children)
        copy->children.emplace_back(static_cast<ParticleSystemVer3*>(child->Clone().release()));
    return copy;
}

void System::UploadTexture()
{
    settings.UploadTextures();
}

void System::ReleaseTexture()
{
    settings.ReleaseTextures();
}

bool System::LoadXml(const TiXmlElement* element)
{
    for (const TiXmlElement* child = element->FirstChildElement("ParticleSystem"); child;
         child = child->NextSiblingElement("ParticleSystem")) {
        auto system = std::make_unique<ParticleSystemVer3>();
        // The group has to be set before loading, since the child hands it to its settings and on
        // to its own children.
        system->SetGroup(GetGroup());
        system->LoadXml(child);
        children.push_back(std::move(system));
    }
    // By position: a missing element keeps the rest as they are.
    int index = 0;
    for (const TiXmlElement* param = element->FirstChildElement("Param"); param && index < kParamCount;
         param = param->NextSiblingElement("Param"))
        params[index++].LoadXml(param);
    settings.ReadXml(element, false, GetGroup());
    ReportParticleResourceLoaded();
    return true;
}

// The binary form is positional: the settings, then the parameters in index order, just as
// SaveBinary writes them. Children are not part of it. Running past the end of the data shows only
// in the result, after the members have been written.
bool System::LoadBinary(Core::BinaryReader& reader)
{
    settings.ReadBinary(reader, false, GetGroup());
    for (ParticleParamV3& param : params)
        param.LoadBinary(reader);
    ReportParticleResourceLoaded();
    return !reader.HasOverrun();
}

void System::SaveXml(TiXmlElement* element) const
{
    for (const auto& child : children) {
        TiXmlElement childElement("ParticleSystem");
        child->SaveXml(&childElement);
        // TinyXML inserts a copy of the element, so the child must be written completely before
        // this call, and the local element may then go.
        element->InsertEndChild(childElement);
    }
    settings.WriteXml(element, false);
    for (const ParticleParamV3& param : params) {
        TiXmlElement paramElement("Param");
        param.SaveXml(&paramElement);
        element->InsertEndChild(paramElement);
    }
}

void System::SaveBinary(Core::BinaryWriter& writer) const
{
    settings.WriteBinary(writer, false);
    for (const ParticleParamV3& param : params)
        param.SaveBinary(writer);
}

void System::SetParticleCount(int n)
{
    const unsigned count = static_cast<unsigned>(n);
    settings.numOfParticles = count < static_cast<unsigned>(kMaxParticles) ? n : kMaxParticles;
    const std::size_t size = static_cast<std::size_t>(settings.numOfParticles);
    // At an equal size nothing is touched, so particles keep their carried systems and a later
    // Reset can use the clones again.
    if (pool.size() == size)
        return;
    // Shrinking destroys the last particles with all they carry. Only directly carried systems
    // need a new owner below: deeper owners point into the pools of systems on the heap, which do
    // not move with the particle.
    pool.resize(size);
    // The particles may have moved: their carried systems must find them again.
    for (Particle& particle : pool)
        for (auto& sub : particle.subSystems)
            sub->owner = &particle;
}

ParticleParamV3* System::FindParam(const std::string& parameter)
{
    for (ParticleParamV3& param : params)
        if (param.name == parameter)
            return &param;
    return nullptr;
}

// An unknown name is ignored. Only this system's own parameters are searched, not those of its
// children.
void System::SetKeyInitial(const std::string& parameter, int key, float value)
{
    if (ParticleParamV3* param = FindParam(parameter))
        param->MoveKeyCentre(key, value);
}

// Turns the local place by the emitter's angle, then moves it to the emitter. With the emitter at
// (100, 50) turned by a quarter circle, a local (10, 0) lands at (100, 60). The emitter frame is
// the one stored in the particle, so a particle stays behind when its emitter moves, unless
// StepParticle refreshes the frame.
System::Frame System::ParticleFrame(const Particle& particle)
{
    const float lx = particle.local.x + particle.offsetX;
    const float ly = particle.local.y + particle.offsetY;
    const Frame& e = particle.emitter;
    const float c = std::cos(e.angle), s = std::sin(e.angle);
    return Frame{e.x + lx * c - ly * s, e.y + lx * s + ly * c, particle.local.angle + e.angle};
}

// Without an owner, the position itself at angle 0. With one, x and y are an offset that turns
// with the carrying particle. No walk up the owners is needed, because the frame stored in the
// carrying particle already includes what lies above it.
System::Frame System::EmitterFrame() const
{
    if (!owner)
        return Frame{x, y, 0.0f};
    const Frame p = ParticleFrame(*owner);
    const float c = std::cos(p.angle), s = std::sin(p.angle);
    return Frame{p.x + x * c - y * s, p.y + x * s + y * c, p.angle};
}

void System::Reset()
{
    emitterTrack.BuildInstance(emitterPath, true);
    focusTrack.BuildInstance(focusPath, true);
    time = 0.0f;
    state = kWaiting;
    // The pool takes its size here, so a count loaded into the settings counts from the next
    // Reset.
    SetParticleCount(settings.numOfParticles);
    const int n = static_cast<int>(pool.size());
    const Render::Texture* texture = settings.textureObj;
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        // A negative age is the wait until birth. Spread evenly, a startTime of 2 over 4 particles
        // gives 0, -0.5, -1 and -1.5; otherwise each wait is drawn at random.
        if (settings.isEqualCreateTime)
            particle.age = static_cast<float>(-static_cast<double>(settings.startTime) * i / n);
        else
            particle.age = -Uniform(0.0f, settings.startTime);
        particle.life = settings.DrawLife();
        particle.firstFrame = particle.lastFrame = 0;
        // With alive cleared, the next Emit counts as a first birth and restarts the carried
        // systems.
        particle.alive = particle.ended = false;
        // Without a texture both frame bounds stay 0, which makes StepFrames do nothing.
        if (texture)
            particle.lastFrame = ParticleMath::LastFrameOf(texture->imageWidth, texture->imageHeight,
                                                           settings.frameWidth, settings.frameHeight);
    }
    if (settings.bornTime >= 0.0f)
        return;
    // Pre-warm: as though the system had played for -bornTime already.
    state = kRunning;
    // bornTime is negative here, so its negation is the time to skip. The member time stays 0,
    // which means deadCountTime still counts from Reset and not from the earlier start.
    emitterPath.Advance(-settings.bornTime);
    focusPath.Advance(-settings.bornTime);
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        particle.age -= settings.bornTime;
        if (particle.age < 0.0f)
            continue;
        // Lives already over are skipped and only the current one is played: with bornTime -5, an
        // age of -1 becomes 4, and a life of 3 leaves 1. The particle is then born and stepped by
        // that 1 second in a single step.
        particle.age = PositiveRemainder(particle.age, particle.life);
        particle.emitter = EmitterFrame();
        Emit(particle, i);
        StepParticle(particle, particle.age);
    }
}

// Starts a new life: draws a place in the emitter's shape and a direction, then rebuilds the path
// and the parameters. The caller must have set particle.life, which the parameters are built with,
// and particle.emitter, which carried systems may need at once.
void System::Emit(Particle& particle, int index)
{
    // For a carried system emitterScale is the size of its particle, so the shape it emits from
    // grows and shrinks with that particle.
    const float sa = settings.shapeA * emitterScale, sb = settings.shapeB * emitterScale;
    const float sc = settings.shapeC * emitterScale;
    const float orientation = settings.emitterOrientation;
    math::Vector3 offset(0.0f, 0.0f, 0.0f);
    float shapeAngle = 0.0f;
    switch (settings.emitterType) {
    case KeyedSystemSettings::kLine:
        offset.y = Uniform(-sa / 2, sa / 2);
        shapeAngle = orientation;
        break;
    case KeyedSystemSettings::kRect:
        offset.x = Uniform(-sa / 2, sa / 2);
        offset.y = Uniform(-sb / 2, sb / 2);
        shapeAngle = orientation;
        break;
    case KeyedSystemSettings::kEllipse: {
        const float a = Uniform(0.0f, 2 * ParticleMath::kPi);
        // The two radii are drawn separately, each within a band of width sc around its own mean:
        // sa 10 and sc 4 give 8 to 12. An sc of 0 leaves the bare outline.
        const float rx = Uniform(sa - sc / 2, sa + sc / 2);
        const float ry = Uniform(sb - sc / 2, sb + sc / 2);
        offset = math::Vector3(std::cos(a) * rx, std::sin(a) * ry, 0.0f);
        // Adding the drawn angle sends each particle outward from its own place on the ring, where
        // the other shapes share one base direction.
        shapeAngle = orientation + a;
        break;
    }
    case KeyedSystemSettings::kMask: {
        const FPoint point = settings.mask.RandomPoint(emitterScale);
        offset = math::Vector3(point.x, point.y, 0.0f);
        shapeAngle = orientation;
        break;
    }
    // Other types emit from the emitter's point, with a zero offset and a base direction of 0, so
    // the orientation does not affect them.
    default:
        break;
    }
    math::RotateZ(offset, orientation);
    float direction = shapeAngle;
    if (settings.isVelocity) {
        const float range = settings.emitterRange;
        // The even fan goes by pool index and stops one step short of its far edge: a range of 4
        // around 0 with 4 particles gives -2, -1, 0 and 1. In a full circle the first and last
        // directions therefore do not coincide.
        if (settings.isEqual)
            direction += settings.emitterAngle - range / 2 + range * (static_cast<float>(index) / pool.size());
        else
            direction += Uniform(settings.emitterAngle - range / 2, settings.emitterAngle + range / 2);
    }
    particle.offsetX = offset.x;
    particle.offsetY = offset.y;
    particle.direction = direction;
    particle.local = Frame{};
    particleTrack.BuildInstance(particle.path, true);
    for (int i : kBirthOrder)
        params[i].BuildInstance(particle.instances[i], particle.life);
    particle.frameAccumulator = 0.0f;
    particle.frame = particle.firstFrame;
    // Starting from the first value keeps the average in StepFrames from mixing in the rate of the
    // previous life.
    particle.previousFps = particle.instances[kFps].value;
    // Only the first birth after a Reset finds alive unset. Later births leave the carried systems
    // playing on, so alive must be set after this check.
    if (!particle.alive)
        TakeChildren(particle);
    particle.alive = true;
}

void System::TakeChildren(Particle& particle)
{
    // Clones are kept from one Reset to the next and made only for empty slots; a changed number
    // of children discards them all.
    if (particle.subSystems.size() != children.size()) {
        particle.subSystems.clear();
        particle.subSystems.resize(children.size());
    }
    for (std::size_t k = 0; k < children.size(); ++k) {
        auto& sub = particle.subSystems[k];
        if (!sub)
            sub.reset(static_cast<ParticleSystemVer3*>(children[k]->Clone().release()));
        // The owner must be set before Reset, because a pre-warmed child emits during Reset and
        // asks EmitterFrame for its place.
        sub->owner = &particle;
        sub->Reset();
    }
}

bool System::IsDone(const Particle& particle)
{
    if (!particle.ended)
        return false;
    return std::all_of(particle.subSystems.begin(), particle.subSystems.end(),
                       [](const auto& sub) { return sub->IsFinished(); });
}

// Does nothing once finished, until the next Reset. Particles do not age while the system waits
// for bornTime, so their own delays start after that wait.
void System::Update(float dt)
{
    if (state == kFinished)
        return;
    time += dt;
    if (state == kWaiting) {
        if (settings.bornTime > time)
            return;
        state = kRunning;
    }
    emitterPath.Advance(dt);
    focusPath.Advance(dt);
    const int n = static_cast<int>(pool.size());
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        particle.age += dt;
        // Delayed particles are born even while the system is stopping, so it finishes only after
        // each of them has lived once.
        if (!particle.alive && particle.age >= 0.0f) {
            particle.emitter = EmitterFrame();
            Emit(particle, i);
        }
        if (particle.alive && particle.life <= particle.age && !particle.ended) {
            if (state == kStopping) {
                // An ended particle is no longer drawn itself, but what it carries is asked to
                // finish and goes on being stepped and drawn until it has.
                particle.ended = true;
                for (auto& sub : particle.subSystems)
                    sub->Finish();
            } else {
                // The excess carries over into the new life, which keeps the rhythm independent of
                // the step: age 2.1 with life 2 starts the next at 0.1.
                particle.age -= particle.life;
                particle.life = settings.DrawLife();
                particle.emitter = EmitterFrame();
                Emit(particle, i);
            }
        }
        StepParticle(particle, dt);
    }
    // The time counts from Reset and includes the wait for bornTime. Particles learn of the stop
    // at the end of their current life.
    if (settings.needStartDeadCounter && settings.deadCountTime <= time)
        state = kStopping;
    // Finished once every particle has ended and carries nothing still playing.
    if (state == kStopping && std::all_of(pool.begin(), pool.end(), IsDone))
        state = kFinished;
}

// Hands the particle's size and colour down before updating what it carries. Linked systems get
// the colour as factors, applied at every step; the others get it as parameter scales, a red of 51
// giving 0.2. This runs before the particle's own step, so the colour and place seen are those of
// the step before.
void System::StepSubSystems(Particle& particle, float dt)
{
    for (auto& sub : particle.subSystems) {
        sub->emitterScale = particle.instances[kSize].value;
        if (sub->settings.linkedParticles) {
            sub->colourFactors = {particle.red / 255.0f, particle.green / 255.0f, particle.blue / 255.0f};
            sub->alphaFactor = particle.alpha / 255.0f;
        } else {
            sub->params[kRed].scale = particle.red / 255.0f;
            sub->params[kGreen].scale = particle.green / 255.0f;
            sub->params[kBlue].scale = particle.blue / 255.0f;
            sub->params[kAlpha].scale = particle.alpha / 255.0f;
        }
        sub->Update(dt);
    }
}

void System::StepParticle(Particle& particle, float dt)
{
    if (!particle.alive)
        return;
    StepSubSystems(particle, dt);
    if (particle.ended)
        return;
    // Refreshing the stored frame makes living particles follow the emitter; otherwise they keep
    // the frame of their birth.
    if (settings.linkedParticles)
        particle.emitter = EmitterFrame();
    auto& in = particle.instances;
    for (int i : {kSize, kRed, kGreen, kBlue, kAlpha, kYSize, kAngle})
        in[i].Advance(dt);
    // With velocity the place is summed up step by step along direction plus spin; without it, x
    // and y are taken straight from their curves.
    if (settings.isVelocity) {
        in[kV].Advance(dt);
        in[kSpin].Advance(dt);
        math::Vector3 move(in[kV].value, 0.0f, 0.0f);
        math::RotateZ(move, in[kSpin].value + particle.direction);
        particle.local.x += move.x * dt;
        particle.local.y += move.y * dt;
    } else {
        in[kX].Advance(dt);
        in[kY].Advance(dt);
        particle.local.x = in[kX].value;
        particle.local.y = in[kY].value;
    }
    particle.local.angle = in[kAngle].value;
    // The heading is added to the angle parameter: the direction of travel with velocity,
    // otherwise the slope of the x and y curves with y negated.
    if (settings.orientParticles) {
        if (settings.isVelocity)
            particle.local.angle += in[kSpin].value + particle.direction;
        else
            particle.local.angle += math::AngleBetween(
                math::Vector3(in[kX].Derivative(), -in[kY].Derivative(), 0.0f), math::Vector3(1.0f, 0.0f, 0.0f));
    }
    StepFrames(particle, dt);
    // The device colour is taken at step time, so a colour set just before Draw has no effect
    // until the next step. A value of 200 under a device colour of 128 and a factor of 0.5 gives
    // 50.
    const Color current = Render::device->GetCurrentColor();
    particle.red = static_cast<std::uint8_t>(ClampByte(in[kRed].value * current.red / 255 * colourFactors[0]));
    particle.green = static_cast<std::uint8_t>(ClampByte(in[kGreen].value * current.green / 255 * colourFactors[1]));
    particle.blue = static_cast<std::uint8_t>(ClampByte(in[kBlue].value * current.blue / 255 * colourFactors[2]));
    particle.alpha = static_cast<std::uint8_t>(ClampByte(in[kAlpha].value * current.alpha / 255 * alphaFactor));
}

void System::StepFrames(Particle& particle, float dt)
{
    if (particle.firstFrame == particle.lastFrame)
        return;
    ParamInstance& fps = particle.instances[kFps];
    fps.Advance(dt);
    const float f = fps.value;
    // The mean of the old and new rates times dt: from 10 to 20 frames per second over 0.1 s gives
    // 1.5 frames.
    const float increment = (particle.previousFps + f) * dt * 0.5f;
    particle.frameAccumulator += increment;
    particle.previousFps = f;
    ParticleMath::AdvanceFrames(increment, particle.frameAccumulator, particle.frame, particle.firstFrame,
                                particle.lastFrame);
}

void System::Draw()
{
    if (state == kWaiting || state == kFinished)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const int saved = device.GetBlendMode();
    device.SetBlendMode(settings.additive ? Render::kBlendAdd : Render::kBlendAlpha);
    // A system with children shows only what its particles carry; its own texture is not drawn.
    // The check is on alive alone, so ended particles still show their carried systems.
    if (!children.empty()) {
        for (Particle& particle : pool)
            if (particle.alive)
                for (auto& sub : particle.subSystems)
                    sub->Draw();
    } else if (settings.textureObj) {
        DrawQuads();
    }
    device.SetBlendMode(saved);
}

void System::DrawQuads()
{
    Render::Texture& texture = *settings.textureObj;
    texture.Bind(0, 0);
    const float width = static_cast<float>(texture.imageWidth);
    const float height = static_cast<float>(texture.imageHeight);
    VertexBufferIndexed& buffer = Render::SharedParticleBuffer();
    // Four vertices make a quad; particles beyond the capacity are left out.
    const int capacity = static_cast<int>(buffer.vertices.size()) / 4;
    int quads = 0;
    for (const Particle& particle : pool) {
        if (!particle.alive || particle.ended || quads >= capacity)
            continue;
        const Frame place = ParticleFrame(particle);
        // The size parameter is half the width, so 8 gives a quad 16 wide.
        const float quadWidth = 2 * particle.instances[kSize].value;
        const float quadHeight = settings.isScaledNonproportional ? 2 * particle.instances[kYSize].value : quadWidth;
        float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
        if (settings.isAnimation)
            ParticleMath::FrameRect(particle.frame, settings.frameWidth, settings.frameHeight, width, height, u0, u1,
                                    v0, v1);
        buffer.SetQuadRotated(quads++, place.x, place.y, quadWidth, quadHeight, place.angle,
                              Color::FromRGBA(particle.red, particle.green, particle.blue, particle.alpha), u0, u1,
                              v0, v1);
    }
    // The buffer is shared between systems, so it is uploaded and drawn before another system can
    // fill it again.
    if (quads > 0) {
        buffer.vertexCount = 4 * quads;
        buffer.indexCount = 6 * quads;
        buffer.Upload(0);
        buffer.Draw(0);
    }
    Render::device->SetBlendMode(Render::kBlendAlpha);
}
