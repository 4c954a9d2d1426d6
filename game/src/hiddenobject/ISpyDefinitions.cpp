#include "hiddenobject/ISpyDefinitions.h"

#include "core/messages/Message.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "state/Achievement.h"

int ISpyPlayState = ISpyPlayStates::Loading;

bool SendToISpyWidget(const Message& message)
{
    Layer* layer = Core::guiManager.isLayerLoaded(kISpyLayerName) ? Core::guiManager.getLayer(kISpyLayerName) : nullptr;
    GUI::Widget* screen = layer ? layer->getWidget(kISpyWidgetName) : nullptr;
    if (screen)
        screen->AcceptMessage(message);
    return screen != nullptr;
}

void AddISpyAchievementProgress(int number)
{
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(number))
        achievement->AddProgress(1);
}
