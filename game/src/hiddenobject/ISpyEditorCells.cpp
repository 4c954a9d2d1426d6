#include "hiddenobject/ISpyEditorCells.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include <cstdlib>

std::function<std::shared_ptr<EditCell>(const rapidxml::xml_node<char>&)> EditCell::make =
    [](const rapidxml::xml_node<char>& element) { return std::make_shared<EditCell>(element); };

EditCell::EditCell(const rapidxml::xml_node<char>& element)
    : key(Xml::ReadIntOr(&element, "key", 800)),
      text(Xml::ReadString(&element, "text")),
      isToggle(Xml::ReadString(&element, "bool") == "true"),
      rect(Xml::ReadIntOr(&element, "x", 0), Xml::ReadIntOr(&element, "y", 0), Xml::ReadIntOr(&element, "width", 0),
           Xml::ReadIntOr(&element, "height", 0)),
      textureId(Xml::ReadString(&element, "texID")),
      command(Xml::ReadString(&element, "command"))
{
    state = gameInfo.getGlobalBool(command, Xml::ReadString(&element, "state") == "true");
}

Message EditCell::HandleMessage(const Message& message)
{
    const bool sent = message.is("SendCommand") ||
                      (message.is("KeyPress") && std::atoi(message.getData().c_str()) == key);
    if (!sent)
        return Message();
    state = !state;
    Message answer("Command", command);
    answer.getVariables().setBool("press", state);
    return answer;
}

bool EditCell::MouseDown(const IPoint&)
{
    return false;
}

void EditCell::Draw()
{
    if (!textureLookedUp && !textureId.empty())
        texture = Core::resourceManager.GetTexture(textureId);
    textureLookedUp = true;
    if (!texture)
        return;
    texture->Bind(0, 0);
    Render::DrawRect(rect);
}

EditPropertyDesc::EditPropertyDesc(const rapidxml::xml_node<char>& element)
    : name(Xml::ReadString(&element, "name")),
      type(Xml::ReadString(&element, "type")),
      value(Xml::ReadString(&element, "value")),
      selectable(Xml::ReadString(&element, "selectable"))
{
}
