#include "extras/ExtrasTypes.h"

#include "extras/ExtrasWidget.h"
#include "extras/FishAtlasWidget.h"
#include "gui/WidgetTypeRegistry.h"

void RegisterExtrasTypes()
{
    Core::RegisterWidgetType("FishAtlasWidget", &FishAtlasWidget::Create);
    Core::RegisterWidgetType("ExtrasWidget", &ExtrasWidget::Create);
}
