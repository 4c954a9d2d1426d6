// The field's message operation: the three chains of names with the
// statistics filter and the panels in between, the eye mode, the mouse
// release and wheel, the developer keys, the lightning strike and the
// ground-removal sweep.
#include "match3/RifGameFieldWidget.h"

#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"
#include "match3/BonusChips.h"
#include "match3/Match3MessageVariables.h"
#include "match3fx/Match3MoneyPanel.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/Panel.h"

#include <cstdio>

namespace {

// Prefix for the file names that ChangeBackground receives.
constexpr const char* kBackgroundsFolder = "Match3Levels/Backgrounds/";
// The developer key of the level editor: F5 going down (minus its virtual-key code).
constexpr int kEditorKey = -116;

// Complete message names; those with a space are one name, not a name and its data. ClearCell
// posts "three_hint" when three or fewer painted cells are left.
const char* const kHintNames[] = {
    "timer_hint",        "double_hint",           "lock_hint",          "ice_hint",
    "granit_hint",       "ground_hint",           "ground_gold_hint",   "box_hint",
    "double_lock_hint",  "gold_hint",             "bomb_hint fire_cracker", "bomb_hint black_bomb",
    "bomb_hint dynamit", "bomb_hint nuke",        "bomb_hint lighting", "three_hint",
};

bool IsHintName(const Message& message)
{
    for (const char* name : kHintNames)
        if (message.is(name))
            return true;
    return false;
}

}  // namespace

// Each message passes the editor, the first chain, the statistics filter, the panels and the last
// two chains, in this order. The handlers call this method themselves, so it has to cope with
// being entered again.
void RifGameFieldWidget::AcceptMessage(const Message& message)
{
    // The editor, while active, sees every message before the field does.
    if (EditorActive() && !message.is("ConnectMatch3Editor"))
        editor->AcceptMessage(message, cells, fieldWidth, fieldHeight);
    HandleFirstChain(message);
    // Shown statistics hold back everything but "Reload" from the panels and the later chains. The
    // test follows the first chain, so messages such as "Restart" get through even then.
    if (IsStatisticsShown() && !message.is("Reload")) {
        if (message.is("CloseStat"))
            CloseStatistics();
        else if (message.is("ReleaseResource"))
            tank.Clear();
        return;
    }
    // Asked again here, because the first chain may just have opened the editor.
    if (!EditorActive()) {
        // A panel may change the list while it handles the message: they
        // get it from a copy, made in storage kept from message to message
        // (taken while in use, so a message sent from a panel is served too).
        std::vector<std::shared_ptr<Panel>> receivers = std::move(panelReceivers);
        receivers.assign(panels.begin(), panels.end());
        for (const auto& panel : receivers)
            panel->AcceptMessage(message);
        receivers.clear();
        panelReceivers = std::move(receivers);
    }
    HandleSecondChain(message);
    HandleThirdChain(message);
}

// These names are served even while the statistics are shown.
void RifGameFieldWidget::HandleFirstChain(const Message& message)
{
    if (message.is("ConnectMatch3Editor"))
        ConnectEditor();
    else if (message.is("SaveCurrentLevel"))
        SaveCurrentLevel();
    else if (message.is("NeedIncLevel"))
        NeedIncLevel();
    else if (message.is("Restart"))
        RestartLevel();
    else if (message.is("ChangeMatch3Track"))
        ChangeMatch3Track(message);
}

// Reached only when the statistics filter lets the message pass, and after the panels have had it.
void RifGameFieldWidget::HandleSecondChain(const Message& message)
{
    if (message.is("LoadLevel")) {
        LoadLevelMessage(message);
    } else if (message.is("OnShangeStateGame")) {
        // A bonus level is never played in relax mode, whatever the option says.
        relaxMode = !isBonusLevel && gameInfo.getLocalBool("OptionsRelax", false);
    } else if (message.is("Close", "CheckRelaxPopup")) {
        std::string result;
        // Any answer other than "Ok" switches the option off; a message without an answer leaves
        // it as it was.
        if (ReadMessageVariable(message, "result", result, true))
            gameInfo.setLocalBool("OptionsRelax", result == "Ok");
    } else if (message.is("RunMatch3LosePanel")) {
        OpenLosePopup();
    } else if (message.is("ReleaseResource")) {
        tank.Clear();
    } else if (message.is("SetWidgetState", "Eye")) {
        // The panels stay away until "CheckEyeState" arrives, which the mouse handlers send on a
        // press, a release or a turn of the wheel.
        fadeMode = 1;
        SendToPanels("Set_STATE_DISAPPEARANCE");
    } else if (message.is("OnNewAchievment")) {
        // Each entry gets a leading semicolon, so two of them read ";a;b". ComputeWinBonuses
        // empties the text after the record has been written.
        achievementsText += ";" + message.getData();
    } else if (message.is("CheckEyeState")) {
        if (fadeMode == 1 && !IsStatisticsShown()) {
            fadeMode = 0;
            SendToPanels("Set_STATE_APPEARANCE");
        }
    } else if (message.is("ChangeBackground")) {
        ChangeBackground(message);
    } else if (message.is("AddGroundRemovingEffect")) {
        SweepRemovedGround();
    } else if (message.is("ResetBornPoints")) {
        ResetBornPoints();
    } else if (message.is("DrawLock")) {
        DrawLockMessage(message);
    } else if (message.is("MouseUp")) {
        // The position comes from the input system, not from the message.
        MouseUp(Core::inputSystem.GetMousePos());
    } else if (message.is("CenterField")) {
        CenterField();
    } else if (message.is("KeyPress")) {
        HandleKeyPress(message);
    } else if (message.is("Reshuffle")) {
        Reshuffle(true);
        noMovesShown = false;
    }
}

// The popup is told the names of this layer and widget along with its own.
void RifGameFieldWidget::OpenLosePopup()
{
    Message open("LoseLifePopupLayer", "Init");
    open.getVariables().setString("name", "LoseLifePopup");
    open.getVariables().setString("callingLayerName", kLayerName);
    open.getVariables().setString("callingWidgetName", kWidgetName);
    Core::messageManager.putMessage(open);
}

// Without a file name the background stays as it is. A name refused by IsSafeLevelId is logged and
// never joined to the folder.
void RifGameFieldWidget::ChangeBackground(const Message& message)
{
    std::string name;
    if (!ReadMessageVariable(message, "filename", name, true))
        return;
    if (!IsSafeLevelId(name))
        Core::LogError("Match3: \"ChangeBackground\" names \"" + name + "\", which is no file name; refused");
    else
        tank.LoadFromTankInfoXml(kBackgroundsFolder + name, false);
}

void RifGameFieldWidget::DrawLockMessage(const Message& message)
{
    int i = 0, j = 0;
    IPoint point;
    if (!ReadMessageVariable(message, "i", i, true) || !ReadMessageVariable(message, "j", j, true) ||
        !ReadMessageVariable(message, "point", point, true))
        return;
    // The limits are those of the whole cell array, not of the current field, so a cell beyond the
    // field's present size is accepted too.
    if (i >= 0 && i < kMaxFieldWidth && j >= 0 && j < kMaxFieldHeight)
        cells[i][j].DrawLocks(point);
    else
        Core::LogError("Match3: \"DrawLock\" for the cell (" + std::to_string(i) + ", " + std::to_string(j) +
                       ") outside the board; ignored");
}

void RifGameFieldWidget::HandleThirdChain(const Message& message)
{
    if (message.is("Pause")) {
        // pauseRequested stops the mouse handlers from playing on the board, hintPaused goes with
        // it, and "Continue" clears both.
        pauseRequested = hintPaused = true;
        effects2.PauseAll();
    } else if (message.is("Continue")) {
        hintPaused = pauseRequested = false;
        effects2.UnpauseAll();
    } else if (message.is("Reload")) {
        Reload();
    } else if (message.is("AppearMatch3Panels")) {
        SendToPanels("Set_STATE_APPEARANCE");
    } else if (message.is("End lighting")) {
        PlayFieldSample("lighting_end");
    } else if (message.is("Clear cell")) {
        StrikeCell(message);
    } else if (IsHintName(message)) {
        // The full name goes on, since it tells which hint is wanted.
        ShowTutorialHint(message.getPublisher());
    } else if (message.is("Layer", "Init")) {
        // The targets serve the post effects only.
        if (postEffectsEnabled)
            EnsureRenderTargets(false);
    } else if (message.is("Layer", "Deinit")) {
        EnsureRenderTargets(true);
    }
    // "StatButtonOk" and "Lose money ok" ask nothing of the board itself.
}

// Ends a press or a drag. With the statistics shown only they get the release, and pressed is left
// unchanged.
void RifGameFieldWidget::MouseUp(const IPoint& point)
{
    AcceptMessage(Message("CheckEyeState"));
    achievementPopups.MouseUp(point);
    if (IsStatisticsShown()) {
        StatisticsMouseUp(point);
        return;
    }
    // Unlike a press, the release reaches the panels even while a restart is pending or the first
    // hint is owed.
    if (!EditorActive())
        for (const auto& panel : panels)
            panel->MouseUp(point);
    pressed = false;
    UpdateCursor(point);
}

// The wheel changes the speed of the game time and leaves the board alone.
bool RifGameFieldWidget::MouseWheel(int notches)
{
    AcceptMessage(Message("CheckEyeState"));
    gameInfo.ChangeTimeSpeed(notches);
    return false;
}

// Needs both the developer mode and the editor option. Without the first it returns silently,
// without the second it leaves a note in the log.
void RifGameFieldWidget::ConnectEditor()
{
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    if (!gameInfo.getGlobalBool("match3_editor", false)) {
        Core::htmlLog.Write("Can't attaching match3 editor! Check match3_editor option in settings.xml and check "
                            "existing file \"ForDelete\\EditorMatch3Res.xml\".");
        return;
    }
    for (const char* group : {"Match3Editor", "Match3Box", "Match3Ice", "Match3Artefact", "Match3Ground", "Match3Lock"})
        Core::resourceManager.UploadGroup(group);
    // Loads sixteen chip groups, Match3Chip0 to Match3Chip15, whatever colours the level itself
    // uses.
    for (int n = 0; n < 16; ++n)
        Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(n));
    if (editor)
        editor->Attach(cells, fieldWidth, fieldHeight);
    else
        Core::htmlLog.Write("Can't attaching match3 editor! Check match3_editor option in settings.xml and existing "
                            "file \"ForDelete\\EditorMatch3Res.xml\".");
    // The editor does not wait for the appearance: the field counts as shown, and the timer is
    // pushed ahead by 999 s.
    fieldShown = true;
    if (appearTimer)
        appearTimer->Update(999.0f);
}

// Gives one ground hit to each piece marked with groundRemovalPending and then takes the mark off,
// so a second sweep does not hit it again.
void RifGameFieldWidget::SweepRemovedGround()
{
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            // A copy of the pointer, so the mark can still be cleared if HitGround changes the
            // slot.
            const auto piece = pieces[std::size_t(x)][std::size_t(y)];
            if (cells[x][y].color == kNoCell || !piece || !piece->groundRemovalPending)
                continue;
            HitGround(x, y, "clearMatch", Explosion());
            piece->groundRemovalPending = false;
        }
}

// Lets lightning strike one cell. "pos" is the cell that is hit, "lastPos" the point the strike
// comes from; if either is absent, nothing happens.
void RifGameFieldWidget::StrikeCell(const Message& message)
{
    IPoint cell, from;
    if (!ReadMessageVariable(message, "pos", cell, true) || !ReadMessageVariable(message, "lastPos", from, true))
        return;
    // The coordinates come from a message and index the arrays below, so they are checked first.
    if (!IsOnField(cell.x, cell.y)) {
        Core::LogError("Match3: \"Clear cell\" for (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                       "), which is not on the board; ignored");
        return;
    }
    Explosion cause;
    cause.originX = from.x;
    cause.originY = from.y;
    cause.SetKind(5);
    if (ParticleEffect* effect = effects.AddEffect("ChipRemoverBomb")) {
        effect->SetPos(CellFieldCentre(cell.x, cell.y));
        effect->Reset();
    }
    // ClearCell works out its hiding time from appearTime, so this has to be set before the call.
    cells[cell.x][cell.y].appearTime = settings.HIDE_TIME;
    // The 1 for noHold means that the chip is not given the holding move.
    ClearCell(cell.x, cell.y, "lightningClear", 1, cause, 0.0f);
    HitNeighbours(cell.x, cell.y, "lightningClear");
    PlayFieldSample("item_lighting");
}

// Positive keys are compared as character codes, the editor key as a negative virtual-key code.
// Data that does not begin with a number is logged; everything else works only in developer mode
// with the editor closed.
void RifGameFieldWidget::HandleKeyPress(const Message& message)
{
    int key = 0;
    if (std::sscanf(message.getData().c_str(), "%d", &key) != 1) {
        Core::LogError("Match3: \"KeyPress\" with the data \"" + message.getData() + "\", which is no key; ignored");
        return;
    }
    if (EditorActive() || !gameInfo.getGlobalBool("devMode", false))
        return;
    // The bonus keys act on the cell under the mouse, which may be off the board;
    // MakeDeveloperBonus checks that.
    const IPoint target = CellAtPoint(Core::inputSystem.GetMousePos(), false);
    if (key >= '1' && key <= '7') {
        // Keys 1 to 7 each start a music track, and 1 to 6 also change the chip under the mouse.
        PlayMatch3Track("Track" + std::to_string(key - '0'), 2.0f);
        if (key <= '6')
            MakeDeveloperBonus(target, key);
    } else if (key == kEditorKey) {
        // A tutorial panel stops the field for the player, not for the
        // designer: it goes out and the editor opens.
        const bool stoppedForTheDesigner = gameStopped && IsStoppedApartFromTutorial();
        if (!stoppedForTheDesigner) {
            tutorial.Close();
            AcceptMessage(Message("ConnectMatch3Editor"));
        }
    } else if (key == 't' || key == 'T') {
        // Removes the open goals, then resets the money panel and fills it with the sum of four
        // stored amounts. An amount that is not stored counts as zero.
        ClearForDeveloper();
        if (moneyPanel)
            moneyPanel->Reset();
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->savedLevel.levelNum = -1;
        int total = 0;
        for (const char* name : {"totalCellsMoney", "totalGoldMoney", "totalArtefactMoney", "totalDiamondsMoney"}) {
            int amount = 0;
            if (ReadMessageVariable(statisticsInfo, name, amount, false))
                total += amount;
        }
        if (moneyPanel)
            moneyPanel->AddMoney(total);
    } else if (key == '+' || key == '-') {
        ClearForDeveloper();
        gameInfo.setLocalInt("Levels lost", 0);
        // With playerTime at zero, StepLevelEnd does not take the emptied board for a win before
        // the new level is loaded.
        playerTime = 0;
        if (key == '+')
            GoToNextLevel();
        else
            GoToPreviousLevel();
        // "Reload" is the one message that also passes the filter of shown statistics.
        AcceptMessage(Message("Reload"));
    }
}

// Keys 1 to 5 make the bonus of that kind; key 6 moves a plain chip on to the next colour. Cells
// with ground or a box are left alone.
void RifGameFieldWidget::MakeDeveloperBonus(const IPoint& cell, int key)
{
    if (!IsCellOnField(cell.x, cell.y))
        return;
    const auto& piece = pieces[std::size_t(cell.x)][std::size_t(cell.y)];
    if (!piece || piece->GroundHardness() != 0 || piece->IsCovered())
        return;
    Match3Cell& target = cells[cell.x][cell.y];
    if (key == '6') {
        if (chipColors.empty() || target.color < 0)
            return;
        // Wraps round after the last colour: with five colours, 4 becomes (4 + 1) % 5 = 0.
        target.color = (target.color + 1) % int(chipColors.size());
        piece->SetAnimation("ChipAnimation" + std::to_string(chipColors[std::size_t(target.color)]));
        return;
    }
    const int kind = key - '0';
    target.bonusKind = kind;
    // Gives the new chip the same protection against clearing as one made by a match.
    target.timer = kBonusProtection;
    target.color = kFirstBonusColor + kind;
    piece->SetAnimation(bonusNames[std::size_t(kind - 1)]);
    // Must follow the change of bonusKind, because AnimatePiece then starts the flare loop instead
    // of stopping the chip.
    AnimatePiece(cell.x, cell.y, 0);
    ShowCreateBomb(cell.x, cell.y);
}

// Wipes the paint from the cells and sets both goal counters to zero, without paying money or
// playing effects as ClearCell would.
void RifGameFieldWidget::ClearForDeveloper()
{
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            if (cells[x][y].color != kNoCell)
                cells[x][y].paints = 0;
    moneyCellsLeft = treasuresLeft = 0;
}
