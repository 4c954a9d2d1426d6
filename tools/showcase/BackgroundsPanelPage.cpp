/*
 * Runs a backgrounds panel outside the game's own tank screen, by replacing some of the hooks in
 * the shared gameInfo while the page is open. Open prepares the player, saves and replaces the
 * hooks, then builds the background and the panel; Close puts the hooks back. Messages come in by
 * two ways: those sent through the hooks end in DeliverToTankScreen, those given to the page in
 * AcceptMessage, and both pass on to the panel what they don't handle themselves. Whether the
 * popup is on screen is asked afresh each time, and it decides who gets the pointer.
 */
#include "BackgroundsPanelPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "gui/WidgetTypeRegistry.h"
#include "popups/BackgroundUpgradeBuyPopupWidget.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"
#include "state/PlayerInfo.h"
#include "tank/TankBackground.h"
#include "tankscreen/BackgroundsPanel.h"

#include <algorithm>
#include <sstream>

namespace {

// Used both as the layer's name and as the name that the "Init" message is matched against in
// AcceptMessage.
constexpr char kBuyPopupLayer[] = "BackgroundUpgradeBuyPopup";
const Color kMoneyGaugeColour = Color::FromRGB(255, 200, 40);

}  // namespace

// Only reads the attributes; nothing is loaded or created before Open. The clamp on coinsPerPixel
// keeps the gauge's division sound: an attribute of 0 or less gives 1, so a pixel then stands for
// one coin.
BackgroundsPanelPage::BackgroundsPanelPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), file(Xml::ReadStringOr(element, "file", "TankBackgrounds.xml")),
      backgroundName(Xml::ReadStringOr(element, "background", "")),
      playerName(Xml::ReadStringOr(element, "player", "Showcase")), owned(Xml::ReadStringOr(element, "owned", "")),
      money(Xml::ReadIntOr(element, "money", 0)),
      coinsPerPixel(std::max(1.0f, Xml::ReadFloatOr(element, "coinsPerPixel", 10.0f))),
      panelFile(Xml::ReadStringOr(element, "panel", "")), textsFile(Xml::ReadStringOr(element, "texts", "PopupsTexts.xml"))
{
}

BackgroundsPanelPage::~BackgroundsPanelPage() = default;

// The player owns the listed backgrounds, has the money and has seen the
// upgrades' tutorial (so the hint shows); the tank shows the page's background.
void BackgroundsPanelPage::PreparePlayer() const
{
    // The player has to exist before being made active, and active before the info is fetched
    // below. A player left from an earlier opening is used again.
    if (!gameInfo.isPlayerExist(playerName))
        gameInfo.AddNewPlayer(playerName);
    gameInfo.setActivePlayer(playerName);
    const auto player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;
    // Set at each opening, so money spent on the page earlier is back at the page's figure.
    player->setInt("Money", money);
    player->GetCurrentTankInfo().background = backgroundName;
    // The names are split at white space, so "A B" marks two backgrounds as bought and an empty
    // list marks none. A name with a space in it cannot be given.
    std::istringstream names(owned);
    for (std::string name; names >> name;)
        player->SetBackgroundBought(name);
    gameInfo.TutorialSetShow("BackgroundsUpgade");
}

void BackgroundsPanelPage::Open()
{
    Core::resourceManager.UploadGroup("Tank");
    // An empty list is taken to mean that the tables have not been read yet, so an opening that
    // finds them filled skips the load.
    if (gameInfo.GetBuyableBackgrounds().empty())
        gameInfo.Load();  // the game's tables: the backgrounds, their ranks and upgrades
    gameInfo.setGlobalString("TankBackgrounds", file);
    // Done once for as long as the layer stays loaded. The widget type is registered before the
    // layer file is read, so that its name is known by the time the layer may ask for it.
    if (!Core::guiManager.isLayerLoaded(kBuyPopupLayer)) {
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        Core::RegisterWidgetType("BackgroundUpgradeBuyPopupWidget", &BackgroundUpgradeBuyPopupWidget::Create);
        Core::guiManager.LoadLayers("BackgroundUpgradeBuyPopupLayer.xml");
    }
    PreparePlayer();
    // The hooks are copied whole and three are replaced, so the others go on working as before.
    // Close must run before the next Open, or hooksBefore would take the page's own hooks for the
    // earlier ones.
    hooksBefore = gameInfo.GetScreenHooks();
    GameInfo::ScreenHooks hooks = hooksBefore;
    // "TankLayer" is answered for by the page and so counts as loaded; a question about another
    // layer goes on to the manager.
    hooks.isLayerLoaded = [](const std::string& layer) {
        return layer == "TankLayer" || Core::guiManager.isLayerLoaded(layer);
    };
    // This lambda and the next hold the page's address, so they must be out of gameInfo before the
    // page is destroyed. False tells the sender that the message was for another widget.
    hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
        return layer == "TankLayer" && widget == "TankWidget" && DeliverToTankScreen(message);
    };
    hooks.mainLayerName = [this] { return std::string(PopupOnScreen() ? kBuyPopupLayer : "TankLayer"); };
    gameInfo.SetScreenHooks(hooks);
    background = std::make_shared<TankBackground>(backgroundName);
    const std::shared_ptr<XmlFile> description = XmlFile::Open(panelFile);
    // On failure the hooks and the background are already in place and stay so: the page runs on
    // without a panel, which is why panel is tested before each use elsewhere.
    if (!description || !description->GetRoot()) {
        Core::LogError("Showcase: the backgrounds panel's element \"" + panelFile + "\" cannot be read; no panel");
        return;
    }
    panel = std::make_shared<BackgroundsPanel>(0);
    panel->Load(description->GetRoot());
    panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
}

void BackgroundsPanelPage::Close()
{
    if (PopupOnScreen())
        Core::screen.RemoveLayer(kBuyPopupLayer);
    // The hooks go back before the panel and the background are released, so that nothing sent
    // during their release comes to the page.
    gameInfo.SetScreenHooks(hooksBefore);
    panel.reset();
    background.reset();
}

bool BackgroundsPanelPage::PopupOnScreen() const
{
    return Core::screen.IsLayerOnScreen(kBuyPopupLayer);
}

// As the tank screen: previews and purchases go to the background, a chosen
// background replaces it, the popup's reports go to the panel.
bool BackgroundsPanelPage::DeliverToTankScreen(Message& message)
{
    if (message.is("UpgradeAppear") || message.is("UpgradeDisappear") || message.is("UpgradeBought")) {
        // The test covers the time in Open between setting the hooks and creating the background.
        if (background)
            background->AcceptMessage(message);
    } else if (message.is("SetTankBackground")) {
        // The name is kept in the page as well as in the player's tank, so that closing and
        // opening the page again shows the background chosen last and not the one from the
        // attribute.
        backgroundName = message.getData();
        if (const auto player = gameInfo.GetActivePlayerInfo())
            player->GetCurrentTankInfo().background = backgroundName;
        background = std::make_shared<TankBackground>(backgroundName);
    } else if (panel) {
        panel->AcceptMessage(message);
    }
    // A message counts as delivered even when there was no background or panel to take it.
    return true;
}

// The messages queued by the buttons: the popup's opening goes to its layer's
// script (the tank screen's script does it in the game), the rest to the panel.
void BackgroundsPanelPage::AcceptMessage(const Message& message)
{
    // An "Init" that comes while the popup is already up fails this test and falls through to the
    // panel, so the script is not called a second time.
    if (message.is(kBuyPopupLayer, "Init") && !PopupOnScreen())
        CallLuaFunctionWithMessage("BackgroundUpgradeBuyPopupFunc", message);
    else if (panel)
        panel->AcceptMessage(message);
}

void BackgroundsPanelPage::Update(float dt)
{
    if (background)
        background->Update(dt);
    if (panel)
        panel->Update(dt);
}

void BackgroundsPanelPage::Draw()
{
    if (background)
        background->Draw();
    if (panel)
        panel->Draw(IPoint(0, 0), 1.0f);
    DrawMoneyGauge();
}

void BackgroundsPanelPage::DrawMoneyGauge() const
{
    const auto player = gameInfo.GetActivePlayerInfo();
    if (!player || !Render::device)
        return;
    // Negative money counts as zero, and the fraction is cut off: 255 coins at 10 a pixel give a
    // bar 25 pixels wide.
    const int width = int(float(std::max(0, player->getInt("Money", 0))) / coinsPerPixel);
    // The bar is plain colour, so texturing is off just for it and has to be on again for whatever
    // is drawn next.
    Render::device->SetTexturing(false);
    Render::PushColor(kMoneyGaugeColour);
    Render::DrawRect(IRect(0, 0, width, 8));
    Render::PopColor();
    Render::device->SetTexturing(true);
}

// The popup, while open, takes the pointer; otherwise the panel.
void BackgroundsPanelPage::MouseMove(const IPoint& point)
{
    if (PopupOnScreen())
        Core::screen.MouseMove(point);
    else if (panel)
        panel->MouseMove(point);
}

void BackgroundsPanelPage::MouseDown(const IPoint& point)
{
    if (PopupOnScreen())
        Core::screen.MouseDown(point);
    else if (panel)
        panel->MouseDown(point);
}

void BackgroundsPanelPage::MouseUp(const IPoint& point)
{
    // The receiver is chosen anew for each event, so a release may go to the popup although the
    // press went to the panel.
    if (PopupOnScreen())
        Core::screen.MouseUp(point);
    else if (panel)
        panel->MouseUp(point);
}
