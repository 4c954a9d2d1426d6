/*
 * Turns clicks and hotkeys on a small rectangle into "Command" messages. A press only sets a flag;
 * the release in the same rectangle passes "SendCommand" to HandleMessage, which also takes the
 * key messages, so both ways flip the state in one place. Draw picks the veil from the state, the
 * pressed flag and the hover flag.
 */
#include "editors/EditCell.h"

#include "core/xml/XmlReaders.h"
#include "editors/EditorDrawing.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <cstdlib>

namespace {

constexpr int kNoKey = 800;
const char* const kCellFont = "plainsans";

}  // namespace

EditCell::EditCell(const rapidxml::xml_node<char>& element)
    : key(Xml::ReadIntOr(&element, "key", kNoKey)),
      text(Xml::ReadString(&element, "text")),
      isToggle(Xml::ReadString(&element, "bool") == "true"),
      rect(Xml::ReadIntOr(&element, "x", 0), Xml::ReadIntOr(&element, "y", 0), Xml::ReadIntOr(&element, "width", 0),
           Xml::ReadIntOr(&element, "height", 0)),
      textureId(Xml::ReadString(&element, "texID")),
      command(Xml::ReadString(&element, "command"))
{
    // Set in the body because state is declared before command: in the initialiser list the
    // command would not be constructed yet when it is used as the name to look up.
    state = gameInfo.getGlobalBool(command, Xml::ReadString(&element, "state") == "true");
}

EditCell::EditCell(const std::string& caption, const IRect& area, const std::string& choiceTextureId,
                   const std::string& chosen)
    : text(caption), isToggle(true), state(caption == chosen), rect(area), textureId(choiceTextureId), command(caption)
{
}

void EditCell::Draw()
{
    // The lookup is tried once, even when it finds nothing; later draws reuse the pointer.
    if (!textureLookedUp && !textureId.empty())
        texture = Core::resourceManager.GetTexture(textureId);
    textureLookedUp = true;
    if (texture) {
        texture->Bind(0, 0);
        Render::DrawRect(rect);
    }
    if ((isToggle && !state) || (!isToggle && pressed))
        FillEditorRect(rect, hover ? Color::FromRGBA(100, 100, 100, 255) : Color::FromRGBA(50, 50, 50, 200));
    if (!text.empty()) {
        Render::BindFont(kCellFont);
        Render::PrintString(rect.x + 3, rect.y, text, 1.0f, Render::AlignLeft, false);
    }
}

bool EditCell::MouseDown(const IPoint& point)
{
    // Assigned on every press, so a press elsewhere clears an earlier one.
    pressed = rect.Contains(point);
    return pressed;
}

Message EditCell::MouseUp(const IPoint& point)
{
    if (rect.Contains(point) && pressed)
        return HandleMessage(Message("SendCommand"));
    pressed = false;
    return Message("No");
}

Message EditCell::HandleMessage(const Message& message)
{
    const bool sent = message.is("SendCommand") ||
                      (message.is("KeyPress") && std::atoi(message.getData().c_str()) == key);
    if (!sent)
        return Message();
    // A plain cell flips too, so its "press" alternates between true and false from one click to
    // the next.
    state = !state;
    pressed = false;
    Message answer("Command", command);
    answer.getVariables().setBool("press", state);
    return answer;
}

void EditCell::SetChosen(const std::string& chosenValue)
{
    state = command == chosenValue;
}

std::vector<EditCell> ReadEditCells(const rapidxml::xml_node<char>* parent)
{
    std::vector<EditCell> read;
    for (const rapidxml::xml_node<char>* cell = parent ? parent->first_node("cell") : nullptr; cell;
         cell = cell->next_sibling("cell"))
        read.emplace_back(*cell);
    return read;
}
