#pragma once

#include <memory>
#include <string>

class TiXmlElement;
namespace Core {
class BinaryReader;
class BinaryWriter;
}  // namespace Core

// One particle system of an effect: the base of the classes of the three
// effect-file versions. Times are seconds, positions screen pixels (origin
// bottom left), angles radians. Calling order: construct, LoadXml or
// LoadBinary; for every played copy Clone, SetPosition and Reset; every frame
// Update, then SetPosition and Draw; Finish to let it run out.
class AbstractParticleSystem {
public:
    explicit AbstractParticleSystem(int fileVersion) : version(fileVersion) {}
    virtual ~AbstractParticleSystem() = default;

    // A copy of the whole system; textures are shared, not looked up again.
    virtual std::unique_ptr<AbstractParticleSystem> Clone() const = 0;
    // Becomes a copy of the prototype as Clone makes one, keeping its own
    // particle storage for the next run; false (and unchanged) when the class
    // cannot, the prototype's class differing.
    virtual bool TakeOver(const AbstractParticleSystem&) { return false; }
    virtual void UploadTexture() = 0;
    virtual void ReleaseTexture() = 0;
    virtual bool LoadXml(const TiXmlElement* element) = 0;
    virtual bool LoadBinary(Core::BinaryReader& reader) = 0;
    virtual void SaveXml(TiXmlElement* element) const = 0;
    virtual void SaveBinary(Core::BinaryWriter& writer) const = 0;
    virtual void Reset() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    // Draw without blend-mode changes, faded by the alpha factor.
    virtual void DrawPlain() = 0;
    virtual bool IsFinished() const = 0;
    // True when the system never stops by itself.
    virtual bool IsInfinite() const = 0;
    // Stops emitting; live particles die out (a system still waiting ends at once).
    virtual void Finish() = 0;
    virtual void SetPosition(float x, float y) = 0;
    // A factor on the alpha of every drawn particle.
    virtual void SetAlpha(float factor) = 0;
    virtual void SetFactors(float a, float b, float c) = 0;
    // The named parameter's key of that index takes the value; the particles
    // take it over at their next Reset. Unknown names and indexes do nothing.
    virtual void SetKeyInitial(const std::string& parameter, int key, float value) = 0;
    virtual int GetFrameWidth() const = 0;
    virtual int GetFrameHeight() const = 0;

    // The effect-file version of the class: 1, 2 or 3.
    int GetVersion() const { return version; }
    // The resource group the texture is looked up in.
    const std::string& GetGroup() const { return group; }
    void SetGroup(const std::string& name) { group = name; }

protected:
    AbstractParticleSystem(const AbstractParticleSystem&) = default;
    AbstractParticleSystem& operator=(const AbstractParticleSystem&) = default;

private:
    int version;
    std::string group = "Common";
};
