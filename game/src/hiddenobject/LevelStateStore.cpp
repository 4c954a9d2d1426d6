/*
 * Counts how often items and groups were placed in one level, as a flat list of entries that lives
 * in a small binary file between runs. Load sets the path, the version and the keep flag, so it
 * comes before the counting and before Save, which writes the entries in the order Load reads
 * them. The public item and group calls differ only in the key they pass to Count and Add.
 */
#include "hiddenobject/LevelStateStore.h"

#include "common/UserDataFolder.h"
#include "core/Log.h"
#include "core/files/BinaryReader.h"
#include "core/files/BinaryWriter.h"
#include "match3board/Match3LevelReader.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kEndKey = "<end>";

// A file that is there but yields no bytes: not an empty regular file.
bool ExistsButUnreadable(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    // An empty regular file is the one that may be replaced; a directory, or a file whose size
    // cannot be told, counts as unreadable and is kept.
    return !(std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0);
}

}  // namespace

void LevelStateStore::Load(const std::string& path_, int version_)
{
    entries.clear();
    path = path_;
    version = version_;
    // The store may be loaded again for another level, so the flag of the previous file must not
    // carry over.
    keepFile = false;
    if (path.empty())
        return;
    Core::BinaryReader reader;
    if (!reader.LoadFile(path)) {
        if (ExistsButUnreadable(path)) {
            keepFile = true;
            Core::LogError(path + ": the level's history cannot be read; it starts empty and the file is kept");
        }
        return;
    }
    const int fileVersion = reader.ReadInt();
    if (reader.HasOverrun()) {
        Core::LogError(path + ": the level's history is cut short; it starts empty");
        return;
    }
    if (fileVersion != version) {
        Core::LogWrite(path + ": a level history of version " + std::to_string(fileVersion) + ", not " +
                       std::to_string(version) + "; it starts empty");
        return;
    }
    for (std::string key = reader.ReadString(); key != kEndKey; key = reader.ReadString()) {
        // Braces evaluate their elements from left to right, so the value is read before the
        // count, as Save writes them.
        LevelStateEntry entry{key, reader.ReadString(), reader.ReadInt()};
        // Also ends the loop when the file runs out before the end mark.
        if (reader.HasOverrun())
            break;
        entries.push_back(std::move(entry));
    }
    if (reader.HasOverrun()) {
        entries.clear();
        Core::LogError(path + ": the level's history is cut short or damaged; it starts empty");
    }
}

void LevelStateStore::Save()
{
    // Without entries an existing file stays as it is, so Clear followed by Save does not empty
    // it.
    if (entries.empty() || path.empty())
        return;
    if (keepFile) {
        Core::LogError(path + ": the level's history is not written over a file that could not be read");
        return;
    }
    Core::BinaryWriter writer;
    writer.WriteInt(version);
    for (const LevelStateEntry& entry : entries) {
        writer.WriteString(entry.key);
        writer.WriteString(entry.value);
        writer.WriteInt(entry.count);
    }
    writer.WriteString(kEndKey);
    if (!writer.SaveToFile(path))
        Core::LogError(path + ": the level's history could not be written");
}

int LevelStateStore::Count(const char* key, const std::string& value) const
{
    // Key and value must both match, so an item and a group of the same name are counted apart.
    for (const LevelStateEntry& entry : entries)
        if (entry.key == key && entry.value == value)
            return entry.count;
    return -1;
}

void LevelStateStore::Add(const char* key, const std::string& value)
{
    for (LevelStateEntry& entry : entries) {
        if (entry.key == key && entry.value == value) {
            ++entry.count;
            return;
        }
    }
    entries.push_back({key, value, 1});
}

int LevelStateStore::GetItemCount(const std::string& id) const
{
    return Count(kItemKey, id);
}

int LevelStateStore::GetGroupCount(const std::string& name) const
{
    return Count(kGroupKey, name);
}

void LevelStateStore::AddItem(const std::string& id)
{
    Add(kItemKey, id);
}

void LevelStateStore::AddGroup(const std::string& name)
{
    Add(kGroupKey, name);
}

std::string LevelStatePath(const std::string& uniqueName, const std::string& levelId)
{
    if (!IsSafeLevelId(uniqueName) || !IsSafeLevelId(levelId))
        return std::string();
    return UserDataFolder + "levels/" + uniqueName + "_" + levelId + ".dat";
}
