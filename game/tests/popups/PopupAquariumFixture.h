#pragma once

#include "../fish/FishObjectFixture.h"

#include "state/PlayerInfo.h"

#include <memory>

// A player and fish kinds 0 to 12 (all like kind 0), so that the popup
// aquariums of either game mode can make their fish; their idle behaviour
// is a script that does nothing; "match3_only" keeps the popups from
// asking the fish panel's script.
class PopupAquariumTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        while (GameInfoTestAccess::Fishes().size() < 13)
            GameInfoTestAccess::Fishes().push_back(GameInfoTestAccess::Fishes().front());
        Run("function Action_1_BEHAVIOUR_IDLE_SWIMMING() end");
        gameInfo.setGlobalBool("match3_only", true);
    }

    std::shared_ptr<PlayerInfo> player;
};
