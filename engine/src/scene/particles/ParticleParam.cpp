/*
 * Keeps a particle parameter as keys with lower and upper bounds, reads and writes them, and draws
 * random curves from them. BuildCurve and BuildInstance size a curve and pass it to DrawCurve,
 * which picks a place between the bounds and has the slopes calculated. DrawCurve writes by index,
 * so the curve must be as long as the keys before it is called. ParamInstance::Advance then
 * follows such a curve, with time counted in parts of its period.
 */
#include "scene/particles/ParticleParam.h"

#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/xml/XmlReaders.h"
#include "scene/particles/ParticleServices.h"

#include <algorithm>
#include <cmath>

namespace {

float Lerp(float a, float b, float t)
{
    return a + t * (b - a);
}

float SnapNearZero(float value)
{
    return std::fabs(value) <= 0.01f ? 0.0f : value;
}

bool IsConstantPair(const ParamKey& a, const ParamKey& b)
{
    // With equal bounds the random draw cannot matter, and with both keys alike the curve is one
    // constant. Key times and fixedGrad are not compared.
    return a.valueLower == a.valueUpper && b.valueLower == b.valueUpper && a.valueLower == b.valueLower &&
           a.lgradLower == a.lgradUpper && b.lgradLower == b.lgradUpper && a.lgradLower == b.lgradLower &&
           a.rgradLower == a.rgradUpper && b.rgradLower == b.rgradUpper && a.rgradLower == b.rgradLower;
}

const char* BoolText(bool value)
{
    return value ? "1" : "0";
}

}  // namespace

void ParticleParam::SetDefault(float value, float spread)
{
    // A value of 10 with a spread of 2 gives a first key of exactly 10 and a second key, at time
    // 1, ranging from 8 to 12.
    keys.assign(2, ParamKey());
    keys[0].valueLower = keys[0].valueUpper = value;
    keys[1].time = 1.0f;
    keys[1].valueLower = value - spread;
    keys[1].valueUpper = value + spread;
}

void ParticleParam::LoadXml(const TiXmlElement* element)
{
    keys.clear();
    ReadAttributeToString(element, "name", name);
    Core::ReadBoolFromElement(element, "similar", similar);
    Core::ReadFloatFromElement(element, "removal", removal);
    // One key serves the whole loop, so an attribute missing from a "Key" element takes the value
    // of the key before it: if the first has valueUpper 5 and the second omits it, the second gets
    // 5 too. ReadKeysBinary starts each key afresh.
    ParamKey key;
    for (const TiXmlElement* child = element->FirstChildElement("Key"); child;
         child = child->NextSiblingElement("Key")) {
        Core::ReadFloatFromElement(child, "time", key.time);
        Core::ReadBoolFromElement(child, "fixedGrad", key.fixedGrad);
        Core::ReadFloatFromElement(child, "valueLower", key.valueLower);
        Core::ReadFloatFromElement(child, "valueUpper", key.valueUpper);
        Core::ReadFloatFromElement(child, "lgradLower", key.lgradLower);
        Core::ReadFloatFromElement(child, "lgradUpper", key.lgradUpper);
        Core::ReadFloatFromElement(child, "rgradLower", key.rgradLower);
        Core::ReadFloatFromElement(child, "rgradUpper", key.rgradUpper);
        keys.push_back(key);
    }
}

void ParticleParam::SaveXml(TiXmlElement* element) const
{
    element->SetAttribute("name", name.c_str());
    element->SetAttribute("similar", BoolText(similar));
    element->SetAttribute("removal", FloatToString(removal).c_str());
    for (const ParamKey& key : keys) {
        TiXmlElement child("Key");
        child.SetAttribute("time", FloatToString(key.time).c_str());
        child.SetAttribute("fixedGrad", BoolText(key.fixedGrad));
        child.SetAttribute("valueLower", FloatToString(key.valueLower).c_str());
        child.SetAttribute("valueUpper", FloatToString(key.valueUpper).c_str());
        child.SetAttribute("lgradLower", FloatToString(key.lgradLower).c_str());
        child.SetAttribute("lgradUpper", FloatToString(key.lgradUpper).c_str());
        child.SetAttribute("rgradLower", FloatToString(key.rgradLower).c_str());
        child.SetAttribute("rgradUpper", FloatToString(key.rgradUpper).c_str());
        // InsertEndChild adds a copy, so the local element may go out of scope.
        element->InsertEndChild(child);
    }
}

void ParticleParam::ReadKeysBinary(Core::BinaryReader& reader, bool snapBelowTenth)
{
    name = reader.ReadString();
    similar = reader.ReadBool();
    removal = reader.ReadFloat();
    const int count = reader.ReadInt();
    keys.clear();
    // Each key takes 29 bytes: a damaged count reserves no more than fits.
    keys.reserve(static_cast<std::size_t>(std::max<long long>(0, std::min<long long>(count, reader.BytesLeft() / 29))));
    // Bounds and tangents pass through here, while time and removal are read as they stand. A
    // stored 0.05 becomes 0 with snapBelowTenth and stays 0.05 without it; 0.008 becomes 0 either
    // way.
    auto range = [&] {
        return SnapNearZero(snapBelowTenth ? reader.ReadFloatSnapped() : reader.ReadFloat());
    };
    for (int i = 0; i < count && !reader.HasOverrun(); ++i) {
        ParamKey key;
        key.time = reader.ReadFloat();
        key.fixedGrad = reader.ReadBool();
        key.valueLower = range();
        key.valueUpper = range();
        key.lgradLower = range();
        key.lgradUpper = range();
        key.rgradLower = range();
        key.rgradUpper = range();
        // The data may end within a key, so the test is repeated here to keep a half-read key out.
        if (!reader.HasOverrun())
            keys.push_back(key);
    }
}

void ParticleParam::LoadBinary(Core::BinaryReader& reader)
{
    ReadKeysBinary(reader, true);
}

void ParticleParam::SaveBinary(Core::BinaryWriter& writer) const
{
    writer.WriteString(name);
    writer.WriteBool(similar);
    writer.WriteFloat(removal);
    writer.WriteInt(static_cast<int>(keys.size()));
    for (const ParamKey& key : keys) {
        writer.WriteFloat(key.time);
        writer.WriteBool(key.fixedGrad);
        // The order must match ReadKeysBinary. A key is a float, a flag byte and six floats, 4 + 1
        // + 24 = 29 bytes, the size assumed there when reserving.
        for (float value : {key.valueLower, key.valueUpper, key.lgradLower, key.lgradUpper, key.rgradLower,
                            key.rgradUpper})
            writer.WriteFloat(value);
    }
}

void ParticleParam::DrawCurve(math::Curve& curve) const
{
    // One draw places the value and both tangents of a key at the same fraction of their ranges.
    // When similar is set, it serves all keys: with r at 0.25, ranges 0 to 10 and 20 to 40 give
    // 2.5 and 25. Otherwise each key gets its own draw.
    float r = ParticleMath::RandomBelow(1.0f);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const ParamKey& key = keys[k];
        math::Curve::Key& out = curve.keys[k];
        out.time = key.time;
        out.locked = key.fixedGrad;
        // The shift is added before scaling: a value of 4 with removal 1 and scale 2 gives 10. The
        // tangents are only scaled, since a shift does not change a slope.
        out.value = (Lerp(key.valueLower, key.valueUpper, r) + removal) * scale;
        out.tangentIn = Lerp(key.lgradLower, key.lgradUpper, r) * scale;
        out.tangentOut = Lerp(key.rgradLower, key.rgradUpper, r) * scale;
        if (!similar)
            r = ParticleMath::RandomBelow(1.0f);
    }
    curve.CalculateSlopes();
}

void ParticleParam::MoveKeyCentre(int key, float value)
{
    if (key < 0 || key >= static_cast<int>(keys.size()))
        return;
    ParamKey& k = keys[key];
    // Both bounds move by the same amount, so the width of the range is kept: 2 to 6 moved to
    // centre 10 becomes 8 to 12.
    const float d = value - (k.valueLower + k.valueUpper) / 2;
    k.valueLower += d;
    k.valueUpper += d;
}

float ParticleParam::BuildCurve(math::Curve& curve) const
{
    // With fewer than two keys the curve is left untouched and the start value is 0.
    if (keys.size() < 2)
        return 0.0f;
    // This path makes no random draw; one key is enough, and the curve comes out the same each
    // time.
    if (keys.size() == 2 && IsConstantPair(keys[0], keys[1])) {
        curve.keys.resize(1);
        math::Curve::Key& only = curve.keys[0];
        only.time = keys[0].time;
        only.value = (keys[0].valueLower + removal) * scale;
        only.tangentIn = keys[0].lgradLower * scale;
        only.tangentOut = keys[0].rgradLower * scale;
        only.locked = keys[0].fixedGrad;
        curve.CalculateSlopes();
        return curve.GetValue(0.0f);
    }
    // A curve built before keeps its keys; a different count (another
    // parameter's curve, or a one-key constant) must be resized to be written.
    if (curve.keys.size() != keys.size())
        curve.keys.resize(keys.size());
    DrawCurve(curve);
    return curve.GetValue(0.0f);
}

void ParamInstance::Advance(float dt)
{
    // Once time has passed 1 the value stays as it is. The step that crosses 1 still evaluates the
    // curve, at a time slightly or well above 1.
    if (time > 1.0f)
        return;
    if (period > 0.0f) {
        // Whole periods are dropped from dt: with a period of 2, a dt of 5 leaves 1 and adds 0.5
        // to time. A negative remainder is raised by one period, so time never runs backwards.
        float step = dt - period * std::trunc(dt / period);
        if (step < 0.0f)
            step += period;
        time += step / period;
    }
    value = curve.GetValue(time);
}

void ParticleParamV3::LoadBinary(Core::BinaryReader& reader)
{
    // Leaves out the snap below 0.1, but the one at 0.01 in ReadKeysBinary still applies.
    ReadKeysBinary(reader, false);
}

void ParticleParamV3::BuildInstance(ParamInstance& instance, float period) const
{
    // Unlike BuildCurve, this keeps one curve key for each parameter key, even for a constant
    // pair. Time goes back to 0 below, so an instance that has run out can be used again.
    if (instance.curve.keys.size() != keys.size())
        instance.curve.keys.resize(keys.size());
    DrawCurve(instance.curve);
    instance.value = instance.curve.GetValue(0.0f);
    instance.period = period;
    instance.time = 0.0f;
}
