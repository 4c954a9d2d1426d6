/*
 * Checks how particle parameters turn their key ranges into curves, how they come through XML and
 * binary loading, and how a mask emitter picks points from a picture's alpha. Parameters come from
 * a short XML text or are set field by field, and the curve or instance built from them is then
 * inspected. The random generator is global, so tests that depend on its numbers seed it first.
 */
#include "core/Xml.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "core/math/Random.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"
#include "scene/particles/MaskEmitter.h"
#include "scene/particles/ParticleParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

ParticleParam FromXml(const char* text)
{
    // The document dies with this call, so the tests see just what LoadXml stored in the
    // parameter.
    Xml::TiXmlDocument document;
    document.Parse(text);
    ParticleParam param;
    param.LoadXml(document.RootElement());
    return param;
}

TEST(ParticleParams, MissingKeyAttributesRepeatThePreviousKey)
{
    // Key 0 gives no valueUpper; key 1 gives neither valueLower nor lgradUpper, so it takes -1 and
    // 3 from key 0 beside its own 9.
    ParticleParam param = FromXml(R"(<Param name="x" similar="1" removal="2">
        <Key time="0" valueLower="-1" lgradUpper="3"/><Key time="1" valueUpper="9"/></Param>)");
    EXPECT_EQ(param.name, "x");
    EXPECT_TRUE(param.similar);
    EXPECT_EQ(param.removal, 2.0f);
    ASSERT_EQ(param.keys.size(), 2u);
    EXPECT_EQ(param.keys[0].valueUpper, 0.0f) << "the first key starts from zeros";
    EXPECT_EQ(param.keys[1].valueLower, -1.0f);
    EXPECT_EQ(param.keys[1].lgradUpper, 3.0f);
    EXPECT_EQ(param.keys[1].valueUpper, 9.0f);
}

TEST(ParticleParams, ParticlesDrawTheirOwnCurvesFromTheRanges)
{
    ParticleParam param;
    param.SetDefault(0.0f, 300.0f);  // 0..0 at birth, -300..300 at the end
    Core::SeedRand(5);
    math::Curve a, b;
    param.BuildCurve(a);
    param.BuildCurve(b);
    EXPECT_NE(a.GetValue(1.0f), b.GetValue(1.0f));
    EXPECT_EQ(a.GetValue(0.0f), 0.0f);

    // With a shared fraction of 0.75, for example, -100..100 gives 50 and -300..300 gives 150, and
    // both quotients are 0.5.
    param.similar = true;
    param.keys[0].valueLower = -100.0f;
    param.keys[0].valueUpper = 100.0f;
    math::Curve same;
    param.BuildCurve(same);
    EXPECT_FLOAT_EQ(same.keys[0].value / 100.0f, same.keys[1].value / 300.0f) << "one fraction for all keys";
}

TEST(ParticleParams, ConstantsNeedNoRandomNumbers)
{
    ParticleParam five;
    five.SetDefault(5.0f, 0.0f);
    five.scale = 2.0f;
    // The first number after seed 9 is noted and the seed set again: had BuildCurve drawn one, the
    // later Rand call would return the second number instead.
    Core::SeedRand(9);
    const int before = Core::Rand();
    Core::SeedRand(9);
    math::Curve curve;
    EXPECT_EQ(five.BuildCurve(curve), 10.0f);
    EXPECT_EQ(curve.keys.size(), 1u);
    EXPECT_EQ(Core::Rand(), before) << "no number was drawn";

    ParticleParam removed;
    removed.removal = 10.0f;
    EXPECT_EQ(removed.BuildCurve(curve), 10.0f);

    ParticleParam oneKey;
    oneKey.keys.resize(1);
    curve.keys.assign(3, math::Curve::Key());
    EXPECT_EQ(oneKey.BuildCurve(curve), 0.0f);
    EXPECT_EQ(curve.keys.size(), 3u) << "a parameter with too few keys leaves the curve alone";
}

TEST(ParticleParams, BinaryValuesSnapByVersion)
{
    ParticleParam source;
    source.name = "v";
    source.keys[1].valueLower = 0.005f;
    source.keys[1].valueUpper = 0.05f;
    source.keys[1].rgradUpper = 0.5f;
    Core::BinaryWriter writer;
    // Saved twice because each LoadBinary uses up one record of the shared reader.
    source.SaveBinary(writer);
    source.SaveBinary(writer);
    Core::BinaryReader reader(writer.GetData());
    ParticleParam two;
    ParticleParamV3 three;
    two.LoadBinary(reader);
    three.LoadBinary(reader);
    EXPECT_EQ(two.keys[1].valueLower, 0.0f);
    EXPECT_EQ(three.keys[1].valueLower, 0.0f);
    EXPECT_EQ(two.keys[1].valueUpper, 0.0f);
    EXPECT_EQ(three.keys[1].valueUpper, 0.05f);
    EXPECT_EQ(two.keys[1].rgradUpper, 0.5f);
    EXPECT_EQ(two.name, "v");
}

TEST(ParticleParams, InstancesAdvanceByTheRemainderOfTheirPeriod)
{
    ParticleParamV3 param("size", 0.0f, 0.0f);
    param.keys[1].valueLower = param.keys[1].valueUpper = 10.0f;
    ParamInstance instance;
    param.BuildInstance(instance, 2.0f);
    instance.Advance(5.0f);  // 5 mod 2 = 1: half of the period
    EXPECT_FLOAT_EQ(instance.time, 0.5f);
    // These steps add 0.25 and 0.375, so time goes from 0.5 through 0.75 to 1.125: the remainder
    // is taken of each step, not of the running time, which may pass 1.
    instance.Advance(0.5f);
    instance.Advance(0.75f);
    EXPECT_GT(instance.time, 1.0f);
    const float end = instance.value;
    instance.Advance(0.5f);
    EXPECT_EQ(instance.value, end) << "past the end the value stays";
}

// A picture of width x height whose pixels' alpha comes from the map (others 0).
class MaskPicture : public Render::Texture {
public:
    MaskPicture(int width, int height, const std::map<std::pair<int, int>, int>& alphas)
    {
        imageWidth = surfaceWidth = width;
        imageHeight = surfaceHeight = height;
        // The pixel buffer is shared, so old contents are cleared first, and these pixels last
        // only until something else is written there.
        std::memset(Render::SharedPixelBuffer(), 0, std::size_t(width) * height * 4);
        for (const auto& [place, alpha] : alphas)
            Render::SharedPixelBuffer()[(std::size_t(place.second) * width + place.first) * 4 + 3] =
                static_cast<std::uint8_t>(alpha);
    }
};

TEST(MaskEmitters, AlphaLevelsWeighTheirPixels)
{
    MaskEmitter mask;
    // Alpha 30 lands on level 51 and alpha 200 on 204, while alpha 0 gives no level. Points count
    // from the middle of the picture, so (0, 0) becomes (0 - 3, 0 - 1).
    mask.Build(MaskPicture(7, 3, {{{0, 0}, 30}, {{6, 2}, 200}, {{3, 1}, 0}}));
    ASSERT_EQ(mask.levels.size(), 2u);
    EXPECT_EQ(mask.levels[0].key, 51.0f);
    EXPECT_EQ(mask.levels[1].key, 204.0f);
    EXPECT_EQ(mask.levels[0].points.at(0), std::make_pair(std::int16_t(-3), std::int16_t(-1)));
    EXPECT_EQ(mask.levels[1].points.at(0), std::make_pair(std::int16_t(3), std::int16_t(1)));
    EXPECT_EQ(mask.totalWeight, 255.0f);

    Core::SeedRand(3);
    int bright = 0;
    // The dim pixel lies left of the middle and the bright one right of it, so x > 0 counts the
    // bright one; its expected share is 204 / 255 = 0.8.
    for (int i = 0; i < 5000; ++i)
        bright += mask.RandomPoint(1.0f).x > 0.0f;
    EXPECT_NEAR(bright / 5000.0, 0.8, 0.03) << "alpha 200 emits four times as often as alpha 30";

    mask.SetScaleX(-2.0f);
    EXPECT_EQ(mask.GetScaleX(), 0.0f);
    EXPECT_EQ(MaskEmitter().RandomPoint(1.0f).x, 0.0f);
}

}  // namespace
