/*
 * Runs the in-game menu popup for two kinds of game screen, I-Spy and match-3. Each message goes
 * to the base class first and then, by the current game mode, to one of two handlers, which pause
 * the game's timer on opening and turn button releases into messages for the game layer or calls
 * of its script. Opening also loads the aquarium and the extra pictures from the popup's element,
 * and these are then updated and drawn along with the popup.
 */
#include "popups/GameMenuPopupWidget.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/xml/XmlReaders.h"
#include "match3fx/LoseLifePopupWidget.h"
#include "popups/PopupLayerOnScreen.h"
#include "state/GameInfo.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

namespace {

constexpr char kGameMenuLayer[] = "GameMenuPopupLayer";
constexpr char kISpyScreenLayer[] = "ISpyLayer";
constexpr char kMatch3ScreenLayer[] = "RifGameFieldLayer";

}  // namespace

GameMenuPopupWidget::GameMenuPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element), aquarium(PopupAquarium::kGameMenuLook)
{
}

GameMenuPopupWidget::~GameMenuPopupWidget() = default;

GUI::Widget* GameMenuPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new GameMenuPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void GameMenuPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    const bool opening = message.is(kGameMenuLayer, "Init") && !isActive;
    // Any mode other than I-Spy is handled as match-3.
    if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY)
        AcceptISpyMessage(message, opening);
    else
        AcceptMatch3Message(message, opening);
}

void GameMenuPopupWidget::AcceptISpyMessage(const Message& message, bool opening)
{
    if (opening) {
        OpenPopup(message);
        SendToLayerHandler(kISpyScreenLayer, Message("PauseTimer"));
    }
    // This stands before the on-screen check, so the timer is told to resume even when the I-Spy
    // layer is not on screen; the buttons below need that layer.
    if (message.is("Close"))
        SendToLayerHandler(kISpyScreenLayer, Message("ResumeTimer"));
    if (!IsPopupLayerOnScreen(kISpyScreenLayer))
        return;
    // Button names start with the popup's own name: for a popup "Menu" this one is
    // "MenuExitToTank".
    if (message.is(popupName + "ExitToTank", "up")) {
        SendToLayerHandler(kGameMenuLayer, Message("Close"));
        Message leave("FromGameToTank");
        leave.getVariables().setString("ExitToTankType", "menu");
        SendToLayerHandler(kISpyScreenLayer, leave);
    }
    if (message.is(popupName + "Restart", "up")) {
        Message reload("Reload");
        gameInfo.SendToWidget(kISpyScreenLayer, "ISpyWidget", reload);
        SendToLayerHandler(kGameMenuLayer, Message("Close"));
    }
    if (message.is(popupName + "Options", "up"))
        CallScript("ISpyLayerFunc", OptionsRequest(kISpyScreenLayer, "ISpyWidget"));
}

void GameMenuPopupWidget::AcceptMatch3Message(const Message& message, bool opening)
{
    // The pause goes straight to the field's widget and before the popup opens. The on-screen
    // check applies to the options request alone.
    if (opening) {
        Message pause("PauseTimer");
        gameInfo.SendToWidget(kMatch3ScreenLayer, "RifGameFieldWidget", pause);
        OpenPopup(message);
    }
    if (message.is(popupName + "Options", "up") && IsPopupLayerOnScreen(kMatch3ScreenLayer))
        CallScript("RifGameFieldLayerFunc", OptionsRequest(kMatch3ScreenLayer, "RifGameFieldWidget"));
}

// The calling layer and widget name the screen that asked, which lets both game modes use the same
// options popup.
Message GameMenuPopupWidget::OptionsRequest(const std::string& layer, const std::string& widget)
{
    Message request("OptionsPopupLayer", "Init");
    request.getVariables().setString("name", "OptionsPopup");
    request.getVariables().setString("callingLayerName", layer);
    request.getVariables().setString("callingWidgetName", widget);
    return request;
}

void GameMenuPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // Cleared before the check, so an opening that did not take effect leaves no pictures of an
    // earlier popup.
    images.clear();
    if (!isActive)
        return;
    const PopupsFileElement popup(popupName, "GameMenuPopupWidget");
    aquarium.Open(popup.Get(), popup.FileName(), gameInfo.GetGameMode());
    images = ReadPopupImages(popup.Get(), gameInfo.GetGameMode(), false);
}

void GameMenuPopupWidget::UpdateTopPopup(float dt)
{
    PopupGroupWidget::UpdateTopPopup(dt);
    aquarium.Update(dt);
}

void GameMenuPopupWidget::DrawPopups()
{
    // The aquarium is drawn first and so lies behind the popup; the pictures come last, on top,
    // placed relative to the top popup's position. Without a top popup they are left out.
    aquarium.Draw();
    PopupGroupWidget::DrawPopups();
    if (const Popup* top = TopPopup())
        DrawPopupImages(images, top->GetPosition());
}

// A message that cannot be handed over is logged and dropped; it is not kept for later.
void GameMenuPopupWidget::SendToLayerHandler(const std::string& layer, const Message& message)
{
    if (!LoseLifePopupWidget::HandOver(layer, message))
        Core::LogError("GameMenuPopupWidget: no layer \"" + layer + "\" is loaded for " + message.ToString());
}

void GameMenuPopupWidget::CallScript(const std::string& function, const Message& message)
{
    CallLuaFunctionWithMessage(function, message);
}
