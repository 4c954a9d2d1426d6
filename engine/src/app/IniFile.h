#pragma once

#include <string>

namespace Platform {

// The per-user "system.ini" stand-in: a text file of "[section]" headers and
// "key=value" lines, read and written the way the system's private-profile
// functions do. Every call reads the file afresh; every change holds the
// file's lock from reading to writing, rewrites it atomically and keeps all
// other lines as they were. A file that exists but cannot be read reads as
// empty and is never overwritten (logged). Section and key names
// are compared without regard to ASCII case; spaces around names and values
// are not part of them.
class IniFile {
public:
    // The file "system.ini" in the per-user configuration folder.
    IniFile();
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName; }

    // The key's value in the section, or the default when either is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // Sets the key's value (an empty value keeps the key with no text), adding
    // the key or the section when missing; creates the file and its folder
    // (for the user alone) when needed. Names and values that hold a line
    // break are refused.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string fileName;
};

}  // namespace Platform
