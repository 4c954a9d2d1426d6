#pragma once

#include "core/Xml.h"
#include "match3board/Match3Cell.h"
#include "match3board/Match3Types.h"

#include <cstdint>
#include <string>
#include <vector>

class Message;

// The match-3 level editor as far as the field uses it: the level-file
// reader (which fills the editor's level settings), the list of level
// backgrounds, and the switch that turns the editor on.
class Match3Editor {
public:
    // The editor's own resource description, needed to switch it on.
    static constexpr const char* kResourceFile = "ForDelete/EditorMatch3Res.xml";

    // Switches the editor on and attaches it to the field's grid when its
    // resource description exists; otherwise logs why and stays off.
    void Attach(Match3CellGrid& cells, std::int32_t& fieldWidth, std::int32_t& fieldHeight);
    bool IsActive() const { return active; }
    // The editor's handling of the field's messages while it is on.
    void HandleMessage(const Message& message, Match3CellGrid& cells, std::int32_t& fieldWidth,
                       std::int32_t& fieldHeight);

    // Reads the "Level" element of level levelId into the cells; cells no
    // "Cell" names keep their values. A missing required attribute is
    // logged once per level and read as 0, false or empty.
    void ReadLevel(const std::string& levelId, const Xml::TiXmlElement* level, Match3CellGrid& cells,
                   std::int32_t& timeLimitOut, std::int32_t& chipSetIdOut, std::int32_t& fieldWidth,
                   std::int32_t& fieldHeight);
    // Opens the file of the current levelId and reads it; false (logged)
    // when the file or its "Level" element is missing.
    bool LoadLevel(Match3CellGrid& cells, std::int32_t& fieldWidth, std::int32_t& fieldHeight);
    // The file names of "Match3Levels/Backgrounds/*.xml" in the disk folder.
    void ReloadBackgrounds();
    static bool IsGroundTool(int tool) { return tool >= 15 && tool <= 28; }
    static bool IsBoxTool(int tool) { return tool >= 29 && tool <= 39; }
    float GetGoldCoinFallingTime() const { return goldCoinFallingTime; }
    float GetSilverCoinFallingTime() const { return silverCoinFallingTime; }

    std::string levelId;
    std::int32_t timeLimit = 0;
    std::int32_t chipSetId = 0;
    float silverCoinFallingTime = 0.33f;
    float goldCoinFallingTime = 0.66f;
    std::vector<std::string> backgrounds;
    std::string background;
    std::int32_t backgroundIndex = 0;

private:
    bool active = false;
    Match3CellGrid* attachedCells = nullptr;
    std::int32_t* attachedWidth = nullptr;
    std::int32_t* attachedHeight = nullptr;
};

// A level id that can name a file of "Match3Levels": not empty, no folder
// separators and no "..".
bool IsSafeLevelId(const std::string& id);
// "Match3Levels/" + id + ".xml".
std::string LevelFilePath(const std::string& id);
