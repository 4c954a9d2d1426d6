-- The screensaver's layer: in screensaver mode, once on screen its widget
-- starts and, from then on, ends the screensaver at the first key, click or
-- jerk of the mouse. Shown as the options' preview (ScreensaverLayerFunc),
-- it shows the tank it was given, and its widget's ("ScreensaverLayer",
-- "Close") goes back to ScreensaverLayerFunc, which takes it away.
function ScreensaverLayerHandler(message)
    if message:is("Layer", "Init") then
        if gameInfo:IsScreensaver() then
            GUI:getLayer("ScreensaverLayer"):getWidget("ScreensaverTankWidget"):AcceptMessage(Message("StartGame"))
        end
    elseif message:is("ScreensaverLayer", "Close") and not gameInfo:IsScreensaver() then
        ScreensaverLayerFunc(message)
    end
end
