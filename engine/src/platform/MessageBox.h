#pragma once

#include <string>

namespace Platform {

// True when no real display is available (offscreen or dummy video driver,
// or no X/Wayland display at all): dialogs then go to stderr instead.
bool IsHeadless();

enum class MessageBoxKind { Error, Information };

// A modal box with the caption, the text and the kind's icon, owned by no
// window; blocks until it is closed. The caption and text also go to stderr,
// which is all there is when headless.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxKind kind = MessageBoxKind::Error);

}  // namespace Platform
