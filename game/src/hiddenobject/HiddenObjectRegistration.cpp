#include "hiddenobject/HiddenObjectRegistration.h"

#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyWidget.h"

void RegisterHiddenObjectTypes()
{
    Core::RegisterWidgetType("ISpyWidget", &ISpyWidget::Create);
}
