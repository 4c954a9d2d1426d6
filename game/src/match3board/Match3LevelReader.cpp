/*
 * Turns a level's XML into the board's cells and the header values kept beside them. LoadLevel
 * checks the id, opens the file and hands its "Level" element to ReadLevel, which fills the
 * header, refreshes the background list and then walks the lines and cells. Required attributes go
 * through one reader object per level, so a damaged file gives one log entry instead of hundreds.
 * HasPlayableCell examines an element by itself, without touching the grid.
 */
#include "match3board/Match3LevelReader.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "state/GameInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kBackgroundsFolder = "Match3Levels/Backgrounds";

// Reads the required attributes of one level, logging the first one missing.
class RequiredReader {
public:
    explicit RequiredReader(const std::string& levelId) : levelId(levelId) {}

    int Int(const Xml::TiXmlElement* element, const char* name)
    {
        Check(element, name);
        return Xml::TiReadIntOr(element, name, 0);
    }
    bool Bool(const Xml::TiXmlElement* element, const char* name)
    {
        Check(element, name);
        return Xml::TiReadBoolOr(element, name, false);
    }
    std::string String(const Xml::TiXmlElement* element, const char* name)
    {
        Check(element, name);
        return Xml::TiReadStringOr(element, name, "");
    }

private:
    void Check(const Xml::TiXmlElement* element, const char* name)
    {
        // Once one gap is logged, later ones pass silently; callers still get their default
        // values.
        if (reported || Xml::TiHasAttribute(element, name))
            return;
        reported = true;
        Core::LogError("Match3: level " + levelId + " lacks the attribute \"" + name +
                       "\" (and maybe others); missing values are read as 0");
    }

    std::string levelId;
    bool reported = false;
};

std::string RandomBackgroundName()
{
    // A unit value of 0.5 gives "11.xml".
    return std::to_string(1 + int(Core::RandUnit() * 20.0f)) + ".xml";
}

void ReadCell(RequiredReader& read, const Xml::TiXmlElement* element, Match3Cell& cell)
{
    // Resetting first keeps a previous level's contents and animation state out of the cell, also
    // when the early return below is taken.
    cell = Match3Cell();
    if (!read.Bool(element, "exists")) {
        cell.color = kNoCell;
        return;
    }
    cell.isBornPoint = read.Bool(element, "isBornPoint");
    cell.locks = read.Int(element, "locks");
    // Caps ice at one layer: 3 in the file becomes 1. Negative values pass through unchanged.
    cell.ice = std::min(read.Int(element, "ice"), 1);
    cell.paints = read.Int(element, "paints");
    // Color and reshufflable are optional, so they bypass the required reader and their absence is
    // not logged.
    cell.color = Xml::TiReadIntOr(element, "color", kRandomChip);
    cell.reshufflable = Xml::TiReadBoolOr(element, "reshufflable", true);
    // The preset matters: GroundKindFromName leaves its output untouched for an unknown name, so
    // such a cell has no ground.
    GroundKind ground = GROUND_ABSENCE;
    GroundKindFromName(read.String(element, "ground"), ground);
    cell.ground = ground;
    if (ground == GROUND_WITH_ARTEFACT)
        cell.artefactNameTextId = read.String(element, "artefactNameTextId");
    BoxKind box = BOX_ABSENCE;
    BoxKindFromName(read.String(element, "box"), box);
    cell.box = box;
    if (box == BOX_WITH_ARTEFACT)
        cell.artefactNameTextId = read.String(element, "artefactNameTextId");
    cell.fallingDown = read.Bool(element, "fallingDown");
    // Ground forces fallingDown on, whatever the file says. The box test comes after it and wins,
    // so a cell with both ends up with fallingDown off.
    if (cell.ground != 0)
        cell.fallingDown = true;
    if (cell.box != 0)
        cell.fallingDown = false;
}

}  // namespace

bool IsSafeLevelId(const std::string& id)
{
    // The cast to unsigned char is needed because std::iscntrl has undefined behaviour for
    // negative values, which plain char can yield for non-ASCII bytes.
    const bool control =
        std::any_of(id.begin(), id.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; });
    return !id.empty() && !control && id.find('/') == std::string::npos && id.find('\\') == std::string::npos &&
           id.find("..") == std::string::npos;
}

std::string LevelFilePath(const std::string& id)
{
    return "Match3Levels/" + id + ".xml";
}

void Match3LevelReader::ReadLevel(const std::string& id, const Xml::TiXmlElement* level, Match3CellGrid& cells,
                             std::int32_t& timeLimitOut, std::int32_t& chipSetIdOut, std::int32_t& fieldWidth,
                             std::int32_t& fieldHeight)
{
    // Cleared before anything can return, so a null level or one without lines reports height 0.
    // The width is written only when a first line is read.
    fieldHeight = 0;
    levelId = id;
    RequiredReader read(id);
    timeLimit = level ? read.Int(level, "timeLimit") : 0;
    timeLimitOut = timeLimit;
    const int number = gameInfo.GetCurrentLevelId(id);
    // Up to number 16 the level file picks the chip set; from 17 on its chipSetId is neither read
    // nor reported as missing.
    if (number <= 16)
        chipSetId = level ? read.Int(level, "chipSetId") : 0;
    else
        chipSetId = gameInfo.Random("ChipSetId", 1, 8);
    silverCoinFallingTime = level ? Xml::TiReadFloatOr(level, "silverCoinFallingTime", 0.33f) : 0.33f;
    goldCoinFallingTime = level ? Xml::TiReadFloatOr(level, "goldCoinFallingTime", 0.66f) : 0.66f;
    ReloadBackgrounds();
    background = level && Xml::TiHasAttribute(level, "background") ? Xml::TiReadString(level, "background")
                                                                    : RandomBackgroundName();
    // backgroundIndex must point at a real entry, so a background with no file in the folder is
    // appended, after the sorted names. The iterator is fetched again because push_back may
    // invalidate it.
    auto found = std::find(backgrounds.begin(), backgrounds.end(), background);
    if (found == backgrounds.end()) {
        backgrounds.push_back(background);
        found = std::prev(backgrounds.end());
    }
    backgroundIndex = std::int32_t(found - backgrounds.begin());
    chipSetIdOut = chipSetId;
    if (!level)
        return;
    bool cutToTheBoard = false;
    int y = 0;
    const Xml::TiXmlElement* line = level->FirstChildElement("Line");
    for (; line && y < kMaxFieldHeight; line = line->NextSiblingElement("Line"), ++y) {
        int x = 0;
        const Xml::TiXmlElement* cell = line->FirstChildElement("Cell");
        // The grid is indexed column first, while the file lists rows. Both loops stop at the
        // board's limits, which keeps an oversized file from writing outside the array.
        for (; cell && x < kMaxFieldWidth; cell = cell->NextSiblingElement("Cell"), ++x)
            ReadCell(read, cell, cells[x][y]);
        // A cell left over after the inner loop means that this row is too wide.
        cutToTheBoard |= cell != nullptr;
        // Only the first line sets the width. Longer later lines still fill their grid cells but
        // don't widen the field.
        if (y == 0)
            fieldWidth = x;
        fieldHeight = y + 1;
    }
    if (cutToTheBoard || line)
        Core::LogError("Match3: the level file " + LevelFilePath(id) + " is larger than the board of " +
                       std::to_string(kMaxFieldWidth) + " x " + std::to_string(kMaxFieldHeight) +
                       " cells; the cells beyond it are left out");
}

// Needs a non-null level. The width is counted from the first line, as in ReadLevel: if that line
// has 5 cells, an existing sixth cell further down doesn't count.
bool HasPlayableCell(const Xml::TiXmlElement* level)
{
    const Xml::TiXmlElement* line = level->FirstChildElement("Line");
    int width = 0;
    for (const Xml::TiXmlElement* cell = line ? line->FirstChildElement("Cell") : nullptr;
         cell && width < kMaxFieldWidth; cell = cell->NextSiblingElement("Cell"))
        ++width;
    for (int y = 0; line && y < kMaxFieldHeight; line = line->NextSiblingElement("Line"), ++y) {
        int x = 0;
        for (const Xml::TiXmlElement* cell = line->FirstChildElement("Cell"); cell && x < width;
             cell = cell->NextSiblingElement("Cell"), ++x)
            if (Xml::TiReadBoolOr(cell, "exists", false))
                return true;
    }
    return false;
}

bool Match3LevelReader::LoadLevel(Match3CellGrid& cells, std::int32_t& fieldWidth, std::int32_t& fieldHeight)
{
    // Checked before the id becomes part of a path, so separators or ".." can't lead out of the
    // level folder.
    if (!IsSafeLevelId(levelId)) {
        Core::LogError("Match3: the level id \"" + levelId + "\" names no level file");
        return false;
    }
    // The document owns the elements, so it has to outlive the use of level below.
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* level = nullptr;
    if (Xml::TiOpenDocument(document, LevelFilePath(levelId)) && document.RootElement())
        level = document.RootElement()->FirstChildElement("Level");
    if (!level) {
        Core::LogError("Match3: no \"Level\" in " + LevelFilePath(levelId));
        return false;
    }
    // The members serve as both input and outputs here, so ReadLevel's copies to its out
    // parameters change nothing.
    ReadLevel(levelId, level, cells, timeLimit, chipSetId, fieldWidth, fieldHeight);
    return true;
}

void Match3LevelReader::ReloadBackgrounds()
{
    backgrounds.clear();
    std::error_code error;
    // The error_code overloads keep a missing folder from throwing; the list is then simply empty.
    for (std::filesystem::directory_iterator entry(kBackgroundsFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".xml" && entry->is_regular_file(error))
            backgrounds.push_back(entry->path().filename().string());
    }
    // The folder's own order differs between systems; the list is shown sorted.
    std::sort(backgrounds.begin(), backgrounds.end());
}
