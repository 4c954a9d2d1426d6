// The editor's commands beyond brush strokes: the toolbar's actions, the
// popups' answers, its keys and the way back to play.
#include "editors/Match3Editor.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "editors/ChooseArtefactPopupWidget.h"
#include "editors/ChooseChipSetPopupWidget.h"
#include "editors/Match3EditorTools.h"
#include "editors/Match3LevelFiles.h"
#include "editors/OpenLevelPopupWidget.h"
#include "gui/ScreenImpl.h"
#include "match3board/Match3LevelReader.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kEditorFieldLayer = "RifGameFieldLayer";
using Match3EditorTools::kBoxArtefactTool;
using Match3EditorTools::kGroundArtefactTool;
constexpr int kAutoBornTool = 41;
constexpr int kNewLevelTool = 42;
constexpr int kOpenLevelTool = 43;
constexpr int kSaveLevelTool = 44;
constexpr int kDeleteLevelTool = 45;
constexpr int kLevelDurationTool = 46;
constexpr int kLevelIdTool = 47;
constexpr int kChipSetTool = 48;
constexpr int kLeftArrowTool = 50;
constexpr int kRightArrowTool = 51;
constexpr int kNewLevelChipSet = 1;
constexpr int kNewLevelTimeLimit = 100;
constexpr int kF5Down = -116;
constexpr int kOpenKey = 'o';
constexpr int kPreviousLevelKey = 'z';
constexpr int kNextLevelKey = 'x';

// A popup's answer is Ok when its "result" says so.
bool PopupAnsweredOk(const Message& message)
{
    // An answer without a "result" counts as refused.
    std::string result;
    return TryGetString(message.getVariables(), "result", result) && result == "Ok";
}

std::string AnswerStringOf(const Message& message, const std::string& name)
{
    // The outcome of the lookup is not passed on, so callers must cope with an answer that lacks
    // the variable.
    std::string value;
    TryGetString(message.getVariables(), name, value);
    return value;
}

// A typed number as the editor reads it: leading digits after an optional
// sign; text that is not a number reads as 0, and huge numbers stop at the
// int range.
int ReadTypedNumber(const std::string& text)
{
    // strtol already stops at the range of long; the clamp matters where long is wider than int.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A coin's falling time from a percentage typed in the duration popup.
float FallingTimeFromPercent(const std::string& text)
{
    // "35" gives 0.35, "150" gives 1 and both "-5" and "abc" give 0.
    return float(std::clamp(ReadTypedNumber(text), 0, 100)) / 100.0f;
}

// A falling time offered again as a whole percentage, truncated: 0.29 is
// stored slightly below and comes back as 28.
std::string PercentText(float fallingTime)
{
    return std::to_string(int(double(fallingTime) * 100.0));
}

bool HoldsTreasure(const Match3Cell& cell)
{
    return IsTreasureGround(cell.ground) || IsTreasureBox(cell.box);
}

std::string InCurrentFolder(const std::string& relative)
{
    const std::string folder = Core::GetCurrentDirectoryPath();
    return folder.empty() ? relative : folder + "/" + relative;
}

}  // namespace

void Match3Editor::OpenLevelChooser()
{
    Ask(OpenLevelPopupWidget::kLayerName, "OpenLevelPopup", Message());
}

void Match3Editor::AcceptMessage(const Message& message, Match3CellGrid& cells, std::int32_t& sizeX,
                                 std::int32_t& sizeY)
{
    // Worked out for every message, though only the popup answers use it.
    const bool ok = PopupAnsweredOk(message);
    if (message.is("Close", "OverwriteLevelPopup")) {
        if (ok)
            SaveLevel(cells, sizeX, sizeY, true);
        // Tested whatever the answer was: refusing to overwrite still goes on to the new level,
        // only without writing the current one. The save has to come first, since StartNewLevel
        // resets the sizes and the id.
        if (newLevelPending)
            StartNewLevel(sizeX, sizeY);
    } else if (message.is("Close", "OpenLevelPopup")) {
        if (ok)
            OpenLevel(AnswerStringOf(message, "levelId"), cells, sizeX, sizeY);
    } else if (message.is("Close", "ChooseArtefactPopup")) {
        if (ok)
            ChooseArtefact(AnswerStringOf(message, "artefactNameTextId"), AnswerStringOf(message, "cellType"));
    } else if (message.is("Close", "ChooseChipSetPopup")) {
        if (ok && !TryGetInt(message.getVariables(), "chipSetId", level->chipSetId))
            Core::LogError("Match3 editor: the answer " + message.ToString() + " has no int \"chipSetId\"");
    } else if (message.is("Close", "DeleteLevelPopup")) {
        // Asked only: the level and its file stay.
    } else if (message.is("Close", "SetLevelDurationPopup")) {
        if (ok)
            SetDuration(message);
    } else if (message.is("Close", "SetLevelIdPopup")) {
        if (ok)
            RenameLevel(AnswerStringOf(message, "LevelId"), cells, sizeX, sizeY);
    } else if (message.is("KeyPress")) {
        // The key code arrives as text and may be negative, which is how F5 is recognised. Letters
        // are compared as character codes, so only the lower-case ones match.
        KeyPress(ReadTypedNumber(message.getData()), cells, sizeX, sizeY);
    } else if (message.is("Close", "CloseEditorPopup")) {
        // Ok here means save first, not whether to close: any other answer still tries to leave
        // the editor.
        CloseEditor(ok, cells, sizeX, sizeY);
    }
}

void Match3Editor::RunAction(int tool, const Match3CellGrid& cells, int sizeX, int sizeY)
{
    Message extras;
    switch (tool) {
    case kGroundArtefactTool:
    case kBoxArtefactTool:
        // The popup's answer is read for "cellType" as well, and ChooseArtefact picks the ground
        // or box tool by it. The current tool does not change until then.
        extras.getVariables().setString("cellType", tool == kGroundArtefactTool ? "Ground" : "Box");
        Ask(ChooseArtefactPopupWidget::kLayerName, "ChooseArtefactPopup", extras);
        break;
    case kAutoBornTool:
        sendToField(Message("ResetBornPoints"));
        break;
    case kNewLevelTool:
        // A level without a file is already new, so the board is left as it is.
        if (!Core::FileExists(LevelFilePath(level->levelId))) {
            AskPopup("CurrentLevelIsAlreadyNewPopup");
        } else {
            SaveLevel(cells, sizeX, sizeY, false);
            // The file exists, so saving without overwrite asks a question instead of writing.
            // This flag makes AcceptMessage start the new level once that question is answered.
            newLevelPending = true;
        }
        break;
    case kOpenLevelTool:
        OpenLevelChooser();
        break;
    case kSaveLevelTool:
        SaveLevel(cells, sizeX, sizeY, false);
        break;
    case kDeleteLevelTool:
        AskPopup("DeleteLevelPopup");
        break;
    case kLevelDurationTool:
        // The variable names must match those SetDuration reads back from the answer. Falling
        // times travel as whole percentages and are stored as fractions.
        extras.getVariables().setString("LevelDuration", std::to_string(level->timeLimit));
        extras.getVariables().setString("EditBoxGold", PercentText(level->goldCoinFallingTime));
        extras.getVariables().setString("EditBoxSilver", PercentText(level->silverCoinFallingTime));
        Ask(kPopupLayer, "SetLevelDurationPopup", extras);
        break;
    case kLevelIdTool:
        extras.getVariables().setString("LevelId", level->levelId);
        Ask(kPopupLayer, "SetLevelIdPopup", extras);
        break;
    case kChipSetTool:
        extras.getVariables().setInt("currentChipSetId", level->chipSetId);
        Ask(ChooseChipSetPopupWidget::kLayerName, "ChooseChipSetPopup", extras);
        break;
    case kLeftArrowTool:
        StepBackground(-1);
        break;
    case kRightArrowTool:
        StepBackground(1);
        break;
    default:
        break;
    }
}

void Match3Editor::StartNewLevel(std::int32_t& sizeX, std::int32_t& sizeY)
{
    // Cleared here so that a later overwrite answer, from a plain save, does not start another new
    // level.
    newLevelPending = false;
    // With no document and no id kept, the next save does not build on the file of the level
    // before.
    levelAsRead.Clear();
    levelAsReadId.clear();
    // Only the sizes are reset. Old cells remain in the grid, and StoreGrowing clears them as the
    // board grows over them.
    sizeX = 0;
    sizeY = 0;
    level->levelId = Match3LevelFiles::LowestFreeNumericId();
    level->chipSetId = kNewLevelChipSet;
    level->timeLimit = kNewLevelTimeLimit;
}

void Match3Editor::OpenLevel(const std::string& id, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY)
{
    // Checked before anything changes, because the id becomes part of a file path.
    if (!IsSafeLevelId(id)) {
        Core::LogError("Match3 editor: the level id \"" + id + "\" names no level file; nothing opened");
        return;
    }
    Message load("LoadLevel");
    load.getVariables().setString("levelId", id);
    sendToField(load);
    // LoadLevel takes its id from the shared reader, so this must be set before the call.
    level->levelId = id;
    LoadLevel(cells, sizeX, sizeY);
}

void Match3Editor::ChooseArtefact(const std::string& textId, const std::string& cellType)
{
    const auto& table = gameInfo.GetArtefacts();
    auto found = table.find(textId);
    if (found == table.end()) {
        Core::LogError("Match3 editor: no artefact \"" + textId + "\" in the artefact table; the tool is unchanged");
        return;
    }
    // With any other cell type the current tool stays, and only the artefact and its picture
    // change.
    if (cellType == "Ground")
        currentTool = kGroundArtefactTool;
    else if (cellType == "Box")
        currentTool = kBoxArtefactTool;
    // ApplyLeft writes this artefact's text id into the cells painted from now on.
    artefact = found->second;
    currentToolTexture = artefact.texture;
}

void Match3Editor::SetDuration(const Message& answer)
{
    // At least one second is kept: "90" gives 90, while "0", "-3" or text that is no number gives
    // 1.
    level->timeLimit = std::max(1, ReadTypedNumber(AnswerStringOf(answer, "LevelDuration")));
    level->goldCoinFallingTime = FallingTimeFromPercent(AnswerStringOf(answer, "EditBoxGold"));
    level->silverCoinFallingTime = FallingTimeFromPercent(AnswerStringOf(answer, "EditBoxSilver"));
}

// The level moves to the new id: written there first, the old file removed
// only once the new one is on disk; a failed write keeps the old id.
void Match3Editor::RenameLevel(const std::string& id, const Match3CellGrid& cells, int sizeX, int sizeY)
{
    // A copy, because levelId is overwritten below and the old value is needed for going back and
    // for the removal.
    const std::string oldId = level->levelId;
    // Confirming the unchanged id is allowed and simply writes the file again; another level's id
    // is refused so that its file is not overwritten.
    if (!IsSafeLevelId(id) || (id != oldId && Match3LevelFiles::ExistsOnDisk(id))) {
        ShowOverField("ChooseAnotherIdPopup");
        return;
    }
    // SaveLevel builds the path from levelId, so the new id has to be in place before the write.
    level->levelId = id;
    if (!SaveLevel(cells, sizeX, sizeY, true)) {
        level->levelId = oldId;
        // The id kept in the player's local strings goes back too, which needs an active player.
        if (gameInfo.GetActivePlayerInfo())
            gameInfo.setLocalString("Match3:LevelId", oldId);
        return;
    }
    // The id comparison protects the file just written when the name did not change. A level that
    // never had a file has nothing to remove. If removal fails, the level stays on disk under both
    // ids and the rename still stands.
    if (id != oldId && IsSafeLevelId(oldId) && Match3LevelFiles::ExistsOnDisk(oldId) &&
        !Core::RemoveFile(InCurrentFolder(LevelFilePath(oldId))))
        Core::LogError("Match3 editor: the old level file " + LevelFilePath(oldId) + " could not be removed");
}

void Match3Editor::KeyPress(int code, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY)
{
    if (code == kF5Down) {
        AskPopup("CloseEditorPopup");
    } else if (code == kOpenKey) {
        OpenLevelChooser();
    } else if (code == kPreviousLevelKey || code == kNextLevelKey) {
        // The list is read again at each press, so files added or removed meanwhile count.
        // Neighbours follow its order without wrapping, and a level not in the list, such as an
        // unsaved new one, has no neighbours.
        const std::vector<std::string> ids = Match3LevelFiles::ListIds();
        auto found = std::find(ids.begin(), ids.end(), level->levelId);
        if (found == ids.end())
            return;
        if (code == kPreviousLevelKey && found != ids.begin())
            OpenLevel(*(found - 1), cells, sizeX, sizeY);
        else if (code == kNextLevelKey && found + 1 != ids.end())
            OpenLevel(*(found + 1), cells, sizeX, sizeY);
    }
}

bool Match3Editor::IsPlayable(const Match3CellGrid& cells, int sizeX, int sizeY)
{
    // The two conditions may be met by different cells: a born point on a plain cell and paint on
    // another are enough. Even a box over a chip rules out its cell as the born point.
    bool bornPoint = false;
    bool money = false;
    for (int x = 0; x < sizeX; ++x)
        for (int y = 0; y < sizeY; ++y) {
            const Match3Cell& cell = cells[x][y];
            bornPoint = bornPoint || (cell.isBornPoint && cell.ground == GROUND_ABSENCE && cell.box == BOX_ABSENCE);
            money = money || cell.paints > 0 || HoldsTreasure(cell);
        }
    return sizeX >= 1 && bornPoint && money;
}

// F5's question answered: a playable level is written (on Ok) and played
// from its file; a failed write keeps the editor open, as does a level that
// cannot be played.
void Match3Editor::CloseEditor(bool save, const Match3CellGrid& cells, int sizeX, int sizeY)
{
    if (!IsPlayable(cells, sizeX, sizeY)) {
        ShowOverField("CheckLevelPopup");
        return;
    }
    // Without save the level is left unwritten, and play uses what the file already holds.
    if (save && !SaveLevel(cells, sizeX, sizeY, true))
        return;
    // Reached for a new level when the answer was not to save: the field loads by id, so there
    // would be nothing to play.
    if (!Core::FileExists(LevelFilePath(level->levelId))) {
        AskPopup("LevelNotSavedPopup");
        return;
    }
    // Switched off before the request goes out, so that a field handling it at once already finds
    // IsActive false.
    isActive = false;
    Message restart("LoadLevel");
    restart.getVariables().setString("levelId", level->levelId);
    restart.getVariables().setBool("restart", true);
    sendToField(restart);
}

void Match3Editor::StepBackground(int step)
{
    const int count = int(level->backgrounds.size());
    if (count == 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added count. With 5
    // backgrounds, stepping back from 0 gives -1, then 4, and stepping on from 4 gives 0.
    level->backgroundIndex = ((level->backgroundIndex + step) % count + count) % count;
    // The name is kept in step with the index, and the same name goes out in the message.
    level->background = level->backgrounds[std::size_t(level->backgroundIndex)];
    Message change("ChangeBackground");
    change.getVariables().setString("filename", level->background);
    Core::messageManager.putMessage(change);
}

// Only the field stays on screen under the popup.
void Match3Editor::ShowOverField(const std::string& popup)
{
    // The screen is cleared before the field's layer is pushed, and the popup is asked last, when
    // the field is already there beneath it.
    Core::screen.Clear();
    Core::screen.PushLayer(kEditorFieldLayer);
    AskPopup(popup);
}
