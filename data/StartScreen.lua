-- The messages of the start screen.
--
-- Only the layer's handler receives "Layer" with "Init" (on screen) and
-- "Deinit" (off screen); its widgets see them only when the handler forwards
-- them, which this one does with BroadcastMessage.

local tinted = false

-- The screen the video screen's Back leads to: the one that opened it.
VideoScreenReturnLayer = "StartScreen"

-- The video screen, opened from the start screen or the main menu.
function OpenVideoScreen(from)
    if not GUI:isLayerLoaded("VideoScreen") then
        GUI:LoadLayers("VideoScreen.xml")
    end
    VideoScreenReturnLayer = from
    Screen:fadeToLayer("VideoScreen", "", 128)
end

function StartScreenHandler(message)
    local layer = GUI:getLayer("StartScreen")
    if message:is("Layer") then
        tinted = false
        layer:BroadcastMessage(message)
        if message:is("Layer", "Init") then
            local intro = layer:getWidget("Intro")  -- the sample cut-scene, small: no full-screen fades
            intro:AcceptMessage(Message("SetFading", 0))
            intro:AcceptMessage(Message("Play", "intro"))
        end
    elseif message:is("Fish", "click") then
        -- Each click turns the fish red or back to its own colours.
        tinted = not tinted
        local fish = layer:getWidget("Fish")
        if tinted then
            fish:setColor(Color(255, 96, 96, 255))
        else
            fish:setColor(Color(255, 255, 255, 255))
        end
    elseif message:is("Escape") and ShowMainMenu then
        ShowMainMenu()
    elseif message:is("Video", "click") then
        OpenVideoScreen("StartScreen")
    end
end
