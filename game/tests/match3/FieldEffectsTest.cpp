/*
 * Drives the field's breaking effects, price displays and treasure flights without drawing
 * anything. A test writes an effect element into the tuning file, starts a small field and
 * triggers one effect through ClearCell or a Show call. The effect then lands in a numbered layer
 * of effectLayers, which the test steps by hand and counts. Where money is involved, a real
 * Match3MoneyPanel is attached after the level has started, and its sum shows when the payment
 * arrives.
 */
#include "PlayRulesFixture.h"

#include "match3fx/BreakingEffects.h"
#include "match3fx/Match3Particle.h"
#include "match3fx/Match3MoneyPanel.h"

#include <gtest/gtest.h>

namespace {

// A field whose money reaches the real panel.
class PayingField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;
    using RifGameFieldWidget::SetLightningOrigin;
    using RifGameFieldWidget::ShowBreakingEffect;
    using RifGameFieldWidget::ShowTreasureFlight;
};

// Ranges with equal ends leave one possible value, such as a velocity of 100; the velocity angle
// is the one range left open, from 30 to 150. Two pieces are listed, so the blast counts are
// checked on more than one particle.
const char* kIceBreak = R"(<BreakingIceEffect>
  <velocityVector min="100" max="100"/><angle min="0" max="0"/>
  <rotationSpeed min="1" max="1" minDuration="1" maxDuration="1"><key value="0"/><key value="0"/></rotationSpeed>
  <alpha minDuration="1" maxDuration="1"><key value="1"/><key value="1"/></alpha>
  <highlight minDuration="1" maxDuration="1"><key min="0" max="0"/></highlight>
  <velocityAngle min="30" max="150"/>
  <firstIceParticle posX="10" posY="10" textureId=""/>
  <firstIceParticle posX="50" posY="10" textureId=""/>
  <iceSparksEffectRight/><iceSparksEffectLeft/>
</BreakingIceEffect>)";

// Two pieces fly but one is marked valuable, and the whole flight must pay its price once.
const char* kGoldFlight = R"(<NuggetsFlight glowMaxAlpha="0.5" pause="0.2">
  <motionBlur posSplineDt="0.02"><key x="1" time="0"/><key x="0" time="1"/></motionBlur>
  <goldParticle x="20" y="30" textureId="" valuable="true"/>
  <goldParticle x="40" y="35" textureId="" valuable="false"/>
</NuggetsFlight>)";

class FieldEffectsTest : public PlayRulesTest {
protected:
    // A field on a plain 3 x 3 level with the real money panel.
    std::unique_ptr<PayingField> PayingFieldOnPlainLevel()
    {
        // No row or column of these digits repeats one three times, so the board starts without a
        // line. The level file has to exist before StartLevel.
        InstallLevel("st002", Structure({"345", "563", "345"}));
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        auto field = std::make_unique<PayingField>("RifGameFieldWidget", element);
        field->levelId = "st002";
        field->StartLevel(false);
        field->moneyPanel = std::make_shared<Match3MoneyPanel>(1);
        return field;
    }
};

TEST_F(FieldEffectsTest, AnIcedChipBreaksIntoDebrisAtItsCellsScreenCorner)
{
    // Written before the field starts, replacing the description without effects from the base
    // fixture.
    InstallDescription(kIceBreak);
    LevelRows rows = Structure({"345", "563", "345"});
    // Rows come first in the level data: rows[2][1] is the cell x 1, y 2 that ClearCell(1, 2)
    // hits.
    rows[2][1].ice = 1;
    auto field = StartRows(rows);
    field->position = IPoint(100, 50);
    // The delay of 0.25 s outlasts the first step of 0.2 s, so the effect must still be in its
    // layer after it.
    field->ClearCell(1, 2, "clearMatch3", 0, Explosion(), 0.25f);
    ASSERT_EQ(field->effectLayers.Count(Match3EffectLayers::kBlastLayer), 1u);
    // It waits for its delay, then its debris falls off the screen.
    Match3GravityForEffects = 1000.0f;
    field->effectLayers.Update(0.2f);
    EXPECT_EQ(field->effectLayers.Count(Match3EffectLayers::kBlastLayer), 1u);
    // At most 500 steps of 0.02 s, or 10 s: an effect that does not end fails the next check
    // instead of hanging the test.
    for (int i = 0; i < 500 && field->effectLayers.Count() > 0; ++i)
        field->effectLayers.Update(0.02f);
    EXPECT_EQ(field->effectLayers.Count(Match3EffectLayers::kBlastLayer), 0u);
}

TEST_F(FieldEffectsTest, ABreakWithoutItsDescriptionElementIsLoggedAndLeftOut)
{
    // The description here is the base fixture's, which holds no BreakingIceEffect, so clearing
    // the iced cell must add nothing to the blast layer.
    LevelRows rows = Structure({"345", "563", "345"});
    rows[2][1].ice = 1;
    auto field = StartRows(rows);
    field->ClearCell(1, 2, "clearMatch3", 0, Explosion(), 0.0f);
    EXPECT_EQ(field->effectLayers.Count(Match3EffectLayers::kBlastLayer), 0u);
}

TEST_F(FieldEffectsTest, ABrokenPaintShowsItsPriceAndPaysThePanel)
{
    LevelRows rows = Structure({"345", "563", "345"});
    // The painted cell is why this field is built by hand instead of by PayingFieldOnPlainLevel,
    // whose level has no paint.
    rows[1][1].paints = 1;
    InstallLevel("st002", rows);
    Xml::TiXmlElement element("RifGameFieldWidget");
    element.SetAttribute("name", "RifGameFieldWidget");
    PayingField field("RifGameFieldWidget", element);
    field.levelId = "st002";
    field.StartLevel(false);
    field.moneyPanel = std::make_shared<Match3MoneyPanel>(1);
    field.ClearCell(1, 1, "clearMatch3", 0, Explosion(), 0.0f);
    // The tuning file lists silverCell at 5; asking the field for the price keeps the check tied
    // to that file.
    EXPECT_EQ(field.moneyPanel->GetMoney(), field.GetItemPrice("silverCell"));
    EXPECT_EQ(field.effectLayers.Count(3), 1u);
}

TEST_F(FieldEffectsTest, ATreasureFliesToTheMoneyPanelAndPaysOnceOrPaysAtOnceWithoutItsElement)
{
    InstallDescription(kGoldFlight);
    auto field = PayingFieldOnPlainLevel();
    // The price of 100 must not reach the panel at the start, only by the time layer 6 has
    // emptied, within 600 steps or 12 s.
    field->ShowTreasureFlight(1, 1, "NuggetsFlight", "goldParticle", 100, false, 6);
    ASSERT_EQ(field->effectLayers.Count(6), 1u);
    EXPECT_EQ(field->moneyPanel->GetMoney(), 0);
    for (int i = 0; i < 600 && field->effectLayers.Count(6) > 0; ++i)
        field->effectLayers.Update(0.02f);
    EXPECT_EQ(field->effectLayers.Count(6), 0u);
    EXPECT_EQ(field->moneyPanel->GetMoney(), 100);

    // A flight the description does not hold pays at once, without a flight.
    field->ShowTreasureFlight(1, 1, "DiamondsFlight", "diamondParticle", 30, false, 7);
    EXPECT_EQ(field->effectLayers.Count(7), 0u);
    // The 100 from the first flight plus 30 paid at once.
    EXPECT_EQ(field->moneyPanel->GetMoney(), 130);
}

TEST_F(FieldEffectsTest, OnlyALightningBlowsTheDebrisOfItsBreakFromItsOriginOnce)
{
    InstallDescription(kIceBreak);
    auto field = PayingFieldOnPlainLevel();
    struct Case {
        int kind;
        // Kind 5 must give every particle one blast, while kinds 1 and 0 give none.
        std::size_t blasts;
    } cases[] = {{5, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        auto* effect = dynamic_cast<BreakingIceEffect*>(field->ShowBreakingEffect("BreakingIceEffect", 1, 1, 1, 0.0f));
        ASSERT_NE(effect, nullptr);
        Explosion cause;
        cause.kind = c.kind;
        cause.originX = 2;
        field->SetLightningOrigin(effect, cause);
        // The count of 1 expected for kind 5 shows that a repeated call adds no second blast.
        field->SetLightningOrigin(effect, cause);  // the same blast again
        ASSERT_FALSE(effect->GetParticles().empty());
        for (const auto& particle : effect->GetParticles())
            EXPECT_EQ(particle->GetBlastCount(), c.blasts) << "cause kind " << c.kind;
    }
    // A break that yielded no effect passes null here, and the call must simply return.
    field->SetLightningOrigin(nullptr, Explosion());
}

}  // namespace
