#pragma once

#include "core/Xml.h"
#include "match3board/Match3Cell.h"
#include "match3board/Match3Types.h"

#include <cstdint>
#include <string>
#include <vector>

// The match-3 level reader: it fills the field's cell grid and keeps the
// header values of the level read last (shared by normal play and the level
// editor, which edits and writes them), with the list of level backgrounds.
class Match3LevelReader {
public:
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
    float GetGoldCoinFallingTime() const { return goldCoinFallingTime; }
    float GetSilverCoinFallingTime() const { return silverCoinFallingTime; }

    std::string levelId;
    std::int32_t timeLimit = 60;
    std::int32_t chipSetId = 0;
    // -1 until a level is read; the reader puts 0.33 and 0.66 for a level
    // that lacks them.
    float silverCoinFallingTime = -1.0f;
    float goldCoinFallingTime = -1.0f;
    std::vector<std::string> backgrounds;
    std::string background;
    std::int32_t backgroundIndex = 0;
};

// A level id that can name a file of "Match3Levels": not empty, no folder
// separators, no ".." and no control characters.
bool IsSafeLevelId(const std::string& id);
// A cell of the board the level gives (the first line's width, at most the
// board's size) exists: a level without one has nothing to play.
bool HasPlayableCell(const Xml::TiXmlElement* level);
// "Match3Levels/" + id + ".xml".
std::string LevelFilePath(const std::string& id);
