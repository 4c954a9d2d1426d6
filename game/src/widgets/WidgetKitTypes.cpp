#include "widgets/WidgetKitTypes.h"

#include "gui/WidgetTypeRegistry.h"
#include "widgets/ExTexture.h"

void RegisterWidgetKitTypes()
{
    Core::RegisterWidgetType("Texture", &ExTexture::Create);
}
