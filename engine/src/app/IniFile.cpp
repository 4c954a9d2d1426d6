#include "app/IniFile.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "platform/AtomicFile.h"
#include "platform/FileUpdate.h"
#include "platform/UserFolders.h"

#include <sstream>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// The section a "[name]" line opens; false for any other line.
bool SectionOf(const std::string& line, std::string& section)
{
    std::string trimmed = Core::TrimSpaces(line);
    if (trimmed.empty() || trimmed[0] != '[')
        return false;
    std::string::size_type close = trimmed.find(']');
    if (close == std::string::npos)
        return false;
    section = Core::TrimSpaces(trimmed.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; false for any other line,
// comments (";") included.
bool EntryOf(const std::string& line, std::string& key, std::string& value)
{
    std::string::size_type equals = line.find('=');
    if (Core::TrimSpaces(line).compare(0, 1, ";") == 0)
        return false;
    if (equals == std::string::npos)
        return false;
    key = Core::TrimSpaces(line.substr(0, equals));
    value = Core::TrimSpaces(line.substr(equals + 1));
    return !key.empty();
}

// The file's lines (none for a missing file); false, with a log line, when
// the file exists but cannot be read.
bool ReadLines(const std::string& fileName, std::vector<std::string>& lines)
{
    std::string text;
    if (ReadWholeFile(fileName, text) == FileRead::Unreadable) {
        Core::LogError(fileName + " cannot be read; it is left unchanged");
        return false;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return true;
}

// The section's lines [begin, end) after its header; false when the file
// has no such section.
bool FindSection(const std::vector<std::string>& lines, const std::string& section, std::size_t& begin,
                 std::size_t& end)
{
    bool found = false;
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!SectionOf(lines[i], name))
            continue;
        if (found) {
            end = i;
            return true;
        }
        if (Core::EqualsIgnoringCase(name, section)) {
            found = true;
            begin = i + 1;
        }
    }
    end = lines.size();
    return found;
}

// Replaces the key's line in the section, or adds it after the section's last
// entry, or adds the section at the end of the file.
void SetEntry(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              const std::string& entry)
{
    std::size_t begin = 0, end = 0;
    if (!FindSection(lines, section, begin, end)) {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        return;
    }
    std::size_t insertAt = begin;
    std::string entryKey, entryValue;
    for (std::size_t i = begin; i < end; ++i) {
        if (!EntryOf(lines[i], entryKey, entryValue))
            continue;
        if (Core::EqualsIgnoringCase(entryKey, key)) {
            lines[i] = entry;
            return;
        }
        insertAt = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
}

}  // namespace

IniFile::IniFile() : IniFile(GetUserConfigFolder() + "system.ini") {}

IniFile::IniFile(std::string name) : fileName(std::move(name)) {}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    std::vector<std::string> lines;
    std::size_t begin = 0, end = 0;
    if (!ReadLines(fileName, lines) || !FindSection(lines, section, begin, end))
        return defaultValue;
    std::string entryKey, entryValue;
    for (std::size_t i = begin; i < end; ++i) {
        if (EntryOf(lines[i], entryKey, entryValue) && Core::EqualsIgnoringCase(entryKey, key))
            return entryValue;
    }
    return defaultValue;
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if ((section + key + value).find_first_of("\r\n") != std::string::npos) {
        Core::LogError("Refused a line break in " + fileName + " [" + section + "] " + key);
        return false;
    }
    // Read, change and write under the file's lock, so that writers in other
    // threads and programs never lose each other's changes.
    ScopedFileLock lock(fileName);
    if (!lock.IsHeld()) {
        Core::LogError("Cannot lock " + fileName);
        return false;
    }
    std::vector<std::string> lines;
    if (!ReadLines(fileName, lines))
        return false;
    SetEntry(lines, section, key, key + "=" + value);
    std::string contents;
    for (const std::string& line : lines)
        contents += line + "\n";
    if (!WriteFileAtomically(fileName, contents)) {
        Core::LogError("Cannot write " + fileName);
        return false;
    }
    return true;
}

}  // namespace Platform
