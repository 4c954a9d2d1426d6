#pragma once

#include "core/data/DataStore.h"

#include <deque>
#include <map>
#include <string>

// The values the match-3 field records for one level played: text by key.
class LevelStatistics {
public:
    explicit LevelStatistics(int levelId) : id(levelId) {}

    // Stored as text: floats with six significant digits, ints in decimal.
    void SetFloat(const std::string& key, float value);
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    float GetFloat(const std::string& key) const;  // "%f" of the text; 0 when absent

    int id;  // the match-3 level number
    std::map<std::string, std::string> values;
};

// The statistics of the active player (kept only with the setting
// "need_stat"): counters of purchases and button presses, the total game
// time, and one record per level played. Written to the statistics folder
// as "<unique name>_stat.xml".
class PlayerStatistics {
public:
    // Saves the statistics held so far, then reads those of the player whose
    // unique name is fileStem (a name the game made: "UN-" and digits; any
    // other name is logged and nothing is read or written for it) and sets
    // "name" to playerName.
    void LoadForPlayer(const std::string& playerName, const std::string& fileStem);
    void Load();
    // Writes the file (nothing while no player's statistics are loaded);
    // level records without a non-zero "game_time" are left out. False when
    // the file could not be written (logged; the old file stays).
    bool Save();

    // A new record for a level played (again); references stay valid.
    LevelStatistics& AddLevel(int id);
    // The last record of the level, a new one when there is none.
    LevelStatistics& GetLevel(int id);
    void SetFloatValue(const std::string& key, float value);

    DataStore& GetValues() { return values; }
    const std::string& GetPath() const { return path; }
    const std::deque<LevelStatistics>& GetLevels() const { return levels; }

private:
    DataStore values;
    std::string path;
    std::deque<LevelStatistics> levels;
};

extern PlayerStatistics playerStatistics;
// The data folder + "Stat/", set by start-up when "need_stat" is on.
extern std::string StatisticsFolder;
