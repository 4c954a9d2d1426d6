// The unfinished level kept in the player's record: written on
// "SaveCurrentLevel", put back on the board at the next start of that level.
#include "match3/RifGameFieldWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/SavedMatch3Level.h"

namespace {

// Merges two sources into one record: the board's cell and the piece shown on it. Box, falling and
// ice state exist in both and are stored separately, so RestoreSavedCell can give each side its
// own value back. With a null piece the piece fields keep the defaults of SavedMatch3Cell.
SavedMatch3Cell SaveCell(int x, int y, const Match3Cell& cell, const CellContent* piece)
{
    SavedMatch3Cell saved;
    saved.x = x;
    saved.y = y;
    saved.type = cell.color;
    saved.paints = cell.paints;
    saved.locks = cell.locks;
    saved.box = cell.box;
    saved.exploidType = cell.bonusKind;
    saved.fallingDown = cell.fallingDown;
    saved.ice = cell.ice;
    if (piece) {
        saved.groundType = piece->groundType;
        saved.artefactName = piece->artefactNameTextId;
        saved.groundDissapearTimer = piece->groundRemoveTime;
        saved.boxType = piece->boxType;
        saved.emptyGroundType = piece->emptyGroundType;
        saved.emptyGroundDecorationType = piece->emptyGroundDecorationType;
        saved.fieldBox = piece->box;
        saved.fieldFallingDown = piece->fallingDown;
        saved.fieldIce = piece->ice;
    }
    return saved;
}

}  // namespace

// Settles the board first and copies it afterwards, so the record holds resting pieces, refilled
// chips and collected money. The early returns come before any change, so a refused save leaves
// both the board and the earlier record as they were.
void RifGameFieldWidget::SaveCurrentLevel()
{
    if (isBonusLevel)
        return;
    if (playerTime < 0 || gameInfo.getGlobalBool("match3_only", false) || clockHeld || !saveAllowed)
        return;
    auto player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;

    // The board comes to rest, and empty chip cells get a chip again.
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            if (const auto& piece = pieces[std::size_t(x)][std::size_t(y)])
                piece->ResetMotion();
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const Match3Cell& cell = cells[x][y];
            // Held by value, unlike the reference in the loop above: the old piece stays alive
            // through the CreatePiece call even if its slot in pieces is replaced.
            const auto piece = pieces[std::size_t(x)][std::size_t(y)];
            // Only an uncovered cell without hard ground is refilled; its locks, paints, ice and
            // box are passed on to the new chip.
            if (cell.color == kRandomChip && cell.hasPiece && piece && !piece->IsCovered() &&
                piece->GroundHardness() == 0)
                CreatePiece(x, y, cell.locks, cell.paints, true, -1, cell.ice, piece->box, false,
                            piece->reshufflable);
        }

    // Money still flying to the panel (a treasure dug out a moment ago) is
    // the player's: it is counted now, or the resumed level's statistics
    // would show it while its end pays only what the panel held.
    effectLayers.AcceptMessage(Message("GiveMoney"));

    // A reference into the player's record, so each assignment below changes that record directly.
    SavedMatch3Level& saved = player->savedLevel;
    // With the goal unreached a different message is stored, which fails the
    // "StatisticsInformation" test in RestoreSavedField and leaves restored false.
    saved.statMessage = IsLevelGoalReached() ? statisticsInfo : Message("WrongStat");
    saved.levelId = levelId;
    saved.levelNum = levelIndex;
    // The level end may have stored the time left already.
    if (saved.time < 0.0f)
        saved.time = timerPanel ? timerPanel->GetTimeLeft() : float(playerTime);
    // The field names differ from the counters: allPaints carries moneyCellsLeft and
    // cellsWithMoneyLeft carries treasuresLeft. RestoreSavedField reads them back in the same
    // pairing, so change both places together.
    saved.allPaints = moneyCellsLeft;
    saved.cellsWithMoneyLeft = treasuresLeft;
    saved.money = moneyPanel ? moneyPanel->GetMoney() : 0;
    saved.goldBroken = timerPanel && timerPanel->GetGoldCoinLostFlag();
    saved.silverBroken = timerPanel && timerPanel->GetSilverCoinLostFlag();
    saved.sizeX = fieldWidth;
    saved.sizeY = fieldHeight;
    saved.cells.clear();
    saved.cells.reserve(std::size_t(fieldWidth * fieldHeight));
    // Each record carries its own x and y, so restoring does not depend on this column-by-column
    // order.
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            saved.cells.push_back(SaveCell(x, y, cells[x][y], pieces[std::size_t(x)][std::size_t(y)].get()));
    // A second call returns early until saveAllowed is set again.
    saveAllowed = false;
}

// Writes the saved state over a board that already has its pieces; it creates none. If a check
// fails before the first assignment, the level stays as it was started.
void RifGameFieldWidget::RestoreSavedField()
{
    auto player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;
    const SavedMatch3Level& saved = player->savedLevel;
    // A negative levelNum counts as no saved level, and the id must match so that one level's
    // cells never land on another's board.
    if (saved.levelNum <= -1 || saved.levelId != levelId)
        return;
    if (saved.sizeX != fieldWidth || saved.sizeY != fieldHeight) {
        Core::LogWrite("Error on level restore! No coincide sizeX (or new sizeY) and new sizeX (or sizeY)");
        return;
    }
    hintCooldown = 3.0f;
    readyGoLetters = false;
    clockHeld = false;
    restored = saved.statMessage.is("StatisticsInformation");
    if (restored)
        statisticsInfo = saved.statMessage;
    gameInfo.setLocalBool("LevelIsRecovered", true);
    levelNumber = levelIndex = saved.levelNum;

    if (timerPanel) {
        timerPanel->SetTimeLeft(saved.time);
        timerPanel->SetSilverCoinLostFlag(saved.silverBroken);
        timerPanel->SetGoldCoinLostFlag(saved.goldBroken);
    }
    if (moneyPanel) {
        moneyPanel->SetStage(gameInfo.GetViewLevelNumber(levelId));
        moneyPanel->Reset();
        moneyPanel->AddMoney(saved.money);
    }
    moneyCellsLeft = saved.allPaints;
    treasuresLeft = saved.cellsWithMoneyLeft;
    for (const SavedMatch3Cell& cell : saved.cells)
        RestoreSavedCell(cell);
}

// Fills the board's cell before looking at the piece, so a cell without a piece still gets its
// saved board values, but no picture.
void RifGameFieldWidget::RestoreSavedCell(const SavedMatch3Cell& saved)
{
    const int x = saved.x, y = saved.y;
    // The player's file may be damaged or edited: a cell off the board is
    // never written.
    if (x < 0 || x >= fieldWidth || y < 0 || y >= fieldHeight) {
        Core::LogError("Match3: the saved field of level " + levelId + " has a cell at x = " + std::to_string(x) +
                       ", y = " + std::to_string(y) + ", off its " + std::to_string(fieldWidth) + " x " +
                       std::to_string(fieldHeight) + " board; the cell is skipped");
        return;
    }
    Match3Cell& cell = cells[x][y];
    cell.color = saved.type;
    // The ground was saved from the piece, not from the board's cell; here the one value goes to
    // both.
    cell.ground = saved.groundType;
    cell.paints = saved.paints;
    cell.locks = saved.locks;
    cell.box = saved.box;
    cell.bonusKind = saved.exploidType;
    cell.fallingDown = saved.fallingDown;
    cell.ice = saved.ice;
    // The cell's timer is not part of the record, so it is set to a fixed value instead.
    cell.timer = -1.0f;
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece) {
        Core::LogWrite("Error on level restore! x = " + std::to_string(x) + "; y = " + std::to_string(y));
        return;
    }
    piece->SetGround(saved.groundType, saved.artefactName, description ? description->GetRoot() : nullptr);
    piece->groundRemoveTime = saved.groundDissapearTimer;
    piece->boxType = saved.boxType;
    piece->box = saved.fieldBox;
    piece->emptyGroundType = saved.emptyGroundType;
    piece->emptyGroundDecorationType = saved.emptyGroundDecorationType;
    piece->fallingDown = saved.fieldFallingDown;
    piece->ice = saved.fieldIce;
    // The saved type is an index into chipColors, not the picture's number: if chipColors[2] is 5,
    // type 2 shows "ChipAnimation5". A type outside the list leaves the current picture.
    if (saved.type >= 0 && saved.type < int(chipColors.size()))
        piece->SetAnimation("ChipAnimation" + std::to_string(chipColors[std::size_t(saved.type)]));
    if (cell.bonusKind == 0)
        return;
    // Bonus kinds count from 1 because 0 means no bonus: with four names, kinds 1 to 4 pass and
    // kind 4 reads bonusNames[3].
    if (cell.bonusKind < 0 || cell.bonusKind > int(bonusNames.size())) {
        Core::LogError("Match3: the saved field of level " + levelId + " has the unknown bonus kind " +
                       std::to_string(cell.bonusKind) + " at x = " + std::to_string(x) + ", y = " +
                       std::to_string(y) + "; the chip keeps its picture");
        return;
    }
    // Must follow the chip picture set above, since the bonus picture takes its place.
    piece->SetAnimation(bonusNames[std::size_t(cell.bonusKind - 1)]);
    AnimatePiece(x, y, 0);
}
