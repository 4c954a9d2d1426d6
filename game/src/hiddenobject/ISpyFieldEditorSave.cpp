// The editor's writing of the level file: the scene's objects into "Items"
// and the group wordings into "Groups"; every other block stays as it was.
// The file is written in its own layout: what the designer did not change
// keeps its text, so that a diff of the file shows the edit alone.
#include "hiddenobject/ISpyField.h"

#include "common/XmlEdits.h"
#include "core/Log.h"
#include "core/Xml.h"
#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/xml/XmlShape.h"
#include "hiddenobject/ISpySprite.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The level file's text and its document; false, logged, when it cannot be
// read or does not parse.
bool ReadLevelFile(const std::string& path, std::string& text, Xml::TiXmlDocument& document)
{
    if (Core::ReadRegularFile(path, text) != Core::RegularFileRead::Read) {
        Core::LogError("Cannot read \"" + path + "\"; the level file is not saved");
        return false;
    }
    if (!Core::ParseXmlDocument(document, text.c_str(), path)) {
        Core::LogError(path + ": " + document.ErrorDesc() + " at line " + std::to_string(document.ErrorRow()) +
                       "; the level file is not saved");
        return false;
    }
    return true;
}

// The edited document in the layout of the old text. The old file is kept
// beside the new one as ".bak"; without that copy the file is not written.
// The level file keeps its permissions.
bool ISpyFieldWriteLevelFile(const std::string& path, const std::string& oldText, const Xml::TiXmlDocument& edited)
{
    std::string newText;
    if (!XmlEdits::PrintKeepingLayout(oldText, edited, newText, path)) {
        Core::LogError("\"" + path + "\" cannot be laid out again; the level file is not saved");
        return false;
    }
    if (!Platform::ReplaceFileKeepingMode(path + ".bak", oldText)) {
        Core::LogError("Cannot write \"" + path + ".bak\"; the level file \"" + path + "\" is not saved");
        return false;
    }
    if (Platform::ReplaceFileKeepingMode(path, newText))
        return true;
    Core::LogError("Cannot write \"" + path + "\"; the file on disk is left as it was");
    return false;
}

// The object's window gives every element an "attributes" child to edit; an
// empty one says nothing and is not written.
void DropEmptyAttributesChild(Xml::TiXmlElement& element)
{
    Xml::TiXmlElement* attributes = element.FirstChildElement("attributes");
    if (attributes && !attributes->FirstAttribute() && !attributes->FirstChild())
        element.RemoveChild(attributes);
}

// The block's first child element of that name whose attribute has the value.
const Xml::TiXmlElement* FindChild(const Xml::TiXmlElement& block, const char* name, const char* attribute,
                                   const std::string& value)
{
    for (const Xml::TiXmlElement* child = block.FirstChildElement(name); child; child = child->NextSiblingElement(name))
        if (const char* found = child->Attribute(attribute); found && value == found)
            return child;
    return nullptr;
}

// The object's element as the level file gets it, tidied (whole positions,
// no attributes at their defaults). An object the designer left as the file
// has it, the two tidied alike, is written as the file has it.
Xml::TiXmlElement SavedElement(ISpySprite& object, const Xml::TiXmlElement* filed)
{
    object.WriteNamesToXml();
    Xml::TiXmlElement tidied(*object.GetNormalizedXml());
    const std::vector<std::string>& names = object.GetNameList(object.textVariant);
    if (!names.empty())
        tidied.SetAttribute("name", names.front().c_str());
    DropEmptyAttributesChild(tidied);
    if (!filed)
        return tidied;
    Xml::TiXmlElement filedTidied(*filed);
    ISpySprite::Normalize(filedTidied);
    DropEmptyAttributesChild(filedTidied);
    return XmlEdits::Alike(filedTidied, tidied) ? *filed : tidied;
}

// The group's element with its wordings: the file's own (keeping what else
// it says of the group and of each numeral) when it has one. A second
// wording is written where it is not empty or the file's numeral had one.
Xml::TiXmlElement GroupElement(const std::string& name, const std::vector<std::string>& wordings,
                               const std::vector<std::string>* wordings2, const Xml::TiXmlElement* old)
{
    Xml::TiXmlElement group = old ? *old : Xml::TiXmlElement("Group");
    group.Clear();
    group.SetAttribute("name", name);
    const Xml::TiXmlElement* oldNumeral = old ? old->FirstChildElement("numeral") : nullptr;
    for (std::size_t i = 0; i < wordings.size(); ++i) {
        Xml::TiXmlElement numeral = oldNumeral ? *oldNumeral : Xml::TiXmlElement("numeral");
        numeral.SetAttribute("value", wordings[i]);
        const std::string second = wordings2 && i < wordings2->size() ? (*wordings2)[i] : std::string();
        if (!second.empty() || numeral.Attribute("value2"))
            numeral.SetAttribute("value2", second);
        group.InsertEndChild(numeral);
        if (oldNumeral)
            oldNumeral = oldNumeral->NextSiblingElement("numeral");
    }
    return group;
}

}  // namespace

void ISpyField::SaveLevel()
{
    const std::string path = level ? Core::ResolveDiskPath(level->path) : std::string();
    std::string text;
    Xml::TiXmlDocument document;
    if (path.empty() || !ReadLevelFile(path, text, document))
        return;
    Xml::TiXmlElement* block = document.FirstChildElement("Items");
    if (!block) {
        Core::LogError(path + ": no \"Items\" block; the level is not saved");
        return;
    }
    const std::vector<std::shared_ptr<ISpySprite>> saved = ObjectsToSave();
    for (const auto& object : saved) {
        if (!object->element) {
            Core::LogError(path + ": the object \"" + object->id +
                           "\" was read outside developer mode and has no XML; the level is not saved");
            return;
        }
    }
    const Xml::TiXmlElement filed(*block);
    block->Clear();
    for (const auto& object : saved)
        block->InsertEndChild(SavedElement(*object, FindChild(filed, "Sprite", "id", object->id)));
    // The groups go into the same write, so that ".bak" keeps the file as
    // it was before the editor saved.
    WriteGroups(document);
    ISpyFieldWriteLevelFile(path, text, document);
}
// Taken out last, put back first: each goes back behind the object that
// preceded it when it was taken out, which is then in place again. One whose
// neighbour the editor deleted goes to the end.
std::vector<std::shared_ptr<ISpySprite>> ISpyField::ObjectsToSave() const
{
    std::vector<std::shared_ptr<ISpySprite>> saved = objects;
    for (auto removed = choiceRemoved.rbegin(); removed != choiceRemoved.rend(); ++removed) {
        const auto& [object, before] = *removed;
        auto at = before ? std::find(saved.begin(), saved.end(), before) : saved.begin();
        saved.insert(before && at != saved.end() ? at + 1 : at, object);
    }
    return saved;
}

void ISpyField::SaveGroups()
{
    const std::string path = level ? Core::ResolveDiskPath(level->path) : std::string();
    std::string text;
    Xml::TiXmlDocument document;
    if (path.empty() || !ReadLevelFile(path, text, document))
        return;
    WriteGroups(document);
    ISpyFieldWriteLevelFile(path, text, document);
}

// The groups the file has keep their places; new ones follow them.
void ISpyField::WriteGroups(Xml::TiXmlDocument& document) const
{
    Xml::TiXmlElement* block = document.FirstChildElement("Groups");
    if (!block)
        block = document.InsertEndChild(Xml::TiXmlElement("Groups"))->ToElement();
    const Xml::TiXmlElement old(*block);
    block->Clear();
    std::vector<std::string> order;
    for (const Xml::TiXmlElement* group = old.FirstChildElement("Group"); group;
         group = group->NextSiblingElement("Group")) {
        const char* name = group->Attribute("name");
        if (name && groupNames[0].count(name) && std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    }
    for (const auto& entry : groupNames[0])
        if (std::find(order.begin(), order.end(), entry.first) == order.end())
            order.push_back(entry.first);
    for (const std::string& name : order) {
        const auto second = groupNames[1].find(name);
        block->InsertEndChild(GroupElement(name, groupNames[0].at(name),
                                           second == groupNames[1].end() ? nullptr : &second->second,
                                           FindChild(old, "Group", "name", name)));
    }
}
