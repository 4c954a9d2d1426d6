-- The screensaver options popup's layer: ("ScreensaverOptionsLayer",
-- "Init") opens it; its buttons' messages go on to the widget; the answer
-- ("Close") takes the layer away.

function ScreensaverOptionsLayerFunc(message)
    ServePopupLayer("ScreensaverOptionsLayer", "ScreensaverOptionsWidget", message)
end

-- The preview of the screensaver: ("ScreensaverLayer", "Init") whose integer
-- parameter is a tank index shows the screensaver's layer over the popup
-- with that tank of the active player (detached: nothing of it is saved);
-- ("ScreensaverLayer", "Close"), posted by the layer's widget at the first
-- real input, takes it away and frees the tank's pictures.
function ScreensaverLayerFunc(message)
    if not GUI:isLayerLoaded("ScreensaverLayer") then
        LoadResource("ScreensaverResources.xml")
        GUI:LoadLayers("ScreensaverLayer.xml")
    end
    local widget = GUI:getLayer("ScreensaverLayer"):getWidget("ScreensaverTankWidget")
    if message:is("ScreensaverLayer", "Close") then
        if Screen:isLayerOnScreen("ScreensaverLayer") then
            Screen:RemoveLayer("ScreensaverLayer")
        end
        widget:AcceptMessage(Message("ScreensaverLayer", "Release"))
        return
    end
    if not Screen:isLayerOnScreen("ScreensaverLayer") then
        Screen:pushLayer("ScreensaverLayer")
    end
    widget:AcceptMessage(message)
end
