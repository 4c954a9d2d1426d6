/*
 * Links the type names of the extras screens to their Create functions, so widgets can be made by
 * name; this must run before the first such widget is asked for.
 */
#include "extras/ExtrasTypes.h"

#include "extras/ConceptArtWidget.h"
#include "extras/CreditsWidget.h"
#include "extras/ExtrasWidget.h"
#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasWidget.h"
#include "gui/WidgetTypeRegistry.h"

void RegisterExtrasTypes()
{
    Core::RegisterWidgetType("ConceptArtWidget", &ConceptArtWidget::Create);
    Core::RegisterWidgetType("CreditsWidget", &CreditsWidget::Create);
    Core::RegisterWidgetType("FishAtlasWidget", &FishAtlasWidget::Create);
    Core::RegisterWidgetType("FishAtlasPopupWidget", &FishAtlasPopupWidget::Create);
    Core::RegisterWidgetType("ExtrasWidget", &ExtrasWidget::Create);
}
