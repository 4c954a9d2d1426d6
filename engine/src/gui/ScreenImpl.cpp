#include "gui/ScreenImpl.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageHandlers.h"
#include "core/messages/MessageManagerImpl.h"

namespace Core {

ScreenImpl screen;

void ScreenImpl::DispatchQueuedMessages()
{
    Message message;
    while (messageManager.TakeMessage(message))
        ProcessMessage(message);
}

void ScreenImpl::ProcessMessage(const Message& message)
{
    // No layer is loaded yet: a message for a named layer finds none.
    const std::string& publisher = message.getPublisher();
    if (!message.getTargetLayer().empty())
        LogWrite("Слой " + message.getTargetLayer() + " не найден!");
    else if (publisher.compare(0, 4, "lua:") == 0)
        CallLuaFunctionWithMessage(publisher.substr(4), message);
}

void ScreenImpl::Update(float) {}

void ScreenImpl::Draw() {}

void ScreenImpl::MouseDown(const IPoint&) {}

void ScreenImpl::MouseUp(const IPoint&) {}

void ScreenImpl::MouseMove(const IPoint&) {}

void ScreenImpl::MouseDoubleClick(const IPoint&) {}

void ScreenImpl::KeyPress(int) {}

void ScreenImpl::MouseWheel(int) {}

}  // namespace Core
