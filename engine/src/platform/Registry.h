#pragma once

#include <optional>
#include <string>

class TiXmlDocument;

namespace Platform {

class ScopedFileLock;

// Type name of a text value; the only type the engine writes or accepts.
constexpr const char* kRegistryString = "REG_SZ";

// A value of the per-user registry: its type name (kRegistryString for text,
// others such as "REG_DWORD" are kept as they are) and its data as text.
struct RegistryValue {
    std::string type;
    std::string data;
};

// The per-user registry stand-in: one XML file of keys (paths such as
// "Control Panel\Desktop") holding named values. Every call reads the file
// afresh and every change rewrites it atomically, so the programs that share
// it (the game and the screensaver launcher) see each other's changes as they
// would in the registry; each change holds the file's lock from reading to
// writing, so concurrent writers lose nothing. Key paths and value names are
// compared without regard to ASCII case. A damaged or unreadable file is
// logged once, read as empty and never overwritten, so nothing in it is lost;
// changes made while it is so are kept in memory for the rest of the run.
class Registry {
public:
    // The file "registry.xml" in the per-user configuration folder.
    Registry();
    explicit Registry(std::string fileName);

    const std::string& FileName() const { return fileName; }

    // True when the key exists afterwards; creates the file and its folder
    // (for the user alone) when they are missing.
    bool CreateKey(const std::string& key);
    // The value; nothing when the file, the key or the value is missing (a
    // file that cannot be read answers what this run set in it).
    std::optional<RegistryValue> QueryValue(const std::string& key, const std::string& name) const;
    // Sets or replaces the value, creating the key when it is missing; true
    // when it reached the file. A file that cannot be read is left alone: the
    // value is kept for this run only (logged once) and the answer is false.
    bool SetValue(const std::string& key, const std::string& name, const RegistryValue& value);

private:
    bool Lock(ScopedFileLock& lock) const;
    bool Load(TiXmlDocument& document) const;
    bool Save(const TiXmlDocument& document) const;
    // A value changed in this run while the file could not be read.
    std::optional<RegistryValue> RunOnlyValue(const std::string& key, const std::string& name) const;

    std::string fileName;
};

}  // namespace Platform
