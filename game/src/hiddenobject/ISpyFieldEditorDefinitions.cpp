// The editor's definitions read from "ISpySettings.xml": its cells and the
// editable properties of each object type.
#include "hiddenobject/ISpyField.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/Xml.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyEditorCells.h"

// Fills the editor's two cell lists and passes the type definitions to a replaceable reader.
// LoadEditorDefinitions starts from empty lists and prepares the shared edit box template before
// the settings file is opened, so both steps happen even when the file cannot be read. Cells are
// then made in file order, and the types are read last.
std::function<void(const rapidxml::xml_node<char>*)> ISpyField::readEditorTypes;
std::shared_ptr<TiXmlElement> ISpyField::editorCellTemplate = std::make_shared<TiXmlElement>("EditBox");

namespace {

constexpr const char* kEditorSettingsFile = "ISpySettings.xml";

// The child of the name, made when missing.
TiXmlElement& EditorTemplateChild(TiXmlElement& parent, const char* name)
{
    if (TiXmlElement* child = parent.FirstChildElement(name))
        return *child;
    // InsertEndChild stores a copy of the temporary and returns that copy, so the reference stays
    // valid as long as the parent keeps the child.
    return *parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

}  // namespace

void ISpyField::FillEditBoxTemplate()
{
    // Repeated loads overwrite the same attributes and reuse the same children, so the template
    // does not grow.
    editorCellTemplate->SetAttribute("name", "name");
    editorCellTemplate->SetAttribute("limit", "30");
    TiXmlElement& position = EditorTemplateChild(*editorCellTemplate, "positon");
    position.SetAttribute("x", "0");
    position.SetAttribute("y", "0");
    EditorTemplateChild(*editorCellTemplate, "font").SetAttribute("name", "EditorFont2");
}

void ISpyField::LoadEditorDefinitions()
{
    topCells.clear();
    otherCells.clear();
    FillEditBoxTemplate();
    // Called with null ahead of the file, so the reader hears of a reload even when no settings
    // are found.
    if (readEditorTypes)
        readEditorTypes(nullptr);

    const std::shared_ptr<XmlFile> file = XmlFile::Open(kEditorSettingsFile);
    rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    if (!root) {
        Core::LogError(std::string(kEditorSettingsFile) + ": no settings; the editor has no cells and no types");
        return;
    }
    if (rapidxml::xml_node<char>* block = root->first_node("Editor")) {
        for (rapidxml::xml_node<char>* cell = block->first_node("cell"); cell; cell = cell->next_sibling("cell")) {
            // Without a maker, or when it returns null, the cell is skipped. A cell that lacks
            // "top" goes to otherCells.
            if (std::shared_ptr<FieldEditCell> made = FieldEditCell::make ? FieldEditCell::make(*cell) : nullptr)
                (Xml::ReadBoolOr(cell, "top", false) ? topCells : otherCells).push_back(made);
        }
    }
    if (readEditorTypes)
        readEditorTypes(root->first_node("Types"));
}
