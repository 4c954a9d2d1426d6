#pragma once

#include "common/UserDataFolder.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

// The tables of the global game state, filled directly by tests.
struct GameInfoTestAccess {
    static std::vector<FishDescription>& Fishes() { return gameInfo.fishDescriptions; }
    static std::vector<DecorationDescription>& Decorations() { return gameInfo.decorationDescriptions; }
    static std::shared_ptr<XmlFile>& CommonDescriptions() { return gameInfo.commonDescriptions; }
    static rapidxml::xml_node<>*& DecorationsRoot() { return gameInfo.decorationsRoot; }
    static std::map<std::string, std::shared_ptr<PlayerInfo>>& Players() { return gameInfo.players; }
    static std::vector<RankEntry>& Ranks() { return gameInfo.rankTable; }
    static std::vector<TankPrice>& TankPrices() { return gameInfo.tankPrices; }
    static VariableSet& ISpyParameters() { return gameInfo.iSpyParameters; }
    static std::vector<std::string>& BuyableBackgrounds() { return gameInfo.buyableBackgrounds; }
    static void LoadTables()
    {
        gameInfo.LoadDecorations();
        gameInfo.LoadBackgrounds();
        gameInfo.LoadFishes();
    }
    static void LoadLinks() { gameInfo.LoadMtgLinks(); }
    static void Activate(const std::string& name, std::shared_ptr<PlayerInfo> player)
    {
        gameInfo.players[name] = player;
        gameInfo.activePlayerName = name;
        gameInfo.activePlayer = std::move(player);
    }
};

// The global game state freshly built (the global objects rebuilt in place).
inline void ResetGameState()
{
    gameInfo.~GameInfo();
    new (&gameInfo) GameInfo();
    achievementPopups.Clear();
    AchievementPopups::settings = AchievementPopups::Settings();
    playerStatistics = PlayerStatistics();
    StatisticsFolder.clear();
    UserDataFolder.clear();
    DecorationDragOffset = 30.0f;
    TankInfo::ageIncreasingMultiplierInGame = 0.8f;
    TankInfo::oneSatietyDecreaseTimeInGame = 0.8f;
}

// Every test starts from a freshly built game state with the log going to a
// file of its own.
class GameStateTest : public ::testing::Test {
protected:
    GameStateTest() { ResetGameState(); }
    ~GameStateTest() override { ResetGameState(); }

    // A new active player "Ann" with the given number of tanks.
    std::shared_ptr<PlayerInfo> ActivePlayer(int tanks = 1)
    {
        auto player = std::make_shared<PlayerInfo>("Reef");
        for (int i = 0; i < tanks; ++i)
            player->AddTankInfo();
        GameInfoTestAccess::Activate("Ann", player);
        return player;
    }

    // A fish kind whose growth stages end at the given ages.
    static FishDescription FishKind(std::vector<float> stageAges)
    {
        FishDescription kind;
        for (float age : stageAges)
            kind.stages.push_back(FishStage{"stage", 0, 0, age});
        return kind;
    }

    static DecorationDescription Decoration(const std::string& name, const std::string& type,
                                            const std::string& theme = "")
    {
        DecorationDescription decoration;
        decoration.name = name;
        decoration.type = type;
        decoration.theme = theme;
        return decoration;
    }

    std::string Log() const { return log.Text(); }

    LogCapture log;
};
