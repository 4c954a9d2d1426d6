/*
 * Builds playable fields from level data written by the tests. LevelCell turns into a Cell
 * element, LevelXml joins the cells into a level text, InstallLevel stores it in the test's
 * install folder, and Start makes a widget that loads it by id. The FieldTest constructor prepares
 * the shared files first: settings, chip sets, artefacts and backgrounds. Level files must be
 * installed before Start is called, and level data is ordered by rows while the field's cells are
 * indexed by column.
 */
#pragma once

#include "../state/GameFilesFixture.h"

#include "match3/RifGameFieldWidget.h"
#include "state/PlayerStatistics.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// One cell of a level file, with every required attribute.
struct LevelCell {
    bool exists = true;
    bool bornPoint = false;
    int locks = 0, ice = 0, paints = 0;
    // Below the range 0..31 that HasLine treats as chips, so a default cell takes part in no line.
    int color = -1;
    std::string ground = "GROUND_ABSENCE";
    std::string box = "BOX_ABSENCE";
    std::string artefact;
    bool fallingDown = false;

    std::string Xml() const
    {
        // An absent cell writes this one attribute and drops whatever else was set on it.
        if (!exists)
            return "<Cell exists=\"false\"/>";
        std::ostringstream out;
        out << "<Cell exists=\"true\" isBornPoint=\"" << (bornPoint ? "true" : "false") << "\" locks=\"" << locks
            << "\" ice=\"" << ice << "\" paints=\"" << paints << "\" color=\"" << color << "\" ground=\"" << ground
            << "\"";
        // Left out when empty, so a plain cell carries no artefact attribute at all.
        if (!artefact.empty())
            out << " artefactNameTextId=\"" << artefact << "\"";
        out << " box=\"" << box << "\" fallingDown=\"" << (fallingDown ? "true" : "false") << "\"/>";
        return out.str();
    }
};

// A point as a pair, for comparisons.
inline std::pair<int, int> XY(const IPoint& p)
{
    // Pairs compare and print in gtest without help from IPoint.
    return {p.x, p.y};
}

using LevelRows = std::vector<std::vector<LevelCell>>;

// True when three chips of one colour (0..31) stand in a row or a column.
inline bool HasLine(const RifGameFieldWidget& field)
{
    // The field is indexed column first, the opposite of LevelRows.
    auto colour = [&](int x, int y) { return field.cells[x][y].color; };
    for (int x = 0; x < field.fieldWidth; ++x)
        for (int y = 0; y < field.fieldHeight; ++y) {
            const int c = colour(x, y);
            if (c < 0 || c > 31)
                continue;
            // Looking only right and down is enough, since a line is found from its left or top
            // cell. The width test comes first and keeps the reads inside the board: at width 5
            // the last start is x 2.
            if (x + 2 < field.fieldWidth && colour(x + 1, y) == c && colour(x + 2, y) == c)
                return true;
            if (y + 2 < field.fieldHeight && colour(x, y + 1) == c && colour(x, y + 2) == c)
                return true;
        }
    return false;
}

// A field on an install folder of its own with a tuning file, chip sets and
// level files that each test writes.
class FieldTest : public GameFilesTest {
protected:
    // Runs before the body of a test, so a test may overwrite these files with its own. The chip
    // sets are read at the end, once ChipSets.xml is in place; a test that replaces that file must
    // call LoadChipSets again.
    FieldTest()
    {
        player = ActivePlayer();
        gameInfo.BuildMatch3LevelNumbers();
        InstallDescription("");
        Install("ChipSets.xml", R"(<root>
            <chipSet id="1"><chip number="0"/><chip number="1"/><chip number="2"/><chip number="3"/></chipSet>
            <chipSet id="2"><chip number="4"/></chipSet>
            <chipSet id="3"><chip number="0"/><chip number="1"/><chip number="2"/></chipSet></root>)");
        Install("Artefacts.xml", R"(<Artefacts>
            <Artefact nameTextId="Ring" textureId="Ring" price="200"/>
            <Artefact nameTextId="Coin" textureId="Coin" price="120"/></Artefacts>)");
        for (int n = 1; n <= 20; ++n)
            Install("Match3Levels/Backgrounds/" + std::to_string(n) + ".xml",
                    "<TankInfo background=\"Back" + std::to_string(n) + "\"/>");
        gameInfo.LoadChipSets();
    }

    // The tuning file with every setting; extra is put into the root.
    void InstallDescription(const std::string& extra, float gravity = 38.0f, float pieceSpeed = 0.0f)
    {
        // Most settings get the plain value 1 from the name list; the four written apart have
        // values of their own, with gravity and piece speed open to the caller.
        std::ostringstream settings;
        const char* names[] = {"PIECE_FLARE_TIME", "SOFT",          "HIDE_TIME",        "CHANGE_CELL_D",
                               "MSG_TIME",         "BOOM_TIME",     "PAUSE_BEFORE_FLARE", "TIME_BEFORE_HELP",
                               "HIDE_HELP",        "EXCHANGE_TIME", "DELTA_SPEED",      "ONE_EXPLOID_TIME",
                               "MAX_TIME_FLARE",   "MIN_TIME_FLARE", "HURRY_UP_TIME",   "READY_GO_EFFECT_DELAY",
                               "LOSE_LIFE_DELAY",  "TOO_LITTLE_PIECES", "BONUS",        "TO_LIGHTNING_ENOUGH",
                               "CYCLE_LEVEL",      "GRAVITY_FOR_EFFECTS"};
        for (const char* name : names)
            settings << "<" << name << " value=\"1\"/>";
        settings << "<LEVEL_SHOW_TIME value=\"0.2\"/><HINT_PAUSE value=\"1.5\"/>";
        settings << "<GRAVITY value=\"" << gravity << "\"/><PIECE_SPEED value=\"" << pieceSpeed << "\"/>";
        // The extra text goes in beside the settings and prices, so it must be complete elements,
        // such as an effect description.
        Install("Match3Description.xml",
                "<Match3Description><settings>" + settings.str() +
                    "</settings><prices><Bomb value=\"20\"/><silverCell value=\"5\"/><goldenCell value=\"10\"/>"
                    "<goldNugget value=\"25\"/><goldNuggets value=\"50\"/><diamonds value=\"40\"/>"
                    "<doubleDiamonds value=\"80\"/></prices>" +
                    extra + "</Match3Description>");
    }

    // The attributes are pasted into the Level tag as they stand, so the caller supplies the
    // quotes. Each inner vector becomes one Line.
    static std::string LevelXml(const LevelRows& rows, const std::string& attributes)
    {
        std::string text = "<root><Level " + attributes + ">";
        for (const auto& row : rows) {
            text += "<Line>";
            for (const LevelCell& cell : row)
                text += cell.Xml();
            text += "</Line>";
        }
        return text + "</Level></root>";
    }

    // By default the level names chip set 1, which the constructor wrote with the chips 0 to 3.
    void InstallLevel(const std::string& id, const LevelRows& rows,
                      const std::string& attributes = "timeLimit=\"120\" chipSetId=\"1\"")
    {
        Install("Match3Levels/" + id + ".xml", LevelXml(rows, attributes));
    }

    // A board of w x h cells of one kind.
    static LevelRows Board(int w, int h, const LevelCell& cell = LevelCell())
    {
        // Height is the outer size: Board(4, 2) gives two rows of four cells.
        return LevelRows(std::size_t(h), std::vector<LevelCell>(std::size_t(w), cell));
    }

    std::unique_ptr<RifGameFieldWidget> MakeField()
    {
        // Yields a widget without a level; StartLevel needs levelId set first, as Start does.
        Xml::TiXmlElement element("RifGameFieldWidget");
        element.SetAttribute("name", "RifGameFieldWidget");
        return std::make_unique<RifGameFieldWidget>("RifGameFieldWidget", element);
    }

    // The field with the level put on the board.
    std::unique_ptr<RifGameFieldWidget> Start(const std::string& id, bool restart = false)
    {
        auto field = MakeField();
        field->levelId = id;
        field->StartLevel(restart);
        return field;
    }

    // The active player, held so that tests can reach saved levels and achievements.
    std::shared_ptr<PlayerInfo> player;
};
