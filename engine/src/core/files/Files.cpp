/*
 * Maps the file names used by the game's data onto the real disk and builds the file, folder and
 * listing calls on that mapping. A path is normalized and tried as it stands; when nothing is
 * there, it is rebuilt component by component from folder listings. Those listings are cached
 * behind a mutex once a folder has settled. FileExists and FindFiles add the mounted packs to what
 * the disk gives.
 */
#include "core/files/Files.h"

#include "core/files/DiskFile.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "core/files/PackFileSystem.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

namespace Core {

namespace {

// stat follows links, so a link whose target is gone counts as missing.
bool PathExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& folder, const dirent& entry)
{
    // The entry's own type saves a stat call. Unknown types and links need one, and as stat
    // follows links, a link to a folder counts as a folder.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_DIR;
    struct stat info;
    return ::stat((folder + entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Calls visit (entry) for every entry of the folder ("" is the current one,
// otherwise it ends with '/') until visit returns false.
template <class Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!visit(*entry))
            break;
    }
    ::closedir(dir);
}

std::string ScanForEntryIgnoringCase(const std::string& folder, const std::string& wanted)
{
    std::string found;
    ForEachEntry(folder, [&](const dirent& entry) {
        if (Utf8ToLower(entry.d_name) == wanted)
            found = entry.d_name;
        // Returning false ends the scan at the first match.
        return found.empty();
    });
    return found;
}

// A folder's entry names by their lower-case form (the first entry of each
// form in reading order), as they were at the folder's change times.
struct FolderListing {
    timespec modified{};
    timespec changed{};
    std::unordered_map<std::string, std::string> byLowerName;
};

// File times come from a coarse clock: a folder changed this recently could
// change again without a new time, so only older folders are listed once and
// kept (the game's data folders, looked up for every picture at start).
constexpr std::time_t kSettledFolderSeconds = 2;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::string wanted = Utf8ToLower(name);
    const std::string path = folder.empty() ? "." : folder;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return "";
    // With a last change at second 100, a lookup at 101 scans afresh (1 < 2) and one at 102 may
    // use the cache. A change time in the future gives a negative age and also scans afresh.
    const std::time_t lastChange = std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec);
    if (std::time(nullptr) - lastChange < kSettledFolderSeconds)
        return ScanForEntryIgnoringCase(folder, wanted);

    static std::mutex lock;
    // Keyed by device and inode rather than by path, so a relative path cannot pick up another
    // folder's listing after the current folder changes.
    static std::map<std::pair<dev_t, ino_t>, FolderListing> listings;
    std::lock_guard<std::mutex> guard(lock);
    FolderListing& listing = listings[{info.st_dev, info.st_ino}];
    if (!SameTime(listing.modified, info.st_mtim) || !SameTime(listing.changed, info.st_ctim) ||
        listing.byLowerName.empty()) {
        listing.modified = info.st_mtim;
        listing.changed = info.st_ctim;
        listing.byLowerName.clear();
        ForEachEntry(folder, [&](const dirent& entry) {
            // emplace keeps the first of several names with the same lower-case form, the one the
            // direct scan would return too.
            listing.byLowerName.emplace(Utf8ToLower(entry.d_name), entry.d_name);
            return true;
        });
    }
    const auto found = listing.byLowerName.find(wanted);
    return found == listing.byLowerName.end() ? "" : found->second;
}

// The path with each missing component replaced by the folder entry whose name
// differs only in letter case. From the first component that has no such
// entry on, the path is kept as given: a file about to be written, or a folder
// about to be made, goes into the folders that exist.
std::string FixLetterCase(const std::string& path)
{
    // front() needs a non-empty path; ResolveDiskPath returns before this call when the path is
    // empty.
    std::string fixed = path.front() == '/' ? "/" : "";
    std::string::size_type start = fixed.size();
    // With "Data/img" on disk, "data/Img/a.png" turns "data" into "Data" and "Img" into "img"; if
    // that folder has no entry like "a.png", the result is "Data/img/a.png".
    while (true) {
        // find gives npos for the last component; min turns that into the path's end, which the
        // check below uses to finish.
        std::string::size_type end = std::min(path.find('/', start), path.size());
        std::string component = path.substr(start, end - start);
        if (!component.empty() && !PathExists(fixed + component)) {
            std::string found = FindEntryIgnoringCase(fixed, component);
            if (found.empty())
                return fixed + path.substr(start);
            component = found;
        }
        fixed += component;
        if (end == path.size())
            return fixed;
        fixed += '/';
        start = end + 1;
    }
}

void ReportCaseFix(const std::string& asked, const std::string& found)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> guard(lock);
    // insert reports true the first time a name is added, so a file opened over and over logs one
    // line.
    if (reported.insert(asked).second)
        LogWrite("File name case differs: \"" + asked + "\" found as \"" + found + "\"");
}

bool MatchesDiskPattern(const std::string& mask, const char* name)
{
    // To fnmatch "*.*" would demand a dot in the name, so names without an extension would be
    // lost.
    const char* pattern = mask == "*.*" ? "*" : mask.c_str();
    return ::fnmatch(pattern, name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

}  // namespace

std::string ResolveDiskPath(const std::string& path)
{
    std::string normal = NormalizePath(path);
    // An exact match wins without any folder being listed, even if other names differ from it only
    // in case.
    if (normal.empty() || PathExists(normal))
        return normal;
    std::string fixed = FixLetterCase(normal);
    if (fixed == normal)
        return normal;
    ReportCaseFix(path, fixed);
    return fixed;
}

std::string ResolveLocalizedPath(const std::string& path)
{
    const std::string folder = locale.GetLanguageFolder();
    if (!folder.empty()) {
        std::string localized = ResolveDiskPath(folder + path);
        // ResolveDiskPath returns a path even when nothing is there, so the localized one has to
        // be checked before it is preferred.
        if (PathExists(localized))
            return localized;
    }
    return ResolveDiskPath(path);
}

bool FileExistsOnDisk(const std::string& path)
{
    return PathExists(ResolveDiskPath(path));
}

bool FileExists(const std::string& path)
{
    const PackFileSystem& packs = PackFileSystem::Instance();
    return (packs.IsLoaded() && packs.Contains(path)) || FileExistsOnDisk(path);
}

bool FileEntryExists(const std::string& path)
{
    struct stat info;
    // A directory scan lists a broken link by name, so ResolveDiskPath can still fix its case;
    // lstat then looks at the link itself.
    return FileExists(path) || ::lstat(ResolveDiskPath(path).c_str(), &info) == 0;
}

bool SetCurrentFolder(const std::string& path)
{
    // Changes the folder for the whole process: relative paths in all threads resolve against the
    // new one from here on.
    return ::chdir(ResolveDiskPath(path).c_str()) == 0;
}

std::string GetCurrentDirectoryPath()
{
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to)
{
    std::error_code error;
    return std::filesystem::copy_file(ResolveDiskPath(from), ResolveDiskPath(to),
                                      std::filesystem::copy_options::none, error);
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(ResolveDiskPath(path).c_str()) == 0;
}

bool CreateFolderForAllUsers(const std::string& path)
{
    // mkdir makes one level, so the parent folder must exist already.
    return ::mkdir(ResolveDiskPath(path).c_str(), 0755) == 0;
}

bool CreateDirectories(const std::string& path)
{
    // "a/b/c" makes "a", then "a/b", and the last call makes "a/b/c". Results inside the loop are
    // ignored because a folder that already exists gives false as well.
    for (std::string::size_type i = path.find_first_of("\\/"); i != std::string::npos;
         i = path.find_first_of("\\/", i + 1))
        CreateFolderForAllUsers(path.substr(0, i));
    return CreateFolderForAllUsers(path);
}

void RemoveFolder(const std::string& path)
{
    std::filesystem::remove_all(ResolveDiskPath(path));
}

void RemoveFolderTree(const std::string& path)
{
    std::error_code ignored;
    // The overload with an error code reports failure through it instead of throwing.
    std::filesystem::remove_all(ResolveDiskPath(path), ignored);
}

std::unique_ptr<char[]> ReadFileToMemory(const std::string& path, int* size, int extra)
{
    // Cleared first so that each early return below leaves the size at 0.
    if (size)
        *size = 0;
    DiskFile file(path);
    long length = file.GetSize();
    // A missing file has length 0 and ends here. The upper bound keeps length plus extra within an
    // int: with extra 1 the longest file accepted is INT_MAX - 1 bytes. A negative extra counts as
    // 0.
    if (length <= 0 || length > INT_MAX - std::max(extra, 0))
        return nullptr;
    // The trailing () zero-fills the buffer, which is where the extra zero bytes come from.
    std::unique_ptr<char[]> buffer(new char[std::size_t(length) + std::size_t(std::max(extra, 0))]());
    if (file.Read(buffer.get(), std::size_t(length)) != std::size_t(length))
        return nullptr;
    if (size)
        *size = int(length);
    return buffer;
}

std::vector<std::string> FindFilesOnDisk(const std::string& pattern, FileFilter filter)
{
    // "Data\*.png" splits into folder "Data\" and mask "*.png". The resolved folder is the one
    // read, but results carry the folder as the caller spelled it.
    std::string::size_type cut = pattern.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::string mask = pattern.substr(folder.size());
    std::string diskFolder = ResolveDiskPath(folder);
    std::vector<std::string> found;
    ForEachEntry(diskFolder, [&](const dirent& entry) {
        unsigned attributes = IsDirectory(diskFolder, entry) ? FileAttributeDirectory : 0;
        // With ExcludeDirectories a folder gives 0x10 & 0x10 = 0x10, not 0, and is dropped; a file
        // gives 0 and passes.
        if ((attributes & filter.mask) == filter.value && MatchesDiskPattern(mask, entry.d_name))
            found.push_back(folder + entry.d_name);
        return true;
    });
    // readdir promises no order. The sort is byte-wise, so "B.png" comes before "a.png".
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> FindFilesInPacks(const std::string& pattern)
{
    const PackFileSystem& packs = PackFileSystem::Instance();
    return packs.IsLoaded() ? packs.ListFiles(pattern) : std::vector<std::string>();
}

std::vector<std::string> FindFiles(const std::string& pattern, FileFilter filter)
{
    std::vector<std::string> found = FindFilesOnDisk(pattern, filter);
    std::vector<std::string> packed = FindFilesInPacks(pattern);
    // Pack names are lower case and disk names keep their own, so one file can appear in two
    // spellings. The filter is not applied to packs, whose index leaves out names ending in '/'.
    found.insert(found.end(), packed.begin(), packed.end());
    return found;
}

}  // namespace Core
