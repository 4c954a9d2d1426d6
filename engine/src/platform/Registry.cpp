/*
 * Keeps named values in an XML file that every query and change loads anew. CreateKey and SetValue
 * take the file's lock, load, alter the document and save it; QueryValue loads without the lock.
 * When loading fails, SetValue puts the value into a map in memory and QueryValue answers from
 * that map, so a run still sees its own changes. One mutex guards the map and the set of files
 * already reported.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/ErrorLog.h"
#include "platform/FileUpdate.h"
#include "platform/UserFolders.h"
#include "platform/XmlShape.h"

#include <tinyxml.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace Platform {

namespace {

const char* const kRootName = "Registry";

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 letters outside ASCII have to
// match exactly.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The values a run set in a registry file that it could not read: kept in
// memory for the rest of the run (the file itself is left alone), by file
// name, then by key and value name lower-cased.
using RunOnlyValues = std::map<std::pair<std::string, std::string>, RegistryValue>;

std::mutex runOnlyLock;

// Shared by all Registry objects, so two of them on the same file name see the same values.
// Callers hold runOnlyLock for as long as they use the reference.
std::map<std::string, RunOnlyValues>& RunOnly()
{
    static std::map<std::string, RunOnlyValues> values;
    return values;
}

// Logs the error once per file and run.
void ReportOnce(const std::string& fileName, const std::string& text)
{
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> guard(runOnlyLock);
    if (reported.insert(fileName).second)
        LogError(text);
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

// A missing attribute matches nothing, not even an empty name. Both texts must end together: "Key"
// against "Keys" leaves the loop at i = 3, where the wanted name still has a letter, and fails.
bool SameName(const char* stored, const std::string& wanted)
{
    if (!stored)
        return false;
    std::size_t i = 0;
    for (; stored[i] && i < wanted.size(); ++i) {
        if (AsciiLower(stored[i]) != AsciiLower(wanted[i]))
            return false;
    }
    return !stored[i] && i == wanted.size();
}

// The first child element of the given name whose attribute matches.
template <class Element>
Element* FindChild(Element* parent, const char* elementName, const char* attribute, const std::string& wanted)
{
    // Where the file holds duplicates, the first in file order is the one read and changed.
    for (Element* child = parent->FirstChildElement(elementName); child;
         child = child->NextSiblingElement(elementName)) {
        if (SameName(child->Attribute(attribute), wanted))
            return child;
    }
    return nullptr;
}

// Needs a document that Load has accepted, since the root element is used without a check.
TiXmlElement* FindOrAddKey(TiXmlDocument& document, const std::string& key)
{
    TiXmlElement* root = document.RootElement();
    if (TiXmlElement* found = FindChild(root, "Key", "path", key))
        return found;
    TiXmlElement element("Key");
    element.SetAttribute("path", key);
    // InsertEndChild stores a copy, so the element to go on with is the one it returns, not the
    // local one.
    return root->InsertEndChild(element)->ToElement();
}

}  // namespace

Registry::Registry() : Registry(GetUserConfigFolder() + "registry.xml") {}

Registry::Registry(std::string name) : fileName(std::move(name)) {}

// A missing or empty file is an empty registry; a damaged or unreadable one
// is logged and reported, so that callers never overwrite it.
bool Registry::Load(TiXmlDocument& document) const
{
    std::string text;
    if (ReadWholeFile(fileName, text) == FileRead::Unreadable) {
        ReportOnce(fileName, "Registry file " + fileName +
                                 " cannot be read; it is read as empty and left unchanged, and changes are kept "
                                 "for this run only");
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        document.Clear();
        document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
        document.InsertEndChild(TiXmlElement(kRootName));
        return true;
    }
    std::string shapeProblem;
    // Unlike key and value names, the root's name must match in case too.
    if (!ParseXmlDocument(document, text.c_str(), shapeProblem) || !document.RootElement() ||
        document.RootElement()->ValueStr() != kRootName) {
        // Three cases: a problem found in the shape, the parser's own error, or well-formed XML
        // whose root has another name.
        const std::string what = !shapeProblem.empty() ? "holds " + shapeProblem
                                 : "is damaged (" + std::string(document.Error() ? document.ErrorDesc()
                                                                                  : "no Registry element") + ")";
        ReportOnce(fileName, "Registry file " + fileName + " " + what +
                                 "; it is read as empty and left unchanged, and changes are kept for this run only");
        return false;
    }
    return true;
}

bool Registry::Save(const TiXmlDocument& document) const
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    if (!WriteFileAtomically(fileName, printer.Str())) {
        LogError("Cannot write the registry file " + fileName);
        return false;
    }
    return true;
}

// Read, change and write under the file's lock, so that writers in other
// threads and programs never lose each other's changes.
bool Registry::Lock(ScopedFileLock& lock) const
{
    if (lock.IsHeld())
        return true;
    LogError("Cannot lock the registry file " + fileName);
    return false;
}

bool Registry::CreateKey(const std::string& key)
{
    // Declared before the document and held to the end of the function, so the lock covers the
    // load, the change and the save.
    ScopedFileLock lock(fileName);
    TiXmlDocument document;
    if (!Lock(lock) || !Load(document))
        return false;
    // A key that is already there is success without a write, and the file stays untouched.
    if (FindChild(document.RootElement(), "Key", "path", key))
        return true;
    FindOrAddKey(document, key);
    return Save(document);
}

std::optional<RegistryValue> Registry::QueryValue(const std::string& key, const std::string& name) const
{
    TiXmlDocument document;
    // No lock is needed to read: a save replaces the file atomically, so a reader finds either the
    // old contents or the new. The values in memory count only while loading fails.
    if (!Load(document))
        return RunOnlyValue(key, name);
    const TiXmlElement* keyElement = FindChild<const TiXmlElement>(document.RootElement(), "Key", "path", key);
    if (!keyElement)
        return std::nullopt;
    const TiXmlElement* value = FindChild(keyElement, "Value", "name", name);
    if (!value)
        return std::nullopt;
    const char* type = value->Attribute("type");
    const char* data = value->Attribute("data");
    // A value without a type or data attribute still counts as present, with empty text in its
    // place.
    return RegistryValue{type ? type : "", data ? data : ""};
}

bool Registry::SetValue(const std::string& key, const std::string& name, const RegistryValue& value)
{
    ScopedFileLock lock(fileName);
    TiXmlDocument document;
    if (!Lock(lock))
        return false;
    if (!Load(document)) {
        // Kept for the run, but not stored: the caller hears that it failed.
        std::lock_guard<std::mutex> guard(runOnlyLock);
        // The map compares names exactly, so they are lower-cased here and in RunOnlyValue;
        // "Volume" and "VOLUME" then share one entry, as they do in the file.
        RunOnly()[fileName][{Lowered(key), Lowered(name)}] = value;
        return false;
    }
    TiXmlElement* keyElement = FindOrAddKey(document, key);
    TiXmlElement* element = FindChild(keyElement, "Value", "name", name);
    if (!element) {
        TiXmlElement added("Value");
        added.SetAttribute("name", name);
        element = keyElement->InsertEndChild(added)->ToElement();
    }
    // Only type and data are replaced; an existing value keeps the spelling of its name in the
    // file.
    element->SetAttribute("type", value.type);
    element->SetAttribute("data", value.data);
    return Save(document);
}

std::optional<RegistryValue> Registry::RunOnlyValue(const std::string& key, const std::string& name) const
{
    std::lock_guard<std::mutex> guard(runOnlyLock);
    auto values = RunOnly().find(fileName);
    if (values == RunOnly().end())
        return std::nullopt;
    auto value = values->second.find({Lowered(key), Lowered(name)});
    if (value == values->second.end())
        return std::nullopt;
    return value->second;
}

}  // namespace Platform
