// Tooltip settings files, read by a tooltip.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "widgets/Tooltip.h"

int FuzzTooltip(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("tooltip.xml", data, size);
    Tooltip tooltip("tooltip.xml");
    tooltip.GetBoardSize();
    return 0;
}
