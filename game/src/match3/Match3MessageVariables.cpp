#include "match3/Match3MessageVariables.h"

#include "core/Log.h"
#include "core/messages/Message.h"

namespace {

template <class T>
bool ReadChecked(const Message& message, const std::string& name, T& value, bool required,
                 T (VariableSet::*get)(const std::string&))
{
    VariableSet variables = message.getVariables();
    if (!variables.findName(name)) {
        if (required)
            Core::LogError("Match3: the message \"" + message.getPublisher() + "\" lacks \"" + name +
                           "\"; ignored");
        return false;
    }
    try {
        value = (variables.*get)(name);
        return true;
    } catch (const VariableSet::KindMismatch&) {
        Core::LogError("Match3: the message \"" + message.getPublisher() + "\" holds \"" + name +
                       "\" of another kind; ignored");
        return false;
    }
}

}  // namespace

bool ReadMessageVariable(const Message& message, const std::string& name, std::string& value, bool required)
{
    return ReadChecked(message, name, value, required, &VariableSet::getString);
}

bool ReadMessageVariable(const Message& message, const std::string& name, IPoint& value, bool required)
{
    return ReadChecked(message, name, value, required, &VariableSet::getPoint);
}

bool ReadMessageVariable(const Message& message, const std::string& name, int& value, bool required)
{
    return ReadChecked(message, name, value, required, &VariableSet::getInt);
}

bool ReadMessageVariable(const Message& message, const std::string& name, float& value, bool required)
{
    return ReadChecked(message, name, value, required, &VariableSet::getFloat);
}

bool ReadMessageVariable(const Message& message, const std::string& name, bool& value, bool required)
{
    return ReadChecked(message, name, value, required, &VariableSet::getBool);
}
