#pragma once

#include <string>

namespace Platform {

// A web address that may be handed to the desktop's opener: it begins with
// "http://" or "https://" (either case), has something after that, and holds
// no blank, control character or DEL anywhere.
bool IsOpenableLink(const std::string& url);

// Opens a web address in the user's browser: "xdg-open", found on PATH, is
// started without a shell with the address as its one argument, and reaped
// in the background. Anything that is not an openable link is refused and
// logged, as is a missing opener. Answers whether the opener was started.
bool OpenLink(const std::string& url);

}  // namespace Platform
