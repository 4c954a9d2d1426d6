/*
 * Turns the mouse wheel over a tank while a key is held and checks what each developer key
 * changes. SetUp switches devMode on, since the wheel keys depend on it. Each key is held by an
 * object in its own braces, so it is up again before the next step.
 */
#include "../fish/FishObjectFixture.h"

#include "aquarium/ThreeD.h"
#include "fixtures/HeldKey.h"
#include "core/math/Random.h"
#include "platform/EventTranslation.h"
#include "platform/WindowMessages.h"
#include "state/PlayerInfo.h"
#include "tank/Tank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class TankDeveloperWheel : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        Core::SeedRand(2);
        gameInfo.setGlobalBool("devMode", true);
    }
    std::shared_ptr<PlayerInfo> player;
};

TEST_F(TankDeveloperWheel, FAddsOneFishWhateverTheStepsAndRemovesOneAStep)
{
    // Starts from zero so the count at the end shows that additions and removals balance.
    player->GetCurrentTankInfo().fishCount = 0;
    Tank tank(true);
    {
        HeldKey f(SDL_SCANCODE_F, SDLK_f);
        tank.MouseWheel(3);
        tank.MouseWheel(2);
        EXPECT_EQ(tank.GetItems().size(), 2u) << "one fish a turn";
        // Five steps back with only two fish in the tank: removal stops at an empty tank and the
        // count stays at 0.
        tank.MouseWheel(-5);
    }
    EXPECT_TRUE(tank.GetItems().empty());
    EXPECT_EQ(player->GetCurrentTankInfo().fishCount, 0);
    tank.MouseWheel(3);
    EXPECT_TRUE(tank.GetItems().empty()) << "without F no fish";
}

TEST_F(TankDeveloperWheel, ZScalesTheDecorationSizeAndQAndWMoveThePlanes)
{
    Tank tank(true);
    gameInfo.setGlobalFloat("DecorationSizeCoefficient", 1.0f);
    {
        HeldKey z(SDL_SCANCODE_Z, SDLK_z);
        tank.MouseWheel(2);
    }
    // Each step multiplies by 1.05, so two steps give 1.05 * 1.05 = 1.1025.
    EXPECT_NEAR(gameInfo.getGlobalFloat("DecorationSizeCoefficient", 0.0f), 1.1025f, 1e-4f);
    const float nearPlane = TankView().GetNearPlane();
    const float farPlane = TankView().GetFarPlane();
    {
        HeldKey q(SDL_SCANCODE_Q, SDLK_q);
        tank.MouseWheel(1);
    }
    EXPECT_NE(TankView().GetNearPlane(), nearPlane);
    EXPECT_EQ(TankView().GetFarPlane(), farPlane);
    {
        HeldKey w(SDL_SCANCODE_W, SDLK_w);
        tank.MouseWheel(-1);
    }
    EXPECT_NE(TankView().GetFarPlane(), farPlane);
    TankView().Setup(-10.0f, 10.0f);  // back where it was

    // The same turn with Z held must now leave the 1.1025 from above.
    gameInfo.setGlobalBool("devMode", false);
    HeldKey z(SDL_SCANCODE_Z, SDLK_z);
    tank.MouseWheel(2);
    EXPECT_NEAR(gameInfo.getGlobalFloat("DecorationSizeCoefficient", 0.0f), 1.1025f, 1e-4f) << "only in developer mode";
}

}  // namespace
