// Putting a level on the board: the level start, its background, its
// statistics and tutorial hints, and the count of what its cells hold.
#include "match3/RifGameFieldWidget.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3LevelReader.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kLevelTanksFolder = "Match3Levels/Backgrounds/";

// The number picked becomes a file name under kLevelTanksFolder: a draw of 7 gives "7.xml".
// ChooseBackground falls back to this whenever the level gives it no usable name.
std::string RandomBackground()
{
    return std::to_string(RandomInt(1, 20)) + ".xml";
}

// The name is joined to a folder path just as a level id is, so it has to pass the same test. A
// change to the rule for level ids changes which backgrounds are accepted.
bool IsSafeFileName(const std::string& name)
{
    return IsSafeLevelId(name);
}

}  // namespace

// The file is checked in full before any field of the running level is reset, so a failed start
// does not leave a half-prepared board. The element handed to StartLevelFromDocument points into
// the local document and is valid only until this method returns; nothing may keep it.
void RifGameFieldWidget::StartLevel(bool restart)
{
    // This comes before LevelFilePath because the id becomes part of a path. Unlike the two
    // failures below, it leaves even saveAllowed unchanged and sends no message.
    if (!IsSafeLevelId(levelId)) {
        Core::LogError("Match3: the level id \"" + levelId + "\" names no level file; the board stays as it was");
        return;
    }
    const std::string path = LevelFilePath(levelId);
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* level = nullptr;
    // The pointer stays null in three cases: the file did not parse, it has no root element, or
    // the root has no "Level" child. The one test below covers them all.
    if (Core::ReadXmlDocument(document, path) == Core::XmlFileRead::Parsed && document.RootElement())
        level = document.RootElement()->FirstChildElement("Level");
    if (!level) {
        Core::LogError("Match3: the level file " + path + " cannot be read or holds no \"Level\"; back to the aquarium");
        LeaveUnreadableLevel();
        return;
    }
    if (!HasPlayableCell(level)) {
        Core::LogError("Match3: the level file " + path + " holds no cell to play; back to the aquarium");
        LeaveUnreadableLevel();
        return;
    }
    StartLevelFromDocument(restart, level);
}

// The player goes back to the aquarium, which says that a file of the game
// could not be read. The board on screen is not the level's: it is not
// saved as the level's, and the player's saved field stays as it was.
void RifGameFieldWidget::LeaveUnreadableLevel()
{
    // This stays false until the next start that gets through the checks, because
    // StartLevelFromDocument sets it back to true.
    saveAllowed = false;
    Message leave("FromGameToTank");
    leave.getVariables().setString("ExitToTankType", "unreadable");
    leave.setTargetLayer(kLayerName);
    Core::messageManager.putMessage(leave);
}

// The choice reads viewLevelNumber, isBonusLevel and levelId, so the caller must have set them for
// the new level first.
void RifGameFieldWidget::ChooseBackground(const Xml::TiXmlElement* level)
{
    std::string name;
    // The level's own background counts only for view numbers up to 20 outside bonus levels. Level
    // 21 gets a random one even when its file names a background.
    if (viewLevelNumber < 21 && Xml::TiHasAttribute(level, "background") && !isBonusLevel)
        name = Xml::TiReadString(level, "background");
    // An empty attribute is not an error and falls through to the random choice without a log
    // line. A rejected name is cleared so that it takes the same way.
    if (!name.empty() && !IsSafeFileName(name)) {
        Core::LogError("Match3: level " + levelId + " names the background \"" + name +
                       "\", which is no file name; a random one is used");
        name.clear();
    }
    if (name.empty())
        name = RandomBackground();
    tank.LoadFromTankInfoXml(kLevelTanksFolder + name, false);
}

// The order matters: old state is dropped first, then the cells are read, then pieces are made and
// counted from them, and only then can the hints, the saved field and the search for a move
// follow. The result is true on every path.
bool RifGameFieldWidget::StartLevelFromDocument(bool restart, const Xml::TiXmlElement* level)
{
    // The per-level state.
    settleTime = 0.0f;
    finishGlowAlpha = finishGlowPhase = 0.0f;
    saveAllowed = true;
    boardIdle = false;
    noMovesShown = false;
    clearHintMatchCounter = 0;
    fieldAlpha = 1.0f;
    fadeMode = 0;
    bonusKindUsed.fill(false);
    gameStopped = false;
    reshuffleCount = 0;
    lightningCount = 0;
    // Read this early because the background, the difficulty key, relax mode and the timer panel
    // below all depend on it.
    isBonusLevel = gameInfo.getGlobalBool("IsBonusLevel", false);
    restored = false;
    levelChipsDestroyed = 0;
    chipsDestroyed = 0;
    controls.Clear();

    // The level's number and its background.
    viewLevelNumber = gameInfo.GetViewLevelNumber(levelId);
    // A restart keeps the background already loaded, so a random one does not change between
    // tries.
    if (!restart)
        ChooseBackground(level);

    // The panels show the level afresh.
    if (moneyPanel) {
        moneyPanel->SetStage(viewLevelNumber);
        moneyPanel->Reset();
    }
    if (timerPanel)
        timerPanel->ShowGoldCoin();
    // Nothing of the previous try acts on the new board: no running blast
    // clears its cells, no flight pays into it.
    DropFieldEffects();
    explosions.clear();

    // Leftovers of the previous level; the statistics panel.
    hintMove.clear();
    hintMoveFound = false;
    selection.clear();
    pressed = false;
    ResetPlayState(restart);
    pendingMessages.clear();
    delayedMessages.Clear();

    // Statistics and time.
    statisticsInfo = Message("StatisticsInformation");
    initTime = Xml::TiReadIntOr(level, "timeLimit", 0);
    // FieldStep does not count the clock down while this is set, and it also returns before the
    // time-out check.
    clockHeld = true;
    endPhaseTime = 0.0f;
    playerTime = initTime;
    endPhase = 0;

    // The difficulty coefficient reaches the log and the statistics only.
    const char* difficultyKey = isBonusLevel ? "M3_Difficult_bonus" : "M3_Difficult";
    float coefficient = 1.0f;
    // The editor shows the field at once and keeps the coefficient at 1. In play the field stays
    // hidden until StepAppearance has run the wave.
    if (EditorActive()) {
        fieldShown = true;
    } else {
        coefficient = gameInfo.getLocalFloat(difficultyKey, 1.0f);
        // The product is cut to whole units: a limit of 90 with a coefficient of 0.75 gives 67,
        // not 67.5. The value lasts until ReadLevel, and WriteLevelStatistics records it in
        // between.
        playerTime = int(float(initTime) * coefficient);
        std::ostringstream line;
        line << "Match3: Коэффициент сложности " << difficultyKey << ": " << coefficient;
        Core::htmlLog.WriteColored(line.str(), "blue");
        fieldShown = false;
    }

    // Achievement texts, relax mode and the level's statistics record.
    achievementsText.clear();
    relaxMode = gameInfo.getLocalBool("OptionsRelax", false) && !isBonusLevel;
    // This must stay ahead of ReadLevel, which overwrites the scaled playerTime. The coefficient
    // is read again here because the local one stays 1 in the editor.
    if (gameInfo.NeedStat())
        WriteLevelStatistics(gameInfo.getLocalFloat(difficultyKey, 1.0f));

    // Timers and flags of the previous try.
    fewCellsTimer.reset();
    pauseRequested = hintPaused = lightningEarned = hurryUpShown = hintShown = false;
    bombsSinceLightning = 0;
    flareDiagonal = -1;
    treasuresLeft = 0;
    Core::LogWrite("Load level " + levelId);

    // The reader stores the level's own time limit into playerTime.
    std::int32_t chipSetId = 0;
    fieldWidth = 0;
    levelReader->ReadLevel(levelId, level, cells, playerTime, chipSetId, fieldWidth, fieldHeight);

    // The chip colours, the timer panel and an empty board.
    auto& chipSets = gameInfo.GetChipSets();
    auto chipSet = chipSets.find(chipSetId);
    // An unknown chip set does not stop the start. The colour list is left empty, so
    // UploadBoardGroups asks for no chip pictures.
    if (chipSet == chipSets.end()) {
        Core::LogError("Match3: level " + levelId + " uses the chip set " + std::to_string(chipSetId) +
                       ", which \"ChipSets.xml\" lacks; the level has no chip colours");
        chipColors.clear();
    } else {
        chipColors = chipSet->second;
    }
    if (timerPanel)
        timerPanel->StartLevel(float(playerTime), levelReader->GetGoldCoinFallingTime(),
                               levelReader->GetSilverCoinFallingTime(), isBonusLevel);
    board.ResetPieces();
    UpdateReachable(0, 0, true);

    // The pieces, the field's place and its appearance wave.
    const LevelContents contents = CountAndCreatePieces();
    moneyCellsTotal = moneyCellsLeft;
    CenterField();
    PrepareAppearance();
    // Three is added to the count of painted cells: 40 cells pass 43, and a level with none still
    // passes 3.
    flareTimer = std::make_shared<RandomTimer>(settings.PIECE_FLARE_TIME, false, float(moneyCellsLeft + 3), 0.0f,
                                               0.0f);

    // Tutorial hints.
    RequestTutorialHints(contents);
    gameInfo.setLocalBool("LevelIsRecovered", false);
    readyGoLetters = true;

    // The saved field.
    if (!restart)
        RestoreSavedField();
    // The record is cleared on a restart too, and only after RestoreSavedField has had its turn.
    if (auto player = gameInfo.GetActivePlayerInfo()) {
        player->savedLevel.levelNum = -1;
        player->savedLevel.time = -1.0f;
    }

    // A board without a move is reshuffled at once; the hint waits.
    hintMoveFound = FindHintMove();
    if (!hintMoveFound && !IsBoardBusy())
        Reshuffle(false);
    hintTimer = levelIndex == 1 ? settings.TIME_BEFORE_HELP : 0.0f;

    // The board's pictures, then the panels come in.
    UploadBoardGroups(contents);
    SendToPanels("Set_STATE_APPEARANCE");
    return true;
}

// Of the two times, init_time is the file's limit and player_time is that limit after the
// coefficient.
void RifGameFieldWidget::WriteLevelStatistics(float coefficient)
{
    LevelStatistics& record = playerStatistics.AddLevel(viewLevelNumber);
    record.SetString("id", levelId);
    record.SetInt("rank", gameInfo.getLocalInt("Rank", 0));
    record.SetFloat("init_time", float(initTime));
    record.SetFloat("player_time", float(playerTime));
    record.SetString("type", isBonusLevel ? "bonus" : "simple");
    record.SetFloat("difficult", coefficient);
    if (auto player = gameInfo.GetActivePlayerInfo()) {
        // Keys count from 1 while the list counts from 0: tanks[0] is written as "tank_pulch_1". A
        // tank not bought leaves its number out, and the later ones keep theirs.
        for (std::size_t i = 0; i < player->tanks.size(); ++i)
            if (player->tanks[i].bought)
                record.SetInt("tank_pulch_" + std::to_string(i + 1), player->GetTankInfoValue(int(i)));
    }
}

// One pass over the field both counts and creates. The cell counters are reset here, but
// treasuresLeft is not: the caller zeroes it first, and a second call without that would add to
// it.
RifGameFieldWidget::LevelContents RifGameFieldWidget::CountAndCreatePieces()
{
    moneyCellsLeft = silverCellCount = goldenCellCount = 0;
    int goldMoney = 0, diamondMoney = 0, artefactMoney = 0;
    LevelContents contents;
    VariableSet& statistics = statisticsInfo.getVariables();
    rapidxml::xml_node<char>* descriptionRoot = description ? description->GetRoot() : nullptr;
    for (int x = 0; x < fieldWidth; ++x) {
        for (int y = 0; y < fieldHeight; ++y) {
            const Match3Cell& cell = cells[x][y];
            contents.greatestIce = std::max(contents.greatestIce, cell.ice);
            contents.greatestLocks = std::max(contents.greatestLocks, cell.locks);
            contents.anyGround |= cell.ground != 0;
            contents.anyGold |= cell.ground == GROUND_WITH_GOLD;
            contents.anyGranite |= cell.ground == GROUND_WITH_GRANITE;
            contents.anyBox |= cell.box != 0;

            // With five cells of paints 1 and three of paints 2, moneyCellsLeft is 8,
            // silverCellCount 8 and goldenCellCount 3. A double-painted cell thus pays both prices
            // in totalCellsMoney.
            if (cell.paints > 0)
                ++moneyCellsLeft;
            if (cell.paints == 2) {
                ++silverCellCount;
                ++goldenCellCount;
            } else if (cell.paints == 1) {
                ++silverCellCount;
            }

            // A cell counts as one treasure even if both its ground and its box hold something.
            // The first branch that matches sets the price, so gold is preferred to diamonds and
            // diamonds to an artefact.
            if (IsTreasureGround(cell.ground) || IsTreasureBox(cell.box)) {
                contents.anyTreasure = true;
                if (cell.ground == GROUND_WITH_GOLD || cell.box == BOX_WITH_GOLD)
                    goldMoney += GetItemPrice("goldNugget");
                else if (cell.ground == GROUND_WITH_DOUBLE_GOLD || cell.box == BOX_WITH_DOUBLE_GOLD)
                    goldMoney += GetItemPrice("goldNuggets");
                else if (cell.ground == GROUND_WITH_DIAMONDS || cell.box == BOX_WITH_DIAMONDS)
                    diamondMoney += GetItemPrice("diamonds");
                else if (cell.ground == GROUND_WITH_DOUBLE_DIAMONDS || cell.box == BOX_WITH_DOUBLE_DIAMONDS)
                    diamondMoney += GetItemPrice("doubleDiamonds");
                else if (cell.ground == GROUND_WITH_ARTEFACT || cell.box == BOX_WITH_ARTEFACT) {
                    contents.anyArtefact = true;
                    int n = 0;
                    // The first free number is taken, giving "artefact0", then "artefact1". This
                    // relies on statisticsInfo having been made anew for the level; old names
                    // would push the numbers up.
                    while (statistics.findName("artefact" + std::to_string(n)))
                        ++n;
                    statistics.setString("artefact" + std::to_string(n), cell.artefactNameTextId);
                    const auto& artefacts = gameInfo.GetArtefacts();
                    auto found = artefacts.find(cell.artefactNameTextId);
                    // An unknown artefact adds no money, yet it keeps its name entry and still
                    // counts in treasuresLeft.
                    if (found != artefacts.end())
                        artefactMoney += found->second.price;
                    else
                        Core::LogError("Match3: level " + levelId + " hides the unknown artefact \"" +
                                       cell.artefactNameTextId + "\"");
                }
                ++treasuresLeft;
            }

            board.CreateLevelPiece(x, y, descriptionRoot);
        }
    }

    statistics.setInt("totalCellsMoney",
                      silverCellCount * GetItemPrice("silverCell") + goldenCellCount * GetItemPrice("goldenCell"));
    statistics.setInt("totalGoldMoney", goldMoney);
    statistics.setInt("totalArtefactMoney", artefactMoney);
    statistics.setInt("totalDiamondsMoney", diamondMoney);
    statistics.setInt("silverCells", silverCellCount);
    statistics.setInt("goldenCells", goldenCellCount);

    return contents;
}

// A hint is posted only if the level has its subject and the active player still needs it; without
// a player none is posted. The two lock hints exclude each other: a greatest lock count of 2 asks
// for the double one alone, and 3 asks for neither.
void RifGameFieldWidget::RequestTutorialHints(const LevelContents& contents)
{
    const std::pair<const char*, bool> hints[] = {
        {"double_hint", goldenCellCount > 0},
        {"ice_hint", contents.greatestIce > 0},
        {"granit_hint", contents.anyGranite},
        {"ground_hint", contents.anyGround},
        {"ground_gold_hint", contents.anyGold},
        {"box_hint", contents.anyBox},
        {"lock_hint", contents.greatestLocks == 1},
        {"double_lock_hint", contents.greatestLocks == 2},
        {"timer_hint", levelIndex >= 2},
    };
    auto player = gameInfo.GetActivePlayerInfo();
    for (const auto& [id, condition] : hints) {
        if (condition && player && player->NeedShowHint(id))
            PostPendingMessage({kLayerName, kWidgetName, id, settings.HINT_PAUSE, false});
    }
}

// The groups follow what CountAndCreatePieces found, so a new kind of cell content needs its flag
// set there as well.
void RifGameFieldWidget::UploadBoardGroups(const LevelContents& contents)
{
    if (!Render::device)
        return;
    Core::resourceManager.UploadGroup("Match3Bonus");  // any board may make bonuses
    if (contents.anyBox)
        Core::resourceManager.UploadGroup("Match3Box");
    if (contents.greatestIce > 0)
        Core::resourceManager.UploadGroup("Match3Ice");
    if (contents.anyArtefact)
        Core::resourceManager.UploadGroup("Match3Artefact");
    // A treasure in a box needs this group too, even on a board without any ground.
    if (contents.anyGround || contents.anyTreasure)
        Core::resourceManager.UploadGroup("Match3Ground");
    if (contents.greatestLocks > 0)
        Core::resourceManager.UploadGroup("Match3Lock");
    for (int chip : chipColors)
        Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(chip));
}

