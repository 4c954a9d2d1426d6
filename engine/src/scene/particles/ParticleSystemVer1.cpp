/*
 * Simulates and draws a pool of particles, each with twelve parameters that follow either a spline
 * over the particle's life or a value with velocity and acceleration. Reset takes a snapshot of
 * the editable params, sizes the pool and the shared key array, and emits each particle; Update
 * ages, re-emits and steps them; the draw calls turn the current values into one batch of quads.
 * Births and curve offsets rely on the snapshot in resetParams, not on params. The texture should
 * be set before Reset, which derives the last animation frame from it.
 */
#include "scene/particles/ParticleSystemVer1.h"

#include "core/math/Color.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleServices.h"

#include <algorithm>
#include <cmath>

using ParticleMath::ClampByte;
using ParticleMath::Uniform;

// A name's place is its parameter's index in params, so the order has to agree with kX, kY and the
// other index constants.
const char* const kParticleParamNames[12] = {"x",   "y",     "size",  "angle", "v",   "spin",
                                             "red", "green", "blue",  "alpha", "fps", "ySize"};

namespace {

// initial * scale, or a draw in (initial -+ variation) * scale when the
// variation is not negligible.
float Ranged(float initial, float variation, float scale)
{
    // The test comes before scaling, so for parameters scaled by kDegree the limit is in degrees.
    // A negligible variation consumes no random number.
    if (std::fabs(variation) < 0.001f)
        return initial * scale;
    return Uniform((initial - variation) * scale, (initial + variation) * scale);
}

}  // namespace

// Draws the start values of one parameter. Velocity and acceleration are drawn even when a curve
// is used, though Step then ignores them. The count must not exceed the number of keys in param.
void ParticleSystemVer1::ParamValue::Born(const Param& param, CurveKey* keys, std::size_t count)
{
    const float scale = param.scale;
    value = Ranged(param.initial, param.variation, scale);
    velocity = Ranged(param.d, param.dVariation, scale);
    acceleration = Ranged(param.d2, param.d2Variation, scale);
    if (count == 0)
        return;
    for (std::size_t k = 0; k < count; ++k) {
        const SplineKey& key = param.keys[k];
        // The storage is reused from birth to birth, so whatever the previous curve left in the
        // key is cleared first.
        keys[k] = CurveKey{};
        keys[k].time = key.time;
        keys[k].value = Uniform((key.initial - key.variation) * scale, (key.initial + key.variation) * scale);
    }
    // Tangents are computed over the whole key array, so this has to wait until every key has its
    // value. The first key then replaces the start value drawn above.
    math::TimeSpline::CalculateTangents(keys, count);
    value = keys[0].value;
}

void ParticleSystemVer1::ParamValue::Step(const CurveKey* keys, std::size_t count, float dt, float t)
{
    // A curve is evaluated directly at normalised time t, so dt has no part in it and no error
    // builds up.
    if (count > 0) {
        value = math::TimeSpline::ValueAt(keys, count, t);
        return;
    }
    // The value moves by the old velocity before that changes: velocity 10, acceleration 4 and dt
    // 0.5 add 5 to the value and leave a velocity of 12.
    value += velocity * dt;
    velocity += acceleration * dt;
}

float ParticleSystemVer1::ParamValue::Slope(const CurveKey* keys, std::size_t count, float t) const
{
    return count > 0 ? math::TimeSpline::DerivativeAt(keys, count, t) : velocity;
}

ParticleSystemVer1::ParticleSystemVer1() : LoopingParticleSystem(1)
{
    shapeA = shapeB = 1.0f;
    for (int i = 0; i < kParamCount; ++i) {
        Param& param = params[i];
        param.name = kParticleParamNames[i];
        param.keys.resize(2);
        param.keys[1].time = 1.0f;
    }
    // Angle and spin are kept in degrees in params; the scale turns them into radians when a
    // particle is born.
    params[kAngle].scale = params[kSpin].scale = ParticleMath::kDegree;
    params[kX].dVariation = params[kY].dVariation = 300.0f;
    params[kSize].initial = 5.0f;
    // Colour and alpha start out as splines that hold 255 at both keys, so a default particle is
    // opaque and untinted.
    for (int i : {kRed, kGreen, kBlue, kAlpha}) {
        params[i].isSpline = true;
        params[i].keys[0].initial = params[i].keys[1].initial = 255.0f;
    }
}

std::unique_ptr<AbstractParticleSystem> ParticleSystemVer1::Clone() const
{
    return std::make_unique<ParticleSystemVer1>(*this);
}

// The pool stays: Reset sizes it and gives every particle its birth values,
// so its particles' curves keep their storage.
bool ParticleSystemVer1::TakeOver(const AbstractParticleSystem& prototype)
{
    // A prototype of another type is refused before anything has been changed.
    const auto* same = dynamic_cast<const ParticleSystemVer1*>(&prototype);
    if (!same)
        return false;
    // The bases are assigned one by one because assigning the whole object would also replace the
    // pool. Until Reset runs, numOfParticles may differ from the pool's size.
    static_cast<LoopingParticleSystem&>(*this) = *same;
    static_cast<ParticleSystemSettings&>(*this) = *same;
    params = same->params;
    resetParams = same->resetParams;
    // The key array now has the new layout but not yet matching contents; the births in Reset fill
    // it.
    LayOutCurves();
    return true;
}

void ParticleSystemVer1::UploadTexture()
{
    UploadParticleTexture();
}

void ParticleSystemVer1::ReleaseTexture()
{
    ReleaseParticleTexture();
}

void ParticleSystemVer1::SetTexture(const std::string& picture)
{
    texture = StripParticleFolder(picture);
    texturePath = kParticleFolder + texture;
    ParticleTextureSource* source = GetParticleTextureSource();
    // Without a source or a picture name the pointer is null, which makes both draw methods return
    // at once. The request is recorded under the current group, so the group has to be set
    // earlier.
    textureObj = source && !texture.empty() ? source->GetParticleTexture(texturePath, GetGroup(), true) : nullptr;
}

void ParticleSystemVer1::SetParticleCount(int n)
{
    // The upper limit is applied to the setting itself, whereas a negative count stays in
    // numOfParticles and merely gives an empty pool.
    numOfParticles = std::min(n, kMaxParticles);
    pool.resize(static_cast<std::size_t>(std::max(numOfParticles, 0)));
    curveKeys.resize(pool.size() * curveKeysPerParticle);
}

// Gives each parameter its offset within a particle's block of keys. If only red, green, blue and
// alpha are splines, with two keys each, their offsets are 0, 2, 4 and 6, a block is 8 keys long,
// and 100 particles need 800. Parameters without a spline get a count of 0, which selects the
// velocity form in Born, Step and Slope.
void ParticleSystemVer1::LayOutCurves()
{
    curveKeysPerParticle = 0;
    for (int i = 0; i < kParamCount; ++i) {
        const Param& param = resetParams[i];
        const std::size_t count = param.isSpline ? param.keys.size() : 0;
        curveSlots[i] = CurveSlot{curveKeysPerParticle, count};
        curveKeysPerParticle += count;
    }
    curveKeys.resize(pool.size() * curveKeysPerParticle);
}

void ParticleSystemVer1::BornParam(Particle& particle, CurveKey* keys, int param)
{
    // Slot and parameter both come from resetParams as last laid out, which keeps Born inside the
    // parameter's key list.
    const CurveSlot& slot = curveSlots[param];
    particle.params[param].Born(resetParams[param], keys + slot.offset, slot.count);
}

void ParticleSystemVer1::StepParam(Particle& particle, const CurveKey* keys, int param, float dt, float t)
{
    const CurveSlot& slot = curveSlots[param];
    particle.params[param].Step(keys + slot.offset, slot.count, dt, t);
}

ParticleSystemVer1::Param* ParticleSystemVer1::FindParam(const std::string& parameter)
{
    for (Param& param : params)
        if (param.name == parameter)
            return &param;
    return nullptr;
}

// Changes params only, so running particles and their rebirths keep the old value until the next
// Reset. The value is unscaled, and an unknown name or a key out of range is ignored.
void ParticleSystemVer1::SetKeyInitial(const std::string& parameter, int key, float value)
{
    Param* param = FindParam(parameter);
    if (param && key >= 0 && key < static_cast<int>(param->keys.size()))
        param->keys[key].initial = value;
}

void ParticleSystemVer1::Reset()
{
    RestartRun();
    // The snapshot must come before LayOutCurves, which reads it, and the pool must have its size
    // by then because the key array is sized from both.
    resetParams = params;
    SetParticleCount(numOfParticles);
    LayOutCurves();
    const int n = static_cast<int>(pool.size());
    // Without a picture there are no frames (and nothing is drawn).
    const int lastFrame = textureObj ? ParticleMath::LastFrameOf(textureObj->imageWidth, textureObj->imageHeight,
                                                                 frameWidth, frameHeight)
                                     : 0;
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        // A negative age is the wait before a particle appears. With a startTime of 2 and four
        // particles the even spacing gives 0, -0.5, -1 and -1.5 seconds.
        if (isEqualCreateTime)
            particle.age = n == 1 ? 0.0f : -(startTime * i / n);
        else
            particle.age = -Uniform(0.0f, startTime);
        particle.life = DrawLife();
        particle.alive = true;
        particle.firstFrame = 0;
        particle.lastFrame = lastFrame;
        Emit(particle, i);
    }
}

// Places a particle on the emitter shape, draws all its parameters and picks its direction. Age,
// life, alive and the frame range are left alone, so the caller must have set them.
void ParticleSystemVer1::Emit(Particle& particle, int index)
{
    particle.originX = x;
    particle.originY = y;
    math::Vector3 offset(0.0f, 0.0f, 0.0f);
    float baseAngle = 0.0f;
    // Line and rectangle send particles out at a right angle to shapeA's axis. Emitter types
    // without a case keep a zero offset and a base angle of 0.
    switch (emitterType) {
    case kLine:
        offset.x = Uniform(-shapeA / 2, shapeA / 2);
        baseAngle = ParticleMath::kPi / 2 + emitterOrientation;
        break;
    case kRect:
        offset.x = Uniform(-shapeA / 2, shapeA / 2);
        offset.y = Uniform(-shapeB / 2, shapeB / 2);
        baseAngle = ParticleMath::kPi / 2 + emitterOrientation;
        break;
    case kEllipse: {
        const float phi = Uniform(0.0f, math::kTwoPi);
        // shapeA and shapeB are half-axes and shapeC is the thickness of the ring: 100 with a
        // thickness of 20 draws from 90..110. The two radii are drawn independently.
        const float rh = Uniform(shapeA - shapeC / 2, shapeA + shapeC / 2);
        const float rv = Uniform(shapeB - shapeC / 2, shapeB + shapeC / 2);
        offset.x = std::cos(phi) * rh;
        offset.y = std::sin(phi) * rv;
        baseAngle = phi + emitterOrientation;
        break;
    }
    default:
        break;
    }
    if (emitterType != kPoint)
        math::RotateZ(offset, emitterOrientation);
    particle.offsetX = offset.x;
    particle.offsetY = offset.y;
    particle.posX = particle.posY = particle.direction = 0.0f;

    CurveKey* keys = CurveKeysOf(index);
    // Each birth takes numbers from the shared generator, so the order of these calls decides
    // which parameter gets which draw.
    for (int i : {kX, kY, kSize, kAngle, kRed, kGreen, kBlue, kAlpha, kFps})
        BornParam(particle, keys, i);
    particle.frame = particle.firstFrame;
    // Starting from the birth rate lets the first averaged step in StepFrames begin with a real
    // value instead of that of an earlier life.
    particle.lastFps = particle.params[kFps].value;
    particle.frameAccumulator = 0.0f;
    for (int i : {kYSize, kV, kSpin})
        BornParam(particle, keys, i);

    const float n = static_cast<float>(pool.size());
    // Even spacing leaves out the upper end: four particles over a full circle, with base and
    // emitter angle 0, get -180, -90, 0 and 90 degrees, so no direction occurs twice.
    if (isEqual)
        particle.direction = baseAngle + emitterAngle - emitterRange / 2 + emitterRange * index / n;
    else
        particle.direction =
            baseAngle + Uniform(emitterAngle - emitterRange / 2, emitterAngle + emitterRange / 2);
}

void ParticleSystemVer1::Update(float dt)
{
    if (!AdvanceClock(dt, bornTime))
        return;
    const int n = static_cast<int>(pool.size());
    for (int i = 0; i < n; ++i) {
        Particle& particle = pool[i];
        // Particles still waiting follow the emitter; from birth on the origin stays put unless
        // linkedParticles makes DrawQuads refresh it.
        if (particle.age < 0.0f) {
            particle.originX = x;
            particle.originY = y;
        }
        particle.age += dt;
        // Renew decides whether an expired particle starts again, and only then is it emitted
        // anew. The checks below look at age and alive after that decision.
        if (particle.life > 0.0f && particle.life <= particle.age &&
            Renew(particle, lifeInitial, lifeVariation, isEqualCreateTime))
            Emit(particle, i);
        if (particle.age >= 0.0f && particle.alive)
            StepParticle(particle, i, dt);
    }
    EndStep(n, needStartDeadCounter, deadCountTime);
}

// Runs one of two motion models. Without isVelocity the x and y parameters are the position
// themselves; with it, v is a speed along direction plus spin that is summed into posX and posY.
// Life must be above zero for the division.
void ParticleSystemVer1::StepParticle(Particle& particle, int index, float dt)
{
    auto& p = particle.params;
    const CurveKey* keys = CurveKeysOf(index);
    const float t = particle.age / particle.life;
    if (!isVelocity) {
        for (int i : {kX, kY, kSize, kAngle, kRed, kGreen, kBlue, kAlpha})
            StepParam(particle, keys, i, dt, t);
        StepFrames(particle, keys, dt, t);
        StepParam(particle, keys, kYSize, dt, t);
        return;
    }
    for (int i : {kSize, kAngle, kRed, kGreen, kBlue, kAlpha})
        StepParam(particle, keys, i, dt, t);
    StepFrames(particle, keys, dt, t);
    StepParam(particle, keys, kYSize, dt, t);
    // The move uses v and spin as they stood before this step, which is why they are stepped last.
    // A v of 100 heading along x with dt 0.1 adds 10 to posX.
    math::Vector3 move(p[kV].value, 0.0f, 0.0f);
    math::RotateZ(move, particle.direction + p[kSpin].value);
    particle.posX += dt * move.x;
    particle.posY += dt * move.y;
    StepParam(particle, keys, kV, dt, t);
    StepParam(particle, keys, kSpin, dt, t);
}

void ParticleSystemVer1::StepFrames(Particle& particle, const CurveKey* keys, float dt, float t)
{
    // With a single frame there is nothing to animate, and the fps parameter is not stepped
    // either.
    if (particle.lastFrame == particle.firstFrame)
        return;
    StepParam(particle, keys, kFps, dt, t);
    const float f = particle.params[kFps].value;
    // Averages the old and new rate over the step: 10 and 20 frames per second with dt 0.1 give
    // 1.5 frames, of which one is shown and 0.5 carried on. A negative rate plays backwards.
    const float increment = (particle.lastFps + f) * dt / 2;
    particle.frameAccumulator += increment;
    particle.lastFps = f;
    ParticleMath::AdvanceFrames(increment, particle.frameAccumulator, particle.frame, particle.firstFrame,
                                particle.lastFrame);
}

void ParticleSystemVer1::Draw()
{
    if (waiting || !textureObj)
        return;
    textureObj->Bind(0, 0);
    Render::device->SetBlendMode(additive ? Render::kBlendAdd : Render::kBlendAlpha);
    DrawQuads(false);
    // Alpha blending is put back so that an additive system does not affect what is drawn next.
    Render::device->SetBlendMode(Render::kBlendAlpha);
}

// Sets no blend mode, so the one the caller has chosen applies.
void ParticleSystemVer1::DrawPlain()
{
    if (waiting || !textureObj)
        return;
    textureObj->Bind(0, 0);
    DrawQuads(true);
}

void ParticleSystemVer1::DrawQuads(bool plain)
{
    const float width = static_cast<float>(textureObj->imageWidth);
    const float height = static_cast<float>(textureObj->imageHeight);
    if (width <= 0.0f || height <= 0.0f)
        return;  // the picture could not be read
    const Color current = Render::device->GetCurrentColor();
    VertexBufferIndexed& buffer = Render::SharedParticleBuffer();
    // Four vertices make a quad. Particles beyond the capacity of the shared buffer are left out
    // of this draw but are still simulated.
    const int capacity = static_cast<int>(buffer.vertices.size()) / 4;
    int quads = 0;
    for (std::size_t index = 0; index < pool.size(); ++index) {
        Particle& particle = pool[index];
        if (particle.age < 0.0f || !particle.alive || quads >= capacity)
            continue;
        const auto& p = particle.params;
        // Each channel is multiplied by the device's current colour: red 200 under a current red
        // of 128 gives 100. Only alpha also takes alphaFactor.
        const Color colour = Color::FromRGBA(
            ClampByte(p[kRed].value * current.red / 255), ClampByte(p[kGreen].value * current.green / 255),
            ClampByte(p[kBlue].value * current.blue / 255),
            ClampByte(p[kAlpha].value * current.alpha / 255 * alphaFactor));
        if (linkedParticles) {
            particle.originX = x;
            particle.originY = y;
        }
        float extra = 0.0f;
        if (orientParticles) {
            if (isVelocity) {
                // The same angle that StepParticle moves the particle along.
                extra = p[kSpin].value + particle.direction;
            } else {
                const float t = particle.age / particle.life;
                const CurveKey* keys = CurveKeysOf(static_cast<int>(index));
                const CurveSlot& slotX = curveSlots[kX];
                const CurveSlot& slotY = curveSlots[kY];
                // Without a stored direction the heading comes from the slopes of x and y,
                // measured against the x axis with y negated.
                extra = math::AngleBetween(math::Vector3(p[kX].Slope(keys + slotX.offset, slotX.count, t),
                                                         -p[kY].Slope(keys + slotY.offset, slotY.count, t), 0.0f),
                                           math::Vector3(1.0f, 0.0f, 0.0f));
            }
        }
        const float centreX = (isVelocity ? particle.posX : p[kX].value) + particle.originX + particle.offsetX;
        const float centreY = (isVelocity ? particle.posY : p[kY].value) + particle.originY + particle.offsetY;
        // Size is a half extent, so a value of 5 gives a quad 10 wide.
        const float quadWidth = 2 * p[kSize].value;
        const float quadHeight = 2 * (isScaledNonproportional ? p[kYSize].value : p[kSize].value);
        const float rotation = p[kAngle].value + extra;
        float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
        if (isAnimation)
            ParticleMath::FrameRect(particle.frame, frameWidth, frameHeight, width, height, u0, u1, v0, v1);
        // Both calls describe the same extent; the scaled one takes the picture's size and a
        // factor, which is why a zero width or height had to be ruled out above.
        if (plain)
            buffer.SetQuadRotated(quads, centreX, centreY, quadWidth, quadHeight, rotation, colour, u0, u1, v0, v1);
        else
            buffer.SetQuadRotatedScaled(quads, centreX, centreY, width, height, quadWidth / width,
                                        quadHeight / height, rotation, colour, u0, u1, v0, v1);
        ++quads;
    }
    if (quads == 0)
        return;
    // The buffer is shared, so its counts are set for this batch alone: three quads use 12
    // vertices and 18 indices.
    buffer.vertexCount = 4 * quads;
    buffer.indexCount = 6 * quads;
    buffer.Upload(0);
    buffer.Draw(0);
}
