// Layer files (screen layouts): every "Layer" with its widgets made by the
// widget types, then the layers let go again.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "gui/GUIManager.h"

int FuzzLayout(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("layout.xml", data, size);
    Core::guiManager.LoadLayers("layout.xml");
    Core::guiManager.ClearLayers();
    return 0;
}
