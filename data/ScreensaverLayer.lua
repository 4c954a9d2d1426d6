-- The screensaver's layer: once on screen its widget starts and, from then
-- on, ends the screensaver at the first key, click or jerk of the mouse.
function ScreensaverLayerHandler(message)
    if message:is("Layer", "Init") then
        GUI:getLayer("ScreensaverLayer"):getWidget("ScreensaverTankWidget"):AcceptMessage(Message("StartGame"))
    end
end
