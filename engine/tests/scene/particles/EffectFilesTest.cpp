/*
 * Feeds the effect library XML and binary files written on the spot and checks what it keeps, what
 * it refuses and what it logs. WriteSystemRecord and BinaryFile form a small writer for the binary
 * layout, so a system read from XML can be written out, loaded again and compared field by field.
 * The other tests use the same writer for damaged, unsupported, duplicate and replacing files.
 * Library and current group are global state, which the fixture resets before each test.
 */
#include "ParticleTestSupport.h"

#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ParticleTest::WriteBytes;
using ParticleTest::WriteFile;

// A version-1 system record as the binary files hold it, from a system's fields.
void WriteSystemRecord(Core::BinaryWriter& w, const ParticleSystemVer1& s)
{
    // The fields follow one another without tags, so the order and type of each write must match
    // what the library's reader expects; a swapped pair would shift everything after it.
    w.WriteString(s.name);
    w.WriteInt(s.numOfParticles);
    for (float f : {s.lifeInitial, s.lifeVariation, s.startTime, s.deadCountTime, s.bornTime})
        w.WriteFloat(f);
    for (bool b : {s.additive, s.linkedParticles, s.needStartDeadCounter, s.orientParticles, s.isVelocity, s.isEqual})
        w.WriteBool(b);
    w.WriteString(s.texture);
    w.WriteInt(s.emitterType);
    // Angles are held as multiples of kDegree but stored as whole degrees. The division can land
    // just below the intended number, so it is rounded: a plain cast could turn 90 into 89. A
    // fractional angle would not survive the trip.
    for (float angle : {s.emitterAngle, s.emitterRange, s.emitterOrientation})
        w.WriteInt(static_cast<int>(std::lround(angle / ParticleMath::kDegree)));
    // The record has its own slots for each emitter shape, while the system shares shapeA to
    // shapeC between them. The emitter type picks the slots that get values and the others are
    // written as zero. For type 3 with shapes 20, 10 and 4, the six floats are 0, 0, 0, 20, 10, 4.
    const float line = s.emitterType == 1 ? s.shapeA : 0.0f;
    const float rectW = s.emitterType == 2 ? s.shapeA : 0.0f, rectH = s.emitterType == 2 ? s.shapeB : 0.0f;
    const bool ellipse = s.emitterType == 3;
    for (float f : {line, rectW, rectH, ellipse ? s.shapeA : 0.0f, ellipse ? s.shapeB : 0.0f, ellipse ? s.shapeC : 0.0f})
        w.WriteFloat(f);
    w.WriteBool(s.isAnimation);
    w.WriteInt(s.frameWidth);
    w.WriteInt(s.frameHeight);
    w.WriteBool(s.isScaledNonproportional);
    w.WriteBool(s.isEqualCreateTime);
    // No count goes before the parameters, so they must all be written, in array order.
    for (const auto& p : s.params) {
        w.WriteString(p.name);
        w.WriteInt(p.isSpline ? 1 : 0);
        // The flag written just before tells the reader which of two layouts follows: a removal
        // value, a key count and three floats for each key, or six plain floats. The plain values
        // of a spline parameter are not stored.
        if (p.isSpline) {
            w.WriteFloat(p.yRemoval);
            w.WriteInt(static_cast<int>(p.keys.size()));
            for (const auto& k : p.keys) {
                w.WriteFloat(k.time);
                w.WriteFloat(k.initial);
                w.WriteFloat(k.variation);
            }
        } else {
            for (float f : {p.initial, p.variation, p.d, p.dVariation, p.d2, p.d2Variation})
                w.WriteFloat(f);
        }
    }
}

// Builds a whole file in memory: the version, the number of effects, then for each effect its
// name, a system count of 0 or 1 and the record. A null system gives an effect without systems.
// The version is written unchecked, so tests can ask for ones the library refuses.
std::vector<unsigned char> BinaryFile(int version, const std::vector<std::pair<std::string, const ParticleSystemVer1*>>& effects)
{
    Core::BinaryWriter w;
    w.WriteInt(version);
    w.WriteInt(static_cast<int>(effects.size()));
    for (const auto& [name, system] : effects) {
        w.WriteString(name);
        w.WriteInt(system ? 1 : 0);
        if (system)
            WriteSystemRecord(w, *system);
    }
    return w.GetData();
}

// One system that sets a wide range of fields, with both kinds of parameter. Some values are there
// to catch mix-ups: lineLength is given although the emitter is an ellipse, the texture path uses
// backslashes, and the keys of the size spline have no times.
const char* const kRichEffect = R"(<Effects version="1">
  <Effect name="rich">
    <ParticleSystem name="sparks" numOfParticles="40" lifeInitial="1.5" lifeVariation="0.25" startTime="0.5"
        bornTime="0.125" needStartDeadCounter="true" deadCountTime="3" additive="false" linkedParticles="1"
        orientParticles="true" isVelocity="true" isEqual="true" isEqualCreateTime="true"
        texture="Textures\Particles\spark.png" emitterType="ellipse" emitterAngle="90" emitterRange="45"
        emitterOrientation="30" ellipseRHor="20" ellipseRVert="10" ellipseThickness="4" lineLength="99"
        isAnimation="true" frameWidth="8" frameHeight="16" isScaledNonproportional="true">
      <Param name="v" initial="100" variation="20" d="-5" dVariation="1" d2="0.5" d2Variation="0.25"/>
      <Param name="alpha"><spline yRemoval="2"><key time="0" initial="255" variation="0"/>
        <key time="0.75" initial="128" variation="16"/><key time="1" initial="0" variation="0"/></spline></Param>
      <Param name="size"><spline><key initial="4"/><key initial="8" variation="2"/><key initial="1"/></spline></Param>
    </ParticleSystem>
  </Effect>
</Effects>)";

// Gives each test an empty library, a temporary folder, a captured log and a fake texture source.
// The current group is set back to Common because one test switches it to Tank.
class EffectFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::EffectLibrary::Clear();
        SetCurrentEffectGroup("Common");
    }
    void TearDown() override { Core::EffectLibrary::Clear(); }

    std::string File(const std::string& name) const { return dir.File(name); }
    // Returns a reference into the library, not a copy, so it must not be used after the effect is
    // replaced or the library is cleared. The cast is unchecked and relies on the effect having
    // been loaded from version 1 data. An index past the last system throws.
    const ParticleSystemVer1& System(const std::string& effect, std::size_t index = 0)
    {
        const ParticleEffect* found = Core::EffectLibrary::FindByName(effect);
        EXPECT_NE(found, nullptr);
        return static_cast<const ParticleSystemVer1&>(*found->systems.at(index));
    }

    TestSupport::TempDir dir;
    LogCapture log;
    // Records each picture request as the path and the group joined by a bar, and keeps uploads
    // and releases in lists of their own.
    ParticleTest::FakeTextureSource textures;
};

// Compares only the values that belong to the parameter's kind, since the binary form stores no
// others. Equality is exact because these floats are written without conversion. The size check is
// an ASSERT so that the loop cannot index past the shorter key list; it leaves this helper, not
// the calling test.
void ExpectSameParams(const ParticleSystemVer1::Param& a, const ParticleSystemVer1::Param& b)
{
    EXPECT_EQ(a.isSpline, b.isSpline) << a.name;
    if (a.isSpline) {
        EXPECT_EQ(a.yRemoval, b.yRemoval) << a.name;
        ASSERT_EQ(a.keys.size(), b.keys.size()) << a.name;
        for (std::size_t k = 0; k < a.keys.size(); ++k) {
            EXPECT_EQ(a.keys[k].time, b.keys[k].time) << a.name << " key " << k;
            EXPECT_EQ(a.keys[k].initial, b.keys[k].initial) << a.name << " key " << k;
            EXPECT_EQ(a.keys[k].variation, b.keys[k].variation) << a.name << " key " << k;
        }
        return;
    }
    EXPECT_EQ(a.initial, b.initial) << a.name;
    EXPECT_EQ(a.variation, b.variation) << a.name;
    EXPECT_EQ(a.d, b.d) << a.name;
    EXPECT_EQ(a.dVariation, b.dVariation) << a.name;
    EXPECT_EQ(a.d2, b.d2) << a.name;
    EXPECT_EQ(a.d2Variation, b.d2Variation) << a.name;
}

TEST_F(EffectFiles, XmlAndBinaryFormsOfOneSystemReadTheSameFields)
{
    WriteFile(File("rich.xml"), kRichEffect);
    SetCurrentEffectGroup("Tank");  // systems take their textures from the current group
    ASSERT_TRUE(Core::EffectLibrary::LoadXmlFile(File("rich.xml"), "Tank"));
    const ParticleSystemVer1& fromXml = System("rich");
    EXPECT_EQ(fromXml.name, "sparks");
    EXPECT_EQ(fromXml.numOfParticles, 40);
    EXPECT_FLOAT_EQ(fromXml.lifeInitial, 1.5f);
    EXPECT_FLOAT_EQ(fromXml.bornTime, 0.125f);
    EXPECT_FALSE(fromXml.additive);
    EXPECT_TRUE(fromXml.linkedParticles && fromXml.orientParticles && fromXml.isVelocity && fromXml.isEqual);
    // The folder is stripped from texture and appears in texturePath with forward slashes.
    EXPECT_EQ(fromXml.texture, "spark.png");
    EXPECT_EQ(fromXml.texturePath, "Textures/Particles/spark.png");
    EXPECT_EQ(textures.requests.back(), "Textures/Particles/spark.png|Tank");
    EXPECT_EQ(fromXml.emitterType, ParticleSystemVer1::kEllipse);
    EXPECT_FLOAT_EQ(fromXml.emitterAngle, 90 * ParticleMath::kDegree);
    // This is ellipseRHor; the lineLength of 99 must not reach the shared shape field.
    EXPECT_FLOAT_EQ(fromXml.shapeA, 20.0f);
    EXPECT_FLOAT_EQ(fromXml.shapeC, 4.0f);
    EXPECT_EQ(fromXml.frameHeight, 16);
    // With three keys the missing times come from the index divided by two: 0, 0.5 and 1.
    const auto& size = fromXml.params[ParticleSystemVer1::kSize];
    ASSERT_EQ(size.keys.size(), 3u);
    EXPECT_EQ(size.keys[1].time, 0.5f) << "keys without times are spread evenly";
    EXPECT_EQ(size.keys[2].time, 1.0f);
    EXPECT_FLOAT_EQ(fromXml.params[ParticleSystemVer1::kV].d2Variation, 0.25f);
    EXPECT_EQ(fromXml.params[ParticleSystemVer1::kX].dVariation, 300.0f) << "a parameter without Param keeps its defaults";

    // The binary file is made from the system just read, so any difference found below arises in
    // writing or reading it. The effect gets a new name because fromXml still refers to the
    // library's "rich" entry, which has to stay in place during the second load.
    WriteBytes(File("copy.pbi"), BinaryFile(1, {{"copy", &fromXml}}));
    ASSERT_TRUE(Core::EffectLibrary::LoadBinaryFile(File("copy.pbi"), "Tank"));
    const ParticleSystemVer1& fromBinary = System("copy");
    EXPECT_EQ(fromBinary.name, fromXml.name);
    EXPECT_EQ(fromBinary.numOfParticles, fromXml.numOfParticles);
    // Pointers to members let one loop cover all these floats. The comparison allows for rounding
    // because the angles pass through whole degrees.
    for (auto member : {&ParticleSystemVer1::lifeInitial, &ParticleSystemVer1::lifeVariation,
                        &ParticleSystemVer1::startTime, &ParticleSystemVer1::deadCountTime, &ParticleSystemVer1::bornTime,
                        &ParticleSystemVer1::emitterAngle, &ParticleSystemVer1::emitterRange,
                        &ParticleSystemVer1::emitterOrientation, &ParticleSystemVer1::shapeA,
                        &ParticleSystemVer1::shapeB, &ParticleSystemVer1::shapeC})
        EXPECT_FLOAT_EQ(fromBinary.*member, fromXml.*member);
    for (auto member : {&ParticleSystemVer1::additive, &ParticleSystemVer1::linkedParticles,
                        &ParticleSystemVer1::needStartDeadCounter, &ParticleSystemVer1::orientParticles,
                        &ParticleSystemVer1::isVelocity, &ParticleSystemVer1::isEqual,
                        &ParticleSystemVer1::isEqualCreateTime, &ParticleSystemVer1::isAnimation,
                        &ParticleSystemVer1::isScaledNonproportional})
        EXPECT_EQ(fromBinary.*member, fromXml.*member);
    EXPECT_EQ(fromBinary.texturePath, fromXml.texturePath);
    EXPECT_EQ(fromBinary.emitterType, fromXml.emitterType);
    EXPECT_EQ(fromBinary.frameWidth, fromXml.frameWidth);
    EXPECT_EQ(fromBinary.frameHeight, fromXml.frameHeight);
    for (int i = 0; i < ParticleSystemVer1::kParamCount; ++i)
        ExpectSameParams(fromBinary.params[i], fromXml.params[i]);
}

TEST_F(EffectFiles, TheBinaryFileIsPreferredAndNamedInMessages)
{
    ParticleSystemVer1 system;
    // The two files hold differently named effects, so the name found afterwards tells which one
    // was read, though LoadEffects is given the .xml path.
    WriteFile(File("a.xml"), R"(<E version="1"><Effect name="fromXml"/></E>)");
    WriteBytes(File("a.pbi"), BinaryFile(1, {{"fromBinary", &system}}));
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(File("a.xml"), "Common"));
    EXPECT_NE(Core::EffectLibrary::FindByName("fromBinary"), nullptr);
    EXPECT_EQ(Core::EffectLibrary::FindByName("fromXml"), nullptr);

    // The XML file beside it is still valid, but a refused binary file makes the load fail instead
    // of falling back to it. The message names the file that was really opened.
    WriteBytes(File("a.pbi"), BinaryFile(7, {}));
    EXPECT_FALSE(Core::EffectLibrary::LoadEffects(File("a.xml"), "Common"));
    EXPECT_NE(log.Text().find("Unsupported effect version: " + File("a.pbi")), std::string::npos);
}

TEST_F(EffectFiles, RefusedFilesLeaveTheLibraryAsItWas)
{
    WriteFile(File("v3.xml"), R"(<E version="3"><Effect name="three"/></E>)");
    EXPECT_FALSE(Core::EffectLibrary::LoadXmlFile(File("v3.xml"), "Common"));
    EXPECT_NE(log.Text().find("Unsupported effect version: " + File("v3.xml")), std::string::npos);
    EXPECT_FALSE(Core::EffectLibrary::LoadBinaryFile(File("missing.pbi"), "Common"));
    EXPECT_NE(log.Text().find("Cannot find file \"" + File("missing.pbi") + "\""), std::string::npos);

    // Damaged: the second effect's record is cut short.
    ParticleSystemVer1 system;
    std::vector<unsigned char> bytes = BinaryFile(1, {{"whole", &system}, {"cut", &system}});
    // The last 20 bytes lie inside the second record, so "whole" can still be read completely
    // before the damage is met.
    bytes.resize(bytes.size() - 20);
    WriteBytes(File("cut.pbi"), bytes);
    EXPECT_FALSE(Core::EffectLibrary::LoadBinaryFile(File("cut.pbi"), "Common"));
    EXPECT_NE(log.Text().find("Damaged effect file: " + File("cut.pbi")), std::string::npos);
    // A count far beyond the data neither allocates nor loops for ever.
    Core::BinaryWriter huge;
    // The first two values stand where BinaryFile puts the version and the number of effects; the
    // last is the largest 32-bit signed integer.
    for (int value : {1, 1, 0, 0x7FFFFFFF})
        huge.WriteInt(value);
    WriteBytes(File("huge.pbi"), huge.GetData());
    EXPECT_FALSE(Core::EffectLibrary::LoadBinaryFile(File("huge.pbi"), "Common"));
    // This covers all the refused loads above. Even "whole", which came before the damage, must
    // not be kept, so a file is taken completely or not at all.
    EXPECT_TRUE(Core::EffectLibrary::Effects().empty());
}

TEST_F(EffectFiles, DuplicateNamesKeepTheFirstUnlessReplacing)
{
    // Two effects share a name with a nameless one between them, so a single entry must remain,
    // holding the system of the first twin.
    WriteFile(File("d.xml"), R"(<E version="1"><Effect name="twin"><ParticleSystem name="first"/></Effect>
        <Effect><ParticleSystem name="nameless"/></Effect>
        <Effect name="twin"><ParticleSystem name="second"/></Effect></E>)");
    ASSERT_TRUE(Core::EffectLibrary::LoadXmlFile(File("d.xml"), "Common"));
    ASSERT_EQ(Core::EffectLibrary::Effects().size(), 1u) << "an Effect without a name is skipped";
    EXPECT_EQ(System("twin").name, "first");
    EXPECT_NE(log.Text().find(File("d.xml") + ": effect \"twin\" already exist!"), std::string::npos);

    ParticleSystemVer1 replacement;
    replacement.name = "replacement";
    // A second entry makes the position visible: if replacing removed "twin" and appended the new
    // one, "other" would move to the front.
    WriteFile(File("other.xml"), R"(<E version="1"><Effect name="other"/></E>)");
    ASSERT_TRUE(Core::EffectLibrary::LoadXmlFile(File("other.xml"), "Common"));
    WriteBytes(File("r.pbi"), BinaryFile(1, {{"twin", &replacement}}));
    Core::EffectLibrary::LoadBinaryReplacing(File("r.pbi"), "Common");
    ASSERT_EQ(Core::EffectLibrary::Effects().size(), 2u);
    EXPECT_EQ(Core::EffectLibrary::Effects().front()->name, "twin") << "replaced in its place";
    EXPECT_EQ(System("twin").name, "replacement");
}

TEST_F(EffectFiles, TheReplacingReaderStopsAtAVersionWithoutSystems)
{
    // The null system writes a system count of zero, so the file is well formed and only its
    // version gives cause to stop. The replacing load is judged by the log and the library, not by
    // a return value.
    WriteBytes(File("v9.pbi"), BinaryFile(9, {{"nine", nullptr}}));
    Core::EffectLibrary::LoadBinaryReplacing(File("v9.pbi"), "Common");
    EXPECT_NE(log.Text().find("Unsupported effect version: " + File("v9.pbi")), std::string::npos);
    EXPECT_TRUE(Core::EffectLibrary::Effects().empty());
}

TEST_F(EffectFiles, UnknownNamesAreLoggedAndTexturesGoThroughTheSource)
{
    EXPECT_EQ(Core::EffectLibrary::FindEffect("nowhere"), nullptr);
    EXPECT_NE(log.Text().find("Effect \"nowhere\" not found!"), std::string::npos);

    // The folder is spelt in another case and must come out in the standard spelling. The second
    // system has no texture, so one upload and one release are expected, not two.
    WriteFile(File("t.xml"), R"(<E version="1"><Effect name="lit">
        <ParticleSystem texture="TEXTURES/particles/glow.png"/><ParticleSystem/></Effect></E>)");
    ASSERT_TRUE(Core::EffectLibrary::LoadXmlFile(File("t.xml"), "Common"));
    Core::EffectLibrary::UploadEffectTextures("lit");
    Core::EffectLibrary::ReleaseEffectTextures("lit");
    EXPECT_EQ(textures.uploads, std::vector<std::string>{"Textures/Particles/glow.png"})
        << "a system without a picture asks for none";
    EXPECT_EQ(textures.releases, std::vector<std::string>{"Textures/Particles/glow.png"});
}

}  // namespace
