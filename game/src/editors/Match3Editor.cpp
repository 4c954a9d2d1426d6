/*
 * Handles the toolbar, level loading and mouse input of a match-3 board editor. LoadResources has
 * to find its textures before Attach will switch the editor on and load the level. A press on a
 * toolbar picture either makes that tool current or runs its action at once; presses and drags
 * beside the toolbar go to EditCell with the cell under the mouse. The grid and its sizes belong
 * to the caller and are passed by reference, so loading can replace them. Popups are requested by
 * messages that name the field's layer and widget as the caller.
 */
#include "editors/Match3Editor.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "editors/ChooseArtefactPopupWidget.h"
#include "editors/ChooseChipSetPopupWidget.h"
#include "editors/OpenLevelPopupWidget.h"
#include "gui/WidgetTypeRegistry.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "match3board/Match3LevelReader.h"
#include "resources/ResourceManager.h"

#include <utility>

namespace {

constexpr const char* kFieldLayer = "RifGameFieldLayer";
constexpr const char* kFieldWidget = "RifGameFieldWidget";

// The toolbar: tool number, picture and row. Tool 40 does not exist.
struct ToolEntry {
    int number;
    const char* textureId;
    int row;
};

// The number is the key in tools, so a repeated number would overwrite the earlier entry. A tool
// that should act at once also has to be listed in IsActionTool.
const ToolEntry kTools[] = {
    {1, "EditorChip1", 1},
    {2, "EditorChip2", 1},
    {3, "EditorChip3", 1},
    {4, "EditorChip4", 1},
    {5, "EditorChip5", 1},
    {6, "blue", 1},
    {7, "silver", 1},
    {8, "golden", 1},
    {9, "EditorLock", 1},
    {10, "EditorTwoLocks", 1},
    {11, "Match3FirstIce", 1},
    {12, "Match3SecondIce", 1},
    {13, "Match3Box1", 1},
    {14, "EditorBorn", 1},
    {15, "Match3GroundEmpty", 2},
    {16, "Match3GroundWithGold", 2},
    {17, "Match3GroundWithDoubleGold", 2},
    {18, "Match3GroundWithDiamods", 2},
    {19, "Match3GroundWithDoubleDiamods", 2},
    {20, "Match3GroundWithArtefact", 2},
    {21, "Match3GroundWithFirecracker", 2},
    {22, "Match3GroundWithBomb", 2},
    {23, "Match3GroundWithDynamite", 2},
    {24, "Match3GroundWithNuke", 2},
    {25, "Match3GroundWithLightning", 2},
    {26, "Match3GroundWithStones", 2},
    {27, "Match3GroundWithDoubleStones", 2},
    {28, "Match3GroundWithGranite", 2},
    {29, "EditorBoxEmpty", 3},
    {30, "Match3GroundWithGold", 3},
    {31, "Match3GroundWithDoubleGold", 3},
    {32, "Match3GroundWithDiamods", 3},
    {33, "Match3GroundWithDoubleDiamods", 3},
    {34, "EditorBoxWithArtefact", 3},
    {35, "EditorBoxWithFirecracker", 3},
    {36, "EditorBoxWithBomb", 3},
    {37, "EditorBoxWithDynamite", 3},
    {38, "EditorBoxWithNuke", 3},
    {39, "EditorBoxWithLightning", 3},
    {41, "EditorAutoBorn", 1},
    {42, "EditorNewLevel", 1},
    {43, "EditorOpenLevel", 1},
    {44, "EditorSaveLevel", 1},
    {45, "EditorDeleteLevel", 1},
    {46, "EditorLevelDuration", 1},
    {47, "EditorLevelId", 1},
    {48, "EditorChooseChipSet", 1},
    {49, "EditorNotReshufflableChip", 1},
    {50, "left_arrow", 2},
    {51, "right_arrow", 2},
};

// The toolbar rows' first positions; each tool moves its row's cursor right.
constexpr int kRowStartX = 4;
// Indexed by row number minus one. The rows lie 44 apart, the same distance as kToolStep puts
// between tools.
constexpr int kRowY[] = {4, 48, 92};
constexpr int kToolStep = 44;

// Does nothing when the layer or the widget does not exist.
void SendToFieldWidget(const Message& message)
{
    Layer* layer = Core::guiManager.getLayer(kFieldLayer);
    if (GUI::Widget* field = layer ? layer->getWidget(kFieldWidget) : nullptr)
        field->AcceptMessage(message);
}

}  // namespace

Match3Editor::Match3Editor(std::shared_ptr<Match3LevelReader> level)
    : sendToField(SendToFieldWidget), level(std::move(level))
{
}

bool Match3Editor::IsActionTool(int tool)
{
    // These tools run when pressed and never become the current tool. Number 49, between the two
    // ranges, is left out and stays a tool for painting.
    return tool == 20 || tool == 34 || (tool >= 41 && tool <= 48) || tool == 50 || tool == 51;
}

void Match3Editor::LoadResources()
{
    if (!Core::resourceManager.HasTexture("#EditorBackground")) {
        Core::htmlLog.Write("Can't attaching match3 editor! Check existing and loading file "
                            "\"ForDelete\\EditorMatch3Res.xml\".");
        return;
    }
    // Set only once the textures are known to exist; Attach refuses to work without it.
    isAttached = true;
    auto textureOf = [](const std::string& id) { return Core::resourceManager.GetTexture(id); };
    backgroundTexture = textureOf("EditorBackground");
    boxTexture = textureOf("EditorBox");
    iceTexture = textureOf("EditorIce");
    doubleIceTexture = textureOf("EditorIceDouble");
    RegisterTools(textureOf);
}

void Match3Editor::RegisterTools(const std::function<Render::Texture*(const std::string& id)>& textureOf)
{
    tools.clear();
    for (const ToolEntry& entry : kTools)
        tools[entry.number] = EditorTool{entry.row, IPoint(), textureOf(entry.textureId)};
    // Each row has its own cursor, so a row's tools stand side by side whatever lies between them
    // in tools. The first one met in row 1 lands at (4, 4), the next at (48, 4). A fourth row
    // would need another entry here and in kRowY.
    int cursorX[] = {kRowStartX, kRowStartX, kRowStartX};
    for (auto& [number, tool] : tools) {
        const int row = tool.row - 1;
        tool.position = IPoint(cursorX[row], kRowY[row]);
        cursorX[row] += kToolStep;
    }
}

void Match3Editor::Attach(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY)
{
    if (!isAttached) {
        Core::htmlLog.Write("Can't attaching match3 editor! Check match3_editor option in settings.xml and existing "
                            "file \"ForDelete\\EditorMatch3Res.xml\".");
        return;
    }
    isActive = true;
    // The result is not used: the editor stays active even if the level could not be read.
    LoadLevel(cells, sizeX, sizeY);
}

bool Match3Editor::LoadLevel(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY)
{
    // Cleared before loading, so a failed load leaves no copy of the previous level behind. The
    // copy is built only after the reader has filled the cells and sizes.
    levelAsRead.Clear();
    levelAsReadId.clear();
    if (!level->LoadLevel(cells, sizeX, sizeY))
        return false;
    BuildLevelDocument(levelAsRead, *level, cells, sizeX, sizeY);
    levelAsReadId = level->levelId;
    return true;
}

bool Match3Editor::MouseDown(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY,
                             int column, int row, bool cellExists)
{
    // Remembered so that MouseDrag does not paint again at the point of the press.
    lastMousePoint = point;
    if (toolbarVisibility >= 0.0f) {
        for (const auto& [number, tool] : tools) {
            if (!IRect(0, 0, toolSize, toolSize).Contains(point - tool.position))
                continue;
            // Any tool press drops the current tool first, so after an action no tool is selected.
            currentTool = 0;
            if (IsActionTool(number)) {
                RunAction(number, cells, sizeX, sizeY);
            } else {
                currentTool = number;
                currentToolTexture = tool.texture;
            }
            return true;
        }
        // A press between the pictures still belongs to the toolbar and must not edit the cell
        // beneath it.
        if (toolbarRect.Contains(point - toolbarOrigin))
            return false;
    }
    EditCell(cells, sizeX, sizeY, column, row, cellExists, false);
    return false;
}

void Match3Editor::MouseDrag(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY,
                             int column, int row, bool cellExists)
{
    // A press that grows the board at its low end shifts the cells and
    // re-centres the board, so the unmoved mouse lies over another cell: only
    // a real move paints again (the release comes with a move to its point).
    if (!(point != lastMousePoint))
        return;
    lastMousePoint = point;
    // While the toolbar is hidden, with a visibility below 0, its area can be painted like the
    // rest of the board.
    if (!toolbarRect.Contains(point - toolbarOrigin) || toolbarVisibility < 0.0f)
        EditCell(cells, sizeX, sizeY, column, row, cellExists, true);
}

void Match3Editor::AskPopup(const std::string& name)
{
    Ask(kPopupLayer, name, Message());
}

void Match3Editor::Ask(const std::string& layer, const std::string& name, const Message& extras)
{
    Message request(layer, "Init");
    // The extras are assigned before the three fixed values, because the assignment replaces all
    // variables. An extra called "name" is therefore overwritten by the argument.
    request.getVariables() = extras.getVariables();
    request.getVariables().setString("name", name);
    request.getVariables().setString("callingLayerName", kFieldLayer);
    request.getVariables().setString("callingWidgetName", kFieldWidget);
    Core::messageManager.putMessage(request);
    // The field gets the release directly, within this call, which ends the press that led to the
    // request.
    sendToField(Message("MouseUp"));
}

Render::Texture* Match3Editor::ToolTexture(int tool) const
{
    auto found = tools.find(tool);
    // Null for a number without a tool, such as 40, or 0 when no tool is selected.
    return found == tools.end() ? nullptr : found->second.texture;
}

void RegisterMatch3EditorPopups()
{
    Core::RegisterWidgetType("OpenLevelPopupWidget", &OpenLevelPopupWidget::Create);
    Core::RegisterWidgetType("ChooseChipSetPopupWidget", &ChooseChipSetPopupWidget::Create);
    Core::RegisterWidgetType("ChooseArtefactPopupWidget", &ChooseArtefactPopupWidget::Create);
}

void RegisterMatch3Editor()
{
    // Only the factory is stored here; an editor comes into being when it is called with a level,
    // which the editor then shares.
    SetMatch3EditorFactory(
        [](std::shared_ptr<Match3LevelReader> level) { return std::make_shared<Match3Editor>(std::move(level)); });
}
