#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Core {

// Paths are byte strings relative to the current folder. Data names files with
// '\' or '/' and in any letter case: every disk access goes through
// ResolveDiskPath, which turns '\' into '/' and, when the exact name is
// missing, takes a file whose name differs only in letter case (logged once
// per name).

// The attribute bit of a folder in directory listings.
constexpr unsigned FileAttributeDirectory = 0x10;

// A listed entry passes when its attributes AND mask equal value. The default
// passes everything.
struct FileFilter {
    unsigned mask = 0;
    unsigned value = 0;

    // Files only.
    static FileFilter ExcludeDirectories() { return FileFilter{FileAttributeDirectory, 0}; }
};

// The path with '/' separators, in the letter case of the file on disk when
// only the case differs. The folders that exist are found in any case and a
// missing rest is kept as given ("save/profiles/new.bin" is
// "Save/Profiles/new.bin" when "Save/Profiles" exists).
std::string ResolveDiskPath(const std::string& path);
// The locale's language folder version of the path ("ru/" + path) when it
// exists on disk, else the path itself (both resolved as above).
std::string ResolveLocalizedPath(const std::string& path);

// A file or folder of that name exists on disk (packs are not consulted).
bool FileExistsOnDisk(const std::string& path);
// The mounted packs hold the path, or it exists on disk.
bool FileExists(const std::string& path);
// As FileExists, but a link counts by itself, not by what it points to: a
// file that is there but cannot be opened (a broken link or a loop of them)
// is named here.
bool FileEntryExists(const std::string& path);

bool SetCurrentFolder(const std::string& path);
std::string GetCurrentDirectoryPath();  // empty on failure
// Copies a file; fails when the target exists.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Creates one folder with the usual permissions (0755 under the umask: the
// owner writes, nobody else does). False when it exists or cannot be made.
bool CreateFolderForAllUsers(const std::string& path);
// Creates the folder before every '\' or '/' from left to right, then the
// whole path; the result is that of the last creation.
bool CreateDirectories(const std::string& path);
// Removes a folder with everything in it; a missing folder is no error. Any
// other failure throws std::filesystem::filesystem_error.
void RemoveFolder(const std::string& path);
// The same for callers that go on whatever happens: a failure to remove part
// of the tree is ignored (what could be removed is gone).
void RemoveFolderTree(const std::string& path);

// The whole disk file (language folder first, packs not consulted) followed by
// extra zero bytes; its size in bytes goes to size when given. Null, with size
// 0, when the file is missing, empty, not a regular file or not read whole.
std::unique_ptr<char[]> ReadFileToMemory(const std::string& path, int* size = nullptr, int extra = 0);

// The pattern's folder part (up to its last '\' or '/') followed by each disk
// entry of that folder whose name matches the rest ('*' any run, '?' one
// character, letter case ignored, "*.*" everything) and passes the filter,
// sorted by name. "." and ".." are listed as folders.
std::vector<std::string> FindFilesOnDisk(const std::string& pattern, FileFilter filter = FileFilter());
// The names of the pack entries matching the pattern (lower case, '/'
// separated, without the pattern's folder added); empty without packs.
std::vector<std::string> FindFilesInPacks(const std::string& pattern);
// Disk results (filtered) followed by pack results; a file may appear twice.
std::vector<std::string> FindFiles(const std::string& pattern, FileFilter filter = FileFilter());

}  // namespace Core
