/*
 * Lets the user edit a list of names and sends the result to the widget that opened it. The row
 * list works on names, while ownCells are further cells read from the settings file, whose
 * commands are fed back into AcceptMessage. "Save" arrives there as a message or as such a command
 * and leads to SendNames. "Init" has to come before the items, as it empties the names and sets
 * the receiver.
 */
#include "editors/ComboboxEditable.h"

#include "common/XmlFile.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"

namespace {

const char* const kComboboxSettingsFile = "ISpySettings.xml";

}  // namespace

ComboboxEditable::ComboboxEditable(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element),
      list("Edit this list:", IPoint(20, 540), Color::FromRGB(130, 130, 130), this, 10, 200, true)
{
    list.BindNames(&names);
    ReadCells();
}

ComboboxEditable::~ComboboxEditable() = default;

GUI::Widget* ComboboxEditable::Create(const Xml::TiXmlElement& element)
{
    return new ComboboxEditable(Xml::TiReadString(&element, "name"), element);
}

void ComboboxEditable::ReadCells()
{
    // A missing file, root or block is passed on as null, so both reads below still run. The file
    // is held until they are done, because the nodes belong to it.
    const std::shared_ptr<XmlFile> file = XmlFile::Open(kComboboxSettingsFile);
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    const rapidxml::xml_node<char>* block = root ? root->first_node("ComboboxEditable") : nullptr;
    ownCells = ReadEditCells(block);
    list.SetItemEditorCells(ReadEditCells(block ? block->first_node("ItemEditor") : nullptr));
}

bool ComboboxEditable::MouseDown(const IPoint& point)
{
    // The widget's own cells get the press first, and one that takes it keeps it from the list.
    for (EditCell& cell : ownCells)
        if (cell.MouseDown(point))
            return true;
    return list.MouseDown(point);
}

bool ComboboxEditable::MouseDoubleClick(const IPoint& point)
{
    list.MouseDoubleClick(point);
    return false;
}

void ComboboxEditable::MouseUp(const IPoint& point)
{
    list.MouseUp(point);
    for (EditCell& cell : ownCells) {
        const Message answer = cell.MouseUp(point);
        // The first cell that answers with a command ends the search, so one release runs at most
        // one command from these cells.
        if (answer.is("Command")) {
            AcceptMessage(answer);
            return;
        }
    }
}

void ComboboxEditable::MouseMove(const IPoint&) {}

void ComboboxEditable::Update(float dt)
{
    list.Update(dt);
}

void ComboboxEditable::Draw()
{
    DrawEditorVeil();
    list.Draw();
    for (EditCell& cell : ownCells)
        cell.Draw();
}

void ComboboxEditable::AcceptMessage(const Message& message)
{
    // The list sees each message before the handling below, so an "Init" reaches it while the old
    // names are still there.
    list.AcceptMessage(message);
    if (message.is("KeyPress")) {
        for (EditCell& cell : ownCells) {
            const Message answer = cell.HandleMessage(message);
            if (answer.is("Command")) {
                // This nested call runs the command and queues it before the key press itself is
                // queued at the end of the outer call.
                AcceptMessage(answer);
                break;
            }
        }
    } else if (message.is("AddItem")) {
        names.push_back(message.getData());
        list.Rebuild();
    } else if (message.is("Init")) {
        RestartComboboxList(names, list);
        parent.Take(message);
    } else if (message.is("Save") || message.is("Command", "Save")) {
        SendNames();
    }
    Core::messageManager.putMessage(message);
}

void ComboboxEditable::SendNames()
{
    GUI::Widget* receiver = parent.Get();
    if (!receiver)
        return;
    // The names go out between a clear and an end message, with empty rows left out: "a", "" and
    // "b" give two "NamesAdd", and a list of empty rows gives just the clear and the end.
    receiver->AcceptMessage(Message("NamesClear"));
    for (const std::string& name : names)
        if (!name.empty())
            receiver->AcceptMessage(Message("NamesAdd", name));
    receiver->AcceptMessage(Message("NamesEnd"));
}
