#pragma once

#include "core/messages/Message.h"

#include <deque>
#include <mutex>
#include <vector>

namespace Core {

// The engine's one message queue. Messages are stored by value in two
// queues: the immediate queue, which the screen drains at fixed points of
// the frame, and the posted queue of messages named "post:...", which wait
// one frame for each such prefix. Every operation takes one recursive lock
// for its whole duration, so any thread may put messages, and a receiver
// may put new ones while the screen delivers.
class MessageManagerImpl {
public:
    // Stores a copy: in the posted queue when the publisher begins with
    // "post:" (case-sensitive), else in the immediate queue.
    void putMessage(const Message& message);

    // Empties both queues; their messages are lost.
    void ClearAll();

    bool HasReadyMessages() const;

    // Moves the oldest ready message into out; false when none is ready.
    bool TakeMessage(Message& out);

    // Called once per frame, after drawing. Walks the posted queue from the
    // newest message to the oldest and strips one "post:" from each; those
    // that still begin with "post:" keep their place, the others join the
    // immediate queue in the order of the walk (so among them the newest is
    // delivered first), after everything already waiting there.
    void ReleasePostedMessages();

private:
    mutable std::recursive_mutex lock;
    std::deque<Message> ready;
    std::vector<Message> posted;  // oldest first
};

extern MessageManagerImpl messageManager;

}  // namespace Core
