#pragma once

#include "core/messages/Message.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

// A layer widget that keeps the messages it receives (layer type
// "KeptMessagesWidget").
class KeptMessagesWidget : public GUI::Widget {
public:
    explicit KeptMessagesWidget(const std::string& name) : GUI::Widget(name) {}
    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new KeptMessagesWidget(element.Attribute("name") ? element.Attribute("name") : "");
    }
    void AcceptMessage(const Message& message) override { received.push_back(message); }

    std::vector<Message> received;
};
