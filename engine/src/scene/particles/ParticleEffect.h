#pragma once

#include "core/math/FPoint.h"
#include "scene/particles/AbstractParticleSystem.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
namespace Core {
class BinaryReader;
}

// A named set of particle systems that play together at one position.
// Prototypes live in the effect library; a played effect is a copy (holding
// clones of the prototype's systems), placed with SetPos and Reset, then
// driven by Update and Draw each frame until it is finished. Scripts see it
// as "Effect" (Reset, posX, posY).
class ParticleEffect {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(const std::string& resourceGroup) : group(resourceGroup) {}
    ParticleEffect(const ParticleEffect& other);
    ParticleEffect& operator=(const ParticleEffect& other);
    virtual ~ParticleEffect();
    // Becomes a copy of the prototype, reusing its own systems' storage;
    // false when a system cannot (the caller then makes a fresh copy).
    bool TakeOver(const ParticleEffect& prototype);

    // Nothing while paused; else time passes, every system is updated, and
    // the effect is finished once every system is (at once without systems).
    virtual void Update(float dt);
    // Each system at the effect's position, in file order.
    virtual void Draw();

    // Starts again at the current position.
    void Reset();
    // The systems stop emitting; the effect finishes when the last particle dies.
    void Finish();
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    // Takes effect at the next Draw or Reset.
    void SetPos(const FPoint& position);
    void SetAlpha(float factor);
    bool IsInfinite() const;
    // Version-2 systems stop switching fog off while drawing additively.
    void SetNoFog(int value);
    void UploadTextures();
    void ReleaseTextures();
    void DeleteSystems();

    // The element's "name" (kept when absent) and one system of the version's
    // class per "ParticleSystem" child; a version without a class reads none.
    bool LoadXml(const TiXmlElement* element, int version);
    // The same with the current file version of the loaders.
    bool LoadXml(const TiXmlElement* element);
    // The system count and the systems' records of the current file version;
    // false when the data ended early or the version has no class.
    bool LoadBinary(Core::BinaryReader& reader);

    float x = 0.0f, y = 0.0f;  // screen pixels
    float time = 0.0f;         // seconds since the last Reset
    bool finished = false;
    std::string name;
    std::string group = "Common";  // resource group of the systems' textures
    bool paused = false;
    std::vector<std::unique_ptr<AbstractParticleSystem>> systems;

private:
    void CopyFrom(const ParticleEffect& other);
};
