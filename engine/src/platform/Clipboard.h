#pragma once

#include <optional>
#include <string>

namespace Platform {

// Plain text on the clipboard: SDL's, which is the desktop's where the video
// driver has one and otherwise one kept in the process. While no video is
// initialised the clipboard cannot be opened.

// Stores the text; false when the clipboard cannot be opened.
bool SetClipboardText(const std::string& text);
// The clipboard's text: none when the clipboard cannot be opened or holds no
// text.
std::optional<std::string> GetClipboardText();

}  // namespace Platform
