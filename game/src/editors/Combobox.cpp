/*
 * Shows a list of names over a veil and hands the one clicked to the widget that asked for it.
 * "Init" stores the opener and its command and empties the list, so the "AddItem" messages have to
 * follow it. A click on a name answers the opener directly, while the request to close the layer
 * goes through the message queue.
 */
#include "editors/Combobox.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "editors/EditorDrawing.h"
#include "gui/InputSystemImpl.h"
#include "widgets/MessageVariables.h"

namespace {

constexpr int kComboboxRowHeight = 20;
constexpr int kComboboxScreenWidth = 1024;
constexpr int kComboboxScreenHeight = 768;

}  // namespace

void DrawEditorVeil()
{
    FillEditorRect(IRect(0, 0, kComboboxScreenWidth, kComboboxScreenHeight), Color::FromRGBA(0, 0, 0, 200));
}

void ComboboxOpener::Take(const Message& init)
{
    // Cleared first, so that an earlier opener is not kept when the message names none.
    widget = nullptr;
    TryGetWidget(init.getVariables(), "parent", widget);
    // Taken together with the pointer, since Get checks it before handing the pointer out.
    life = GUI::Widget::Lifeline(widget);
}

void RestartComboboxList(std::vector<std::string>& names, EditRowList& list)
{
    names.clear();
    list.Rebuild();
    list.SetPosition(Core::inputSystem.GetMousePos());
}

Combobox::Combobox(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element),
      list("Select from list:", IPoint(20, 540), Color::FromRGB(130, 130, 130), this, 25, 200, false)
{
    // The list gets the address of names, which is declared before it and is therefore destroyed
    // after it.
    list.BindNames(&names);
}

Combobox::~Combobox() = default;

GUI::Widget* Combobox::Create(const Xml::TiXmlElement& element)
{
    return new Combobox(Xml::TiReadString(&element, "name"), element);
}

int Combobox::NameAt(const IPoint& point) const
{
    const int x = point.x - list.position.x;
    if (x <= 0 || x >= list.width)
        return -1;
    // Rows count downwards from the list's position: with the list at y 540 and no scroll, a point
    // at y 505 gives 35 / 20 = row 1; a scroll of 2 adds 40 and gives 75 / 20 = row 3.
    const int row = (list.position.y - (point.y - list.scroll * kComboboxRowHeight)) / kComboboxRowHeight;
    return row >= 0 && row < int(names.size()) ? row : -1;
}

bool Combobox::MouseDown(const IPoint& point)
{
    const int chosen = NameAt(point);
    if (chosen < 0)
        return false;
    // When the opener is gone the choice is dropped, but the layer is closed all the same.
    if (GUI::Widget* opener = parent.Get()) {
        Message answer("OnSelectInCombobox", command);
        answer.getVariables().setString("value", names[std::size_t(chosen)]);
        opener->AcceptMessage(answer);
    }
    Core::messageManager.putMessage(Message("PopLayer"));
    return false;
}

bool Combobox::MouseDoubleClick(const IPoint&)
{
    return false;
}

void Combobox::MouseUp(const IPoint&) {}

void Combobox::MouseMove(const IPoint&) {}

void Combobox::Update(float) {}

void Combobox::Draw()
{
    DrawEditorVeil();
    list.Draw();
}

void Combobox::AcceptMessage(const Message& message)
{
    if (message.is("AddItem")) {
        names.push_back(message.getData());
        list.Rebuild();
    } else if (message.is("Init")) {
        RestartComboboxList(names, list);
        parent.Take(message);
        // Cleared so that the command of an earlier opening is not carried over.
        command.clear();
        TryGetString(message.getVariables(), "command", command);
    }
}
