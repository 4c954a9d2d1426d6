/*
 * Keeps a title box and a grid of toggle cells that act together as a single choice. SetChoices
 * builds the cells in the same coordinates as the title box, a press on the title opens the grid,
 * and a release picks a cell, closes the grid and sets the cells from the new selection.
 */
#include "editors/EditCellList.h"

#include "editors/EditorDrawing.h"
#include "render/text/Font.h"

namespace {

constexpr int kChoiceRowHeight = 18;
constexpr int kChoicesPerColumn = 25;
const char* const kChoiceTexture = "#cell_button_type";
const char* const kChoiceTitleFont = "plainsans";

}  // namespace

EditCellList::EditCellList(const std::string& listTitle, const IRect& titleBox, int choiceWidth)
    : titleRect(titleBox), title(listTitle), columnWidth(choiceWidth)
{
}

void EditCellList::SetChoices(const std::string& selectedChoice, const std::vector<std::string>& choiceList)
{
    cells.clear();
    // 60 choices give 60 / 25 + 1 = 3 columns; choice 4 then lands in column 1 of the second row,
    // with its y 36 below the title box's y.
    const int columns = int(choiceList.size()) / kChoicesPerColumn + 1;
    int rowOffset = -kChoiceRowHeight;
    for (std::size_t i = 0; i < choiceList.size(); ++i) {
        const int column = int(i) % columns;
        cells.emplace_back(choiceList[i],
                           IRect(titleRect.x + column * columnWidth, titleRect.y + rowOffset, columnWidth,
                                 kChoiceRowHeight),
                           kChoiceTexture, selectedChoice);
        if (column == columns - 1)
            rowOffset -= kChoiceRowHeight;
    }
    FieldChoiceList::SetChoices(selectedChoice, choiceList);
}

void EditCellList::Draw()
{
    FillEditorRect(titleRect, Color::FromRGBA(0, 200, 0, 155));
    Render::BindFont(kChoiceTitleFont);
    Render::PrintString(titleRect.x + 2, titleRect.y + titleRect.height / 2, title, 1.0f, Render::AlignLeft, true);
    if (!open)
        return;
    for (EditCell& cell : cells)
        cell.Draw();
}

bool EditCellList::MouseDown(const IPoint& point)
{
    if (titleRect.Contains(point)) {
        open = !open;
        return true;
    }
    if (!open)
        return false;
    for (EditCell& cell : cells)
        if (cell.MouseDown(point))
            return true;
    return false;
}

void EditCellList::MouseMove(const IPoint& point)
{
    for (EditCell& cell : cells)
        cell.hover = cell.rect.Contains(point);
}

Message EditCellList::MouseUp(const IPoint& point)
{
    // The release that ends the opening click falls on the title box and must not close the grid
    // again.
    if (titleRect.Contains(point) || !open)
        return Message();
    Message answer;
    for (EditCell& cell : cells) {
        answer = cell.MouseUp(point);
        if (answer.is("Command"))
            break;
    }
    // Closes even when no choice was hit.
    open = false;
    if (answer.is("Command")) {
        selected = answer.getData();
        // The click has flipped the cell's state, so picking the choice that is already on would
        // leave it off without this.
        for (EditCell& cell : cells)
            cell.SetChosen(selected);
    }
    return answer;
}
