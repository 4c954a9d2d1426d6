#pragma once

#include <string>

namespace Platform {

// True when no real display is available (offscreen or dummy video driver,
// or no X/Wayland display at all): dialogs then go to stderr instead.
bool IsHeadless();

// A modal error box with the caption and text; on stderr when headless.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace Platform
