#pragma once

#include "platform/WindowMessages.h"

#include <SDL_events.h>

#include <vector>

namespace Platform {

// The virtual-key code of an SDL key: letters and digits by the symbol the
// layout gives them, everything else by its position. 0 for keys that have
// no virtual-key code here.
int VirtualKeyFromKeysym(const SDL_Keysym& key);

// Whether a virtual key (a generic one such as VK_SHIFT included) is held, as
// the key events translated so far tell. Like the system's own key state it
// keeps a key that was held when the window lost the focus down while the
// window is inactive (SDL releases every key then; those releases are not
// counted), and takes the keys held at the moment the focus comes back.
bool IsVirtualKeyDown(int virtualKey);

// Appends the window messages one SDL event stands for, in the order the
// window would have received them (a key-down is followed by its character
// for Escape, Enter, Backspace and Tab; a second click is a double click;
// typed text is one WM_CHAR per byte of the text code page (TextCodePage in
// platform/CodePage.h), characters the
// page lacks left out). Also keeps the key table of IsVirtualKeyDown.
void TranslateEvent(const SDL_Event& event, std::vector<WindowMessage>& messages);

}  // namespace Platform
