/*
 * Builds caustic mesh effects and light rays from small XML elements, steps them with fixed times
 * and checks the values they produce. A mesh effect writes colours, places and texture coordinates
 * into the grid of a GridFixture, and the tests read them back from there. A light ray has no grid
 * and is read through its own fields and getters. Much of the checking concerns limits: zero
 * direction, zero life, zero time and a huge factor must not give NaN or a broken colour. The ray
 * test that compares random values depends on the seed being set again just before the ray is
 * built.
 */
#include "GridEffectTestSupport.h"

#include "core/math/Random.h"
#include "sprites/CausticEffects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SpriteTest::GridFixture;
using SpriteTest::XmlDocument;

// The alpha is the top byte of the colour, so 0xFF80C0FF gives 255.
std::uint32_t Alpha(std::uint32_t argb)
{
    return argb >> 24;
}

TEST(Caustics, BordersAreClearAndRowOneReachesFullAlphaAtHalfStrength)
{
    GridFixture fixture;
    XmlDocument element("<DistortionAnim type='caustics' alpha='0.5' color='#80C0FF'/>");
    SEDA_Caustics caustics(fixture.grid, FPoint(), element.Root());
    caustics.Update(0.1f);
    // The grid has 6 x 6 points, so indices 0 and 5 are its edges. One loop covers all four sides,
    // corners included.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Alpha(fixture.Colour(i, 0)), 0u);
        EXPECT_EQ(Alpha(fixture.Colour(i, 5)), 0u);
        EXPECT_EQ(Alpha(fixture.Colour(0, i)), 0u);
        EXPECT_EQ(Alpha(fixture.Colour(5, i)), 0u);
    }
    // With alpha 0.5 row one is still fully opaque and carries the element's colour unchanged; the
    // fading shows further on, where row 4 is fainter than row 2.
    EXPECT_EQ(fixture.Colour(2, 1), 0xFF80C0FFu);
    EXPECT_EQ(fixture.Colour(3, 1), 0xFF80C0FFu);
    EXPECT_LT(Alpha(fixture.Colour(2, 4)), Alpha(fixture.Colour(2, 2)));
    // The default corners bend the mesh into the 50-pixel square.
    EXPECT_NEAR(fixture.Place(5, 5).x, 50.0f, 1e-4f);
}

TEST(Caustics, TheTextureScrollsAlongTheDirectionAndAZeroDirectionScrollsNothing)
{
    GridFixture fixture;
    XmlDocument element("<DistortionAnim type='caustics' scrollSpeed='5' scrollX='3' scrollY='4' texScaleX='2'/>");
    SEDA_Caustics caustics(fixture.grid, FPoint(), element.Root());
    caustics.Update(1.0f);  // a tenth of the way
    // The direction (3, 4) has length 5 and is brought to (0.6, 0.8), so its length does not
    // change the speed. The last column starts at 1 * texScaleX = 2, which makes 0.06 + 2 = 2.06.
    EXPECT_NEAR(fixture.U(5, 0), 0.6f * 0.1f + 2.0f, 1e-5f);
    for (int i = 0; i < 30; ++i)
        caustics.Update(1.0f);
    // Thirty more steps go about three times round, so the scroll must wrap instead of growing.
    EXPECT_GE(caustics.scroll, 0.0f);
    EXPECT_LE(caustics.scroll, 1.0f);

    GridFixture still;
    XmlDocument nowhere("<DistortionAnim type='caustics' scrollSpeed='5' scrollX='0' scrollY='0'/>");
    SEDA_Caustics stopped(still.grid, FPoint(), nowhere.Root());
    stopped.Update(1.0f);
    // Bringing a direction of length 0 to length 1 would divide by zero, and the NaN would spread
    // to the texture coordinates.
    EXPECT_FALSE(std::isnan(still.U(3, 3)));
    EXPECT_FLOAT_EQ(still.U(5, 0), 1.0f);
}

TEST(Caustics, AnOverlaysColoursStayWithinTheirStylesRange)
{
    struct Case {
        // An unknown mode has the same range as "add": fixed alpha 0x78 and free colours. "alpha"
        // is opaque with each colour byte from 0xAA up, and "caustics" is plain white.
        const char* mode;
        std::uint32_t low, high;
    } cases[] = {{"add", 0x78000000u, 0x78FFFFFFu},
                 {"unknown", 0x78000000u, 0x78FFFFFFu},
                 {"alpha", 0xFFAAAAAAu, 0xFFFFFFFFu},
                 {"caustics", 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        GridFixture fixture;
        XmlDocument element(std::string("<DistortionAnim type='caustics_over' add_mode='") + c.mode + "'/>");
        SEDA_CausticsOver overlay(fixture.grid, FPoint(300.0f, 200.0f), element.Root());
        for (int step = 0; step < 60; ++step) {
            overlay.Update(0.13f);
            for (int col = 0; col < 6; ++col) {
                for (int row = 0; row < 6; ++row) {
                    const std::uint32_t colour = fixture.Colour(col, row);
                    const float b = overlay.Brightness(col, row);
                    ASSERT_GE(b, 0.0f);
                    ASSERT_LE(b, 1.0f);
                    // Each byte is compared by itself. As a whole number 0xFFAB00FF lies between
                    // 0xFFAAAAAA and 0xFFFFFFFF, although its third byte is far below 0xAA.
                    for (int shift = 0; shift < 32; shift += 8) {
                        ASSERT_GE((colour >> shift) & 0xFF, (c.low >> shift) & 0xFF) << c.mode;
                        ASSERT_LE((colour >> shift) & 0xFF, (c.high >> shift) & 0xFF) << c.mode;
                    }
                }
            }
        }
    }
}

TEST(Caustics, NeighbouringOverlaysShowOnePattern)
{
    GridFixture left(6, 6, 100, 100), right(6, 6, 100, 100);
    XmlDocument element("<DistortionAnim type='caustics_over'/>");
    SEDA_CausticsOver a(left.grid, FPoint(0.0f, 0.0f), element.Root());
    SEDA_CausticsOver b(right.grid, FPoint(100.0f, 0.0f), element.Root());
    a.Update(0.3f);
    b.Update(0.3f);
    // The last column of the left grid and the first of the right one both lie at x 100. Equal
    // colours there mean that the pattern follows the position, not the column number, and no seam
    // shows.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(left.Colour(5, row), right.Colour(0, row));
}

TEST(LightRay, TheRandomValuesAreDrawnInTheirOrder)
{
    Core::SeedRand(21);
    float draws[9];
    for (float& draw : draws)
        draw = Core::RandUnit();
    // The same seed makes the ray draw the values just recorded, so nothing between this line and
    // the constructor may take a random number. Indices 1 to 6 are compared, with y drawn before
    // x.
    Core::SeedRand(21);
    XmlDocument element("<PosAlphaScale type='caustic_ray' minLife='2' maxLife='4' xStart='100' xEnd='300' yStart='500'"
                        " yEnd='520' minW='2' maxW='4' minH='30' maxH='40'/>");
    SEPAS_CausticRay ray(element.Root());
    EXPECT_FLOAT_EQ(ray.delay, draws[1] * 2.0f * 0.25f);
    EXPECT_FLOAT_EQ(ray.life, 2.0f + draws[2] * 2.0f);
    EXPECT_FLOAT_EQ(ray.position.y, float(std::lround(500.0f + draws[3] * 20.0f)));
    EXPECT_FLOAT_EQ(ray.position.x, float(std::lround(100.0f + draws[4] * 200.0f)));
    EXPECT_FLOAT_EQ(ray.widthScale, 2.0f + draws[5] * 2.0f);
    EXPECT_FLOAT_EQ(ray.heightScale, 30.0f + draws[6] * 10.0f);
}

TEST(LightRay, ItsWidthNeverFallsBelowHalfAndItStartsAgain)
{
    XmlDocument element("<PosAlphaScale type='caustic_ray' minLife='0.5' maxLife='1'/>");
    SEPAS_CausticRay ray(element.Root());
    int starts = 0;
    float lastLife = ray.life;
    for (int i = 0; i < 3000; ++i) {
        ray.Update(0.01f);
        // Steps without progress are left out, such as those spent in the delay before a ray
        // starts.
        if (ray.progress > 0.0f) {
            ASSERT_GE(ray.GetScale().x, ray.widthScale * 0.5f);
            ASSERT_LE(ray.GetScale().x, ray.widthScale);
            ASSERT_GE(ray.GetAlpha(), 0.0f);
            ASSERT_LE(ray.GetAlpha(), 1.0f);
        }
        // A new start is recognised by its newly drawn life. Two equal lives in a row would be
        // missed, so the count can only be too low.
        if (ray.life != lastLife) {
            ++starts;
            lastLife = ray.life;
        }
    }
    EXPECT_GT(starts, 10);
}

TEST(LightRay, WithoutSpeedItStaysAndWithoutLifeItHasNoDelay)
{
    XmlDocument element("<PosAlphaScale type='caustic_ray' speed='0' minLife='1' maxLife='1' sun_x='0' sun_y='0'"
                        " xStart='10' xEnd='10' yStart='10' yEnd='10'/>");
    SEPAS_CausticRay ray(element.Root());
    for (int i = 0; i < 50; ++i)
        ray.Update(0.01f);
    EXPECT_FLOAT_EQ(ray.GetOffset().x, 10.0f);
    EXPECT_FLOAT_EQ(ray.GetOffset().y, 10.0f);
    // The sun is at (0, 0) and the ray at (10, 10), which is an angle of 45 degrees; a quarter
    // turn is added, giving 135.
    EXPECT_NEAR(ray.GetAngle(), 3.1415927f / 4.0f + 3.1415927f / 2.0f, 1e-5f);

    XmlDocument quick("<PosAlphaScale type='caustic_ray'/>");
    EXPECT_EQ(SEPAS_CausticRay(quick.Root()).delay, 0.0f);
}

TEST(LightRay, ARayWithoutLifeStartsAgainAtOnceEvenWithoutTime)
{
    XmlDocument element("<PosAlphaScale type='caustic_ray' minLife='0' maxLife='0'/>");
    SEPAS_CausticRay ray(element.Root());
    // With a life of 0 progress cannot be time divided by life: a step of 0 would give 0 / 0. The
    // zero steps before and after a normal one check that.
    for (float dt : {0.0f, 0.01f, 0.0f}) {
        ray.Update(dt);
        EXPECT_EQ(ray.progress, 0.0f);
        EXPECT_FALSE(std::isnan(ray.GetAlpha()));
        EXPECT_FALSE(std::isnan(ray.GetOffset().x));
    }
}

TEST(Caustics, AHugeAlphaFactorStillGivesWholeBytes)
{
    GridFixture fixture;
    XmlDocument element("<DistortionAnim type='caustics' alpha='1e30'/>");
    SEDA_Caustics caustics(fixture.grid, FPoint(), element.Root());
    caustics.Update(0.1f);
    // The product is far beyond what an integer can hold, so it has to be limited before the
    // conversion. The border stays at 0, since 0 times the factor is still 0.
    EXPECT_EQ(Alpha(fixture.Colour(2, 4)), 255u);
    EXPECT_EQ(Alpha(fixture.Colour(0, 4)), 0u);
}

}  // namespace
