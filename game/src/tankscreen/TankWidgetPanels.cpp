/*
 * Builds the tank screen's panels from an XML file and keeps the named ones within reach of the
 * rest of the screen. CreatePanels walks the "panel" elements in order; CreatePanel looks each
 * name up in a fixed table, tests its condition, makes the panel, stores its handle, loads it and
 * notes its widget states. File order matters, because ids are handed out in that order and a
 * maker may look up a panel made earlier. ReloadPanels empties the panel list and the handles
 * together, then takes the same path again.
 */
#include "tankscreen/TankWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/messages/Message.h"
#include "match3fx/EyePanel.h"
#include "state/GameInfo.h"
#include "tankscreen/BackgroundsPanel.h"
#include "tankscreen/ChooseTankPanel.h"
#include "tankscreen/CursorPanel.h"
#include "tankscreen/DesignPanel.h"
#include "tankscreen/ExperienceProgressPanel.h"
#include "tankscreen/ExperienceStarPanel.h"
#include "tankscreen/FoodPanel.h"
#include "tankscreen/FreeCoinButton.h"
#include "tankscreen/HandToolPanels.h"
#include "tankscreen/MoneyPanel.h"
#include "tankscreen/PlayPanel.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankNamePanel.h"
#include "tankscreen/TankButtonPanels.h"
#include "tank/Tank.h"
#include "widgets/PanelMakers.h"

#include <functional>

namespace {

enum class PanelCondition { kAlways, kNeedMoreGames, kExtras, kNoExtras };

// The widget: for the panels that keep it or find the panels made before them.
using TankPanelMaker = std::function<std::shared_ptr<Panel>(int id, TankWidget& widget)>;

// One row of the panels file's name table: the class a "panel" element of
// that "name" makes, when it is wanted, and the screen's handle on it.
struct TankPanelKind {
    const char* name;
    const char* className;  // also the stand-in's name while the class is missing
    PanelCondition condition;
    const char* handle;  // nullptr: the screen keeps no handle
    TankPanelMaker make;  // empty: made by a registered maker, else stood in for
};

// Suits panels whose constructor needs the id alone; PanelClass must derive from Panel for the
// result to convert.
template <class PanelClass>
TankPanelMaker MakeTankPanel()
{
    return [](int id, TankWidget&) { return std::make_shared<PanelClass>(id); };
}

// The coin counter; with the shells in the hidden-object mode.
TankPanelMaker MakeMoneyPanel()
{
    return [](int id, TankWidget&) -> std::shared_ptr<Panel> {
        // The mode is tested when a panel is made, not when the table is built. The table lives
        // for the whole run, so a test outside the lambda would fix the first mode for later
        // reloads too.
        if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY)
            return std::make_shared<JewelryPanel>(id);
        return std::make_shared<MoneyPanel>(id);
    };
}

// The experience bar and its rank star: the star follows the bar made
// before it in the file, and runs without one (logged) otherwise.
TankPanelMaker MakeExperienceProgressPanel()
{
    return [](int id, TankWidget& widget) { return std::make_shared<ExperienceProgressPanel>(id, &widget); };
}

TankPanelMaker MakeExperienceStarPanel()
{
    // The cast gives null both when no handle is stored yet and when it holds another class. The
    // bar's element therefore has to come before the star's in the panels file; the row order of
    // the table below has no say in it.
    return [](int id, TankWidget& widget) {
        return std::make_shared<ExperienceStarPanel>(
            id, std::dynamic_pointer_cast<ExperienceProgressPanel>(widget.GetPanelHandle("experienceProgressPanel")));
    };
}

// In the file's table order.
const std::vector<TankPanelKind>& TankPanelKinds()
{
    using C = PanelCondition;
    // Built on the first call and never changed, so pointers to its rows stay valid. A row with {}
    // has an empty maker and depends on a registered one. The two bonus_levels rows make the same
    // class under opposite conditions, so a file may list both and get one.
    static const std::vector<TankPanelKind> kinds = {
        {"money", "MoneyPanel", C::kAlways, "moneyPanel", MakeMoneyPanel()},
        {"tankName", "TankNamePanel", C::kAlways, "tankNamePanel", MakeTankPanel<TankNamePanel>()},
        {"experienceStar", "ExperienceStarPanel", C::kAlways, "experienceStarPanel", MakeExperienceStarPanel()},
        {"experienceProgress", "ExperienceProgressPanel", C::kAlways, "experienceProgressPanel",
         MakeExperienceProgressPanel()},
        {"store", "StorePanel", C::kAlways, nullptr, MakeTankPanel<StorePanel>()},
        {"cursor", "CursorPanel", C::kAlways, nullptr, MakeTankPanel<CursorPanel>()},
        {"sponge", "SpongePanel", C::kAlways, "spongePanel", MakeTankPanel<SpongePanel>()},
        {"food", "FoodPanel", C::kAlways, nullptr, MakeTankPanel<FoodPanel>()},
        {"chooseTank", "ChooseTankPanel", C::kAlways, nullptr, MakeTankPanel<ChooseTankPanel>()},
        {"play", "PlayPanel", C::kAlways, nullptr, MakeTankPanel<PlayPanel>()},
        {"mainMenu", "MainMenuPanel", C::kAlways, nullptr, MakeTankPanel<MainMenuPanel>()},
        {"FreeCoinButton", "FreeCoinButton", C::kAlways, "freeCoinButton", MakeTankPanel<FreeCoinButton>()},
        {"exit", "ExitPanel", C::kAlways, nullptr, {}},
        {"start", "StartPanel", C::kAlways, nullptr, {}},
        {"fishatlas", "FishAtlasPanel", C::kAlways, nullptr, {}},
        {"moreTolmaneGames", "MoreTolmaneGamesPanel", C::kNeedMoreGames, nullptr, {}},
        {"changePlayer", "ChangePlayerPanel", C::kAlways, nullptr, {}},
        {"options", "OptionsPanel", C::kAlways, nullptr, {}},
        {"buttons", "ButtonsPanel", C::kAlways, nullptr, {}},
        {"Quillar3D", "Quillar3DPanel", C::kAlways, nullptr, {}},
        {"designButton", "DesignButtonPanel", C::kAlways, nullptr, MakeTankPanel<DesignButtonPanel>()},
        {"LandingNetPanel", "LandingNetPanel", C::kAlways, nullptr, MakeTankPanel<LandingNetPanel>()},
        {"MoveDecorationPanel", "MoveDecorationPanel", C::kAlways, nullptr, MakeTankPanel<MoveDecorationPanel>()},
        {"BackgroundsButton", "BackgroundsButtonPanel", C::kAlways, nullptr, MakeTankPanel<BackgroundsButtonPanel>()},
        {"Backgrounds", "BackgroundsPanel", C::kAlways, nullptr, MakeTankPanel<BackgroundsPanel>()},
        {"trophies2", "TrophiesPanel2", C::kAlways, nullptr, MakeTankPanel<TrophiesPanel2>()},
        {"prequel", "PrequelPanel", C::kNeedMoreGames, nullptr, {}},
        {"extras", "ExtrasPanel", C::kExtras, nullptr, {}},
        {"screensaver", "ScreensaverPanel", C::kNoExtras, nullptr, {}},
        {"bonus_levels_left", "BonusesButtonPanel", C::kExtras, nullptr, MakeTankPanel<BonusesButtonPanel>()},
        {"bonus_levels_right", "BonusesButtonPanel", C::kNoExtras, nullptr, MakeTankPanel<BonusesButtonPanel>()},
        {"Design", "DesignPanel", C::kAlways, "designPanel", MakeTankPanel<DesignPanel>()},
        {"Eye", "EyePanel", C::kAlways, "eyePanel", MakeTankPanel<EyePanel>()},
    };
    return kinds;
}

bool TankPanelWanted(PanelCondition condition)
{
    switch (condition) {
    case PanelCondition::kNeedMoreGames:
        return gameInfo.getGlobalBool("need_mtg", true);
    case PanelCondition::kExtras:
        return gameInfo.HasExtrasButton();
    case PanelCondition::kNoExtras:
        return !gameInfo.HasExtrasButton();
    case PanelCondition::kAlways:
        break;
    }
    return true;
}

// The match is exact, case included: "Design" finds a row, "design" finds none. Null tells the
// caller that the name is unknown.
const TankPanelKind* FindTankPanelKind(const std::string& name)
{
    for (const TankPanelKind& kind : TankPanelKinds())
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// The panel's class when the game has it: the screen's own, then one a
// higher folder registered; a stand-in otherwise.
std::shared_ptr<Panel> MakeTankPanelOfKind(const TankPanelKind& kind, int id, TankWidget& widget)
{
    if (kind.make)
        return kind.make(id, widget);
    if (HasPanelMaker(kind.name))
        return MakeRegisteredPanel(kind.name, id);
    return std::make_shared<StandInPanel>(id, kind.className);
}

}  // namespace

void TankWidget::CreatePanels()
{
    const std::string fileName = gameInfo.getGlobalString("PanelsFilename", "");
    if (fileName.empty()) {
        Core::LogError("TankWidget: no panels file is named (\"PanelsFilename\"); the screen has no panels");
        return;
    }
    std::shared_ptr<XmlFile> file = XmlFile::Open(fileName);
    rapidxml::xml_node<>* root = file ? file->GetRoot() : nullptr;
    // Without a root the screen gets no panels, and the tank's design inventory is left as it was.
    if (!root)
        return;
    // Grows only when CreatePanel returns true, so ids have no gaps: of three elements with the
    // second unwanted, the panels get 0 and 1.
    int id = 0;
    for (rapidxml::xml_node<>* element = root->first_node("panel"); element;
         element = element->next_sibling("panel"))
        if (CreatePanel(fileName, element, id))
            ++id;
    // The tank hands decorations to the design panel and takes them back.
    tank->SetDesignInventory(std::dynamic_pointer_cast<DesignPanel>(GetPanelHandle("designPanel")));
}

// True when the element made a panel (it took the id).
bool TankWidget::CreatePanel(const std::string& fileName, rapidxml::xml_node<>* element, int id)
{
    const std::string name = Xml::ReadStringOr(element, "name", "");
    const TankPanelKind* kind = FindTankPanelKind(name);
    if (!kind) {
        Core::LogError(fileName + ": no panel is named \"" + name + "\"; skipped");
        return false;
    }
    if (!TankPanelWanted(kind->condition))
        return false;
    std::shared_ptr<Panel> panel = MakeTankPanelOfKind(*kind, id, *this);
    if (!panel)
        return false;
    // Stored before the state check, so a panel whose state is "none" can still be reached by its
    // handle. A second element with the same handle takes the first one's place here.
    if (kind->handle)
        panelHandles[kind->handle] = panel;
    panel->Load(element);
    const std::string state = Xml::ReadStringOr(element, "stateName", "");
    // A "none" panel is loaded but not appended; without a handle, nothing in this class keeps it
    // past this return. It still uses up its id.
    if (state == "none")
        return true;
    AddPanelState(fileName, name, *panel, state);
    // Further states come from stateName3, stateName4 and so on. The first missing number ends the
    // search: with 3 and 5 present but no 4, the value of 5 is not read.
    for (int number = 3;; ++number) {
        const std::string attribute = "stateName" + std::to_string(number);
        if (!element->first_attribute(attribute.c_str()))
            break;
        AddPanelState(fileName, name, *panel, Xml::ReadStringOr(element, attribute.c_str(), ""));
    }
    AppendPanel(panel, id);
    return true;
}

void TankWidget::AddPanelState(const std::string& fileName, const std::string& panelName, Panel& panel,
                               const std::string& state)
{
    // widgetStates has to be filled before the panels are made, or their states are rejected. A
    // missing stateName arrives as an empty string and takes the same test. A rejected value does
    // not stop the panel from being appended.
    if (widgetStates.count(state))
        panel.stateNames.insert(state);
    else
        Core::LogError(fileName + ": the panel \"" + panelName + "\" names no widget state \"" + state +
                       "\"; the value is skipped");
}

// The developer reload (F11): every panel and handle is made anew.
void TankWidget::ReloadPanels()
{
    // Both are emptied first: leftover panels would stand beside the new ones with the same ids,
    // and a leftover handle would keep an old panel alive.
    panels.clear();
    panelHandles.clear();
    Message reload("Store", "ReloadPanel");
    gameInfo.SendToWidget("TankLayer", "TankWidget", reload);
    CreatePanels();
    SendToSelf("Init", "Quillar3DPanel");
}

std::shared_ptr<Panel> TankWidget::GetPanelHandle(const std::string& handle) const
{
    // operator[] would insert an empty entry for an unknown name, and a const method cannot call
    // it.
    const auto found = panelHandles.find(handle);
    return found == panelHandles.end() ? nullptr : found->second;
}

MoneyPanel* TankWidget::GetMoneyPanel() const
{
    // Null when the handle is missing or the stored panel is not a MoneyPanel. The plain pointer
    // carries no ownership, so it must not be kept across ReloadPanels.
    return dynamic_cast<MoneyPanel*>(GetPanelHandle("moneyPanel").get());
}

SpongePanel* TankWidget::GetSpongePanel() const
{
    return dynamic_cast<SpongePanel*>(GetPanelHandle("spongePanel").get());
}
