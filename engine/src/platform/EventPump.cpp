/*
 * Feeds the message loop from one queue that holds both translated SDL events and messages posted
 * by the program. The peek and get calls read SDL only while that queue is empty, pass each event
 * through Translate, and hand out the front entry. A raise request travels as an SDL user event,
 * so the window is touched only by the thread that pumps.
 */
#include "platform/EventPump.h"

#include "platform/EventTranslation.h"
#include "platform/NativeWindow.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace Platform {

namespace {

WindowProcedure windowProcedure;
std::deque<WindowMessage> queue;

Uint32 RaiseEventType()
{
    // Registered once, on first use; initialising a local static is thread-safe, which
    // RequestRaise relies on.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void Translate(const SDL_Event& event)
{
    if (event.type == RaiseEventType()) {
        if (NativeWindow* window = NativeWindow::Main())
            window->Raise();
        return;
    }
    std::vector<WindowMessage> messages;
    TranslateEvent(event, messages);
    queue.insert(queue.end(), messages.begin(), messages.end());
}

void PumpWaiting()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

bool TakeFront(WindowMessage& message)
{
    if (queue.empty())
        return false;
    message = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace

void SetWindowProcedure(WindowProcedure procedure)
{
    windowProcedure = std::move(procedure);
}

bool PeekMessage(WindowMessage& message)
{
    if (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS))
        PumpWaiting();
    return TakeFront(message);
}

bool GetMessage(WindowMessage& message)
{
    // Loops because an event may translate to no message at all, as a raise request does.
    while (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        if (SDL_WaitEvent(&event))
            Translate(event);
    }
    if (!TakeFront(message))
        message = {WM_QUIT, 0, 0};
    return message.message != WM_QUIT;
}

std::intptr_t DispatchMessage(const WindowMessage& message)
{
    return windowProcedure ? windowProcedure(message) : 0;
}

void PostMessage(const WindowMessage& message)
{
    queue.push_back(message);
}

void RequestRaise()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event{};
    event.type = RaiseEventType();
    SDL_PushEvent(&event);
}

}  // namespace Platform
