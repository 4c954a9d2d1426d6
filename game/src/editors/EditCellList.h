#pragma once

#include "core/math/IRect.h"
#include "editors/EditCell.h"
#include "hiddenobject/ISpyEditorCells.h"

#include <string>
#include <vector>

// A titled drop-down of the editor: a press on the title box opens or closes
// a grid of choice cells hanging below it; a release on a choice chooses it.
class EditCellList : public FieldChoiceList {
public:
    EditCellList(const std::string& listTitle, const IRect& titleBox, int choiceWidth);

    // One choice cell per choice, in n = count / 25 + 1 columns: choice i in
    // column i mod n, rows of 18 units downward from the title box.
    void SetChoices(const std::string& selectedChoice, const std::vector<std::string>& choiceList) override;
    void Draw() override;
    // A press in the title box opens or closes the grid; while open a press
    // on a choice is taken.
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    // Outside the title box while open: the choices' answer ("Command" with
    // the chosen value, which becomes selected); the grid closes.
    Message MouseUp(const IPoint& point) override;

    IRect titleRect;
    std::vector<EditCell> cells;
    bool open = false;
    std::string title;
    int columnWidth;
};
