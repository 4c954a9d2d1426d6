#pragma once

#include <string>

namespace Platform {

// True when no real display is available (offscreen or dummy video driver,
// or no X/Wayland display at all): dialogs then go to stderr instead.
bool IsHeadless();

enum class MessageBoxKind { Error, Information };

// A modal box with the caption, the text and the kind's icon, owned by no
// window; blocks until it is closed. The caption and text also go to stderr,
// which is all there is when headless, or once the program has been asked to
// end (SIGTERM, SIGINT, SIGHUP). The box's process holds none of the
// program's locks or sockets and ends with the program; such a signal closes
// the box and then reaches the program's own handler (DialogProcess.h).
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxKind kind = MessageBoxKind::Error);

}  // namespace Platform
