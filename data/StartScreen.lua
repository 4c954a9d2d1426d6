-- The messages of the start screen.
--
-- Only the layer's handler receives "Layer" with "Init" (on screen) and
-- "Deinit" (off screen); its widgets see them only when the handler forwards
-- them, which this one does with BroadcastMessage.

local tinted = false

function StartScreenHandler(message)
    local layer = GUI:getLayer("StartScreen")
    if message:is("Layer") then
        tinted = false
        layer:BroadcastMessage(message)
    elseif message:is("Fish", "click") then
        -- Each click turns the fish red or back to its own colours.
        tinted = not tinted
        local fish = layer:getWidget("Fish")
        if tinted then
            fish:setColor(Color(255, 96, 96, 255))
        else
            fish:setColor(Color(255, 255, 255, 255))
        end
    end
end
