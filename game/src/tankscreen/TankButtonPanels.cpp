/*
 * Gives each one-button HUD panel its button, its tooltip and the effect of its click. The base
 * panel classes load the layout and hold the button, while the classes here choose the button type
 * in MakeButton, ask for a tooltip in Update and turn a click into messages in OnClick. Some
 * clicks go straight to the tank screen, others are queued for another layer or handed to a Lua
 * function. The design, store and trophies panels also handle messages themselves: Panel sees the
 * message first, then the button's up message is looked for and leads to OnClick.
 */
#include "tankscreen/TankButtonPanels.h"

#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/TankInterfaceButton.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

namespace {

constexpr float kTankButtonSpeed = 3.0f;
constexpr float kBonusesButtonSpeed = 1.0f;
constexpr float kTooltipDelay = 0.2f;
constexpr float kMainMenuTooltipDelay = 0.7f;

std::string ReadButtonString(const rapidxml::xml_node<char>* node, const char* attribute)
{
    return Xml::ReadStringOr(node, attribute, "");
}

}  // namespace

void CountButtonClick(const std::string& buttonName)
{
    if (gameInfo.NeedStat())
        gameInfo.IncreaseStat("ButtonClick_" + buttonName, 1);
}

// The open store covers the HUD: its buttons under the pointer ask for no
// tooltip then.
bool TankStoreCoversHud()
{
    Message answer;
    // The answer is read after the query succeeds; a tank screen that gives no answer counts as a
    // closed store, so tooltips stay possible.
    return gameInfo.QueryWidget("TankLayer", "TankWidget", Message("StoreOpened"), answer) &&
           answer.getIntegerParam() != 0;
}

void ShowTooltipOverButton(const std::shared_ptr<Button>& button, const char* entryId, const char* textId,
                           float delay)
{
    Tooltip* tooltip = Tooltip::Global();
    // The tests run from cheap to costly: the store is queried by message just when the pointer is
    // really on the button, not on every update of every panel.
    if (tooltip && button && button->HitTest(Core::inputSystem.GetMousePos()) && !TankStoreCoversHud())
        tooltip->ShowById(entryId, textId, delay);
}

UsualButtonPanel::UsualButtonPanel(const std::string& panelName, int id, bool hasInactive_)
    : SingleButtonPanel(panelName, id), hasInactive(hasInactive_)
{
}

std::shared_ptr<Button> UsualButtonPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    return std::make_shared<UsualButton>(ReadButtonString(node, "name"), at, kTankButtonSpeed,
                                         ReadButtonString(node, "textureIdBase"), hasInactive, -1);
}

TankInterfaceButtonPanel::TankInterfaceButtonPanel(const std::string& panelName, int id)
    : SingleButtonPanel(panelName, id)
{
    resetWhenHidden = false;
}

std::shared_ptr<Button> TankInterfaceButtonPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    return std::make_shared<TankInterfaceButton>(
        ReadButtonString(node, "name"), at, ReadButtonString(node, "backgroundTextureId"),
        ReadButtonString(node, "mainTextureId"), ReadButtonString(node, "shadowTextureId"), GetName());
}

MainMenuPanel::MainMenuPanel(int id) : UsualButtonPanel("MainMenuPanel", id, false)
{
    // Cleared in the body because the field belongs to a base class, which an initializer list
    // cannot set; the button then keeps its look while the panel hides.
    resetWhenHidden = false;
}

std::shared_ptr<Button> MainMenuPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    // Unlike UsualButtonPanel::MakeButton, this takes no "textureIdBase" from the layout, so
    // changing that attribute there has no effect on this button.
    return std::make_shared<UsualButton>(ReadButtonString(node, "name"), at, kTankButtonSpeed, "ButtonMainMenu",
                                         false, -1);
}

void MainMenuPanel::Update(float dt)
{
    ShowTooltipOverButton(GetButton(), "TankMenu", "TankMenuTooltip", kMainMenuTooltipDelay);
    UsualButtonPanel::Update(dt);
}

void MainMenuPanel::OnClick()
{
    // Sent ahead of the state request, so the tool is put down before the screen is asked to
    // change.
    SendToTankScreen("ActivateCursorMode");
    SendToTankScreen("SetWidgetState", "MainMenu");
}

DesignButtonPanel::DesignButtonPanel(int id) : TankInterfaceButtonPanel("DesignButtonPanel", id) {}

void DesignButtonPanel::Update(float dt)
{
    TankInterfaceButtonPanel::Update(dt);
    ShowTooltipOverButton(GetButton(), "TankBox", "TankBoxTooltip", kTooltipDelay);
}

void DesignButtonPanel::AcceptMessage(const Message& message)
{
    // Calls Panel's handler directly and so bypasses SingleButtonPanel's; passing the message to
    // the button and spotting the click are therefore done below.
    Panel::AcceptMessage(message);
    if (!GetButton())
        return;
    GetButton()->AcceptMessage(message);
    if (GetButton()->IsUpMessage(message))
        OnClick();
}

void DesignButtonPanel::OnClick()
{
    // Needs an existing button; AcceptMessage tests for one before it calls this method.
    CountButtonClick(GetButton()->GetName());
    SendToTankScreen("ActivateCursorMode");
    SendToTankScreen("SetWidgetState", "Design");
}

BackgroundsButtonPanel::BackgroundsButtonPanel(int id) : TankInterfaceButtonPanel("BackgroundsButtonPanel", id) {}

void BackgroundsButtonPanel::Update(float dt)
{
    TankInterfaceButtonPanel::Update(dt);
    ShowTooltipOverButton(GetButton(), "TankBackgrounds", "TankBackgroundsTooltip", kTooltipDelay);
}

void BackgroundsButtonPanel::OnClick()
{
    CountButtonClick(GetButton()->GetName());
    SendToTankScreen("ActivateCursorMode");
    SendToTankScreen("SetWidgetState", "Backgrounds");
}

StorePanel::StorePanel(int id) : SingleButtonPanel("StorePanel", id)
{
    resetWhenHidden = false;
}

std::shared_ptr<Button> StorePanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    return std::make_shared<StoreTankInterfaceButton>(
        ReadButtonString(node, "name"), at, ReadButtonString(node, "backgroundTextureId"),
        ReadButtonString(node, "mainTextureId"), ReadButtonString(node, "shadowTextureId"),
        ReadButtonString(node, "lightTextureId"), "StorePanel");
}

void StorePanel::Update(float dt)
{
    SingleButtonPanel::Update(dt);
    ShowTooltipOverButton(GetButton(), "TankStore", "TankStoreTooltip", kTooltipDelay);
}

void StorePanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    const std::shared_ptr<Button>& button = GetButton();
    if (!button)
        return;
    button->AcceptMessage(message);
    // The relayed mouse messages are not read for a position; the pointer's present place is taken
    // from the input system for all of them.
    const IPoint mouse = Core::inputSystem.GetMousePos();
    // The chain handles one case per message. On "CloseStore" the button is given the pointer's
    // position at once, so its hover state need not wait for the next real mouse move.
    if (button->IsUpMessage(message))
        OnClick();
    else if (message.is("CloseStore"))
        button->MouseMove(mouse);
    else if (message.is("MouseDownStoreButton"))
        MouseDown(mouse);
    else if (message.is("MouseUpStoreButton"))
        MouseUp(mouse);
    else if (message.is("MouseMoveStoreButton"))
        MouseMove(mouse);
}

void StorePanel::OnClick()
{
    SendToTankScreen("ActivateCursorMode");
    Message open("StoreLayer", "Open");
    open.getVariables().setString("bookmark", "Previous");
    Core::messageManager.putMessage(open);
    // With resetWhenHidden off, hiding the panel does not reset the button, so the click does it
    // here.
    GetButton()->Reset();
}

TrophiesPanel2::TrophiesPanel2(int id) : UsualButtonPanel("TrophiesPanel2", id, true) {}

void TrophiesPanel2::Update(float dt)
{
    UsualButtonPanel::Update(dt);
    ShowTooltipOverButton(GetButton(), "TankAchieve", "TankAchieveTooltip", kTooltipDelay);
}

void TrophiesPanel2::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (!GetButton())
        return;
    if (GetButton()->IsUpMessage(message)) {
        OnClick();
        return;
    }
    // The popup's answer reaches the tank screen when it closes: the HUD the
    // click hid comes back.
    if (message.is("Close", "TrophiesPopup")) {
        // Undoes the "WithoutPanels" state that OnClick asked for.
        SendToTankScreen("SetWidgetState", "Tank");
        return;
    }
    // Init becomes "Upload" and Deinit becomes "Release". Other messages build a "Release" too,
    // but the test below keeps it from being sent.
    Message toPopup(message.is("Layer", "Init") ? "Upload" : "Release");
    if (message.is("Layer", "Init") || message.is("Layer", "Deinit"))
        gameInfo.SendToWidget("TrophiesPopupLayer", "TrophiesPopupWidget", toPopup);
}

void TrophiesPanel2::OnClick()
{
    Message open("TrophiesPopupLayer", "Init");
    open.getVariables().setString("name", "TrophiesPopup");
    // The calling layer and widget tell the popup where its answer belongs; the "Close" with
    // "TrophiesPopup" handled in AcceptMessage matches the name set above.
    open.getVariables().setString("callingLayerName", "TankLayer");
    open.getVariables().setString("callingWidgetName", "TankWidget");
    CallLuaFunctionWithMessage("TrophiesPopupLayerFunc", open);
    SendToTankScreen("SetWidgetState", "WithoutPanels");
}

BonusesButtonPanel::BonusesButtonPanel(int id)
    : BubbleButtonPanel(kScreensaverPanelName, kBonusesButtonSpeed, false, id)
{
}

void BonusesButtonPanel::OnClick()
{
    Message open("Bonuses", "Init");
    open.getVariables().setString("callingLayerName", "TankLayer");
    open.getVariables().setString("callingWidgetName", "TankWidget");
    Core::messageManager.putMessage(open);
}

StandInPanel::StandInPanel(int id, const std::string& panelName) : UsualButtonPanel(panelName, id, false) {}

void StandInPanel::Load(const rapidxml::xml_node<char>* element)
{
    // The element must not be null, since it is read without a test.
    if (element->first_node("button")) {
        UsualButtonPanel::Load(element);
        return;
    }
    // The name is saved because Panel::Load may replace it, and put back afterwards. Calling
    // Panel::Load directly skips the button-making load, so the panel keeps its place among the
    // others without a button.
    const std::string kind = GetName();
    Panel::Load(element);
    name = kind;
}
