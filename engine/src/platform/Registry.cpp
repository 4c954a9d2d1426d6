#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/ErrorLog.h"
#include "platform/FileUpdate.h"
#include "platform/UserFolders.h"
#include "platform/XmlShape.h"

#include <tinyxml.h>

#include <cstddef>
#include <utility>

namespace Platform {

namespace {

const char* const kRootName = "Registry";

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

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
    for (Element* child = parent->FirstChildElement(elementName); child;
         child = child->NextSiblingElement(elementName)) {
        if (SameName(child->Attribute(attribute), wanted))
            return child;
    }
    return nullptr;
}

TiXmlElement* FindOrAddKey(TiXmlDocument& document, const std::string& key)
{
    TiXmlElement* root = document.RootElement();
    if (TiXmlElement* found = FindChild(root, "Key", "path", key))
        return found;
    TiXmlElement element("Key");
    element.SetAttribute("path", key);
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
        LogError("Registry file " + fileName + " cannot be read; it is read as empty and left unchanged");
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        document.Clear();
        document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
        document.InsertEndChild(TiXmlElement(kRootName));
        return true;
    }
    const std::string shapeProblem = FindXmlShapeProblem(text.data(), text.size());
    if (!shapeProblem.empty()) {
        LogError("Registry file " + fileName + " holds " + shapeProblem + "; it is read as empty and left unchanged");
        return false;
    }
    document.Parse(text.c_str());
    if (document.Error() || !document.RootElement() || document.RootElement()->ValueStr() != kRootName) {
        LogError("Registry file " + fileName + " is damaged (" +
                       (document.Error() ? document.ErrorDesc() : "no Registry element") +
                       "); it is read as empty and left unchanged");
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
    ScopedFileLock lock(fileName);
    TiXmlDocument document;
    if (!Lock(lock) || !Load(document))
        return false;
    if (FindChild(document.RootElement(), "Key", "path", key))
        return true;
    FindOrAddKey(document, key);
    return Save(document);
}

std::optional<RegistryValue> Registry::QueryValue(const std::string& key, const std::string& name) const
{
    TiXmlDocument document;
    if (!Load(document))
        return std::nullopt;
    const TiXmlElement* keyElement = FindChild<const TiXmlElement>(document.RootElement(), "Key", "path", key);
    if (!keyElement)
        return std::nullopt;
    const TiXmlElement* value = FindChild(keyElement, "Value", "name", name);
    if (!value)
        return std::nullopt;
    const char* type = value->Attribute("type");
    const char* data = value->Attribute("data");
    return RegistryValue{type ? type : "", data ? data : ""};
}

bool Registry::SetValue(const std::string& key, const std::string& name, const RegistryValue& value)
{
    ScopedFileLock lock(fileName);
    TiXmlDocument document;
    if (!Lock(lock) || !Load(document))
        return false;
    TiXmlElement* keyElement = FindOrAddKey(document, key);
    TiXmlElement* element = FindChild(keyElement, "Value", "name", name);
    if (!element) {
        TiXmlElement added("Value");
        added.SetAttribute("name", name);
        element = keyElement->InsertEndChild(added)->ToElement();
    }
    element->SetAttribute("type", value.type);
    element->SetAttribute("data", value.data);
    return Save(document);
}

}  // namespace Platform
