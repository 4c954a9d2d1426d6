/*
 * Builds messages from combinations of name, data text and number, and renders them as text;
 * whatever a constructor does not set keeps its empty or zero default.
 */
#include "core/messages/Message.h"

Message::Message(int param) : integerParam(param) {}

Message::Message(const std::string& name) : publisher(name) {}

Message::Message(const std::string& name, const std::string& dataText) : publisher(name), data(dataText) {}

Message::Message(const std::string& name, int param) : publisher(name), integerParam(param) {}

Message::Message(const std::string& name, const std::string& dataText, int param)
    : publisher(name), data(dataText), integerParam(param)
{
}

std::string Message::ToString() const
{
    // Publisher and data go in unchanged, so quotes inside them are not escaped.
    std::string text = "Message(\"" + publisher + "\", \"" + data + "\", " + std::to_string(integerParam);
    if (!variables.empty())
        text += ", " + variables.ToString();
    return text + ")";
}
