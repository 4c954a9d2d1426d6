/*
 * Lays out list entries in columns over the whole back buffer, scrolls them by column and answers
 * the opener with a "Close" message. Drawing and hit testing share one integer grid, from
 * ScreenSize and RowHeight, so EntryPosition and EntryIndexAt have to change together. The grid
 * follows the current back buffer size, as nothing of it is stored except the first column shown.
 */
#include "editors/EditorListPopupWidget.h"

#include "MM/Manager.h"
#include "core/messages/Message.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kListPopupLogicalWidth = 1024;
constexpr int kListPopupLogicalHeight = 768;

}  // namespace

// Both numbers must be positive: EntryIndexAt divides by columnWidth, EntryPosition by
// rowsPerColumn, and DrawGrid steps by columnWidth.
EditorListPopupWidget::EditorListPopupWidget(const std::string& name_, const Xml::TiXmlElement& element,
                                             std::string layerName, int columnWidth, int rowsPerColumn)
    : PopupGroupWidget(name_, element),
      columnWidth(columnWidth),
      rowsPerColumn(rowsPerColumn),
      layerName(std::move(layerName))
{
}

IPoint EditorListPopupWidget::ScreenSize()
{
    if (Render::device && Render::device->GetBackBufferWidth() > 0 && Render::device->GetBackBufferHeight() > 0)
        return IPoint(Render::device->GetBackBufferWidth(), Render::device->GetBackBufferHeight());
    return IPoint(kListPopupLogicalWidth, kListPopupLogicalHeight);
}

int EditorListPopupWidget::RowHeight() const
{
    // The division drops the remainder: 768 high with 20 rows gives 768 / 21 = 36, and the 12
    // units left over widen the band at the bottom.
    return ScreenSize().y / (rowsPerColumn + 1);
}

IPoint EditorListPopupWidget::EntryPosition(int index) const
{
    const int column = index / rowsPerColumn;
    // With 20 rows of 36 on a height of 768, entry 25 is row 5 of column 1, so y = 768 - 6 * 36 =
    // 552.
    return IPoint(columnWidth * (column - firstColumn), ScreenSize().y - (index % rowsPerColumn + 1) * RowHeight());
}

int EditorListPopupWidget::EntryIndexAt(const IPoint& point) const
{
    // The inverse of EntryPosition: at y = 560 the row is (768 - 560) / 36 = 5, and in column 1
    // with 20 rows the index is 25.
    return (ScreenSize().y - point.y) / RowHeight() + (point.x / columnWidth + firstColumn) * rowsPerColumn;
}

bool EditorListPopupWidget::MouseDoubleClick(const IPoint& point)
{
    const bool taken = MouseDown(point);
    MouseUp(point);
    return taken;
}

bool EditorListPopupWidget::MouseWheel(int steps)
{
    // Counting from the last entry keeps a full column from adding an empty one: 40 entries in 20
    // rows give 39 / 20 = 1.
    const int lastColumn = std::max(EntryCount() - 1, 0) / rowsPerColumn;
    firstColumn = std::clamp(firstColumn - steps, 0, lastColumn);
    return true;
}

void EditorListPopupWidget::Update(float dt)
{
    PopupGroupWidget::Update(dt);
    // Tested on each update, so a list that runs empty while open is cancelled as well.
    if (isActive && EntryCount() == 0)
        SendAnswer("Cancle", Message());
}

void EditorListPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(layerName, "Init") && !isActive)
        OpenPopup(message);
}

void EditorListPopupWidget::SendAnswer(const std::string& result, const Message& variables)
{
    if (!isActive)
        return;
    Message answer("Close", popupName);
    answer.getVariables() = variables.getVariables();
    // Set after the copy, so it replaces a "result" among the caller's variables.
    answer.getVariables().setString("result", result);
    MM::manager.PlaySample("PanelMoveOut", false);
    Deliver(answer);
}

void EditorListPopupWidget::PrintText(const IPoint& position, const std::string& text, int alignment,
                                      const Color& colour)
{
    Render::BindFont(kFontName);  // chips drawn between the texts bind their own pictures
    Render::PushColor(colour);
    Render::PrintStringIPoint(position, text, 1.0f, alignment, false);
    Render::PopColor();
}

void EditorListPopupWidget::DrawBackdrop()
{
    const IPoint size = ScreenSize();
    Render::BindFont(kFontName);
    Render::device->SetTexturing(false);
    Render::DrawRect(IRect(0, 0, size.x, size.y));
    Render::device->SetTexturing(true);
}

void EditorListPopupWidget::DrawGrid() const
{
    const IPoint size = ScreenSize();
    const int rowHeight = RowHeight();
    Render::device->SetTexturing(false);
    Render::PushColor(Color::FromRGB(0, 0, 0));
    // The column lines end at one row height above the bottom, which leaves the button band free.
    for (int x = columnWidth; x < size.x; x += columnWidth)
        Render::DrawLine(FPoint(float(x), float(size.y)), FPoint(float(x), float(rowHeight)));
    for (int j = 1; j <= rowsPerColumn; ++j) {
        const float y = float(size.y - j * rowHeight);
        Render::DrawLine(FPoint(float(size.x), y), FPoint(0.0f, y));
    }
    Render::PopColor();
    Render::device->SetTexturing(true);
}
