#pragma once

#include <string>
#include <vector>

// The version of the level state files the game writes and reads.
constexpr int levelStateVersion = 0;

// One counted name of a level's history: an item ("<purch>", its id) or a
// group ("<group>", its name), and how often the level loads placed it.
struct LevelStateEntry {
    std::string key;
    std::string value;
    int count = 0;
};

// A player's history of one hidden-object level, kept in a small binary file
// of the per-user folder: the version, then each entry as key, value and
// count, then the string "<end>" (little-endian int32s; strings as an int32
// length and that many bytes). Names are compared byte by byte.
//
// A missing file, another version or a damaged file gives an empty history,
// which the next save replaces; a file that exists but cannot be read is
// logged and never replaced.
class LevelStateStore {
public:
    static constexpr const char* kItemKey = "<purch>";
    static constexpr const char* kGroupKey = "<group>";

    // Empties the entries and remembers the path (empty: no file at all)
    // and version, then reads the file.
    void Load(const std::string& path, int version);
    // Writes the file at once, all or nothing; nothing without entries or
    // a path. A failure is logged.
    void Save();
    void Clear() { entries.clear(); }

    // The count of the first entry of the item or group; -1 without one.
    int GetItemCount(const std::string& id) const;
    int GetGroupCount(const std::string& name) const;
    // One more for the item or group; a new name starts at 1.
    void AddItem(const std::string& id);
    void AddGroup(const std::string& name);
    int GetSize() const { return int(entries.size()); }

    std::vector<LevelStateEntry> entries;
    int version = levelStateVersion;
    std::string path;

private:
    int Count(const char* key, const std::string& value) const;
    void Add(const char* key, const std::string& value);

    bool keepFile = false;  // the file exists and could not be read
};

// The level state file of the player and level in the per-user folder
// ("levels/<player>_<level>.dat"); empty when either name is empty or could
// lead out of that folder.
std::string LevelStatePath(const std::string& uniqueName, const std::string& levelId);
