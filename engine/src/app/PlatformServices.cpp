/*
 * Turns the window's graphics error text into a start-up verdict: empty passes, anything else is
 * logged while the box shows fixed wording.
 */
#include "app/PlatformServices.h"

#include "app/Window.h"
#include "core/Log.h"

#include <string>

namespace Core {

bool CheckDirectXVersion(const Window& window)
{
    const std::string error = window.GetGraphicsError();
    if (error.empty())
        return true;
    LogError("No OpenGL 3.3 core context: " + error);
    ShowErrorBox("DirectX Version:", "Required DirectX 9.0 or latest");
    return false;
}

}  // namespace Core
