#pragma once

#include "scene/particles/MaskEmitter.h"
#include "scene/particles/ParticleSystemSettings.h"

#include <string>

class ParticleParam;
class TiXmlElement;
namespace Core {
class BinaryReader;
class BinaryWriter;
}  // namespace Core
namespace Render {
class Texture;
}

// What version-2 and version-3 systems read from effect files besides their
// parameters (version 3 has no hot point), with the readers and writers of
// both file forms. Angles are radians here and degrees in files.
struct KeyedSystemSettings : ParticleSystemSettings {
    enum EmitterType { kPoint = 0, kLine = 1, kRect = 2, kEllipse = 3, kMask = 4 };

    float hotPointX = 0.5f, hotPointY = 0.5f;
    std::string emitterMask;
    bool showEmitter = false;
    MaskEmitter mask;

    // Run time: the mask picture belongs to the texture source.
    Render::Texture* maskTexture = nullptr;

    // The picture below the particle folder; an empty name gives no texture.
    void SetTexture(const std::string& picture, const std::string& group);
    // The mask picture: looked up, then decoded once to collect its pixels.
    void SetEmitterMask(const std::string& picture, const std::string& group);
    // The particle picture through the texture source, and the mask picture
    // when the emitter is shown.
    void UploadTextures();
    void ReleaseTextures();

    // The attributes of a "ParticleSystem" element, absent ones kept;
    // additive is true unless the element says otherwise.
    void ReadXml(const TiXmlElement* element, bool withHotPoint, const std::string& group);
    // The binary record up to the parameters. Version 2 reads the hot point and
    // snaps the mask scales and the first two shape sizes below 0.1 to 0.
    void ReadBinary(Core::BinaryReader& reader, bool version2, const std::string& group);
    void WriteBinary(Core::BinaryWriter& writer, bool version2) const;
    void WriteXml(TiXmlElement* element, bool withHotPoint) const;
};

// Whole degrees of an angle for the binary record: truncated toward zero,
// except that a value within a thousandth of a whole degree is that degree
// (so that an angle read from a file is written back unchanged).
int WholeDegrees(float radians);
