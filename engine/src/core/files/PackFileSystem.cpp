#include "core/files/PackFileSystem.h"

#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Core {

namespace {

const std::size_t kBlock = 512;
const std::size_t kNameLength = 100;
const std::size_t kSizeOffset = 124;
const std::size_t kSizeDigits = 11;
const std::size_t kChecksumOffset = 148;
const std::size_t kChecksumLength = 8;
const std::size_t kTypeOffset = 156;
const std::size_t kMagicOffset = 257;
const std::size_t kPrefixOffset = 345;
const std::size_t kPrefixLength = 155;
const std::size_t kLoggedNameLength = 1024;

const char* const kLongNameSkipped = "tar entry name too long, skipped: ";
const char* const kLongLinkSkipped = "tar link name too long, skipped: ";
const char* const kPaxNameSkipped = "tar entry named by a pax header, skipped: ";

// The stored checksum equals the sum of the header's bytes, counting the
// checksum field as spaces (as unsigned or, for old writers, signed bytes).
bool HasValidChecksum(const char* header)
{
    char field[kChecksumLength + 1] = {};
    std::memcpy(field, header + kChecksumOffset, kChecksumLength);
    char* end = nullptr;
    long stored = std::strtol(field, &end, 8);
    if (end == field)
        return false;
    long unsignedSum = 0;
    long signedSum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        bool inField = i >= kChecksumOffset && i < kChecksumOffset + kChecksumLength;
        char byte = inField ? ' ' : header[i];
        unsignedSum += static_cast<unsigned char>(byte);
        signedSum += static_cast<signed char>(byte);
    }
    return stored == unsignedSum || stored == signedSum;
}

// The size field's first eleven bytes (the twelfth is its terminator) as
// octal; -1 when they hold anything but octal digits and spaces.
int64_t ReadEntrySize(const char* header)
{
    std::string digits(header + kSizeOffset, strnlen(header + kSizeOffset, kSizeDigits));
    if (digits.find_first_not_of("01234567 ") != std::string::npos)
        return -1;
    return ParseOctal(digits);
}

// POSIX ustar keeps the front of long paths in a prefix field.
bool HasNamePrefix(const char* header)
{
    return std::memcmp(header + kMagicOffset, "ustar", 6) == 0 && header[kPrefixOffset] != 0;
}

// The entry's path for log lines: the ustar prefix, when set, before the name.
std::string FullName(const char* header, const std::string& name)
{
    if (!HasNamePrefix(header))
        return name;
    return std::string(header + kPrefixOffset, strnlen(header + kPrefixOffset, kPrefixLength)) + "/" + name;
}

// The archive's end: a block of zero bytes. (A header whose name is empty
// may still be an entry: Python's tar writer puts a long folder name wholly
// into the prefix field.)
bool IsZeroBlock(const char* header)
{
    return std::all_of(header, header + kBlock, [](char byte) { return byte == 0; });
}

// GNU long-name records and pax extended headers describe the header after
// them; they are no files of their own.
bool IsMetadataRecord(const char* header)
{
    char type = header[kTypeOffset];
    return type == 'L' || type == 'K' || type == 'x' || type == 'g';
}

// Text of a record's data up to its first zero byte, at most kLoggedNameLength bytes.
std::string RecordText(const char* data, std::size_t size)
{
    return std::string(data, strnlen(data, std::min(size, kLoggedNameLength)));
}

// The "path" (or, failing that, "linkpath") value of a pax extended header:
// records "<length> <key>=<value>\n", the length counting the whole record.
// Empty when the header names nothing.
std::string PaxName(const char* data, std::size_t size)
{
    std::string path;
    std::string linkPath;
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = 0;
        std::size_t digits = at;
        while (digits < size && data[digits] >= '0' && data[digits] <= '9' && length <= size) {
            length = length * 10 + std::size_t(data[digits] - '0');
            ++digits;
        }
        if (digits == at || digits == size || data[digits] != ' ' || length <= digits + 1 - at ||
            length > size - at || data[at + length - 1] != '\n')
            break;
        const std::string record(data + digits + 1, at + length - 1 - (digits + 1));
        const std::size_t equals = record.find('=');
        if (equals != std::string::npos && record.compare(0, equals, "path") == 0 && equals == 4)
            path = record.substr(equals + 1);
        else if (equals != std::string::npos && record.compare(0, equals, "linkpath") == 0 && equals == 8)
            linkPath = record.substr(equals + 1);
        at += length;
    }
    return path.empty() ? linkPath : path;
}

void AddEntry(const std::string& rawName, int size, std::size_t offset, std::vector<PackEntry>& entries)
{
    std::string name = Utf8ToLower(rawName);
    if (name.compare(0, 2, "./") == 0)
        name.erase(0, 2);
    if (name.empty() || name.back() == '/')
        return;
    entries.push_back(PackEntry{name, size, offset});
}

std::string PackKey(const std::string& path)
{
    return NormalizePath(Utf8ToLower(path));
}

}  // namespace

bool IndexTar(const char* data, std::size_t size, const std::string& packName, std::vector<PackEntry>& entries)
{
    entries.clear();
    // A GNU long-name record or a pax header describes the next header: the
    // name it gives, and why that entry cannot be indexed under it.
    std::string describedName;
    const char* describedWhy = nullptr;
    std::size_t position = 0;
    while (true) {
        if (position > size || size - position < kBlock) {
            LogError(packName + ": truncated tar (no end-of-archive block)");
            return false;
        }
        const char* header = data + position;
        if (IsZeroBlock(header))
            return true;
        std::size_t nameLength = strnlen(header, kNameLength);
        std::string name(header, nameLength);
        int64_t entrySize = ReadEntrySize(header);
        if (!HasValidChecksum(header) || entrySize < 0) {
            LogError(packName + ": damaged tar header at offset " + std::to_string(position));
            return false;
        }
        std::size_t offset = position + kBlock;
        if (entrySize > INT_MAX || uint64_t(entrySize) > size - offset) {
            LogError(packName + ": truncated tar (entry \"" + FullName(header, name) + "\" runs past the end)");
            return false;
        }
        const char type = header[kTypeOffset];
        if (type == 'L') {
            describedName = RecordText(data + offset, std::size_t(entrySize));
            describedWhy = kLongNameSkipped;
        } else if (type == 'K') {
            describedName.clear();  // the entry's own name is logged
            describedWhy = kLongLinkSkipped;
        } else if (type == 'x') {
            std::string paxName = PaxName(data + offset, std::size_t(entrySize));
            if (!paxName.empty()) {
                describedName = paxName;
                describedWhy = kPaxNameSkipped;
            }
        } else if (!IsMetadataRecord(header)) {
            // A pax name equal to the header's own changes nothing.
            const bool agrees = describedWhy == kPaxNameSkipped && describedName == name;
            if (describedWhy && !agrees)
                LogError(packName + ": " + describedWhy + "\"" +
                         (describedName.empty() ? FullName(header, name) : describedName) + "\"");
            else if (nameLength == kNameLength || HasNamePrefix(header))
                LogError(packName + ": " + kLongNameSkipped + "\"" + FullName(header, name) + "\"");
            else
                AddEntry(name, int(entrySize), offset, entries);
            describedWhy = nullptr;
        }
        position = offset + (std::size_t(entrySize) + kBlock - 1) / kBlock * kBlock;
    }
}

struct PackFileSystem::Pack {
    boost::interprocess::mapped_region region;
    std::vector<PackEntry> entries;  // sorted by name, byte-wise

    const char* Base() const { return static_cast<const char*>(region.get_address()); }

    // The entry of that name; which one of several is not defined.
    const PackEntry* Find(const std::string& key) const
    {
        auto found = std::lower_bound(entries.begin(), entries.end(), key,
                                      [](const PackEntry& entry, const std::string& name) { return entry.name < name; });
        return found != entries.end() && found->name == key ? &*found : nullptr;
    }
};

PackFileSystem& PackFileSystem::Instance()
{
    static PackFileSystem instance;
    return instance;
}

PackFileSystem::PackFileSystem(const std::string& folder)
{
    std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (const std::string& path : FindFilesOnDisk(prefix + "*.tar", FileFilter::ExcludeDirectories()))
        Mount(prefix, path.substr(prefix.size()));
}

PackFileSystem::~PackFileSystem() = default;

void PackFileSystem::Mount(const std::string& folder, const std::string& fileName)
{
    std::string path = folder + fileName;
    const std::string language = locale.GetLanguageFolder();
    if (!language.empty() && FileExistsOnDisk(folder + language + fileName))
        path = folder + language + fileName;
    path = ResolveDiskPath(path);
    // Mapped only when it is a regular file: opening a FIFO would wait for a writer.
    std::FILE* regular = OpenRegularFile(path);
    if (!regular) {
        LogError(path + ": cannot be opened; the pack is not mounted");
        return;
    }
    std::fclose(regular);
    auto pack = std::make_unique<Pack>();
    try {
        boost::interprocess::file_mapping file(path.c_str(), boost::interprocess::read_only);
        pack->region = boost::interprocess::mapped_region(file, boost::interprocess::read_only);
    } catch (const std::exception& error) {
        LogError(path + ": " + error.what());
        return;
    }
    if (!IndexTar(pack->Base(), pack->region.get_size(), path, pack->entries))
        return;
    std::sort(pack->entries.begin(), pack->entries.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    packs.push_back(std::move(pack));
    loaded = true;
}

bool PackFileSystem::Contains(const std::string& path) const
{
    const std::string key = PackKey(path);
    return std::any_of(packs.begin(), packs.end(), [&](const auto& pack) { return pack->Find(key) != nullptr; });
}

bool PackFileSystem::Find(const std::string& path, EntryView& view) const
{
    const std::string key = PackKey(path);
    const std::string language = locale.GetLanguageFolder();
    for (const auto& pack : packs) {
        const PackEntry* entry = language.empty() ? nullptr : pack->Find(language + key);
        if (!entry)
            entry = pack->Find(key);
        if (entry) {
            view.data = pack->Base() + entry->offset;
            view.size = std::size_t(entry->size);
            return true;
        }
    }
    return false;
}

std::vector<std::string> PackFileSystem::ListFiles(const std::string& pattern) const
{
    const std::string key = PackKey(pattern);
    std::vector<std::string> found;
    for (const auto& pack : packs) {
        for (const PackEntry& entry : pack->entries) {
            if (WildcardMatch(key, entry.name))
                found.push_back(entry.name);
        }
    }
    return found;
}

}  // namespace Core
