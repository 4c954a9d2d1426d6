#pragma once

#include "FieldFixture.h"

#include "core/math/Random.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A field that records what its messages, bombs and hits ask of the parts
// of the field built elsewhere: sounds, music, shock waves, treasure
// flights and the statistics screen, which a test can show.
class BombField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;
    using RifGameFieldWidget::FireBonus;
    using RifGameFieldWidget::HitNeighbours;

    struct TreasureFlight {
        IPoint cell;
        std::string flight, tail;
        int amount;
        bool artefact;
        int layer;
    };

    int Played(const std::string& name) const { return int(std::count(samples.begin(), samples.end(), name)); }

    bool statisticsShown = false;
    std::vector<std::string> samples, tracks, statisticsMessages;
    std::vector<float> trackTimes;
    std::vector<IPoint> waves;
    std::vector<TreasureFlight> treasureFlights;

protected:
    void PlayFieldSample(const std::string& name, const float*) override { samples.push_back(name); }
    void PlayMatch3Track(const std::string& track, float time) override
    {
        tracks.push_back(track);
        trackTimes.push_back(time);
    }
    void AddWave(const IPoint& centre, float, float, float, float, float, float) override { waves.push_back(centre); }
    void ShowTreasureFlight(int x, int y, const std::string& flight, const std::string& tail, int amount,
                            bool artefact, int layer) override
    {
        treasureFlights.push_back({IPoint(x, y), flight, tail, amount, artefact, layer});
    }
    bool IsStatisticsShown() const override { return statisticsShown; }
    void SendToStatistics(const Message& message) override { statisticsMessages.push_back(message.getPublisher()); }
};

class BombFieldTest : public FieldTest {
protected:
    BombFieldTest() { Core::SeedRand(11); }

    std::unique_ptr<BombField> StartBombField(const LevelRows& rows, const std::string& id = "st001")
    {
        InstallLevel(id, rows);
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        auto field = std::make_unique<BombField>("RifGameFieldWidget", element);
        field->levelId = id;
        field->StartLevel(false);
        field->samples.clear();
        return field;
    }

    // An achievement of the active player that counts up to a thousand.
    std::shared_ptr<Achievement> Track(int number)
    {
        Xml::TiXmlElement element("Achievement");
        element.SetAttribute("id", number);
        element.SetAttribute("iconId", "a");
        element.SetAttribute("intermediate", 1000);
        auto achievement = std::make_shared<Achievement>(number, &element);
        player->achievements[number] = achievement;
        return achievement;
    }

    // Runs the pieces' motions and the explosions until no explosion is left
    // (at most ten seconds).
    static void Explode(RifGameFieldWidget& field)
    {
        for (int step = 0; step < 200 && !field.explosions.empty(); ++step) {
            for (int x = 0; x < field.fieldWidth; ++x)
                for (int y = 0; y < field.fieldHeight; ++y)
                    if (field.pieces[x][y])
                        field.pieces[x][y]->Update(0.05f);
            field.UpdateExplosions(0.05f);
        }
    }
};
