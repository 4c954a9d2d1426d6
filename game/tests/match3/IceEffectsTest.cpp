#include "PlayRulesFixture.h"

#include "fixtures/RecordingDeviceScope.h"
#include "match3/CellPictures.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <gmock/gmock.h>

// An iced piece steams when touched and sparkles when the field's ice
// timer picks it, with the sample data's effects.
TEST_F(PlayRulesTest, AnIcedPieceSteamsWhenTouchedAndSparklesWhenPicked)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Play.xml", "Common"));
    for (const char* name : {"SingleIceSteam", "DoubleIceSteam", "SingleIceShining", "DoubleIceShining"})
        EXPECT_NE(Core::EffectLibrary::FindEffect(name), nullptr) << name;
    {
        auto field = StartMap({"01", "23"});
        auto& iced = field->pieces[0][0];
        auto& plain = field->pieces[1][0];
        iced->ice = 2;
        iced->Touch();
        ASSERT_TRUE(iced->iceSteam);
        EXPECT_EQ(iced->iceSteam->name, "DoubleIceSteam");
        EXPECT_FLOAT_EQ(iced->iceSteam->x, CELL_SIZE / 2.0f);
        ParticleEffect* steam = iced->iceSteam;
        iced->touchTime = 100.0f;
        iced->Touch();
        EXPECT_EQ(iced->iceSteam, steam) << "no new steam while one runs";

        field->StartPieceShine(0, 0);
        ASSERT_TRUE(iced->iceShining);
        EXPECT_EQ(iced->iceShining->name, "DoubleIceShining");
        EXPECT_TRUE(iced->HasRunningEffect());
        field->StartPieceShine(1, 0);
        EXPECT_EQ(plain->iceShining, nullptr);
        EXPECT_FALSE(plain->HasRunningEffect());

        // Both are drawn over the iced chip, at its cell.
        iced->hasAnimation = true;  // a chip without frames still shows its ice
        RecordingDeviceScope scope;
        DrawCellContent(*iced, IPoint(120, 60), false, GroundEdges());
        EXPECT_THAT(scope.Calls({"Translate("}), ::testing::Contains("Translate([120 60 0])"));
        EXPECT_EQ(iced->iceEffects->Count(), 2u);
    }
    Core::EffectLibrary::Clear();
}
