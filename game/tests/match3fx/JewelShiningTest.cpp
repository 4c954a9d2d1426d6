/*
 * Checks the light that runs over jewels, the diagonal variant for a single object, and the
 * sparkle that a cell with gold in its ground owns. Idle time is a negative countdown that rises
 * towards 0, where the next shine begins. A running shine shuts out any new one, whether it comes
 * from the countdown or from a direct call. The waits are random but seeded, so they are tested
 * against their limits.
 */
#include "match3fx/JewelShining.h"

#include "Match3FxTestSupport.h"

#include "core/math/Random.h"
#include "match3board/CellContent.h"
#include "match3fx/Match3FxRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Match3FxTest::XmlDocument;

TEST(JewelShining, SweepValuesFollowTheEightDirectionsAndStayWithinZeroAndOne)
{
    XmlDocument document("<NuggetsFlight><goldParticle x='15' y='45'/><goldParticle x='-30' y='90'/>"
                         "</NuggetsFlight>");
    JewelShining shining(document.Root(), "goldParticle");
    ASSERT_EQ(shining.GetJewels().size(), 2u);
    const JewelShining::Jewel& jewel = *shining.GetJewels()[0];
    // x = 15, y = 45, c = 60.
    const float expected[8] = {(15 + 60 - 45) / 120.0f, (120 - 15 - 45) / 120.0f, (15 + 45) / 120.0f,
                               (45 + 60 - 15) / 120.0f, 15 / 60.0f, 45 / 60.0f, 15 / 60.0f, 45 / 60.0f};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(jewel.SweepValue(k), expected[k]) << k;
    // Any direction outside 0..7 answers -1, which cannot be mistaken for a sweep value because
    // those stay within 0 and 1.
    EXPECT_EQ(jewel.SweepValue(8), -1.0f);
    EXPECT_EQ(jewel.SweepValue(-1), -1.0f);
    const JewelShining::Jewel& outside = *shining.GetJewels()[1];  // x = -30, y = 90: clamped
    // Direction 0 would be (-30 + 60 - 90) / 120 = -0.5 and is raised to 0; direction 3 would be
    // (90 + 60 + 30) / 120 = 1.5 and is cut to 1.
    EXPECT_EQ(outside.SweepValue(0), 0.0f);
    EXPECT_EQ(outside.SweepValue(3), 1.0f);
    EXPECT_EQ(outside.SweepValue(4), 0.0f);
    EXPECT_EQ(outside.SweepValue(7), 1.0f);
}

TEST(JewelShining, AJewelWaitingForItsDelayCountsAsShiningAndBlocksANewShine)
{
    Core::SeedRand(5);
    XmlDocument document("<DiamondsFlight shiningEffect='Sparkle'><diamondParticle x='10' y='10'/>"
                         "<diamondParticle x='50' y='50'/></DiamondsFlight>");
    JewelShining shining(document.Root(), "diamondParticle");
    EXPECT_EQ(shining.GetShiningEffectName(), "Sparkle");
    EXPECT_FALSE(shining.IsShining());  // idle at the start
    const float countdown = shining.GetCountdown();
    // The first wait is 4 to 9 seconds; after a shine has been started the next one is drawn from
    // the shorter range of 4 to 7.
    EXPECT_LE(countdown, -4.0f);
    EXPECT_GE(countdown, -9.0f);

    shining.StartShine();
    EXPECT_TRUE(shining.IsShining());
    EXPECT_LE(shining.GetCountdown(), -4.0f);
    EXPECT_GE(shining.GetCountdown(), -7.0f);
    bool waiting = false;
    for (const auto& jewel : shining.GetJewels()) {
        EXPECT_TRUE(jewel->IsShining());
        EXPECT_GE(jewel->GetDuration(), 0.4f);
        EXPECT_LE(jewel->GetDuration(), 0.7f);
        // A negative time is the jewel's remaining delay: it already counts as shining but gives
        // no light yet.
        if (jewel->GetTime() < 0.0f) {
            waiting = true;
            EXPECT_EQ(jewel->Brightness(), 0.0f);
        }
    }
    EXPECT_TRUE(waiting);  // the two jewels lie apart along every direction

    // While a jewel still shines, a passed countdown starts nothing and stays above 0.
    shining.Update(0.2f);
    // No jewel shines for less than 0.4 s, so after 0.2 s the shine must still be running.
    ASSERT_TRUE(shining.IsShining());
    shining.Update(20.0f - 0.2f);  // everything has ended, the countdown passed 0: a new shine
    EXPECT_TRUE(shining.IsShining());
}

TEST(JewelShining, AShineAttemptWhileAJewelStillShinesChangesNothing)
{
    Core::SeedRand(9);
    XmlDocument document("<NuggetsFlight><goldParticle x='0' y='0'/><goldParticle x='60' y='60'/></NuggetsFlight>");
    JewelShining shining(document.Root(), "goldParticle");
    // Stepping by the size of the countdown plus a little carries it just past 0, whatever value
    // the seed produced.
    shining.Update(-shining.GetCountdown() + 0.01f);  // the countdown passes 0: the first shine starts
    ASSERT_TRUE(shining.IsShining());
    const float countdown = shining.GetCountdown();
    ASSERT_LT(countdown, 0.0f);
    std::vector<float> times;
    for (const auto& jewel : shining.GetJewels())
        times.push_back(jewel->GetTime());
    shining.StartShine();
    // The values are compared exactly, because a refused attempt must leave them untouched rather
    // than set them to something close.
    EXPECT_EQ(shining.GetCountdown(), countdown);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(shining.GetJewels()[i]->GetTime(), times[i]);
}

TEST(JewelShining, WithoutJewelsItNeverShines)
{
    XmlDocument document("<NuggetsFlight/>");
    JewelShining shining(document.Root(), "goldParticle");
    EXPECT_TRUE(shining.GetJewels().empty());
    // Fifty seconds are far longer than the longest first wait of 9, so the countdown has run out
    // with nothing there to light.
    for (int i = 0; i < 100; ++i)
        shining.Update(0.5f);
    EXPECT_FALSE(shining.IsShining());
    EXPECT_FALSE(shining.IsEffectRunning());
}

TEST(JewelShiningDiagonal, ShinesFourSecondsThenRestsTwoToFive)
{
    Core::SeedRand(2);
    XmlDocument document("<ArtefactFlight><offset x='30' y='30'/></ArtefactFlight>");
    JewelShiningDiagonal shining(document.Root(), nullptr);
    // A phase of -1 means idle; a shine starts at 2 and the phase falls from there.
    EXPECT_EQ(shining.GetPhase(), -1.0f);
    EXPECT_LE(shining.GetCountdown(), -5.0f);
    EXPECT_GE(shining.GetCountdown(), -19.0f);
    EXPECT_FALSE(shining.IsShining());
    float idle = 0.0f;
    // The 30 s limit ends the loop if no shine ever comes, and the upper bound on the idle time
    // then fails. The 0.02 of slack allows for two steps of 0.01.
    while (!shining.IsShining() && idle < 30.0f) {
        shining.Update(0.01f);
        idle += 0.01f;
    }
    EXPECT_GE(idle, 4.0f - 0.02f);
    EXPECT_LE(idle, 18.0f + 0.02f);
    EXPECT_FLOAT_EQ(shining.GetPhase(), 2.0f);
    float lit = 0.0f;
    while (shining.IsShining()) {
        shining.Update(0.01f);
        lit += 0.01f;
    }
    EXPECT_NEAR(lit, 4.0f, 0.02f);
    // A direct call may start a shine as soon as the last one has ended, without waiting for the
    // countdown.
    shining.StartShine();
    EXPECT_FLOAT_EQ(shining.GetPhase(), 2.0f);
    // Taken before the update and compared after it: the countdown stands still while the shine
    // runs, and the refused second call does not draw a new one.
    const float countdown = shining.GetCountdown();
    shining.Update(0.01f);
    shining.StartShine();  // while shining: nothing
    EXPECT_LT(shining.GetPhase(), 2.0f);
    EXPECT_EQ(shining.GetCountdown(), countdown);
    EXPECT_FALSE(shining.IsEffectRunning());  // no effect of that name: never running
}

}  // namespace

TEST(TreasureSparkle, GoldInTheGroundGetsAGlintThatTheFieldStartsAndAPlainChipNone)
{
    Core::SeedRand(5);
    RegisterMatch3FxTypes();
    XmlDocument document("<Match3Description><NuggetsFlight><goldParticle x='10' y='10'/>"
                         "<goldParticle x='40' y='30'/></NuggetsFlight></Match3Description>");
    CellContent gold("", 0, GROUND_WITH_GOLD, "", false, 0, true, document.Root(), true);
    ASSERT_NE(gold.shining, nullptr);
    EXPECT_FALSE(gold.IsTreasureSparkleRunning());
    gold.shining->Start();
    EXPECT_TRUE(gold.IsTreasureSparkleRunning());
    // 300 steps of a thirtieth of a second make ten seconds, long enough for the glint to end
    // while the cell keeps the sparkle object.
    for (int i = 0; i < 300; ++i)
        gold.Update(1.0f / 30.0f);
    EXPECT_FALSE(gold.IsTreasureSparkleRunning()) << "a glint ends; the sparkle itself never does";
    EXPECT_NE(gold.shining, nullptr);

    // Only the ground differs from the cell above, so the ground alone decides whether a sparkle
    // is made.
    CellContent chip("", 0, GROUND_ABSENCE, "", false, 0, true, document.Root(), true);
    EXPECT_EQ(chip.shining, nullptr);
}
