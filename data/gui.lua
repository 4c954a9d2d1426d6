-- Run by the splash sequence: the count of fade screens the screen's
-- snapshots keep, the load screen's handler (the splash screen's is in
-- preload.lua) and the sample layered animation, shown and hidden with the
-- main menu's Animation button and, with the developer settings, the key M.

local fadeScreens = 0

function GetFadeScreensNumber()
    return fadeScreens
end

function SetFadeScreensNumber(count)
    fadeScreens = count
end

function ResetFadeScreens()
    fadeScreens = 0
end

-- The load screen's layer gets the splash messages too once it is on top.
-- When it leaves the screen its widget stops being drawn over the frame.
function LoadScreenHandler(message)
    if message:is("Layer", "Deinit") then
        local widget = GUI:getLayer("LoadScreen"):getWidget("LoadScreenWidget")
        widget:AcceptMessage(Message("ClearLoadScreen"))
    elseif message:is("LoadScreen", "Remove") then
        Screen:RemoveLayer("LoadScreen")
    else
        SplashesHandler(message)
    end
end

-- Called as the load screen starts to close; start.lua brings the start
-- screen itself.
function FromLoadScreenToTank()
end

function FromLoadScreenToScreensaver()
end

local multLoaded = false

function ToggleMultScreen()
    if not multLoaded then
        LoadResource("MultResources.xml")
        LoadText("MultTexts.xml")
        GUI:LoadLayers("MultScreen.xml")
        multLoaded = true
    end
    if Screen:isLayerOnScreen("MultScreen") then
        Screen:RemoveLayer("MultScreen")
    else
        Screen:pushLayer("MultScreen")
    end
end

function MultScreenHandler(message)
    if message:is("Layer", "Init") then
        local mult = GUI:getLayer("MultScreen"):getWidget("Mult")
        mult:AcceptMessage(Message("Upload"))
        mult:AcceptMessage(Message("Play"))
    elseif message:is("Layer", "Deinit") then
        GUI:getLayer("MultScreen"):getWidget("Mult"):AcceptMessage(Message("Stop"))
    end
end
