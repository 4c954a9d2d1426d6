#pragma once

#include "core/Xml.h"
#include "core/messages/LuaCalls.h"

#include <memory>
#include <string>

class Layer;
class Message;

// The handler object of a layer: the layer passes it every message the
// screen delivers to the layer. The plain handler drops them.
class MessageFunc {
public:
    MessageFunc() = default;
    virtual ~MessageFunc() = default;
    MessageFunc(const MessageFunc&) = delete;
    MessageFunc& operator=(const MessageFunc&) = delete;

    virtual void Handle(const Message& message);

    // The layer that holds the handler (not owned); set by the layer once it
    // has installed the handler.
    Layer* GetOwner() const { return owner; }
    void SetOwner(Layer* layer) { owner = layer; }

private:
    Layer* owner = nullptr;
};

// Passes every message to a global script function, so a screen's logic can
// live in a script.
class LuaHandlerFunc : public MessageFunc {
public:
    explicit LuaHandlerFunc(const std::string& functionName);

    void Handle(const Message& message) override;
    const std::string& GetFunctionName() const { return functionName; }

private:
    std::string functionName;
};

// The handler a child element of a layer description makes: a MessageFunc
// for "Handler" (its text is not read), a LuaHandlerFunc named by the text of
// "Script"; null for any other element.
std::shared_ptr<MessageFunc> CreateMessageHandler(const Xml::TiXmlElement& element);
