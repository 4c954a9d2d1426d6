/*
 * Shows a scrolling stretch of the object list and lets a click choose an object. Row i stands for
 * object first + i, and drawing, clicking and scrolling all rely on that. The choice is kept
 * outside through the selected pointer, so Update scrolls towards it whoever changed it.
 */
#include "editors/ObjectListView.h"

#include "core/messages/Message.h"
#include "core/Xml.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpySprite.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>

namespace {

constexpr int kObjectListRowHeight = 20;
constexpr int kObjectListMaxSteps = 10;  // scroll steps of one update, each way
const Color kObjectListFill = Color::FromRGBA(155, 255, 0, 240);

}  // namespace

const IRect ObjectListView::area(10, 70, 180, 200);

ObjectListView::ObjectListView()
{
    for (int i = 0; i < kRowCount; ++i) {
        // Rows are stacked from the area's upper edge at y 270: row 0 starts at y 250 and row 1 at
        // 230.
        const int top = area.y + area.height - kObjectListRowHeight * (i + 1);
        rows.emplace_back(area.x, top, area.width, kObjectListRowHeight);
    }
}

bool ObjectListView::Click(const IPoint& point)
{
    if (!selected || !area.Contains(point))
        return false;
    for (int i = 0; i < kRowCount; ++i) {
        // Rows past the end of the list take no click.
        if (rows[std::size_t(i)].Contains(point) && first + i < Count()) {
            *selected = first + i;
            return true;
        }
    }
    return false;
}

void ObjectListView::Wheel(int delta)
{
    if (area.Contains(Core::inputSystem.GetMousePos()))
        FieldObjectList::Wheel(delta);
}

void ObjectListView::AcceptMessage(const Message& message)
{
    if (message.is("CaretUp"))
        first = std::max(first - 1, 0);
    else if (message.is("CaretDown"))
        first = std::min(first + 1, std::max(Count() - kRowCount, 0));
}

void ObjectListView::Update(float)
{
    if (!selected)
        return;
    // The limit spreads long jumps over several updates: with first 40 and object 25 selected,
    // first becomes 30, then 25. It also ends the loop when first can move no further.
    for (int step = 0; step < kObjectListMaxSteps && *selected < first; ++step)
        AcceptMessage(Message("CaretUp"));
    for (int step = 0; step < kObjectListMaxSteps && first + kRowCount - 1 < *selected; ++step)
        AcceptMessage(Message("CaretDown"));
}

std::string ObjectListView::RowText(int index) const
{
    // The index is not checked here; Draw stays below Count(). An object without an element gets
    // empty brackets.
    const ISpySprite& object = *(*objects)[std::size_t(index)];
    const std::string element = object.element ? object.element->Value() : std::string();
    return std::to_string(index) + ". " + object.id + " " + object.GetLocalizedName() + " (" + element + ")";
}

void ObjectListView::Draw()
{
    FillEditorRect(area, kObjectListFill);
    OutlineEditorRect(area, Color::FromRGBA(50, 255, 50, 255));
    for (int i = 0; i < kRowCount && first + i < Count(); ++i) {
        const IRect& row = rows[std::size_t(i)];
        if (selected && first + i == *selected) {
            // The device's blend mode is put back before the outline and text, which would
            // otherwise be drawn with the highlight's mode.
            const int blend = Render::device->GetBlendMode();
            Render::device->SetBlendMode(2);
            FillEditorRect(row, kObjectListFill);
            Render::device->SetBlendMode(blend);
            OutlineEditorRect(row, Color::FromRGBA(255, 30, 30, 255));
        }
        Render::BindFont("EditorFont");
        Render::PrintString(row.x + 3, row.y + 1, RowText(first + i), 0.8f, Render::AlignLeft, false);
    }
}
