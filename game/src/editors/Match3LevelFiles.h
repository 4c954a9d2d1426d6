#pragma once

#include <string>
#include <vector>

// The level files of "Match3Levels" under the current folder, on disk only.
namespace Match3LevelFiles {

// The level ids (file names without ".xml"), sorted by name as the folder
// listing gives them.
std::vector<std::string> ListIds();
// The smallest n >= 1 whose level file does not exist on disk, in decimal.
std::string LowestFreeNumericId();
// The level's file exists on disk.
bool ExistsOnDisk(const std::string& id);

}  // namespace Match3LevelFiles
