/*
 * Turns clicks on the main menu's buttons into actions elsewhere in the game. The panels give
 * their name to a shared panel base and override OnClick, which posts a message, calls a Lua
 * function or speaks to the tank widget directly. The requests that open popups come from one
 * helper, so they all name the tank widget as the caller.
 */
#include "popups/MainMenuButtonPanels.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "state/GameInfo.h"
#include "widgets/UsualButton.h"

namespace {

constexpr char kTankLayer[] = "TankLayer";
constexpr char kTankWidget[] = "TankWidget";
constexpr float kStartSpeed = 3.0f;
constexpr float kMenuSpeed = 1.0f;

}  // namespace

// layerName is the receiver of the "Init" message, while popupName travels in its variables to say
// which popup is wanted.
Message MainMenuPopupRequest(const std::string& layerName, const std::string& popupName)
{
    Message request(layerName, "Init");
    request.getVariables().setString("name", popupName);
    request.getVariables().setString("callingLayerName", kTankLayer);
    request.getVariables().setString("callingWidgetName", kTankWidget);
    return request;
}

StartPanel::StartPanel() : BubbleButtonPanel("StartPanel", kStartSpeed, true) {}

void StartPanel::OnClick()
{
    // The layer is asked for only when it is loaded. A missing layer and a missing widget both end
    // in the same null test, so the click is logged and otherwise ignored.
    Layer* layer = Core::guiManager.isLayerLoaded(kTankLayer) ? Core::guiManager.getLayer(kTankLayer) : nullptr;
    GUI::Widget* tank = layer ? layer->getWidget(kTankWidget) : nullptr;
    if (!tank) {
        Core::LogError("StartPanel: no widget \"TankWidget\" on \"TankLayer\" to switch to the tank");
        return;
    }
    // Handed straight to the widget instead of being posted, so the tank handles it before OnClick
    // returns.
    tank->AcceptMessage(Message("SetWidgetState", "Tank"));
}

OptionsPanel::OptionsPanel() : BubbleButtonPanel("OptionsPanel", kMenuSpeed, false) {}

void OptionsPanel::Load(const rapidxml::xml_node<char>* element)
{
    const auto* popup = element->first_node("popup");
    popupName = Xml::ReadStringOr(popup, "name", "");
    // An empty name is only logged: the panel still loads, and a click then sends a request with
    // an empty popup name.
    if (popupName.empty())
        Core::LogError("OptionsPanel: the panel element has no \"popup\" with a \"name\"");
    BubbleButtonPanel::Load(element);
}

void OptionsPanel::OnClick()
{
    Core::messageManager.putMessage(MainMenuPopupRequest("OptionsPopupLayer", popupName));
}

FishAtlasPanel::FishAtlasPanel() : BubbleButtonPanel("FishAtlasPanel", kMenuSpeed, false) {}

void FishAtlasPanel::OnClick()
{
    // Unlike the other popup requests here, this one goes to a Lua function as its argument and is
    // not posted to the message manager.
    CallLuaFunctionWithMessage("TankWidgetFunc", MainMenuPopupRequest("FishAtlasPopupLayer", "FishAtlasPopup"));
}

ExtrasPanel::ExtrasPanel() : BubbleButtonPanel("ExtrasPanel", kMenuSpeed, false) {}

void ExtrasPanel::OnClick()
{
    Core::messageManager.putMessage(Message("ShowExtras"));
}

ScreensaverPanel::ScreensaverPanel() : BubbleButtonPanel(kScreensaverPanelName, kMenuSpeed, false) {}

void ScreensaverPanel::OnClick()
{
    Core::messageManager.putMessage(MainMenuPopupRequest("ScreensaverOptionsLayer", "SSOptionsPopup"));
}

MoreTolmaneGamesPanel::MoreTolmaneGamesPanel() : BubbleButtonPanel("MoreTolmaneGamesPanel", kMenuSpeed, false) {}

void MoreTolmaneGamesPanel::OnClick()
{
    Core::messageManager.putMessage(Message("ShowMTG"));
}

ExitPanel::ExitPanel() : SingleButtonPanel("ExitPanel")
{
    resetWhenHidden = false;
}

std::shared_ptr<Button> ExitPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    // Uses the same speed as the start panel. A missing "name" or "textureIdBase" reaches the
    // button as an empty string.
    return std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""), at, kStartSpeed,
                                         Xml::ReadStringOr(node, "textureIdBase", ""), false, -1);
}

void ExitPanel::OnClick()
{
    // An option that was never set counts as off and so leads to "SSExitPopup". It is read at each
    // click, so a change in the options takes effect the next time the button is pressed.
    const bool screensaverOn = gameInfo.getGlobalBool("OptionsEnableScreensaver", false);
    Core::messageManager.putMessage(MainMenuPopupRequest("PopupGroupLayer", screensaverOn ? "ExitPopup" : "SSExitPopup"));
}
