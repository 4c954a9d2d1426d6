#pragma once

#include "FieldFixture.h"

#include "core/math/Random.h"

#include <algorithm>
#include <string>
#include <vector>

// A field that records what the play rules ask of sound, bonus chips,
// money and the reshuffle pictures.
class RecordingField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;
    using RifGameFieldWidget::StartPieceShine;

    struct Flight {
        IPoint from, to;
        bool fadeOnly;
        std::shared_ptr<Render::Animation> oldPicture;
    };

    int Played(const std::string& name) const { return int(std::count(samples.begin(), samples.end(), name)); }

    std::vector<std::string> samples;
    std::vector<IPoint> firedBonuses;
    std::vector<int> money;
    std::vector<Flight> flights;
    std::vector<IPoint> hitNeighbours;

    // Whether the field's layer counts as the screen's top layer.
    bool onTop = true;
    struct BatchedPlay {
        std::string name;
        float volume, factor;
    };
    std::vector<BatchedPlay> batched;
    std::vector<int> difficultyChanges;

protected:
    bool IsOnTopLayer() const override { return onTop; }
    int PlayFieldSampleHandle(const std::string& name) override
    {
        samples.push_back(name);
        return -1;
    }
    void PlayBatchedSample(const std::string& name, float volume, float factor, float) override
    {
        batched.push_back({name, volume, factor});
    }
    void CallDifficultyScript(int change) override { difficultyChanges.push_back(change); }
    void PlayFieldSample(const std::string& name, const float*) override { samples.push_back(name); }
    void FireBonus(int x, int y, int, bool, int, const IPoint&) override { firedBonuses.push_back(IPoint(x, y)); }
    void HitNeighbours(int x, int y, const std::string&) override { hitNeighbours.push_back(IPoint(x, y)); }
    void AddPanelMoney(int amount) override { money.push_back(amount); }
    void ShowReplacePiece(const IPoint& from, const IPoint& to, const std::shared_ptr<Render::Animation>& oldPicture,
                          bool fadeOnly) override
    {
        flights.push_back({from, to, fadeOnly, oldPicture});
    }
};

// A board of w x h chips of colours 3..6 without a line of three; the tests
// paint their chips over it.
inline std::vector<std::string> Filler(int w, int h)
{
    std::vector<std::string> map;
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x)
            line += char('3' + (x + 2 * y) % 4);
        map.push_back(line);
    }
    return map;
}

// Boards drawn as text: the level file gives the board's structure, a map
// of characters then paints the chips, one string per row from the top.
//   '0'..'6' a chip of that colour   '-' a cell without a chip
//   '#' no cell                      ' ' left as the level made it
class PlayRulesTest : public FieldTest {
protected:
    PlayRulesTest()
    {
        Core::SeedRand(7);
        Install("ChipSets.xml", R"(<root><chipSet id="1"><chip number="0"/><chip number="1"/><chip number="2"/>
            <chip number="3"/><chip number="4"/><chip number="5"/><chip number="6"/></chipSet></root>)");
        gameInfo.LoadChipSets();
    }

    // The structure of a map: '#' no cell, '-' an empty cell, '*' an empty
    // born point, anything else a chip cell.
    static LevelRows Structure(const std::vector<std::string>& map)
    {
        LevelRows rows;
        for (const std::string& line : map) {
            rows.emplace_back();
            for (char c : line) {
                LevelCell cell;
                cell.exists = c != '#';
                cell.bornPoint = c == '*';
                cell.color = c >= '0' && c <= '6' ? c - '0' : -1;
                rows.back().push_back(cell);
            }
        }
        return rows;
    }

    std::unique_ptr<RecordingField> StartRows(const LevelRows& rows, int levelIndex = 5)
    {
        InstallLevel("st001", rows);
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        auto field = std::make_unique<RecordingField>("RifGameFieldWidget", element);
        field->levelId = "st001";
        field->StartLevel(false);
        field->levelIndex = levelIndex;
        field->moneyCellsLeft = std::max(field->moneyCellsLeft, 1);  // the goals stay open
        field->samples.clear();
        return field;
    }

    std::unique_ptr<RecordingField> StartMap(const std::vector<std::string>& map, int levelIndex = 5)
    {
        auto field = StartRows(Structure(map), levelIndex);
        Paint(*field, map);
        return field;
    }

    static void Paint(RifGameFieldWidget& field, const std::vector<std::string>& map)
    {
        for (std::size_t y = 0; y < map.size(); ++y)
            for (std::size_t x = 0; x < map[y].size(); ++x) {
                const char c = map[y][x];
                if (c >= '0' && c <= '6')
                    field.cells[x][y].color = c - '0';
                else if (c == '-')
                    field.cells[x][y].color = -1;
            }
    }

    // The colours of the board as a map, for comparisons.
    static std::vector<std::string> Colours(const RifGameFieldWidget& field)
    {
        std::vector<std::string> map;
        for (int y = 0; y < field.fieldHeight; ++y) {
            std::string line;
            for (int x = 0; x < field.fieldWidth; ++x) {
                const int c = field.cells[x][y].color;
                line += c == -2 ? '#' : c == -1 ? '-' : c >= 32 ? char('A' + c - 32) : char('0' + c);
            }
            map.push_back(line);
        }
        return map;
    }

    // Runs the pieces' motions for t seconds in steps of 0.05 s.
    static void Advance(RifGameFieldWidget& field, float t)
    {
        for (float done = 0.0f; done < t - 1e-4f; done += 0.05f)
            for (int x = 0; x < field.fieldWidth; ++x)
                for (int y = 0; y < field.fieldHeight; ++y)
                    if (field.pieces[x][y])
                        field.pieces[x][y]->Update(0.05f);
    }

    // The screen point at the centre of a cell.
    static IPoint Centre(const RifGameFieldWidget& field, int x, int y)
    {
        const IPoint cell = field.CellPosition(x, y);
        return IPoint(field.position.x + cell.x + CELL_SIZE / 2, field.position.y + cell.y + CELL_SIZE / 2);
    }

    static bool Moving(const RifGameFieldWidget& field, int x, int y)
    {
        return field.pieces[x][y] && field.pieces[x][y]->IsMoving();
    }
};
