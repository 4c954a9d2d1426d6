// Drawing of version-2 systems.
#include "scene/particles/ParticleSystemVer2.h"

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "scene/particles/ParticleServices.h"

#include <cmath>

using ParticleMath::ClampByte;

// The emitter picture comes first, so the particles lie over it, and it is drawn even when the
// system has no particle texture. Blend mode and fog are changed only for additive systems.
void ParticleSystemVer2::Draw()
{
    if (waiting)
        return;
    DrawEmitterPicture();
    if (!settings.textureObj)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    settings.textureObj->Bind(0, 0);
    bool fogSwitchedOff = false;
    if (settings.additive) {
        device.SetBlendMode(Render::kBlendAdd);
        // The flag records that fog was really on and was switched off here, so the end of Draw
        // does not turn on fog that was already off.
        if (device.IsFogEnabled() && noFog != 0) {
            device.SetFogEnabled(false);
            fogSwitchedOff = true;
        }
    }
    DrawQuads(false);
    // The earlier blend mode is not remembered; code after an additive system gets alpha blending.
    if (settings.additive)
        device.SetBlendMode(Render::kBlendAlpha);
    if (fogSwitchedOff)
        device.SetFogEnabled(true);
}

// Sets neither blend mode nor fog and leaves out the emitter picture, so the quads are drawn in
// whatever state the caller has set.
void ParticleSystemVer2::DrawPlain()
{
    if (waiting || !settings.textureObj)
        return;
    settings.textureObj->Bind(0, 0);
    DrawQuads(true);
}

void ParticleSystemVer2::DrawEmitterPicture()
{
    Render::Texture* picture = settings.maskTexture;
    if (!settings.showEmitter || !picture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(x + params[kX].removal, y + params[kY].removal, 0.0f));
    // The orientation is held in radians and is divided back into degrees for the device.
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), settings.emitterOrientation / ParticleMath::kDegree);
    device.Scale(settings.mask.GetScaleX(), settings.mask.GetScaleY(), 1.0f);
    // Moves the middle of the picture to the origin, so that the scaling and rotation set above
    // act around its centre and not its corner.
    device.Translate(math::Vector3(-picture->imageWidth / 2.0f, -picture->imageHeight / 2.0f, 0.0f));
    picture->DrawXY(0, 0);
    device.PopMatrix();
}

void ParticleSystemVer2::DrawQuads(bool plain)
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::Texture& texture = *settings.textureObj;
    const float width = static_cast<float>(texture.imageWidth);
    const float height = static_cast<float>(texture.imageHeight);
    const Color current = device.GetCurrentColor();
    VertexBufferIndexed& buffer = Render::SharedParticleBuffer();
    // Four vertices make a quad, so this is the number of quads the shared buffer can hold.
    const int capacity = static_cast<int>(buffer.vertices.size()) / 4;
    // Decided by the size of the pool, not by how many particles are alive, so the path does not
    // change as particles die.
    const bool oneByOne = !plain && pool.size() <= static_cast<std::size_t>(kSmallPool);
    int quads = 0;
    for (Particle& particle : pool) {
        if (!particle.alive || particle.age < 0.0f)
            continue;
        const auto& v = particle.values;
        const float alphaScale = plain ? alphaFactor : 1.0f;
        // Tints by the device's current colour: 200 with a current value of 128 gives about 100.
        // The result is brought into byte range because it comes from a curve and a product.
        const int r = ClampByte(v[kRed] * current.red / 255);
        const int g = ClampByte(v[kGreen] * current.green / 255);
        const int b = ClampByte(v[kBlue] * current.blue / 255);
        const int a = ClampByte(v[kAlpha] * current.alpha / 255 * alphaScale);
        // Linked particles move with the emitter even after birth; others keep the base position
        // they were emitted with. This has to happen before the anchor is computed.
        if (settings.linkedParticles) {
            particle.baseX = x;
            particle.baseY = y;
        }
        float rotation = 0.0f;
        if (settings.orientParticles) {
            // In velocity mode the heading is the same sum StepParticle moves along. In curve mode
            // there is no stored heading, so it comes from the slopes of the two position curves.
            if (settings.isVelocity) {
                rotation = particle.direction + v[kSpin];
            } else {
                const float t = particle.age / particle.life;
                rotation = math::AngleBetween(math::Vector3(particle.curves[kX].GetSlope(t),
                                                            -particle.curves[kY].GetSlope(t), 0.0f),
                                              math::Vector3(1.0f, 0.0f, 0.0f));
            }
        }
        rotation += v[kAngle];
        const float anchorX = (settings.isVelocity ? particle.travelledX : v[kX]) + particle.baseX + particle.offsetX;
        const float anchorY = (settings.isVelocity ? particle.travelledY : v[kY]) + particle.baseY + particle.offsetY;
        // Sizes are half extents: a size of 5 gives a quad 10 wide, and 10 high too unless the
        // height has its own parameter.
        const float halfHeight = settings.isScaledNonproportional ? v[kYSize] : v[kSize];
        float u0 = 0.0f, u1 = 1.0f, vStart = 0.0f, vEnd = 1.0f;
        if (settings.isAnimation)
            ParticleMath::FrameRect(particle.frame, settings.frameWidth, settings.frameHeight, width, height, u0, u1,
                                    vStart, vEnd);
        const Color colour = Color::FromRGBA(r, g, b, a);
        if (plain) {
            if (quads >= capacity)
                break;
            buffer.SetQuadRotated(quads++, anchorX, anchorY, 2 * v[kSize], 2 * halfHeight, rotation, colour, u0, u1,
                                  vStart, vEnd);
            continue;
        }
        FRect position(0.0f, 0.0f, 0.0f, 0.0f);
        FRect uv(u0, u1, vStart, vEnd);
        texture.ScaleUVRect(position, uv);
        float xStart = 0.0f, xEnd = 2 * v[kSize], yStart = 0.0f, yEnd = 2 * halfHeight;
        // The hot point is a fraction of the quad that is placed on the anchor and turned around.
        // With size 5, a hot point of 0.5 moves the range 0 to 10 to -5 to 5; at 0 the anchor is
        // the starting corner.
        if (settings.hotPointX != 0.0f || settings.hotPointY != 0.0f) {
            xStart -= settings.hotPointX * 2 * v[kSize];
            xEnd -= settings.hotPointX * 2 * v[kSize];
            yStart -= settings.hotPointY * 2 * halfHeight;
            yEnd -= settings.hotPointY * 2 * halfHeight;
        }
        const float sn = rotation == 0.0f ? 0.0f : std::sin(rotation);
        const float cs = rotation == 0.0f ? 1.0f : std::cos(rotation);
        auto corner = [&](float lx, float ly) {
            return math::Vector3(lx * cs - ly * sn + anchorX, lx * sn + ly * cs + anchorY, 0.0f);
        };
        const math::Vector3 p0 = corner(xStart, yStart), p1 = corner(xEnd, yStart);
        const math::Vector3 p2 = corner(xStart, yEnd), p3 = corner(xEnd, yEnd);
        if (oneByOne) {
            // Quads drawn singly bypass the shared buffer and do not raise the quad count.
            const std::uint32_t argb = colour.ToARGB();
            device.DrawQuad(&p0, &p1, &p2, &p3, argb, argb, argb, argb, uv.xStart, uv.yStart, uv.xEnd, uv.yStart,
                            uv.xStart, uv.yEnd, uv.xEnd, uv.yEnd);
            continue;
        }
        if (quads >= capacity)
            break;
        buffer.SetQuadCorners(quads++, &p0, &p1, &p2, &p3, &colour, &colour, &colour, &colour, uv.xStart, uv.xEnd,
                              uv.yStart, uv.yEnd);
    }
    // Reached with 0 when nothing is visible and also when the quads were drawn one by one, so the
    // buffer is left alone in both cases.
    if (quads == 0)
        return;
    // The buffer is shared, so both counts are set before it is uploaded and drawn. Each quad is
    // two triangles: 20 quads need 80 vertices and 120 indices.
    buffer.vertexCount = 4 * quads;
    buffer.indexCount = 6 * quads;
    buffer.Upload(0);
    buffer.Draw(0);
}
