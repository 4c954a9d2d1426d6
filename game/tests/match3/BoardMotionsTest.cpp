#include "PlayRulesFixture.h"

#include <gmock/gmock.h>

// The field's moves run on Transporters: their scale glides, the two chips
// of a swap pulse and a landed chip hops upwards (the field's y grows
// upwards).

TEST_F(PlayRulesTest, TheTwoChipsOfASwapPulseThroughTheirScalesHalfwayAndEndAtFullSize)
{
    auto field = StartMap(Filler(5, 5));
    field->settings.CHANGE_CELL_D = 20.0f;
    field->settings.EXCHANGE_TIME = 0.4f;
    const IPoint press = Centre(*field, 1, 1);
    field->MouseDown(press);
    field->MouseMove(press + IPoint(60, 0));
    const auto picked = field->pieces[2][1], other = field->pieces[1][1];
    ASSERT_TRUE(picked->IsMoving() && other->IsMoving());
    picked->Update(0.2f);
    other->Update(0.2f);
    EXPECT_NEAR(picked->GetMoveScale(), 1.2f, 0.01f);
    EXPECT_NEAR(other->GetMoveScale(), 0.8f, 0.01f);
    Advance(*field, 0.3f);
    EXPECT_FALSE(picked->IsMoving());
    EXPECT_FLOAT_EQ(picked->GetMoveScale(), 1.0f);
}

TEST_F(PlayRulesTest, ALandedChipHopsUpAndComesBackToItsPlace)
{
    auto field = StartMap({"0"});
    auto& piece = field->pieces[0][0];
    piece->StartAction(0, 0, 2, 30.0f, 0.0f);
    ASSERT_TRUE(piece->HasExtraMove());
    float highest = 0.0f;
    for (int frame = 0; frame < 300 && piece->HasExtraMove(); ++frame) {
        piece->Update(0.01f);
        ASSERT_GE(piece->GetMovePosition().y, -0.001f) << frame;
        highest = std::max(highest, piece->GetMovePosition().y);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_FALSE(piece->HasExtraMove());
}
