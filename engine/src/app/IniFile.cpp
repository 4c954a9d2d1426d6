#include "app/IniFile.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <fstream>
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

std::vector<std::string> ReadLines(const std::string& fileName)
{
    std::vector<std::string> lines;
    std::ifstream in(fileName, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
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
    std::vector<std::string> lines = ReadLines(fileName);
    std::size_t begin = 0, end = 0;
    if (!FindSection(lines, section, begin, end))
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
    std::vector<std::string> lines = ReadLines(fileName);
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
