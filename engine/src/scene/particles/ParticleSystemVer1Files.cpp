// Reading version-1 systems from effect files: the "ParticleSystem" element
// and the binary record.
#include "scene/particles/ParticleSystemVer1.h"

#include "core/Log.h"
#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "scene/particles/ParticleServices.h"

#include <cmath>

namespace {

// Key values this close to 0 in binary files are exact zeros.
float Snapped(float value)
{
    // The bound is inclusive and covers both signs: 0.01 and -0.004 become 0, 0.02 stays. Key
    // times and the numbers of parameters without a curve are not passed through here.
    return std::fabs(value) <= 0.01f ? 0.0f : value;
}

// The word of an "emitterType" attribute; -1 for any other text.
int EmitterTypeOfWord(const std::string& word)
{
    // The index found is returned as the EmitterType, so the words must stay in the order of that
    // enum: "rect" gives 2, which is kRect. The comparison is exact, including case.
    static const char* const words[] = {"point", "line", "rect", "ellipse"};
    for (int i = 0; i < 4; ++i)
        if (word == words[i])
            return i;
    return -1;
}

// Multiplies only after a successful read. Otherwise out still holds the radians it had before,
// and converting those again would shrink the angle.
void ReadDegrees(const TiXmlElement* element, const char* name, float& out)
{
    if (Core::ReadFloatFromElement(element, name, out))
        out *= ParticleMath::kDegree;
}

// Appends to param.keys, so the caller has to clear the list first. The elements are collected
// before any key is built because even spacing needs their total number.
void ReadSplineKeys(const TiXmlElement* spline, ParticleSystemVer1::Param& param)
{
    std::vector<const TiXmlElement*> elements;
    for (const TiXmlElement* key = spline->FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
        elements.push_back(key);
    // The first key decides for the whole curve: with a "time" there, times are read from the
    // elements; without one, they are spread evenly and a "time" on a later key is ignored.
    const bool timed = !elements.empty() && elements.front()->Attribute("time");
    const std::size_t n = elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        ParticleSystemVer1::SplineKey key;
        // Four untimed keys get 0, 1/3, 2/3 and 1. The last is set to exactly 1 by its own case,
        // which also keeps a single key from dividing by n - 1 = 0.
        if (timed)
            Core::ReadFloatFromElement(elements[i], "time", key.time);
        else
            key.time = i + 1 == n ? 1.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        Core::ReadFloatFromElement(elements[i], "initial", key.initial);
        Core::ReadFloatFromElement(elements[i], "variation", key.variation);
        Core::ReadBoolFromElement(elements[i], "offset", key.offset);
        param.keys.push_back(key);
    }
    // A curve needs a key; without any the parameter is a plain value.
    if (param.keys.empty())
        param.isSpline = false;
}

// Clears the plain numbers first, so what the element leaves out becomes 0 and does not keep an
// earlier default. The key list is replaced only if there is a "spline" child; otherwise old keys
// stay stored but isSpline is false.
void ApplyParam(const TiXmlElement* element, ParticleSystemVer1::Param& param)
{
    param.initial = param.variation = param.d = param.dVariation = param.d2 = param.d2Variation = 0.0f;
    param.isSpline = false;
    Core::ReadFloatFromElement(element, "initial", param.initial);
    Core::ReadFloatFromElement(element, "variation", param.variation);
    Core::ReadFloatFromElement(element, "d", param.d);
    Core::ReadFloatFromElement(element, "dVariation", param.dVariation);
    Core::ReadFloatFromElement(element, "d2", param.d2);
    Core::ReadFloatFromElement(element, "d2Variation", param.d2Variation);
    if (const TiXmlElement* spline = element->FirstChildElement("spline")) {
        // Must be set before the keys are read, since ReadSplineKeys takes it back when it finds
        // none.
        param.isSpline = true;
        param.keys.clear();
        Core::ReadFloatFromElement(spline, "yRemoval", param.yRemoval);
        ReadSplineKeys(spline, param);
    }
}

}  // namespace

// Elements without a name or with an unknown one are skipped. If a name occurs twice the later
// element wins, because ApplyParam starts the numbers afresh.
void ParticleSystemVer1::ReadParamXml(const TiXmlElement* element)
{
    std::string paramName;
    if (!ReadAttributeToString(element, "name", paramName))
        return;
    if (Param* param = FindParam(paramName))
        ApplyParam(element, *param);
}

bool ParticleSystemVer1::LoadXml(const TiXmlElement* element)
{
    ReadAttributeToString(element, "name", name);
    Core::ReadIntFromElement(element, "numOfParticles", numOfParticles);
    Core::ReadFloatFromElement(element, "lifeInitial", lifeInitial);
    Core::ReadFloatFromElement(element, "lifeVariation", lifeVariation);
    Core::ReadFloatFromElement(element, "startTime", startTime);
    Core::ReadFloatFromElement(element, "bornTime", bornTime);
    Core::ReadBoolFromElement(element, "needStartDeadCounter", needStartDeadCounter);
    Core::ReadFloatFromElement(element, "deadCountTime", deadCountTime);
    additive = true;
    Core::ReadBoolFromElement(element, "additive", additive);
    Core::ReadBoolFromElement(element, "linkedParticles", linkedParticles);
    Core::ReadBoolFromElement(element, "orientParticles", orientParticles);
    Core::ReadBoolFromElement(element, "isVelocity", isVelocity);
    Core::ReadBoolFromElement(element, "isEqual", isEqual);
    Core::ReadBoolFromElement(element, "isEqualCreateTime", isEqualCreateTime);
    std::string word;
    // An unknown word leaves the emitter type as it was.
    if (ReadAttributeToString(element, "emitterType", word) && EmitterTypeOfWord(word) >= 0)
        emitterType = EmitterTypeOfWord(word);
    ReadDegrees(element, "emitterAngle", emitterAngle);
    ReadDegrees(element, "emitterRange", emitterRange);
    ReadDegrees(element, "emitterOrientation", emitterOrientation);
    // The three sizes mean different things for each type, so they are cleared and only those of
    // the current type are read; a point ends with all three at 0. The type must therefore be
    // known by now.
    shapeA = shapeB = shapeC = 0.0f;
    if (emitterType == kLine) {
        Core::ReadFloatFromElement(element, "lineLength", shapeA);
    } else if (emitterType == kRect) {
        Core::ReadFloatFromElement(element, "rectWidth", shapeA);
        Core::ReadFloatFromElement(element, "rectHeight", shapeB);
    } else if (emitterType == kEllipse) {
        Core::ReadFloatFromElement(element, "ellipseRHor", shapeA);
        Core::ReadFloatFromElement(element, "ellipseRVert", shapeB);
        Core::ReadFloatFromElement(element, "ellipseThickness", shapeC);
    }
    Core::ReadBoolFromElement(element, "isAnimation", isAnimation);
    Core::ReadIntFromElement(element, "frameWidth", frameWidth);
    Core::ReadIntFromElement(element, "frameHeight", frameHeight);
    Core::ReadBoolFromElement(element, "isScaledNonproportional", isScaledNonproportional);
    for (const TiXmlElement* param = element->FirstChildElement("Param"); param;
         param = param->NextSiblingElement("Param"))
        ReadParamXml(param);
    // Starts from the current texture, so SetTexture also runs for an element that names no
    // picture.
    std::string picture = texture;
    ReadAttributeToString(element, "texture", picture);
    SetTexture(picture);
    ReportParticleResourceLoaded();
    return true;
}

// The flag selects one of two layouts: six floats, or yRemoval, a key count and three floats per
// key. Each branch must consume exactly its own layout, as the next parameter's record follows
// directly.
void ParticleSystemVer1::ReadParamBinary(Core::BinaryReader& reader, Param& param)
{
    reader.ReadString();  // the name; the record's place decides
    param.isSpline = reader.ReadInt() != 0;
    if (!param.isSpline) {
        param.initial = reader.ReadFloat();
        param.variation = reader.ReadFloat();
        param.d = reader.ReadFloat();
        param.dVariation = reader.ReadFloat();
        param.d2 = reader.ReadFloat();
        param.d2Variation = reader.ReadFloat();
        return;
    }
    param.yRemoval = reader.ReadFloat();
    const int count = reader.ReadInt();
    param.keys.clear();
    // A damaged count stops at the end of the data.
    for (int i = 0; i < count && !reader.HasOverrun(); ++i) {
        SplineKey key;
        key.time = reader.ReadFloat();
        key.initial = Snapped(reader.ReadFloat());
        key.variation = Snapped(reader.ReadFloat());
        // Checked again after the three reads, so a key cut off by the end of the data is dropped
        // and not stored half read.
        if (!reader.HasOverrun())
            param.keys.push_back(key);
    }
    // Falls back to a plain value, using the initial value, variation and derivatives held before
    // this read; unlike the XML path, nothing has zeroed them.
    if (param.keys.empty())
        param.isSpline = false;
}

bool ParticleSystemVer1::LoadBinary(Core::BinaryReader& reader)
{
    ReadBinaryLives(reader);
    const std::string picture = reader.ReadString();
    const int type = reader.ReadInt();
    // An unknown type is logged and the former one kept. Reading goes on, because the fields after
    // it have the same layout for every type.
    if (type >= kPoint && type <= kEllipse)
        emitterType = type;
    else
        Core::LogError("Unknown emitter type " + Core::IntToString(type));
    // The three angles are stored as whole degrees and kept in radians: 90 becomes about 1.571.
    emitterAngle = reader.ReadInt() * ParticleMath::kDegree;
    emitterRange = reader.ReadInt() * ParticleMath::kDegree;
    emitterOrientation = reader.ReadInt() * ParticleMath::kDegree;
    // All six sizes are in the record whatever the type, so all are read before the type picks its
    // own. A rect takes shapes[1] and shapes[2].
    float shapes[6];
    for (float& shape : shapes)
        shape = reader.ReadFloat();  // line length, rect width and height, ellipse radii and thickness
    if (emitterType == kLine) {
        shapeA = shapes[0];
    } else if (emitterType == kRect) {
        shapeA = shapes[1];
        shapeB = shapes[2];
    } else if (emitterType == kEllipse) {
        shapeA = shapes[3];
        shapeB = shapes[4];
        shapeC = shapes[5];
    }
    ReadBinaryFrames(reader);
    for (Param& param : params)
        ReadParamBinary(reader, param);
    SetTexture(picture);
    ReportParticleResourceLoaded();
    // Running past the end is what makes the load fail. By then the fields, the texture and the
    // load report have already been dealt with, so a false return does not mean an unchanged
    // system.
    return !reader.HasOverrun();
}
