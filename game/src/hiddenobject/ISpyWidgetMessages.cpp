// The screen's mouse routing and its named messages: those forwarded to the
// field, its own, and the field's "ISpyField" requests; every message then
// reaches the panels.
#include "hiddenobject/ISpyWidget.h"

#include "core/messages/LuaCalls.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "hiddenobject/LevelParameters.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "statistics/ISpyStatistics.h"
#include "widgets/MessageVariables.h"
#include "widgets/Panel.h"

#include <cstdlib>

namespace {

constexpr float kEndLevelDelay = 1.0f;  // seconds from the last find to the level end

// A statistics value the record does not hold (leaving before the level
// end) counts as 0.
int RecordInt(const Message& record, const std::string& name)
{
    int value = 0;
    TryGetInt(record.getVariables(), name, value);
    return value;
}

// The tutorial helper that follows the start popup of a level kind; -1 for none.
int StartPopupHelper(int kind)
{
    switch (kind) {
    case ISpyLevelKind::GoldRush: return 8;
    case ISpyLevelKind::Diver: return 10;
    case ISpyLevelKind::Silhouette: return 9;
    case ISpyLevelKind::Dark: return 11;
    default: return -1;
    }
}

}  // namespace

bool ISpyWidget::MouseDown(const IPoint& p)
{
    if (achievementPopups.MouseDown(p))
        return true;
    if (statistics)
        return statistics->MouseDown(p);
    std::shared_ptr<ISpyField> receiver = field;
    if (!receiver->IsTutorialAwaitingItem()) {
        HideTutorialHelper();
        if (levelKind == ISpyLevelKind::Dark)
            field->RefreshDarkHelper();
    }
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->MouseDown(p);
    if (timeOutHandled)
        return false;
    receiver = field;
    return receiver->MouseDown(p);
}

// The window reports a press that follows another one soon and near it as
// a double click in the place of the press: in play each press is judged;
// the editor's windows take it as their double click.
bool ISpyWidget::MouseDoubleClick(const IPoint& p)
{
    std::shared_ptr<ISpyField> receiver = field;
    if (!receiver->IsEditorOn())
        return MouseDown(p);
    receiver->MouseDoubleClick(p);
    return false;
}

void ISpyWidget::MouseUp(const IPoint& p)
{
    achievementPopups.MouseUp(p);
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->MouseUp(p);
    std::shared_ptr<ISpyField> receiver = field;
    receiver->EditorMouseUp(p);
}

void ISpyWidget::MouseMove(const IPoint& p)
{
    mousePosition = p;
    if (statistics)
        return;
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->MouseMove(p);
    std::shared_ptr<ISpyField> receiver = field;
    receiver->MouseMove(p);
}

bool ISpyWidget::MouseWheel(int notches)
{
    std::shared_ptr<ISpyField> receiver = field;
    receiver->MouseWheel(notches);
    if (!receiver->IsEditorOn())
        gameInfo.ChangeTimeSpeed(notches);
    return false;
}

Message ISpyWidget::QueryState(const Message&)
{
    return Message();
}

void ISpyWidget::AcceptMessage(const Message& message)
{
    if (ForwardToField(message))
        return;
    if (!HandleOwnMessage(message))
        HandleLevelMessage(message);
    HandleFieldMessage(message);
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current)
        panel->AcceptMessage(message);
}

bool ISpyWidget::ForwardToField(const Message& message)
{
    static const char* const kForwarded[] = {"Command", "OnSelectInCombobox", "EnableEditorMode", "InitGroupEditor",
                                             "ItemSetNextShellPos", "ShowHint", "RemoveStartPopup"};
    bool forwarded = false;
    for (const char* name : kForwarded)
        forwarded = forwarded || message.is(name);
    if (!forwarded)
        return false;
    if (message.is("RemoveStartPopup") && StartPopupHelper(levelKind) >= 0)
        ShowHelper(StartPopupHelper(levelKind));
    // The field may replace itself through the screen while it handles the message.
    std::shared_ptr<ISpyField> receiver = field;
    receiver->AcceptMessage(message);
    return true;
}

// The level's start, restart and exit; true when the message was one of them.
bool ISpyWidget::HandleOwnMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        KeyPress(message.getData());
    } else if (message.is("RefreshEditWindowPos") || message.is("RefreshEditWindowOffPos")) {
        FPoint position;
        TryGetFPoint(message.getVariables(), "pos", position);
        const IPoint rounded = position.ToIPoint();
        const bool general = message.is("RefreshEditWindowPos");
        SendEditValue(general ? "only_general" : "", general ? "x" : "off_x", rounded.x);
        SendEditValue(general ? "only_general" : "", general ? "y" : "off_y", rounded.y);
    } else if (message.is("Reload")) {
        Reload();
    } else if (message.is("RestartScene")) {
        RestartScene();
    } else if (message.is("StartDesignerMode")) {
        StartDesignerMode();
    } else if (message.is("EditorInitLevel")) {
        if (!message.getData().empty())
            levelName = message.getData();
        StartLevel(true);
    } else if (message.is("FromGameToTank")) {
        LeaveForTank(message);
    } else if (message.is("FirstStartLayer")) {
        CreateField();
    } else if (message.is("ReleaseISpyData")) {
        gameInfo.Save();
        CreateField();
    } else {
        return false;
    }
    return true;
}

// The requests of play: the level end, the timer, the tutorial.
bool ISpyWidget::HandleLevelMessage(const Message& message)
{
    if (message.is("EndLevel")) {
        if (!timeOutHandled)
            endDelay = kEndLevelDelay;
    } else if (message.is("SetStateGame")) {
        ISpyPlayState = ISpyPlayStates::Playing;
    } else if (message.is("ResetTimer")) {
        timer->Start(ReadLevelInt(gameInfo.CopyISpyParameters(), "Level_Time_Limit"), levelKind);
    } else if (message.is("PauseTimer")) {
        timer->Pause();
        field->levelFinished = 1;
    } else if (message.is("ResumeTimer")) {
        timer->Resume();
        field->levelFinished = 0;
    } else if (message.is("Statistics", "Close")) {
        Message leave("FromGameToTank");
        leave.getVariables().setString("ExitToTankType", "stat");
        AcceptMessage(leave);
    } else if (message.is("MissClicking")) {
        ShowHelper(5);
        ShowHelper(4);
    } else if (message.is("GlowTutItem")) {
        std::shared_ptr<ISpyField> receiver = field;
        receiver->AcceptMessage(message);
    } else if (message.is("SetupTutItem")) {
        field->SetupTutorialItem();
    } else if (message.is("TutItemFocus")) {
        field->StartTutorialFocus();
    } else if (message.is("ISpyTutorial", "Visible")) {
        field->tutorial.Restart(message.getIntegerParam() != 0);
    } else {
        return false;
    }
    return true;
}

void ISpyWidget::HandleFieldMessage(const Message& message)
{
    if (!message.is("ISpyField"))
        return;
    if (message.getData() == "AddMoney") {
        if (moneyPanel)
            moneyPanel->AddMoney(message.getIntegerParam());
    } else if (message.getData() == "StringsOffset") {
        SetStringsTransform(RecordInt(message, "tx"), RecordInt(message, "ty"));
    } else if (message.getData() == "AddShell") {
        if (moneyPanel)
            moneyPanel->AddShell();
    }
}

void ISpyWidget::KeyPress(const std::string& data)
{
    char* end = nullptr;
    const long code = std::strtol(data.c_str(), &end, 10);
    OnDevKey(end != data.c_str() && *end == '\0' ? int(code) : 0);
    std::shared_ptr<ISpyField> receiver = field;
    receiver->AcceptMessage(Message("KeyPress", data));
}

void ISpyWidget::SendEditValue(const std::string& data, const std::string& name, int value)
{
    Message edit("SetEValue", data);
    edit.getVariables().setString("name", name);
    edit.getVariables().setString("value", std::to_string(value));
    std::shared_ptr<ISpyField> receiver = field;
    receiver->AcceptMessage(edit);
}

void ISpyWidget::Reload()
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (player && player->activated) {
        if (gameInfo.getLocalString("uniqueName", "").empty())
            gameInfo.setLocalString("uniqueName", "UN-" + std::to_string(gameInfo.NextUniqueId()));
        player->activated = false;
    }
    bottomPanel->Restart();
    ReadPanels();
    if (moneyPanel) {
        moneyPanel->Reset();
        moneyPanel->SetStage(gameInfo.getLocalInt("AbsoluteLevelNumber", 0) + 1);
    }
    StartLevel(false);
}

void ISpyWidget::RestartScene()
{
    RenewScene();
    StartLevel(true);
}

void ISpyWidget::StartDesignerMode()
{
    RenewScene();
    NextDesignerLevel();
}

void ISpyWidget::RenewScene()
{
    CreateField();
    bottomPanel->Restart();
    const std::vector<std::shared_ptr<Panel>> current = panels;
    for (const auto& panel : current) {
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
    }
    if (moneyPanel)
        moneyPanel->Reset();
}

// "ExitToTankType": "menu" from the in-game menu, "lose" from the lose
// popup, "stat" from the statistics screen. The statistics screen pays the
// total it showed for every level the level end counted won (also a diver
// level timed out below 70 % and a forced end); from elsewhere a level at
// least 70 % found pays its total and shells, any other leaves without coins.
// The coins of a won level are those its save counted as left in the tank.
// "unreadable", a level whose files cannot be read, pays nothing.
void ISpyWidget::LeaveForTank(const Message& message)
{
    std::string exitType;
    TryGetString(message.getVariables(), "ExitToTankType", exitType);
    bottomPanel->Hide();
    if (exitType == "menu") {
        gameInfo.setLocalBool("FastFinishLevel", true);
        gameInfo.setLocalInt("remainingItems", field->GetItemsLeft());
        statisticsRecord.getVariables().setInt("gameTotal", GameTotal());
    }
    Message pay;
    if (exitType == "unreadable") {
        pay.getVariables().setString("ExitToTankType", exitType);
    } else if (exitType == "stat" ? levelWon : field->IsMostlyFound()) {
        pay = Message("AddTankCoins", RecordInt(statisticsRecord, "gameTotal"));
        // The level end's save holds these coins as left in the tank.
        if (exitType == "stat")
            pay.getVariables().setBool(GameInfo::kCoinsLeftInTank, true);
        const int shells = RecordInt(statisticsRecord, "shellsFound");
        if (shells > 0)
            pay.getVariables().setInt("AddShells", shells);
    }
    CallLuaFunctionWithMessage("ISpyGoToTank", pay);
}
