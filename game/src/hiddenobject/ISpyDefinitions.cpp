/*
 * Finds a widget by layer and widget name, hands it messages, and adds steps to the player's
 * achievements. Both senders go through FindLayerWidget, so its test for a loaded layer covers
 * them, and an absent target turns a send into a false result.
 */
#include "hiddenobject/ISpyDefinitions.h"

#include "core/messages/Message.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "state/Achievement.h"

int ISpyPlayState = ISpyPlayStates::Loading;

GUI::Widget* FindLayerWidget(const char* layerName, const char* widgetName)
{
    // getLayer runs only once the layer is known to be loaded.
    Layer* layer = Core::guiManager.isLayerLoaded(layerName) ? Core::guiManager.getLayer(layerName) : nullptr;
    return layer ? layer->getWidget(widgetName) : nullptr;
}

bool SendToLayerWidget(const char* layerName, const char* widgetName, const Message& message)
{
    GUI::Widget* widget = FindLayerWidget(layerName, widgetName);
    if (widget)
        widget->AcceptMessage(message);
    return widget != nullptr;
}

bool SendToISpyWidget(const Message& message)
{
    return SendToLayerWidget(kISpyLayerName, kISpyWidgetName, message);
}

void AddISpyAchievementProgress(int number)
{
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(number))
        achievement->AddProgress(1);
}
