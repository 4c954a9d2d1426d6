/*
 * Paints the match-3 editor's board and toolbar. DrawBoard walks the grid and hands each existing
 * cell to DrawCell, which stacks the cell's pictures from the chip upwards; a "DrawLock" message
 * per grid place then lets the field draw over them. DrawToolbar paints the tools relative to the
 * toolbar's origin, then the level's id and duration, and last the current tool at the mouse. Both
 * entry points do nothing while the editor is inactive.
 */
#include "editors/Match3Editor.h"
#include "editors/Match3EditorTools.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "match3board/Match3LevelReader.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <string>

namespace {

constexpr int kGroundBaseTool = 15;
constexpr int kBoxBaseTool = 13;
constexpr int kBornTool = 14;
constexpr int kNotReshufflableTool = 49;
using Match3EditorTools::kFirstBoxTool;
constexpr int kSymbolSize = 60;

// The ground tools in the order of the ground kinds 1 to 14.
constexpr int kGroundKindTools[] = {15, 26, 27, 16, 17, 18, 19, 28, 20, 21, 22, 23, 24, 25};

void DrawTexture(Render::Texture* texture, const IRect& rect)
{
    // Callers pass lookup results on unchecked; a null texture simply draws nothing.
    if (!texture)
        return;
    texture->Bind(0, 0);
    Render::DrawRect(rect);
}

Render::Texture* ArtefactPicture(const std::string& textId)
{
    // An id missing from the artefacts gives null, so the cell then shows just the base picture
    // beneath.
    const auto& artefacts = gameInfo.GetArtefacts();
    auto found = artefacts.find(textId);
    return found == artefacts.end() ? nullptr : found->second.texture;
}

}  // namespace

void Match3Editor::DrawBoard(const Match3CellGrid& cells, int sizeX, int sizeY, int originX, int originY)
{
    if (!isActive)
        return;
    for (int i = 0; i < sizeX; ++i)
        for (int j = 0; j < sizeY; ++j) {
            const IPoint corner(originX + kSymbolSize * i, originY + kSymbolSize * (sizeY - 1 - j));
            if (cells[i][j].color != kNoCell)
                DrawCell(cells[i][j], corner);
            // Sent after DrawCell so that the locks lie over the cell, and also for places without
            // a cell.
            Message drawLock("DrawLock");
            drawLock.getVariables().setInt("i", i);
            drawLock.getVariables().setInt("j", j);
            drawLock.getVariables().setPoint("point", corner);
            sendToField(drawLock);
        }
}

// The symbols of an existing cell, each over the whole cell square; locks
// follow through the field.
void Match3Editor::DrawCell(const Match3Cell& cell, const IPoint& corner)
{
    const IRect square(corner.x, corner.y, kSymbolSize, kSymbolSize);
    // Colours 0 to 4 show the pictures of tools 1 to 5; other values draw no chip.
    if (cell.color >= 0 && cell.color <= 4)
        DrawTexture(ToolTexture(cell.color + 1), square);
    if (cell.box == BOX_WITH_CHIP)
        DrawTexture(boxTexture, square);
    if (cell.ice == 1)
        DrawTexture(iceTexture, square);
    else if (cell.ice == 2)
        DrawTexture(doubleIceTexture, square);
    // The range check also keeps the index inside kGroundKindTools: kind 4 reads entry 3, which is
    // tool 16.
    if (cell.ground >= GROUND_EMPTY && cell.ground <= GROUND_WITH_LIGHTNING) {
        DrawTexture(ToolTexture(kGroundBaseTool), square);
        DrawTexture(cell.ground == GROUND_WITH_ARTEFACT ? ArtefactPicture(cell.artefactNameTextId)
                                                        : ToolTexture(kGroundKindTools[cell.ground - 1]),
                    square);
    }
    // BOX_EMPTY gives tool 29 and each later kind the next number. An artefact's picture comes
    // from the same cell field that the ground uses.
    if (cell.box >= BOX_EMPTY && cell.box <= BOX_WITH_LIGHTNING) {
        DrawTexture(ToolTexture(kBoxBaseTool), square);
        DrawTexture(cell.box == BOX_WITH_ARTEFACT ? ArtefactPicture(cell.artefactNameTextId)
                                                  : ToolTexture(kFirstBoxTool + cell.box - BOX_EMPTY),
                    square);
    }
    if (cell.isBornPoint)
        DrawTexture(ToolTexture(kBornTool), square);
    if (cell.fallingDown)
        DrawTexture(Core::resourceManager.GetTexture("Match3FallingDownGround"), square);
    if (!cell.reshufflable)
        DrawTexture(ToolTexture(kNotReshufflableTool), square);
}

void Match3Editor::DrawToolbar()
{
    if (!isActive || !Render::device)
        return;
    Render::device->PushMatrix();
    // Tool positions are relative to the toolbar. The matrix is popped before the texts, which add
    // toolbarOrigin themselves; inside it they would be shifted twice.
    Render::device->Translate(toolbarOrigin.ToVector3());
    DrawTexture(backgroundTexture, toolbarRect);
    for (const auto& [number, tool] : tools) {
        const IRect square(tool.position.x, tool.position.y, toolSize, toolSize);
        if (IsGroundTool(number))
            DrawTexture(ToolTexture(kGroundBaseTool), square);
        else if (IsBoxTool(number))
            DrawTexture(ToolTexture(kBoxBaseTool), square);
        DrawTexture(tool.texture, square);
    }
    Render::device->PopMatrix();

    const int width = Render::device->GetWidth();
    const int top = toolbarRect.height;
    Render::BindFont("Floraless12_green");
    Render::PrintStringIPoint(IPoint(width - 5, top - 20) + toolbarOrigin, "Level id: " + level->levelId, 1.0f,
                              Render::AlignRight, false);
    Render::PrintStringIPoint(IPoint(width - 5, top - 40) + toolbarOrigin,
                              "Level duration: " + std::to_string(level->timeLimit), 1.0f, Render::AlignRight, false);

    // Tool 0 means that nothing hangs on the mouse. Leaving before PushAlpha keeps the push and
    // pop paired.
    if (currentTool == 0)
        return;
    const IPoint pointer = Core::inputSystem.GetMousePos();
    // Half of kSymbolSize is taken off to centre the picture: a mouse at (400, 300) gives a corner
    // at (370, 270).
    const IRect square(pointer.x - 30, pointer.y - 30, kSymbolSize, kSymbolSize);
    Render::PushAlpha(0.6f);
    if (IsGroundTool(currentTool))
        DrawTexture(ToolTexture(kGroundBaseTool), square);
    else if (IsBoxTool(currentTool))
        DrawTexture(ToolTexture(kBoxBaseTool), square);
    DrawTexture(currentToolTexture, square);
    Render::PopAlpha();
}
