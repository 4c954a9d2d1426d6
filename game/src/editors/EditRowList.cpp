/*
 * Edits a caller's vector of names as a scrolling column of text rows. The vector is the source:
 * Rebuild copies it to the rows, while key presses, inserts and deletes write to it and rebuild,
 * which keeps rows, count and selection in step. The list stores only a pointer, so the vector
 * must outlive the binding. Keys reach the rows only while the list is active, which a press on a
 * row or an "Activate" message with its own name brings about. Item-editor cells feed their
 * commands back through AcceptMessage.
 */
#include "editors/EditRowList.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "gui/Widget.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kListRowHeight = 20;
constexpr int kListDown = -40;
constexpr int kListUp = -38;
constexpr int kListEnter = -13;
const char* const kListTitleFont = "plainsans";

int nextListNumber = 0;  // makes every list's activation name its own

}  // namespace

EditRowList::EditRowList(const std::string& listTitle, const IPoint& topLeft, const Color& background,
                         GUI::Widget* listOwner, int shownRows, int rowWidth, bool withItemEditor)
    : width(rowWidth),
      visibleRows(shownRows),
      owner(listOwner),
      title(listTitle),
      activationName(listTitle + std::to_string(nextListNumber++)),
      position(topLeft),
      colour(background),
      editable(withItemEditor)
{
}

std::vector<EditCell>& EditRowList::SharedItemEditorCells()
{
    static std::vector<EditCell> shared;
    return shared;
}

void EditRowList::AddSharedItemEditorCells(const std::vector<EditCell>& itemCells)
{
    std::vector<EditCell>& shared = SharedItemEditorCells();
    for (const EditCell& cell : itemCells) {
        // The first cell with a given command wins. Lists copy the shared cells in BindNames, so a
        // cell added later reaches them at their next binding.
        const bool known = std::any_of(shared.begin(), shared.end(),
                                       [&](const EditCell& kept) { return kept.command == cell.command; });
        if (!known)
            shared.push_back(cell);
    }
}

void EditRowList::BindNames(std::vector<std::string>* boundNames)
{
    // Binding replaces the cells, so SetItemEditorCells has to be called after it to last.
    if (editable)
        cells = SharedItemEditorCells();
    else
        cells.clear();
    names = boundNames;
    count = names ? int(names->size()) : 0;
    Rebuild();
}

void EditRowList::SetItemEditorCells(const std::vector<EditCell>& itemCells)
{
    if (editable)
        cells = itemCells;
}

int EditRowList::ClampRow(int row) const
{
    // An empty list needs its own answer, since std::clamp with an upper bound of -1 would be
    // undefined.
    return count == 0 ? -1 : std::clamp(row, 0, count - 1);
}

void EditRowList::Rebuild()
{
    if (!names) {
        rows.clear();
        return;
    }
    count = int(names->size());
    // With names present, a selection of -1 becomes row 0.
    selected = ClampRow(selected);
    if (count == 0) {
        rows.clear();
        return;
    }
    rows.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        EditRow& row = rows[std::size_t(i)];
        row.SetWidth(width);
        row.SetValue((*names)[std::size_t(i)]);
        // Rows go down from the top edge: with position.y 300, row 0 is at 280 and row 2 at 240.
        row.SetPosition(IPoint(position.x, position.y - kListRowHeight * i - kListRowHeight));
    }
}

void EditRowList::SetPosition(const IPoint& topLeft)
{
    position = topLeft;
    Rebuild();
}

int EditRowList::ActiveRow() const
{
    return active ? ClampRow(selected) : -1;
}

IPoint EditRowList::ListPoint(const IPoint& point) const
{
    // Undoes the shift that Draw applies: with scroll 3 and a list starting at 300, a point at y
    // 280 becomes 220, the place of row 3.
    return point - IPoint(0, scroll * kListRowHeight);
}

void EditRowList::SendToOwner(const Message& message)
{
    if (owner)
        owner->AcceptMessage(message);
}

void EditRowList::Draw()
{
    const int height = visibleRows * kListRowHeight;
    const IRect back(position.x - 1, position.y - height - 1, width, height + 2);
    FillEditorRect(back, colour);
    Render::device->SetBlendMode(2);
    OutlineEditorRect(back, colour);
    Render::device->SetBlendMode(0);
    Render::BindFont(kListTitleFont);
    Render::PrintString(position.x + 3, position.y + Render::GetFontHeight(kListTitleFont) / 2, title, 1.0f,
                        Render::AlignLeft, true);

    Render::device->PushClipRect(IRect(position.x, position.y - height, width, height), true, true, true, true);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(0.0f, float(scroll * kListRowHeight), 0.0f));
    // Rows outside the clip show nothing; only the visible band is drawn.
    const int first = std::max(scroll - 1, 0);
    // One row more is drawn on either side where it exists: scroll 5 with 10 shown rows draws rows
    // 4 to 15.
    const int last = std::min(scroll + visibleRows + 1, count);
    for (int i = first; i < last && std::size_t(i) < rows.size(); ++i) {
        if (i == selected && active)
            FillEditorRect(IRect(position.x - 1, position.y - selected * kListRowHeight - 22, width + 2, 22),
                           Color::FromRGB(0, 0, 255));
        rows[std::size_t(i)].Draw();
    }
    Render::device->PopMatrix();
    Render::device->PopClipRect();

    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    for (EditCell& cell : cells)
        cell.Draw();
    Render::device->PopMatrix();
}

bool EditRowList::MouseDown(const IPoint& point)
{
    const IPoint local = ListPoint(point);
    // A press on a cell returns before selection and activity change, so an insert or delete sent
    // on release still works on the selected row.
    for (EditCell& cell : cells)
        if (cell.MouseDown(local - position))
            return true;
    active = false;
    for (EditRow& row : rows)
        if (row.MouseDown(local))
            break;
    const IPoint d = local - position;
    if (d.x <= 0 || d.x >= width)
        return false;
    // At 45 below the top edge d.y is -45 and the row is 45 / 20 = 2. A press below the last name
    // does not activate the list but selects the last row, if there is one.
    selected = -d.y / kListRowHeight;
    if (selected >= 0 && selected < count) {
        SendToOwner(Message("Activate", activationName));
        active = true;
    }
    selected = ClampRow(selected);
    return true;
}

Message EditRowList::MouseUp(const IPoint& point)
{
    const IPoint local = ListPoint(point);
    // Each row takes its editing flag from the release point; Update then clears it on all but the
    // selected row.
    for (EditRow& row : rows)
        row.HitOnRelease(local);
    for (EditCell& cell : cells) {
        const Message answer = cell.MouseUp(local - position);
        if (answer.is("Command")) {
            AcceptMessage(answer);
            return answer;
        }
    }
    return Message("No");
}

void EditRowList::MouseMove(const IPoint& point)
{
    if (selected >= 0 && std::size_t(selected) < rows.size())
        rows[std::size_t(selected)].MouseMove(ListPoint(point));
}

void EditRowList::MouseDoubleClick(const IPoint& point)
{
    if (selected >= 0 && std::size_t(selected) < rows.size())
        rows[std::size_t(selected)].MouseDoubleClick(ListPoint(point));
}

void EditRowList::MouseWheel(int delta)
{
    if (visibleRows >= count) {
        scroll = 0;
        return;
    }
    const int height = visibleRows * kListRowHeight;
    // With 30 names and 10 shown rows, scroll stays within 0 to 20. The next message the list
    // handles moves it back to the selection.
    if (IRect(position.x, position.y - height, width, height).Contains(Core::inputSystem.GetMousePos()))
        scroll = std::clamp(scroll - delta, 0, count - visibleRows);
}

void EditRowList::Update(float dt)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (int(i) == selected)
            rows[i].Update(dt);
        else
            rows[i].SetEditing(false);
    }
}

bool EditRowList::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        // A key the list does not take leaves the scroll alone and is not put on the global queue.
        if (!KeyPress(message))
            return false;
    } else if (message.is("Activate")) {
        active = message.getData() == activationName;
    } else if (message.is("Command") && message.getData() == "cell_insert") {
        InsertRow();
    } else if (message.is("Command") && message.getData() == "cell_delete") {
        DeleteRow();
    } else if (message.is("SetActive")) {
        selected = ClampRow(message.getIntegerParam());
    }
    KeepSelectionShown();
    Core::messageManager.putMessage(message);
    return false;
}

// False when the list does not take the keyboard; the key then goes nowhere.
bool EditRowList::KeyPress(const Message& message)
{
    // The cells' hotkeys work even while the list is inactive and may insert or delete a row, so
    // the selection is tested after them.
    for (EditCell& cell : cells) {
        const Message answer = cell.HandleMessage(message);
        if (answer.is("Command"))
            AcceptMessage(answer);
    }
    if (!active || selected < 0 || selected >= count || !names) {
        active = false;
        return false;
    }
    const int code = std::atoi(message.getData().c_str());
    if (code == kListDown || code == kListEnter || code == kListUp) {
        // The selection moves before the key is passed on, so the newly selected row receives the
        // arrow or Enter and is the one committed.
        selected = ClampRow(selected + (code == kListUp ? -1 : 1));
        rows[std::size_t(selected)].SetEditing(true);
    }
    EditRow& row = rows[std::size_t(selected)];
    row.AcceptMessage(message);
    // Committing after each key keeps the bound names up to date while the user types.
    row.AcceptMessage(Message("Commit"));
    (*names)[std::size_t(selected)] = row.desc.value;
    Rebuild();
    return true;
}

void EditRowList::InsertRow()
{
    if (!names)
        return;
    // Without a valid selection the new name goes last: in an empty list count - 1 is -1, and the
    // step below makes it 0.
    if (selected < 0 || selected >= count)
        selected = count - 1;
    ++selected;
    names->insert(names->begin() + selected, std::string());
    Rebuild();
    rows[std::size_t(selected)].SetEditing(true);
    SendToOwner(Message("Activate", activationName));
    SendToOwner(Message("OnInsertItem", title, selected));
}

void EditRowList::DeleteRow()
{
    if (!names || selected < 0 || selected >= count)
        return;
    // Sent before the erase, while the index still stands for the item; InsertRow reports after
    // its change instead.
    SendToOwner(Message("OnDeleteItem", title, selected));
    names->erase(names->begin() + selected);
    Rebuild();
}

void EditRowList::KeepSelectionShown()
{
    const int lowest = std::max(selected - visibleRows + 1, 0);
    if (selected < count) {
        scroll = std::max(std::min(scroll, selected), lowest);
    } else {
        selected = -1;
        scroll = 0;
    }
    // With a valid selection this brings scroll down to lowest: row 14 with 10 shown rows gives 5
    // and sits on the bottom line, while rows 0 to 9 give 0.
    scroll = std::clamp(scroll, 0, lowest);
}
