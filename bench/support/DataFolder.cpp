#include "DataFolder.h"

// QUILLAR_DATA_DIR is this file's own compile definition (bench/CMakeLists.txt).
const char* BenchDataFolder() { return QUILLAR_DATA_DIR; }

InFolder::InFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

InFolder::~InFolder() { std::filesystem::current_path(previous); }
