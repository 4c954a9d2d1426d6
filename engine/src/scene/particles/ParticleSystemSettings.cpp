/*
 * Reads the parts of the binary effect record that are common to the file versions, draws particle
 * lives and passes texture requests on to the installed source. The two read methods cover
 * separate stretches of the record, so the caller has to consume what lies between them.
 */
#include "scene/particles/ParticleSystemSettings.h"

#include "core/files/BinaryReader.h"
#include "scene/particles/ParticleServices.h"

#include <algorithm>

void ParticleSystemSettings::UploadParticleTexture() const
{
    if (ParticleTextureSource* source = GetParticleTextureSource(); source && !texture.empty())
        source->UploadParticleTexture(texturePath);
}

void ParticleSystemSettings::ReleaseParticleTexture() const
{
    if (ParticleTextureSource* source = GetParticleTextureSource(); source && !texture.empty())
        source->ReleaseParticleTexture(texturePath);
}

float ParticleSystemSettings::DrawLife() const
{
    // With a life of 1 and a variation of 2 the draw spans -1..3; the lower limit keeps the result
    // above zero, so that age can be divided by it.
    return std::max(ParticleMath::Uniform(lifeInitial - lifeVariation, lifeInitial + lifeVariation),
                    ParticleMath::kMinimumLife);
}

void ParticleSystemSettings::ReadBinaryLives(Core::BinaryReader& reader)
{
    // The order of the reads is the file layout and differs from the order of the fields.
    name = reader.ReadString();
    numOfParticles = reader.ReadInt();
    lifeInitial = reader.ReadFloat();
    lifeVariation = reader.ReadFloat();
    startTime = reader.ReadFloat();
    deadCountTime = reader.ReadFloat();
    bornTime = reader.ReadFloat();
    additive = reader.ReadBool();
    linkedParticles = reader.ReadBool();
    needStartDeadCounter = reader.ReadBool();
    orientParticles = reader.ReadBool();
    isVelocity = reader.ReadBool();
    isEqual = reader.ReadBool();
}

void ParticleSystemSettings::ReadBinaryFrames(Core::BinaryReader& reader)
{
    isAnimation = reader.ReadBool();
    frameWidth = reader.ReadInt();
    frameHeight = reader.ReadInt();
    isScaledNonproportional = reader.ReadBool();
    isEqualCreateTime = reader.ReadBool();
}
