/*
 * Counts entries down and hands the due ones to their widgets, while allowing a receiver to post
 * or clear during its own delivery.
 */
#include "widgets/DelayedMessageList.h"

#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Widget.h"

void DelayedMessageList::Post(const std::string& layerName, const std::string& widgetName, const Message& message,
                              float seconds, bool flag)
{
    entries.push_back(Entry{message, layerName, widgetName, seconds, flag});
}

void DelayedMessageList::Update(float dt)
{
    // A Clear between two updates also sets the flag; left set, it would end this pass after its
    // first delivery.
    clearedWhileDelivering = false;
    // Goes by index because a Post during delivery may reallocate the vector. After an erase the
    // next entry has moved to i, so i stays.
    for (std::size_t i = 0; i < entries.size();) {
        entries[i].secondsLeft -= dt;
        if (entries[i].secondsLeft > 0.0f) {
            ++i;
            continue;
        }
        // The entry leaves the list before delivery: the receiver may post or clear.
        Entry due = std::move(entries[i]);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        Layer* layer = Core::guiManager.getLayer(due.layerName);
        if (GUI::Widget* widget = layer ? layer->getWidget(due.widgetName) : nullptr)
            widget->AcceptMessage(due.message);
        if (clearedWhileDelivering)
            return;
    }
}

void DelayedMessageList::Clear()
{
    entries.clear();
    clearedWhileDelivering = true;
}
