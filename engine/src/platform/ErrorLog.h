#pragma once

#include <functional>
#include <string>

namespace Platform {

// Where the platform layer reports its errors. A program installs the hook
// once, early (the engine sends the lines to its HTML log); without one, or
// after an empty hook is installed, errors go to stderr.
using ErrorLogHook = std::function<void(const std::string& text)>;
void SetErrorLogHook(ErrorLogHook hook);

// Reports one error line (a file name or id and what went wrong).
void LogError(const std::string& text);

}  // namespace Platform
