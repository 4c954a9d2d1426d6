/*
 * Turns level ids into file names under "Match3Levels" and back, using a relative path when the
 * current directory is unknown.
 */
#include "editors/Match3LevelFiles.h"

#include "core/files/Files.h"
#include "match3board/Match3LevelReader.h"

namespace {

constexpr const char* kLevelFileExtension = ".xml";

std::string LevelFilesFolder()
{
    const std::string current = Core::GetCurrentDirectoryPath();
    return current.empty() ? "Match3Levels/" : current + "/Match3Levels/";
}

}  // namespace

namespace Match3LevelFiles {

std::vector<std::string> ListIds()
{
    const std::string folder = LevelFilesFolder();
    const std::size_t extension = std::string(kLevelFileExtension).size();
    std::vector<std::string> ids;
    // Folder and extension are cut off by length, so the paths must begin with the folder text as
    // searched: "Match3Levels/12.xml" has 19 characters, less 13 and 4 leaves "12".
    for (const std::string& path :
         Core::FindFilesOnDisk(folder + "*" + kLevelFileExtension, Core::FileFilter::ExcludeDirectories()))
        ids.push_back(path.substr(folder.size(), path.size() - folder.size() - extension));
    return ids;
}

std::string LowestFreeNumericId()
{
    // Gaps are filled first: with levels 1, 2 and 4 on disk the result is "3".
    for (int n = 1;; ++n)
        if (!ExistsOnDisk(std::to_string(n)))
            return std::to_string(n);
}

bool ExistsOnDisk(const std::string& id)
{
    const std::string current = Core::GetCurrentDirectoryPath();
    return Core::FileExistsOnDisk(current.empty() ? LevelFilePath(id) : current + "/" + LevelFilePath(id));
}

}  // namespace Match3LevelFiles
