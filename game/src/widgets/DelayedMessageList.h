#pragma once

#include "core/messages/Message.h"

#include <string>
#include <vector>

// Messages to widgets, delivered after a delay: each entry waits its seconds
// and is then handed to the widget of that name on the layer of that name
// (GUI::Widget::AcceptMessage). An entry whose layer or widget does not exist
// when it falls due is dropped.
class DelayedMessageList {
public:
    struct Entry {
        Message message;
        std::string layerName;
        std::string widgetName;
        float secondsLeft = 0.0f;
        bool flag = false;  // kept with the entry for its poster; the list does not read it
    };

    // Appends an entry with a copy of the message.
    void Post(const std::string& layerName, const std::string& widgetName, const Message& message, float seconds,
              bool flag);
    // Counts every entry down, in posting order, and delivers and removes
    // those at or below 0. Entries posted while a message is delivered are
    // visited in the same pass; a Clear during a delivery ends the pass.
    void Update(float dt);
    void Clear();

    const std::vector<Entry>& GetEntries() const { return entries; }

private:
    std::vector<Entry> entries;
    bool clearedWhileDelivering = false;
};
