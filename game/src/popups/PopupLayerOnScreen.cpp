/*
 * Asks an optional hook about the layer; an unset hook answers false.
 */
#include "popups/PopupLayerOnScreen.h"

#include "state/GameInfo.h"

bool IsPopupLayerOnScreen(const std::string& layer)
{
    const auto& onScreen = gameInfo.GetScreenHooks().isLayerOnScreen;
    return onScreen && onScreen(layer);
}
