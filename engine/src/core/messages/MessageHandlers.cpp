/*
 * Turns child elements of a layer description into message handlers, of which the script kind
 * forwards each message to a named global function.
 */
#include "core/messages/MessageHandlers.h"

#include "core/messages/Message.h"

#include <cstring>

void MessageFunc::Handle(const Message&) {}

LuaHandlerFunc::LuaHandlerFunc(const std::string& functionName) : functionName(functionName) {}

void LuaHandlerFunc::Handle(const Message& message)
{
    CallLuaFunctionWithMessage(functionName, message);
}

std::shared_ptr<MessageFunc> CreateMessageHandler(const Xml::TiXmlElement& element)
{
    if (std::strcmp(element.Value(), "Handler") == 0)
        return std::make_shared<MessageFunc>();
    // GetText is null for an element without text, which then yields an empty function name.
    if (std::strcmp(element.Value(), "Script") == 0)
        return std::make_shared<LuaHandlerFunc>(element.GetText() ? element.GetText() : "");
    return {};
}
