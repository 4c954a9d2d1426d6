/*
 * Connects the hidden-object field with its editor by storing factory callables in static hooks,
 * through which the editor's cells, windows and boxes are created as shared pointers, and by
 * registering four widget types under the names that select their Create functions.
 */
#include "editors/HiddenObjectEditorRegistration.h"

#include "editors/Combobox.h"
#include "editors/ComboboxEditable.h"
#include "editors/ConfirmDialog.h"
#include "editors/EditCell.h"
#include "editors/EditCellList.h"
#include "editors/EditPropertyDesc.h"
#include "editors/GroupEditorWidget.h"
#include "editors/LocalEditorWidget.h"
#include "editors/ObjectEditWindow.h"
#include "editors/ObjectListView.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyField.h"

void InstallHiddenObjectEditorParts()
{
    // The lambdas capture nothing, so the hooks stay valid for the whole run, and each call makes
    // a new object that lives as long as somebody holds the returned pointer.
    FieldEditCell::make = [](const rapidxml::xml_node<char>& element) {
        return std::make_shared<EditCell>(element);
    };
    FieldChoiceList::make = [](const std::string& title, const IRect& titleBox, int columnWidth) {
        return std::make_shared<EditCellList>(title, titleBox, columnWidth);
    };
    ISpyField::readEditorTypes = &ReadEditorTypes;
    FieldObjectWindow::make = [](ISpyField& field) { return std::make_shared<ObjectEditWindow>(field); };
    FieldConfirmBox::make = [] { return std::make_shared<ConfirmDialog>(); };
    FieldObjectList::make = [] { return std::make_shared<ObjectListView>(); };
}

void RegisterHiddenObjectEditor()
{
    InstallHiddenObjectEditorParts();
    Core::RegisterWidgetType("Combobox", &Combobox::Create);
    Core::RegisterWidgetType("ComboboxEditable", &ComboboxEditable::Create);
    Core::RegisterWidgetType("GroupEditorWidget", &GroupEditorWidget::Create);
    Core::RegisterWidgetType("LocalEditorWidget", &LocalEditorWidget::Create);
}
