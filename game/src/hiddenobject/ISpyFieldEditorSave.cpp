// The editor's writing of the level file: the scene's objects into "Items"
// and the group wordings into "Groups"; every other block stays as it was.
#include "hiddenobject/ISpyField.h"

#include "core/Log.h"
#include "core/Xml.h"
#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "hiddenobject/ISpySprite.h"
#include "platform/AtomicFile.h"
#include "state/RecordXml.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The old file is kept beside the new one as ".bak"; without that copy the
// file is not written. The level file keeps its permissions.
bool ISpyFieldWriteLevelFile(const Xml::TiXmlDocument& document, const std::string& path)
{
    std::string oldText;
    if (Core::ReadRegularFile(path, oldText) != Core::RegularFileRead::Read) {
        Core::LogError("Cannot read \"" + path + "\" to keep it as \"" + path + ".bak\"; the level file is not saved");
        return false;
    }
    if (!Platform::ReplaceFileKeepingMode(path + ".bak", oldText)) {
        Core::LogError("Cannot write \"" + path + ".bak\"; the level file \"" + path + "\" is not saved");
        return false;
    }
    if (Platform::ReplaceFileKeepingMode(path, RecordXml::PrintDocument(document)))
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

}  // namespace

void ISpyField::SaveLevel()
{
    Xml::TiXmlDocument document;
    const std::string path = level ? Core::ResolveDiskPath(level->path) : std::string();
    if (path.empty() || !RecordXml::LoadDocument(document, path))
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
    block->Clear();
    for (const auto& object : saved) {
        object->WriteNamesToXml();
        Xml::TiXmlElement copy(*object->GetNormalizedXml());
        const std::vector<std::string>& names = object->GetNameList(object->textVariant);
        if (!names.empty())
            copy.SetAttribute("name", names.front().c_str());
        DropEmptyAttributesChild(copy);
        block->InsertEndChild(copy);
    }
    // The groups go into the same write, so that ".bak" keeps the file as
    // it was before the editor saved.
    WriteGroups(document);
    ISpyFieldWriteLevelFile(document, path);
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
    Xml::TiXmlDocument document;
    const std::string path = level ? Core::ResolveDiskPath(level->path) : std::string();
    if (path.empty() || !RecordXml::LoadDocument(document, path))
        return;
    WriteGroups(document);
    ISpyFieldWriteLevelFile(document, path);
}

// The two wording tables hold the same groups in the same order: they are
// walked side by side.
void ISpyField::WriteGroups(Xml::TiXmlDocument& document) const
{
    Xml::TiXmlElement* block = document.FirstChildElement("Groups");
    if (block)
        block->Clear();
    else
        block = document.InsertEndChild(Xml::TiXmlElement("Groups"))->ToElement();
    auto second = groupNames[1].begin();
    for (const auto& [name, wordings] : groupNames[0]) {
        Xml::TiXmlElement group("Group");
        group.SetAttribute("name", name.c_str());
        const std::vector<std::string>* wordings2 = second != groupNames[1].end() ? &second->second : nullptr;
        for (std::size_t i = 0; i < wordings.size(); ++i) {
            Xml::TiXmlElement numeral("numeral");
            numeral.SetAttribute("value", wordings[i].c_str());
            numeral.SetAttribute("value2", wordings2 && i < wordings2->size() ? (*wordings2)[i].c_str() : "");
            group.InsertEndChild(numeral);
        }
        block->InsertEndChild(group);
        if (second != groupNames[1].end())
            ++second;
    }
}
