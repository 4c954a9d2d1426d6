#pragma once

#include "core/data/VariableSet.h"

#include <string>
#include <string_view>

namespace Core {
class MessageManagerImpl;
}

// The record in which every part of the program talks to every other: a name
// (the publisher), a data string, an integer parameter, an optional target
// layer and a set of named values. A plain value; copies share nothing.
class Message {
public:
    Message() = default;
    explicit Message(int integerParam);  // a widget's answer to a query with a number
    explicit Message(const std::string& publisher);
    Message(const std::string& publisher, const std::string& data);
    Message(const std::string& publisher, int integerParam);
    Message(const std::string& publisher, const std::string& data, int integerParam);

    const std::string& getPublisher() const { return publisher; }
    const std::string& getData() const { return data; }
    int getIntegerParam() const { return integerParam; }
    VariableSet& getVariables() { return variables; }
    const VariableSet& getVariables() const { return variables; }
    const std::string& getTargetLayer() const { return targetLayer; }
    void setTargetLayer(const std::string& layerName) { targetLayer = layerName; }

    // Views, so that comparing with a literal makes no string.
    bool is(std::string_view name) const { return publisher == name; }
    bool is(std::string_view name, std::string_view dataText) const
    {
        return publisher == name && data == dataText;
    }

    // Message("Close", "OK", 0), or Message("Drop", "", 2, VariableSet(x = 5, ))
    // when the set is not empty. The target layer is not shown.
    std::string ToString() const;

private:
    friend class Core::MessageManagerImpl;  // strips the "post:" prefix when it releases a message

    std::string publisher;
    std::string targetLayer;
    std::string data;
    int integerParam = 0;
    VariableSet variables;
};
