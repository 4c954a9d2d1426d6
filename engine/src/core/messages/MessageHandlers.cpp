#include "core/messages/MessageHandlers.h"

#include "core/script/LuaRuntime.h"
#include "core/messages/Message.h"
#include "core/script/Call.h"

#include <cstring>
#include <exception>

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
    if (std::strcmp(element.Value(), "Script") == 0)
        return std::make_shared<LuaHandlerFunc>(element.GetText() ? element.GetText() : "");
    return {};
}

void CallLuaFunctionWithMessage(const std::string& name, const Message& message)
{
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L)
        return;
    try {
        if (Script::CallGlobal(L, name, message))
            return;
    } catch (const std::exception& error) {  // the message could not be passed (its class is not bound)
        lua_pushstring(L, error.what());
    }
    Core::LuaReportError(L, "LUA: Error in call " + name + ": " + Script::ErrorDescription(L, -1));
    lua_pop(L, 1);
}
