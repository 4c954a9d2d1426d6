#include "extras/ExtrasTypes.h"

#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasWidget.h"
#include "gui/WidgetTypeRegistry.h"

void RegisterExtrasTypes()
{
    Core::RegisterWidgetType("FishAtlasWidget", &FishAtlasWidget::Create);
    Core::RegisterWidgetType("FishAtlasPopupWidget", &FishAtlasPopupWidget::Create);
}
