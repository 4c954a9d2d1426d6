#pragma once

#include "core/curves/Curve.h"

#include <string>
#include <vector>

class TiXmlElement;
namespace Core {
class BinaryReader;
class BinaryWriter;
}  // namespace Core

// One key of a particle parameter: where on the particle's life (0..1) it
// lies and the ranges its value and gradients are drawn from.
struct ParamKey {
    float time = 0.0f;
    bool fixedGrad = false;  // the drawn gradients are kept, not computed
    float valueLower = 0.0f, valueUpper = 0.0f;
    float lgradLower = 0.0f, lgradUpper = 0.0f;  // incoming side
    float rgradLower = 0.0f, rgradUpper = 0.0f;  // outgoing side
};

// A parameter of version-2 systems: keys over the particle's normalised life
// whose values are ranges. Every particle draws its own curve from them at
// birth (with `similar`, one random fraction serves all keys).
class ParticleParam {
public:
    ParticleParam() { SetDefault(0.0f, 0.0f); }
    virtual ~ParticleParam() = default;
    ParticleParam(const ParticleParam&) = default;
    ParticleParam& operator=(const ParticleParam&) = default;

    // Two keys: time 0 at value..value, time 1 at value - spread..value + spread.
    void SetDefault(float value, float spread);

    // "Param" with "name", "similar", "removal" and "Key" children; an
    // attribute missing from a "Key" repeats the previous key's value.
    void LoadXml(const TiXmlElement* element);
    void SaveXml(TiXmlElement* element) const;
    // Version 2 snaps every range value below 0.1 in magnitude to 0.
    virtual void LoadBinary(Core::BinaryReader& reader);
    void SaveBinary(Core::BinaryWriter& writer) const;

    // Draws the particle's curve (keeping its storage) and returns its value
    // at time 0; with fewer than two keys: 0, the curve untouched. A constant
    // parameter gives a one-key curve without drawing a random number.
    float BuildCurve(math::Curve& curve) const;
    // Shifts the key's value range so that its centre is value; a key index
    // out of range does nothing.
    void MoveKeyCentre(int key, float value);

    std::string name;
    bool similar = false;
    float scale = 1.0f;    // file units to stored units; set by the system
    float removal = 0.0f;  // added to every key value before scaling
    std::vector<ParamKey> keys;

protected:
    // Fills the curve's keys from the parameter's keys: each value and slope
    // drawn between its lower and upper bound (one draw for all keys when
    // similar, a new draw per key otherwise), then the slopes computed.
    void DrawCurve(math::Curve& curve) const;
    void ReadKeysBinary(Core::BinaryReader& reader, bool snapBelowTenth);
};

// The run-time form of a version-3 parameter for one particle: its own
// curve, run on the particle's life as period.
struct ParamInstance {
    math::Curve curve;
    float value = 0.0f;
    float period = 1.0f;  // seconds
    float time = 0.0f;    // normalised

    // Advances by dt modulo the period; past the curve's end the value stays.
    void Advance(float dt);
    float Derivative() const { return curve.GetSlope(time); }
};

// A parameter of version-3 systems (same file forms; range values are read
// unsnapped apart from the 0.01 rule).
class ParticleParamV3 : public ParticleParam {
public:
    ParticleParamV3() = default;
    ParticleParamV3(const std::string& paramName, float value, float spread)
    {
        name = paramName;
        SetDefault(value, spread);
    }
    void LoadBinary(Core::BinaryReader& reader) override;
    // The particle's instance: its curve resized to the keys, drawn, and
    // started at time 0 with the given period.
    void BuildInstance(ParamInstance& instance, float period) const;
};
