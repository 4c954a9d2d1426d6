/*
 * Hands the widget factory one static Create function per type name; the name "Texture" stands for
 * the class ExTexture.
 */
#include "widgets/WidgetKitTypes.h"

#include "gui/WidgetTypeRegistry.h"
#include "widgets/ExTexture.h"
#include "widgets/PopupGroupWidget.h"
#include "widgets/SwitchGroupWidget.h"

void RegisterWidgetKitTypes()
{
    Core::RegisterWidgetType("Texture", &ExTexture::Create);
    Core::RegisterWidgetType("PopupGroupWidget", &PopupGroupWidget::Create);
    Core::RegisterWidgetType("SwitchGroupWidget", &SwitchGroupWidget::Create);
}
