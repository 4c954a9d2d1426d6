/*
 * Declares to the script binding layer which parts of the message record and of the message queue
 * scripts can use.
 */
#include "core/messages/MessageBindings.h"

#include "core/data/VariableSet.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaBinding.h"

#include <string>

namespace Core {

void RegisterMessageBindings(Script::Module& module)
{
    // Both forms of "is" and getVariables are overloaded in C++, so lambdas choose the overload
    // where a bare member pointer would be ambiguous. The getVariables lambda takes the non-const
    // one and spells out its reference return type, since a lambda would otherwise deduce a copy.
    module.Class<Message>("Message")
        .Constructor<std::string>()
        .Constructor<std::string, std::string>()
        .Constructor<std::string, int>()
        .Constructor<std::string, std::string, int>()
        .Method("is", [](const Message& m, const std::string& publisher, const std::string& data) {
            return m.is(publisher, data);
        })
        .Method("is", [](const Message& m, const std::string& publisher) { return m.is(publisher); })
        .Method("getPublisher", &Message::getPublisher)
        .Method("getData", &Message::getData)
        .Method("getIntegerParam", &Message::getIntegerParam)
        .Method("getVariables", [](Message& m) -> VariableSet& { return m.getVariables(); })
        .Method("setTargetLayer", &Message::setTargetLayer)
        .Method("getTargetLayer", &Message::getTargetLayer)
        .Metamethod("__tostring", &Message::ToString);
    // No constructor is declared here, and the draining side, TakeMessage and
    // ReleasePostedMessages, stays native.
    module.Class<MessageManagerImpl>("MessageManager")
        .Method("ClearAll", &MessageManagerImpl::ClearAll)
        .Method("putMessage", &MessageManagerImpl::putMessage);
}

}  // namespace Core
