#pragma once

#include "GameStateFixture.h"

#include "fixtures/LuaFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <memory>
#include <string>

// A script runtime over a freshly built game state. Each test binds what it
// tests in SetUp; the sample game can be loaded into the state.
class GameScriptTest : public LuaTest {
protected:
    GameScriptTest() { ResetGameState(); }
    ~GameScriptTest() override { ResetGameState(); }

    // The game state of the project's sample data, with a data folder of its
    // own; the sample data folder stays the current folder for the test.
    void LoadSampleGame()
    {
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        const std::string data = std::string(source ? source : ".") + "/data";
        sample = std::make_unique<TestSupport::ScopedCurrentFolder>(data);
        UserDataFolder = user.Path() + "/";
        TestSupport::WriteWholeFile(user.File("GameInfo.xml"), TestSupport::ReadWholeFile(data + "/GameInfo.xml"));
        gameInfo.Load();
    }

    // A new active player "Ann" with the given number of tanks.
    std::shared_ptr<PlayerInfo> ActivePlayer(int tanks = 1)
    {
        auto player = std::make_shared<PlayerInfo>("Reef");
        for (int i = 0; i < tanks; ++i)
            player->AddTankInfo();
        GameInfoTestAccess::Activate("Ann", player);
        return player;
    }

    // The type name of the value of a script expression ("error: ..." when
    // evaluating it fails).
    std::string TypeOf(const std::string& expression)
    {
        std::string error = Run("probe = type((" + expression + "))");
        if (!error.empty())
            return "error: " + error;
        std::string type = String("probe");
        Run("probe = nil");
        return type;
    }

    TestSupport::TempDir user;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> sample;
};
