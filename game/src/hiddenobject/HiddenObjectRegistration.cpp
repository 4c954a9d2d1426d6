/*
 * Binds four widget type names to their Create functions in the widget type registry, so that a
 * widget can be made from its name alone.
 */
#include "hiddenobject/HiddenObjectRegistration.h"

#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/ISpyHelpWidget.h"
#include "hiddenobject/ISpyLoseWidget.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"

void RegisterHiddenObjectTypes()
{
    Core::RegisterWidgetType("ISpyWidget", &ISpyWidget::Create);
    Core::RegisterWidgetType("ISpyLoseWidget", &ISpyLoseWidget::Create);
    Core::RegisterWidgetType("ISpyHelpWidget", &ISpyHelpWidget::Create);
    Core::RegisterWidgetType("ISpyTutorialWidget", &ISpyTutorialWidget::Create);
}
