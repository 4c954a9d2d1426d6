/*
 * Stages the tank's main menu in one page: panels built from an XML file, a help button, and the
 * help and extras screens that scripts put on top. Opening swaps the game's global settings for
 * the page's own, and closing puts the found ones back, so both ends must stay paired. Pointer
 * events reach the panels and the button only while no such screen is up. Messages are sorted in
 * AcceptMessage: some call scripts, some are logged, and the rest go to the panels.
 */
#include "MainMenuPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/Panel.h"
#include "widgets/PanelMakers.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <iterator>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr char kHelpLayer[] = "HelpLayer";
// The screens the extras layer file shows, and the one its extras screen opens.
constexpr const char* kMenuExtrasLayers[] = {"ExtrasLayer", "MoreGamesLayer", "FishAtlasLayer"};

// What a menu panel asks for, as the tank screen's scripts would get it.
bool IsMenuRequest(const Message& message)
{
    // The match is on the data alone, whatever the message's name is.
    return message.getData() == "Init";
}

bool IsExtrasRequest(const Message& message)
{
    // Both names go to one script function along with the message itself, which still carries the
    // name.
    return message.is("ShowExtras") || message.is("ShowMTG");
}

}  // namespace

MainMenuPage::MainMenuPage(const Element* element)
    : ShowcasePage(element), panelsFile(Xml::ReadStringOr(element, "panels", "")),
      textsFile(Xml::ReadStringOr(element, "texts", "")), helpFile(Xml::ReadStringOr(element, "help", "")),
      extrasFile(Xml::ReadStringOr(element, "extras", "")),
      backdropId(Xml::ReadStringOr(element, "backdrop", "")),
      helpTextureBase(Xml::ReadStringOr(element, "helpButton", "")),
      helpPosition(Xml::ReadIntOr(element, "helpX", 900), Xml::ReadIntOr(element, "helpY", 700)),
      seed(static_cast<unsigned>(Xml::ReadIntOr(element, "seed", 1))),
      playerName(Xml::ReadStringOr(element, "player", "")),
      extrasButton(Xml::ReadBoolOr(element, "extrasButton", false))
{
    pageSettings.mode = Xml::ReadStringOr(element, "mode", "") == "ISpy" ? GameInfo::MODE_ISPY : GameInfo::MODE_MATCH3;
    pageSettings.collectorsEdition = Xml::ReadBoolOr(element, "collectorsEdition", false);
    pageSettings.multitexturing = Xml::ReadBoolOr(element, "multitexturing", false);
}

MainMenuPage::~MainMenuPage() = default;

MainMenuPage::Settings MainMenuPage::CurrentSettings()
{
    // A multitexturing setting that was never stored reads as false here, so putting it back later
    // writes false explicitly.
    Settings settings;
    settings.mode = gameInfo.GetGameMode();
    settings.collectorsEdition = gameInfo.IsCollectorsEdition();
    settings.multitexturing = gameInfo.getGlobalBool("UseMultitexturing", false);
    return settings;
}

void MainMenuPage::Apply(const Settings& settings)
{
    gameInfo.SetGameMode(settings.mode);
    gameInfo.SetCollectorsEdition(settings.collectorsEdition);
    gameInfo.setGlobalBool("UseMultitexturing", settings.multitexturing);
}

void MainMenuPage::ActivatePlayer() const
{
    // A player who is already active is left alone, and an empty name turns the whole step off.
    // The profile is added only when it does not exist yet, so reopening the page makes no second
    // one.
    if (playerName.empty() || gameInfo.GetActivePlayerInfo())
        return;
    if (!gameInfo.isPlayerExist(playerName))
        gameInfo.AddNewPlayer(playerName);
    gameInfo.setActivePlayer(playerName);
}

void MainMenuPage::Open()
{
    // Closing first matters when the page is already open: it puts back the found settings before
    // they are read again. Without it settingsBefore would take the page's own values and the real
    // ones would be lost.
    Close();
    settingsBefore = CurrentSettings();
    // The settings, the player, the seed and the extras button setting all come before LoadPanels,
    // so the panels are made and started under them.
    Apply(pageSettings);
    open = true;
    ActivatePlayer();
    Core::SeedRand(seed);
    gameInfo.SetExtrasButton(extrasButton);
    Tooltip::EnsureGlobal();  // the tank screen's tooltip, which the more-games screen uses
    if (!loaded) {
        // Set before loading, so a failed load is logged once and not tried again at the next
        // opening.
        loaded = true;
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        if (!Core::guiManager.isLayerLoaded(kHelpLayer))
            Core::guiManager.LoadLayers(helpFile);
        // The first name answers for the whole file, since all three screens come from it.
        if (!extrasFile.empty() && !Core::guiManager.isLayerLoaded(kMenuExtrasLayers[0]))
            Core::guiManager.LoadLayers(extrasFile);
    }
    LoadPanels();
    helpButton = std::make_shared<UsualButton>("ShowcaseHelp", helpPosition, 3.0f, helpTextureBase, false, -1);
}

void MainMenuPage::LoadPanels()
{
    // The document is held in a member for as long as the panels made from its elements.
    panelsDocument = XmlFile::Open(panelsFile);
    const Element* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    if (!root) {
        Core::LogError("Showcase: no panels in " + panelsFile);
        return;
    }
    for (const Element* element = root->first_node("panel"); element; element = element->next_sibling("panel")) {
        const std::string name = Xml::ReadStringOr(element, "name", "");
        // An unregistered name gives no panel and is skipped. The number passed is the count made
        // so far, so numbers stay without gaps: of three elements with an unknown second, the
        // others get 0 and 1.
        if (std::shared_ptr<Panel> panel = MakeRegisteredPanel(name, static_cast<int>(panels.size()))) {
            panel->Load(element);
            // Sent straight to the new panel, past the sorting in AcceptMessage, and only after
            // Load has given it its contents.
            panel->AcceptMessage(Message("Layer", "Init"));
            panel->AcceptMessage(Message("Init", "Quillar3DPanel", 1));
            panels.push_back(panel);
        }
    }
}

void MainMenuPage::Close()
{
    // The panels hear of the end while they and their document still exist; only then are they
    // released, and the document after them.
    for (const auto& panel : panels)
        panel->AcceptMessage(Message("Layer", "Deinit"));
    panels.clear();
    panelsDocument.reset();
    if (Core::screen.IsLayerOnScreen(kHelpLayer))
        Core::screen.RemoveLayer(kHelpLayer);
    for (const char* layer : kMenuExtrasLayers)
        if (Core::screen.IsLayerOnScreen(layer))
            Core::screen.RemoveLayer(layer);
    // Without this test the Close at the start of the first Open would write the default Settings,
    // mode 0 and both flags false, over the game's real ones.
    if (open)
        Apply(settingsBefore);
    open = false;
}

bool MainMenuPage::HelpShown() const
{
    return Core::screen.IsLayerOnScreen(kHelpLayer);
}

bool MainMenuPage::LayerShown() const
{
    return HelpShown() || std::any_of(std::begin(kMenuExtrasLayers), std::end(kMenuExtrasLayers),
                                      [](const char* layer) { return Core::screen.IsLayerOnScreen(layer); });
}

void MainMenuPage::Update(float dt)
{
    for (const auto& panel : panels) {
        panel->Update(dt);
        panel->UpdateContent(dt);
    }
    // The button is made at the end of Open, so Open must have run before Update, Draw or the
    // pointer methods.
    helpButton->Update(dt);
}

void MainMenuPage::Draw()
{
    // A backdrop that yields no texture is left out, and the panels are drawn all the same.
    if (Render::Texture* backdrop = Core::resourceManager.GetTexture(backdropId))
        backdrop->Draw(IPoint(0, 0));
    for (const auto& panel : panels)
        panel->Draw(IPoint(), 1.0f);
    helpButton->Draw();
}

void MainMenuPage::MouseMove(const IPoint& point)
{
    if (LayerShown())
        return;
    for (const auto& panel : panels)
        panel->MouseMove(point);
    helpButton->MouseMove(point);
}

void MainMenuPage::MouseDown(const IPoint& point)
{
    if (LayerShown())
        return;
    for (const auto& panel : panels)
        if (panel->MouseDown(point))
            return;
    helpButton->MouseDown(point);
}

void MainMenuPage::MouseUp(const IPoint& point)
{
    if (LayerShown())
        return;
    for (const auto& panel : panels)
        panel->MouseUp(point);
    helpButton->MouseUp(point);
}

void MainMenuPage::AcceptMessage(const Message& message)
{
    // Messages can come before the first Open, when there is no button yet.
    if (helpButton && helpButton->IsUpMessage(message)) {
        CallLuaFunction("ShowHelp");
        return;
    }
    // Tested before the menu requests, so an extras message whose data is "Init" still opens its
    // screen and is not just logged.
    if (IsExtrasRequest(message)) {
        CallLuaFunctionWithMessage("ExtrasLayerFunc", message);
        return;
    }
    if (IsMenuRequest(message)) {
        Core::LogWrite("Showcase: the menu asks for " + message.ToString());
        return;
    }
    for (const auto& panel : panels)
        panel->AcceptMessage(message);
}
