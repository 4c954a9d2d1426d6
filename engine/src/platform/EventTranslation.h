#pragma once

#include "platform/WindowMessages.h"

#include <SDL_events.h>

#include <vector>

namespace Platform {

// The virtual-key code of an SDL key: letters and digits by the symbol the
// layout gives them, everything else by its position. 0 for keys that have
// no virtual-key code here.
int VirtualKeyFromKeysym(const SDL_Keysym& key);

// Whether a virtual key (a generic one such as VK_SHIFT included) is held now.
bool IsVirtualKeyDown(int virtualKey);

// Appends the window messages one SDL event stands for, in the order the
// window would have received them (a key-down is followed by its character
// for Escape, Enter, Backspace and Tab; a second click is a double click).
void TranslateEvent(const SDL_Event& event, std::vector<WindowMessage>& messages);

}  // namespace Platform
