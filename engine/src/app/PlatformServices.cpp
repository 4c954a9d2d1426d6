#include "app/PlatformServices.h"

#include "core/Log.h"
#include "platform/NativeWindow.h"
#include "render/gl/GlAdapter.h"

#include <memory>
#include <string>

namespace Core {

bool CheckDirectXVersion()
{
    std::string error;
    std::unique_ptr<Platform::NativeWindow> probe = Platform::NativeWindow::Create("", 1, 1, error);
    Render::Gl::Adapter adapter;
    if (probe && adapter.Open(*probe, error))
        return true;
    LogError("No OpenGL 3.3 core context: " + error);
    ShowErrorBox("DirectX Version:", "Required DirectX 9.0 or latest");
    return false;
}

}  // namespace Core
