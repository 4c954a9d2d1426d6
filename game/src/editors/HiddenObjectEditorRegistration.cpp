#include "editors/HiddenObjectEditorRegistration.h"

#include "editors/Combobox.h"
#include "editors/ComboboxEditable.h"
#include "editors/EditCell.h"
#include "editors/EditCellList.h"
#include "editors/EditPropertyDesc.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyField.h"

void InstallHiddenObjectEditorParts()
{
    FieldEditCell::make = [](const rapidxml::xml_node<char>& element) {
        return std::make_shared<EditCell>(element);
    };
    FieldChoiceList::make = [](const std::string& title, const IRect& titleBox, int columnWidth) {
        return std::make_shared<EditCellList>(title, titleBox, columnWidth);
    };
    ISpyField::readEditorTypes = &ReadEditorTypes;
}

void RegisterHiddenObjectEditor()
{
    InstallHiddenObjectEditorParts();
    Core::RegisterWidgetType("Combobox", &Combobox::Create);
    Core::RegisterWidgetType("ComboboxEditable", &ComboboxEditable::Create);
}
