// Text sheets as the script function "LoadText" reads them: first as an
// OpenDocument content document, then as an office XML workbook. The texts
// loaded are laid out, then cleared again.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "resources/ResourceManager.h"

int FuzzTextSheet(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("Texts.xml", data, size);
    if (!Core::resourceManager.LoadOdsTexts("Texts.xml", false))
        Core::resourceManager.LoadExcelTexts("Texts.xml", false);
    Core::resourceManager.LoadExcelTexts("Texts.xml", true);
    Core::resourceManager.ClearTexts();
    return 0;
}
