/*
 * Fills a popup with level ids and reports the player's choice as an answer message. Opening reads
 * the ids into levelIds; mouse moves keep hoveredIndex, which Draw uses to pick the highlighted
 * text. A press inside the list sends "Ok" with the id. Each handler calls its PopupGroupWidget
 * counterpart first.
 */
#include "editors/OpenLevelPopupWidget.h"

#include "core/files/Files.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "editors/Match3LevelFiles.h"
#include "render/text/Font.h"

#include <algorithm>

OpenLevelPopupWidget::OpenLevelPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : EditorListPopupWidget(name_, element, kLayerName, 128, 23)
{
}

GUI::Widget* OpenLevelPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new OpenLevelPopupWidget(Xml::TiReadString(&element, "name"), element);
}

std::vector<std::string> OpenLevelPopupWidget::ListLevelIds()
{
    std::vector<std::string> ids = Match3LevelFiles::ListIds();
    // Comparing lengths first puts ids made of digits in numeric order: "9" comes before "10",
    // which byte order alone would reverse.
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return ids;
}

void OpenLevelPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // The ids are read again at each successful opening, so level files added since the last one
    // appear.
    if (!isActive)
        return;
    firstColumn = 0;
    levelIds = ListLevelIds();
}

void OpenLevelPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (point.y < RowHeight()) {
        hoveredIndex = -1;
        return;
    }
    const int n = EntryIndexAt(point);
    // Past the last entry hoveredIndex keeps its old value, so the last highlighted entry stays
    // lit.
    if (n < EntryCount())
        hoveredIndex = n;
}

bool OpenLevelPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!isActive)
        return false;
    if (point.y < RowHeight()) {
        SendAnswer("Cancle", Message());
        return true;
    }
    const int n = EntryIndexAt(point);
    if (n < 0 || n >= EntryCount())
        return false;
    Message chosen;
    chosen.getVariables().setString("levelId", levelIds[std::size_t(n)]);
    SendAnswer("Ok", chosen);
    return true;
}

void OpenLevelPopupWidget::Draw()
{
    const IPoint size = ScreenSize();
    DrawBackdrop();
    for (int i = 0; i < EntryCount(); ++i) {
        const IPoint at = EntryPosition(i);
        if (IsEntryShown(i) && at.x <= size.x)
            PrintText(at, levelIds[std::size_t(i)], Render::AlignLeft, i == hoveredIndex ? Highlighted() : Plain());
    }
    PrintText(IPoint(size.x / 2, 0), "CANCEL", Render::AlignCenter, hoveredIndex == -1 ? Highlighted() : Plain());
    DrawGrid();
}
