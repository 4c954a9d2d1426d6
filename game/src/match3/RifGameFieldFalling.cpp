// Falling and refill as the field sees it: the board moves the pieces; a
// falling chip loses the selection and its animation restarts.
#include "match3/RifGameFieldWidget.h"

bool RifGameFieldWidget::FallAndRefill()
{
    const bool moved = board.FallAndRefill(*this);
    if (moved)
        hintMoveFound = false;
    return moved;
}

void RifGameFieldWidget::PieceFalls(const IPoint& from, const IPoint& to)
{
    if (selection.size() == 1 && !(selection[0] != from))
        selection.clear();
    const auto& moved = pieces[std::size_t(to.x)][std::size_t(to.y)];
    if (moved->hasAnimation && !EditorActive()) {
        if (cells[to.x][to.y].bonusKind != 0)
            moved->StartAction(36, 71, 4, 0.0f, 40.0f);
        else
            moved->ResetMotion();
    }
}
