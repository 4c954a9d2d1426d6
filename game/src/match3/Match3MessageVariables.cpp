/*
 * Reads typed variables out of messages without trusting that they exist or have the expected
 * kind. Each overload passes its own TryGet function to one shared template, which does the checks
 * and the logging.
 */
#include "match3/Match3MessageVariables.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "widgets/MessageVariables.h"

namespace {

// The checked read of the widget kit, with the log lines of the field.
template <class T>
bool ReadChecked(const Message& message, const std::string& name, T& value, bool required,
                 bool (*tryGet)(const VariableSet&, const std::string&, T&))
{
    const VariableSet& variables = message.getVariables();
    // Presence is tested apart from kind so that the two failures stay distinct: an absent
    // optional variable returns false silently, while one of the wrong kind is logged even when it
    // is optional.
    if (!variables.findName(name)) {
        if (required)
            Core::LogError("Match3: the message \"" + message.getPublisher() + "\" lacks \"" + name +
                           "\"; ignored");
        return false;
    }
    if (tryGet(variables, name, value))
        return true;
    Core::LogError("Match3: the message \"" + message.getPublisher() + "\" holds \"" + name +
                   "\" of another kind; ignored");
    return false;
}

}  // namespace

bool ReadMessageVariable(const Message& message, const std::string& name, std::string& value, bool required)
{
    // The template deduces its type from both the value and the getter, so pairing a value with
    // another kind's getter does not compile.
    return ReadChecked(message, name, value, required, &TryGetString);
}

bool ReadMessageVariable(const Message& message, const std::string& name, IPoint& value, bool required)
{
    return ReadChecked(message, name, value, required, &TryGetPoint);
}

bool ReadMessageVariable(const Message& message, const std::string& name, int& value, bool required)
{
    return ReadChecked(message, name, value, required, &TryGetInt);
}

bool ReadMessageVariable(const Message& message, const std::string& name, float& value, bool required)
{
    return ReadChecked(message, name, value, required, &TryGetFloat);
}

bool ReadMessageVariable(const Message& message, const std::string& name, bool& value, bool required)
{
    return ReadChecked(message, name, value, required, &TryGetBool);
}
