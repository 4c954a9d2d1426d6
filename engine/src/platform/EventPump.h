#pragma once

#include "platform/WindowMessages.h"

#include <cstdint>
#include <functional>

namespace Platform {

// The message loop's source: SDL events turned into window messages and
// queued in arrival order. Main thread only.

using WindowProcedure = std::function<std::intptr_t(const WindowMessage&)>;

// The procedure DispatchMessage hands every message to.
void SetWindowProcedure(WindowProcedure procedure);

// Takes the oldest waiting message (removing it); false when none waits.
bool PeekMessage(WindowMessage& message);

// Waits until a message arrives and takes it; false when it is WM_QUIT.
bool GetMessage(WindowMessage& message);

std::intptr_t DispatchMessage(const WindowMessage& message);

// Queues a message behind those already waiting.
void PostMessage(const WindowMessage& message);

// Asks the main window to come to the front; safe from any thread.
void RequestRaise();

}  // namespace Platform
