/*
 * Sorts incoming messages by publisher prefix into a ready queue, read from the front, and a
 * posted list that ReleasePostedMessages feeds into it.
 */
#include "core/messages/MessageManagerImpl.h"

namespace Core {

MessageManagerImpl messageManager;

namespace {

const char kPostPrefix[] = "post:";
const std::size_t kPostPrefixLength = sizeof kPostPrefix - 1;

bool IsPosted(const std::string& publisher)
{
    // A publisher shorter than the prefix compares unequal, so it needs no length check.
    return publisher.compare(0, kPostPrefixLength, kPostPrefix) == 0;
}

}  // namespace

void MessageManagerImpl::putMessage(const Message& message)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (IsPosted(message.publisher))
        posted.push_back(message);
    else
        ready.push_back(message);
}

void MessageManagerImpl::ClearAll()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    ready.clear();
    posted.clear();
}

bool MessageManagerImpl::HasReadyMessages() const
{
    // The answer can be outdated once the lock is released; TakeMessage therefore checks for
    // itself.
    std::lock_guard<std::recursive_mutex> guard(lock);
    return !ready.empty();
}

bool MessageManagerImpl::TakeMessage(Message& out)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (ready.empty())
        return false;
    out = std::move(ready.front());
    ready.pop_front();
    return true;
}

void MessageManagerImpl::ReleasePostedMessages()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Messages that stay are packed towards the end, in their order.
    auto kept = posted.end();
    // Example, oldest first: post:A, post:post:B, post:C. C and then A become ready, while post:B
    // moves to the last slot.
    for (auto message = posted.end(); message != posted.begin();) {
        --message;
        message->publisher.erase(0, kPostPrefixLength);
        if (!IsPosted(message->publisher))
            ready.push_back(std::move(*message));
        else if (--kept != message)
            *kept = std::move(*message);
    }
    // Everything before kept has been moved from, either into the ready queue or towards the end.
    posted.erase(posted.begin(), kept);
}

}  // namespace Core
