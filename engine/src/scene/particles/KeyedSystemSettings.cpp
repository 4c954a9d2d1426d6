/*
 * Moves the settings of a keyed particle system between memory and its two file forms, XML
 * attributes and a sequential binary record, and resolves the pictures they name. Both readers
 * call SetTexture and, for a mask emitter, SetEmitterMask, which cut the particle folder from the
 * name and look the picture up in the texture source. The mask's alpha limits decide which pixels
 * are collected, so they must be set before SetEmitterMask runs. The binary record has no field
 * names, so its reader and writer must agree on the order of fields. Angles are converted between
 * radians and degrees in the same functions.
 */
#include "scene/particles/KeyedSystemSettings.h"

#include "core/Log.h"
#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Color.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "scene/particles/ParticleServices.h"

#include <cmath>

namespace {

// Indexed by EmitterType, so the order must follow kPoint to kMask: ReadXml searches the words for
// the number and WriteXml picks the word by it.
const char* const kEmitterWords[] = {"point", "line", "rect", "ellipse", "mask"};

void ReadDegrees(const TiXmlElement* element, const char* name, float& out)
{
    // Scales only a value that was just read; an absent attribute leaves out in radians already,
    // and converting it again would shrink it.
    if (Core::ReadFloatFromElement(element, name, out))
        out *= ParticleMath::kDegree;
}

void ReadByte(const TiXmlElement* element, const char* name, std::uint8_t& out)
{
    if (const char* text = element->Attribute(name))
        out = Core::ParseByte(text);
}

void SetFloat(TiXmlElement* element, const char* name, float value)
{
    element->SetAttribute(name, FloatToString(value).c_str());
}

void SetBool(TiXmlElement* element, const char* name, bool value)
{
    element->SetAttribute(name, value ? "true" : "false");
}

}  // namespace

int WholeDegrees(float radians)
{
    const float degrees = radians / ParticleMath::kDegree;
    const float nearest = std::round(degrees);
    // Converting to radians and back can leave 45 degrees just below 45, which truncation alone
    // would turn into 44. So 44.9996 gives 45, while 44.9 gives 44 and -44.9 gives -44.
    if (std::fabs(degrees - nearest) < 0.001f)
        return static_cast<int>(nearest);
    return static_cast<int>(degrees);
}

void KeyedSystemSettings::SetTexture(const std::string& picture, const std::string& group)
{
    // The name is kept without the folder, which is the form both writers put out; the full path
    // is put together again only for the lookup.
    texture = StripParticleFolder(picture);
    if (texture.empty()) {
        textureObj = nullptr;
        return;
    }
    texturePath = kParticleFolder + texture;
    ParticleTextureSource* source = GetParticleTextureSource();
    // Without a texture source the pointer is null but the name is kept, so settings can still be
    // read and written.
    textureObj = source ? source->GetParticleTexture(texturePath, group, true) : nullptr;
}

void KeyedSystemSettings::SetEmitterMask(const std::string& picture, const std::string& group)
{
    emitterMask = StripParticleFolder(picture);
    if (emitterMask.empty())
        return;
    const std::string path = kParticleFolder + emitterMask;
    ParticleTextureSource* source = GetParticleTextureSource();
    maskTexture = source ? source->GetParticleTexture(path, group, true) : nullptr;
    // Decoded into the shared pixel buffer and read from there at once.
    std::shared_ptr<Render::Texture> decoded = Render::Texture::TextureFromPath(path, false, 1);
    // Build applies alphaMin, alphaMax and levelCount as they are now; changing them later has no
    // effect until the mask is built again. The scales are applied only when a point is drawn.
    mask.Build(*decoded);
    // An empty mask is logged but not refused: RandomPoint then returns (0, 0), so the particles
    // start at the emitter's centre.
    if (mask.levels.empty())
        Core::LogError("Emitter mask without visible pixels: " + path);
}

void KeyedSystemSettings::UploadTextures()
{
    UploadParticleTexture();
    // Emission needs only the collected points, so the mask picture is uploaded just for showing
    // it. ReleaseTextures tests the same condition, so showEmitter should not change between the
    // two calls.
    if (showEmitter && maskTexture) {
        maskTexture->Load(std::string());
        maskTexture->Upload(true);
    }
}

void KeyedSystemSettings::ReleaseTextures()
{
    ReleaseParticleTexture();
    if (showEmitter && maskTexture)
        maskTexture->Release();
}

void KeyedSystemSettings::ReadXml(const TiXmlElement* element, bool withHotPoint, const std::string& group)
{
    ReadAttributeToString(element, "name", name);
    std::string picture = texture;
    // SetTexture runs only when the attribute is present, which spares another lookup when the
    // present texture is kept.
    if (ReadAttributeToString(element, "texture", picture))
        SetTexture(picture, group);
    additive = true;
    Core::ReadFloatFromElement(element, "lifeInitial", lifeInitial);
    Core::ReadFloatFromElement(element, "lifeVariation", lifeVariation);
    Core::ReadFloatFromElement(element, "startTime", startTime);
    Core::ReadBoolFromElement(element, "needStartDeadCounter", needStartDeadCounter);
    Core::ReadFloatFromElement(element, "deadCountTime", deadCountTime);
    Core::ReadFloatFromElement(element, "bornTime", bornTime);
    Core::ReadBoolFromElement(element, "linkedParticles", linkedParticles);
    Core::ReadBoolFromElement(element, "additive", additive);
    Core::ReadBoolFromElement(element, "orientParticles", orientParticles);
    Core::ReadBoolFromElement(element, "isVelocity", isVelocity);
    Core::ReadBoolFromElement(element, "isEqual", isEqual);
    if (withHotPoint) {
        Core::ReadFloatFromElement(element, "hotPointX", hotPointX);
        Core::ReadFloatFromElement(element, "hotPointY", hotPointY);
    }
    std::string word;
    // A word that is not in the table matches nothing and leaves emitterType as it was.
    if (ReadAttributeToString(element, "emitterType", word))
        for (int type = kPoint; type <= kMask; ++type)
            if (word == kEmitterWords[type])
                emitterType = type;
    // The word read here decides, not emitterType, so the mask picture is decoded only when this
    // element itself asks for a mask.
    if (word == "mask") {
        ReadAttributeToString(element, "emitterMask", emitterMask);
        Core::ReadBoolFromElement(element, "showEmitter", showEmitter);
        ReadByte(element, "emitterAlphaMin", mask.alphaMin);
        ReadByte(element, "emitterAlphaMax", mask.alphaMax);
        // The scale passes through a local because the setter raises negative values to 0: an
        // attribute of -2 is stored as 0.
        float scale = mask.GetScaleX();
        if (Core::ReadFloatFromElement(element, "emitterScaleX", scale))
            mask.SetScaleX(scale);
        scale = mask.GetScaleY();
        if (Core::ReadFloatFromElement(element, "emitterScaleY", scale))
            mask.SetScaleY(scale);
        SetEmitterMask(emitterMask, group);
    }
    ReadDegrees(element, "emitterAngle", emitterAngle);
    ReadDegrees(element, "emitterRange", emitterRange);
    ReadDegrees(element, "emitterOrientation", emitterOrientation);
    // The three sizes mean something different for each emitter type, so they are cleared rather
    // than kept: an old rectangle width must not turn into a line length. A rectangle of 40 by 20
    // gives 40, 20 and 0.
    shapeA = shapeB = shapeC = 0.0f;
    if (emitterType == kEllipse) {
        Core::ReadFloatFromElement(element, "ellipseRHor", shapeA);
        Core::ReadFloatFromElement(element, "ellipseRVert", shapeB);
        Core::ReadFloatFromElement(element, "ellipseThickness", shapeC);
    } else if (emitterType == kLine) {
        Core::ReadFloatFromElement(element, "lineLength", shapeA);
    } else if (emitterType == kRect) {
        Core::ReadFloatFromElement(element, "rectWidth", shapeA);
        Core::ReadFloatFromElement(element, "rectHeight", shapeB);
    }
    Core::ReadBoolFromElement(element, "isAnimation", isAnimation);
    Core::ReadIntFromElement(element, "frameWidth", frameWidth);
    Core::ReadIntFromElement(element, "frameHeight", frameHeight);
    Core::ReadBoolFromElement(element, "isScaledNonproportional", isScaledNonproportional);
    Core::ReadBoolFromElement(element, "isEqualCreateTime", isEqualCreateTime);
    Core::ReadIntFromElement(element, "numOfParticles", numOfParticles);
}

void KeyedSystemSettings::ReadBinary(Core::BinaryReader& reader, bool version2, const std::string& group)
{
    auto snapped = [&] { return version2 ? reader.ReadFloatSnapped() : reader.ReadFloat(); };
    ReadBinaryLives(reader);
    if (version2) {
        hotPointX = reader.ReadFloat();
        hotPointY = reader.ReadFloat();
    }
    SetTexture(reader.ReadString(), group);
    const int type = reader.ReadInt();
    // A number outside the known types is consumed but not stored, so emitterType keeps its former
    // value and stays a valid index for kEmitterWords.
    if (type >= kPoint && type <= kMask)
        emitterType = type;
    // Tests the number in the record, not emitterType, because the mask fields are present only if
    // the record itself says mask. With an unknown type and an earlier kMask still stored, testing
    // the member would read fields that are not there.
    if (type == kMask) {
        emitterMask = reader.ReadString();
        showEmitter = reader.ReadBool();
        // The limits are stored as whole integers and narrowed to their low 8 bits: 255 stays 255,
        // but 256 would become 0.
        mask.alphaMin = static_cast<std::uint8_t>(reader.ReadInt());
        mask.alphaMax = static_cast<std::uint8_t>(reader.ReadInt());
        mask.SetScaleX(snapped());
        mask.SetScaleY(snapped());
        SetEmitterMask(emitterMask, group);
    }
    emitterAngle = reader.ReadInt() * ParticleMath::kDegree;
    emitterRange = reader.ReadInt() * ParticleMath::kDegree;
    emitterOrientation = reader.ReadInt() * ParticleMath::kDegree;
    // Unlike in XML, all three sizes are in the record whatever the emitter type, so they are read
    // without a case distinction.
    shapeA = snapped();
    shapeB = snapped();
    shapeC = reader.ReadFloat();
    ReadBinaryFrames(reader);
}

void KeyedSystemSettings::WriteBinary(Core::BinaryWriter& writer, bool version2) const
{
    writer.WriteString(name);
    writer.WriteInt(numOfParticles);
    // The order inside these lists is the order in the file. Everything from the name to the last
    // flag comes before the hot point, where ReadBinary calls ReadBinaryLives, so the two must
    // change together.
    for (float value : {lifeInitial, lifeVariation, startTime, deadCountTime, bornTime})
        writer.WriteFloat(value);
    for (bool value : {additive, linkedParticles, needStartDeadCounter, orientParticles, isVelocity, isEqual})
        writer.WriteBool(value);
    if (version2) {
        writer.WriteFloat(hotPointX);
        writer.WriteFloat(hotPointY);
    }
    writer.WriteString(texture);
    writer.WriteInt(emitterType);
    // These fields are written only for a mask, matching the test on the type in ReadBinary;
    // writing them for another type would shift everything after them.
    if (emitterType == kMask) {
        writer.WriteString(emitterMask);
        writer.WriteBool(showEmitter);
        writer.WriteInt(mask.alphaMin);
        writer.WriteInt(mask.alphaMax);
        writer.WriteFloat(mask.GetScaleX());
        writer.WriteFloat(mask.GetScaleY());
    }
    // The record holds whole degrees, so a fraction is lost: 12.5 degrees is written as 12.
    // WriteXml writes the same angles as floats.
    for (float angle : {emitterAngle, emitterRange, emitterOrientation})
        writer.WriteInt(WholeDegrees(angle));
    for (float shape : {shapeA, shapeB, shapeC})
        writer.WriteFloat(shape);
    writer.WriteBool(isAnimation);
    writer.WriteInt(frameWidth);
    writer.WriteInt(frameHeight);
    writer.WriteBool(isScaledNonproportional);
    writer.WriteBool(isEqualCreateTime);
}

void KeyedSystemSettings::WriteXml(TiXmlElement* element, bool withHotPoint) const
{
    element->SetAttribute("name", name.c_str());
    element->SetAttribute("numOfParticles", numOfParticles);
    SetFloat(element, "lifeInitial", lifeInitial);
    SetFloat(element, "lifeVariation", lifeVariation);
    SetFloat(element, "startTime", startTime);
    SetFloat(element, "deadCountTime", deadCountTime);
    SetFloat(element, "bornTime", bornTime);
    SetBool(element, "additive", additive);
    SetBool(element, "linkedParticles", linkedParticles);
    SetBool(element, "needStartDeadCounter", needStartDeadCounter);
    SetBool(element, "orientParticles", orientParticles);
    SetBool(element, "isVelocity", isVelocity);
    SetBool(element, "isEqual", isEqual);
    if (withHotPoint) {
        SetFloat(element, "hotPointX", hotPointX);
        SetFloat(element, "hotPointY", hotPointY);
    }
    element->SetAttribute("texture", texture.c_str());
    // A type outside the table is written as "point", which keeps the index inside the array.
    element->SetAttribute("emitterType", kEmitterWords[emitterType >= kPoint && emitterType <= kMask ? emitterType : 0]);
    // The mask attributes are written for every emitter type, though ReadXml looks at them only
    // when the type is "mask".
    element->SetAttribute("emitterMask", emitterMask.c_str());
    SetBool(element, "showEmitter", showEmitter);
    element->SetAttribute("emitterAlphaMin", mask.alphaMin);
    element->SetAttribute("emitterAlphaMax", mask.alphaMax);
    SetFloat(element, "emitterScaleX", mask.GetScaleX());
    SetFloat(element, "emitterScaleY", mask.GetScaleY());
    SetFloat(element, "emitterAngle", emitterAngle / ParticleMath::kDegree);
    SetFloat(element, "emitterRange", emitterRange / ParticleMath::kDegree);
    SetFloat(element, "emitterOrientation", emitterOrientation / ParticleMath::kDegree);
    // Every shape attribute is first set to 0, then those of the present type are set again, which
    // replaces the value rather than adding a second attribute. A rectangle of 40 by 20 ends with
    // rectWidth 40, rectHeight 20 and zeros elsewhere.
    for (const char* shape : {"lineLength", "rectWidth", "rectHeight", "ellipseRHor", "ellipseRVert", "ellipseThickness"})
        element->SetAttribute(shape, 0);
    if (emitterType == kLine) {
        SetFloat(element, "lineLength", shapeA);
    } else if (emitterType == kRect) {
        SetFloat(element, "rectWidth", shapeA);
        SetFloat(element, "rectHeight", shapeB);
    } else if (emitterType == kEllipse) {
        SetFloat(element, "ellipseRHor", shapeA);
        SetFloat(element, "ellipseRVert", shapeB);
        SetFloat(element, "ellipseThickness", shapeC);
    }
    SetBool(element, "isAnimation", isAnimation);
    element->SetAttribute("frameWidth", frameWidth);
    element->SetAttribute("frameHeight", frameHeight);
    SetBool(element, "isScaledNonproportional", isScaledNonproportional);
    SetBool(element, "isEqualCreateTime", isEqualCreateTime);
}
