/*
 * Runs the hidden-object screen: it builds the panels, starts a level on the field and decides
 * what happens when time runs out. A level start reads the level's parameters, starts the timer,
 * clears the time-out state and only then loads the field, leaving the screen if that fails. Each
 * frame then updates panels, timer, field and statistics in that order. A time-out is handled once
 * and sets one of two countdowns, which later opens the lose popup or finishes the level.
 */
#include "hiddenobject/ISpyWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyLevelXml.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "match3fx/Match3MenuPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "hiddenobject/LevelParameters.h"
#include "hiddenobject/ObjectComplexity.h"
#include "MM/Manager.h"
#include "resources/ResourceManager.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "statistics/ISpyStatistics.h"
#include "widgets/Panel.h"


namespace {

constexpr const char* kSettingsFile = "ISpySettings.xml";
constexpr float kLoseDelay = 2.0f;      // seconds from a lost time-out to the lose popup
constexpr float kWonTimeOutDelay = 2.3f;  // seconds from a won time-out to the level end

std::map<std::string, ISpyWidget::PanelMaker>& PanelMakers()
{
    // A function-local static is built on first use, so SetPanelMaker may be called before this
    // file's other statics exist. A maker set under an existing name replaces it.
    static std::map<std::string, ISpyWidget::PanelMaker> makers = {{"ISpyMenuPanel", [](int) {
                                                                         return std::make_shared<Match3MenuPanel>(
                                                                             "ISpyMenuPanel", kISpyLayerName,
                                                                             kISpyWidgetName);
                                                                     }},
                                                                    {"ISpyMoneyPanel", [](int id) {
                                                                         return std::make_shared<ISpyMoneyPanel>(id);
                                                                     }}};
    return makers;
}

}  // namespace

ISpyWidget::ISpyWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name), clickDisallowedTexture(Core::resourceManager.GetTexture("ISpyClickDisallowed"))
{
    settings = XmlFile::Open(kSettingsFile);
    timer = std::make_shared<ISpyTimer>(0, FPoint(64.0f, 0.0f));
    const Xml::TiXmlElement* bottom = element.FirstChildElement("BotPanel");
    if (!bottom)
        Core::LogError("ISpyWidget " + name + ": no \"BotPanel\" element; the bottom panel shows nothing");
    bottomPanel = std::make_shared<PanelManager>(bottom, false);
    CreateField();
}

ISpyWidget::~ISpyWidget()
{
    // The field is shared, so it may outlive this widget; it is cleared here and not left to its
    // last owner.
    if (field)
        field->Clear();
}

GUI::Widget* ISpyWidget::Create(const Xml::TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return new ISpyWidget(name ? name : "", element);
}

void ISpyWidget::SetPanelMaker(const std::string& name, PanelMaker maker)
{
    PanelMakers()[name] = std::move(maker);
}

void ISpyWidget::CreateField()
{
    field = std::make_shared<ISpyField>();
    ReadLevelList();
    field->Reset();
}

// Rebuilds the panels from the file named in the global "PanelsFilename". The old ones go first,
// so a missing file or list leaves the screen without panels.
void ISpyWidget::ReadPanels()
{
    panels.clear();
    moneyPanel.reset();
    const std::string fileName = gameInfo.getGlobalString("PanelsFilename", "");
    std::shared_ptr<XmlFile> file = XmlFile::Open(fileName);
    rapidxml::xml_node<>* root = file ? file->GetRoot() : nullptr;
    rapidxml::xml_node<>* list = root ? root->first_node("ISpyWidget") : nullptr;
    if (!list) {
        Core::LogError(fileName + ": no \"ISpyWidget\" panels; the screen shows none");
        return;
    }
    int id = 0;
    for (rapidxml::xml_node<>* element = list->first_node("panel"); element; element = element->next_sibling("panel")) {
        rapidxml::xml_attribute<>* nameAttribute = element->first_attribute("name");
        const std::string name = nameAttribute ? nameAttribute->value() : "";
        auto maker = PanelMakers().find(name);
        // An unknown name stops the reading, but the panels built before it stay. A known name
        // with an empty maker is only passed over and uses up no id.
        if (maker == PanelMakers().end()) {
            Core::LogError(fileName + ": a panel named \"" + name + "\" ends the panels");
            return;
        }
        if (!maker->second) {
            Core::LogWrite(fileName + ": the panel \"" + name + "\" is not built yet; skipped");
            continue;
        }
        // Ids count the makers called, from 0: with a menu panel followed by a money panel, the
        // money panel gets 1. A maker that returns null still uses its number.
        std::shared_ptr<Panel> panel = maker->second(id++);
        if (!panel)
            continue;
        if (auto money = std::dynamic_pointer_cast<ISpyMoneyPanel>(panel)) {
            // Kept apart from the list as well, so the money panel can be reached by its own type;
            // it is reset before its element is loaded.
            moneyPanel = money;
            moneyPanel->Reset();
        }
        panel->Load(element);
        panels.push_back(panel);
    }
}

void ISpyWidget::ShowHelper(int n)
{
    if (!field->IsEditorOn())
        ShowTutorialHelper(n, {}, true);
}

// With keepLevelName the level name of the last start is used again; otherwise one is chosen for
// the level kind, which must therefore be read first.
void ISpyWidget::StartLevel(bool keepLevelName)
{
    statisticsRecord = Message("StatisticsInformation");
    // Brought up to date before the copy below, from which the kind and the time limit are read.
    gameInfo.UpdateISpyParameters();
    StartTellingMissingLevelParameters();
    const VariableSet parameters = gameInfo.CopyISpyParameters();
    levelKind = ReadLevelInt(parameters, "gameMode");
    if (!keepLevelName)
        levelName = ChooseLevelName(levelKind);
    timeLimit = ReadLevelInt(parameters, "Level_Time_Limit");
    timer->Start(timeLimit, levelKind);
    // Asked for once the timer has started, so that its pause holds.
    if (levelKind == ISpyLevelKind::Normal)
        ShowHelper(0);
    timeOutHandled = false;
    gameInfo.setLocalInt("passTime", -1);
    gameInfo.setLocalInt("OldLevelTime", timeLimit);
    if (gameInfo.getLocalInt("AbsoluteLevelNumber", 0) == 1)
        ShowHelper(3);
    // A countdown runs only while it is above zero, so -1 means off. This drops a lose popup or
    // level end still due from the level before.
    loseDelay = endDelay = -1.0f;
    statistics.reset();
    levelWon = false;
    // A trophy told on the screen before (the tank's) does not cover the scene.
    achievementPopups.LeaveNow();
    // By now the timer runs and the time-out state is fresh, so a failed load has to stop the
    // clock itself, which LeaveUnreadableLevel does.
    if (!LoadLevel(levelName)) {
        LeaveUnreadableLevel();
        return;
    }
    if (levelKind != ISpyLevelKind::Normal && levelKind != ISpyLevelKind::Designer) {
        // These kinds wait behind their start popup, which resumes them.
        timer->Start(timeLimit, levelKind);
        timer->Pause();
        field->levelFinished = 1;
    }
    // Done after the load, when the field holds the level.
    if (gameInfo.getLocalInt("AbsoluteLevelNumber", 0) == 2 && !field->IsEditorOn())
        field->SetupTutorialShell();
}

bool ISpyWidget::LoadLevel(const std::string& levelId)
{
    gameInfo.setGlobalString("ISpyLevel", levelName);
    if (levels.empty()) {
        Core::LogError("ISpyWidget: no level in the level list \"ISpyLevels.xml\"; level \"" + levelId +
                       "\" is not loaded");
        // With a level list that is present but empty the start fails and the player leaves; with
        // no list at all it counts as loaded and StartLevel goes on.
        return !levelListPresent;
    }
    auto entry = levels.find(levelId);
    // An id the list does not know plays the list's first entry instead of failing.
    if (entry == levels.end())
        entry = levels.begin();
    ISpyPlayState = ISpyPlayStates::Loading;
    // A second owner keeps the field alive until its LoadLevel returns, even if the member is
    // replaced meanwhile.
    std::shared_ptr<ISpyField> receiver = field;
    const bool loaded = receiver->LoadLevel(entry->second, levelKind, restartRequested);
    // Cleared whether or not the load worked, so that a restart request counts for one load only.
    restartRequested = false;
    if (!loaded)
        Core::LogError("ISpyWidget: level \"" + entry->first + "\" (" + entry->second.path +
                       ") cannot be played; back to the aquarium");
    return loaded;
}

// The field stays cleared and its clock stopped; the player goes back to the
// aquarium, which says that a file of the game could not be read.
void ISpyWidget::LeaveUnreadableLevel()
{
    timer->Pause();
    field->levelFinished = 1;
    Message leave("FromGameToTank");
    leave.getVariables().setString("ExitToTankType", "unreadable");
    leave.setTargetLayer(kISpyLayerName);
    // Queued rather than processed on the spot, unlike the tutorial requests, so StartLevel can
    // return before the screen changes.
    Core::messageManager.putMessage(leave);
}

void ISpyWidget::PlaySample(const std::string& id)
{
    MM::manager.PlaySample(id, false);
}

void ISpyWidget::Update(float dt)
{
    if (Core::screen.GetMainLayerName() != "Cross")
        achievementPopups.Update(dt);
    // The loop runs over a copy, so a panel whose update leads to a change of the panel list
    // neither breaks the iteration nor is destroyed during its own call.
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->Update(dt);
    if (bottomPanel->state == PanelManager::Appearing)
        bottomPanel->StepShow(dt);
    else if (bottomPanel->state == PanelManager::Disappearing)
        bottomPanel->StepHide(dt);
    // No clock runs in the editor or in a designer level, so these get no time-out and no time
    // helpers either.
    if (!field->IsEditorOn() && levelKind != ISpyLevelKind::Designer)
        UpdateTimer(dt);
    std::shared_ptr<ISpyField> updated = field;  // the level end may replace it
    updated->Update(dt);
    if (statistics)
        statistics->Update(dt);
}

void ISpyWidget::UpdateTimer(float dt)
{
    timer->Update(dt);
    // A timer without a limit has no time to run short.
    if (timer->HasLimit() && timer->GetSecondsLeft() < 0.01f && !field->IsMostlyFound())
        ShowHelper(2);
    // Holds on every later frame too; the requests stop getting through once the helper has been
    // shown, since showing it switches it off.
    if (timer->HasLimit() && timer->GetFractionLeft() < 0.5f)
        ShowHelper(3);
    // A stopped timer stays stopped, so without the flag the time-out would be handled again each
    // frame and the countdowns would never run down.
    if (!timer->IsRunning() && !timeOutHandled)
        HandleTimeOut();
    // A countdown set just above already loses this frame's dt. With steps of 0.5 s the 2 s delay
    // goes 1.5, 1.0, 0.5, 0, so the popup opens in the fourth update, counting the one that
    // handled the time-out.
    if (loseDelay > 0.0f) {
        loseDelay -= dt;
        if (loseDelay <= 0.0f) {
            OpenLosePopup();
            loseDelay = -1.0f;
        }
    }
    if (endDelay > 0.0f) {
        endDelay -= dt;
        if (endDelay <= 0.0f) {
            FinishLevel(false);
            endDelay = -1.0f;
        }
    }
}

void ISpyWidget::HandleTimeOut()
{
    // Enough finds turn a time-out into a win, and a diver level ends this way whatever was found.
    // Neither tells the field that time is up.
    if (field->IsMostlyFound() || levelKind == ISpyLevelKind::Diver) {
        endDelay = kWonTimeOutDelay;
    } else {
        // Holds the field through the call, in case handling the message replaces it.
        std::shared_ptr<ISpyField> receiver = field;
        receiver->AcceptMessage(Message("TimeIsUp"));
        PlaySample("ispy_time_out");
        loseDelay = kLoseDelay;
    }
    timeOutHandled = true;
}

// Clears the screen for the popup: timer effects end, and the bottom panel and the other panels
// start to leave. The message that opens the popup also carries the names of this layer and widget
// as its caller.
void ISpyWidget::OpenLosePopup()
{
    timer->KillEffects();
    bottomPanel->Hide();
    // A copy again, since a panel's answer to the message may change the list.
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    Message open("ISpyLoseLayer", "Init");
    open.getVariables().setString("name", "LoseLifePopup");
    open.getVariables().setString("callingLayerName", kISpyLayerName);
    open.getVariables().setString("callingWidgetName", kISpyWidgetName);
    Core::messageManager.putMessage(open);
}
