/*
 * Gives the editor's hooks default makers for the inert forms, and steps the bound selection by
 * wheel.
 */
#include "hiddenobject/ISpyEditorWindows.h"

#include <algorithm>

std::function<std::shared_ptr<FieldObjectWindow>(ISpyField&)> FieldObjectWindow::make = [](ISpyField&) {
    return std::make_shared<FieldObjectWindow>();
};

std::function<std::shared_ptr<FieldConfirmBox>()> FieldConfirmBox::make = [] {
    return std::make_shared<FieldConfirmBox>();
};

std::function<std::shared_ptr<FieldObjectList>()> FieldObjectList::make = [] {
    return std::make_shared<FieldObjectList>();
};

void FieldObjectList::Wheel(int delta)
{
    // std::clamp needs an upper bound not below 0, which an empty list would break.
    if (!selected || Count() == 0)
        return;
    *selected = std::clamp(*selected - delta, 0, Count() - 1);
}
