-- The widget sample layer: one of each of the engine's widgets.
--
-- The start screen's sample button is named "lua:OpenWidgetSample", so its
-- click calls OpenWidgetSample directly.

-- Its pictures are declared by the start script: declaring them again here
-- would reset the count of their group, which the main menu holds, and the
-- layer's leaving would then release what the menu still draws.
function OpenWidgetSample(message)
    if not GUI:isLayerLoaded("WidgetSample") then
        GUI:LoadLayers("WidgetSample.xml")
    end
    Screen:pushLayer("WidgetSample")
end

-- The Ok of the edit box and the notifications of the layer's widgets.
function WidgetSampleHandler(message)
    local layer = GUI:getLayer("WidgetSample")
    local name = message:getPublisher()
    if message:is("Layer") then
        layer:BroadcastMessage(message)
        layer:getWidget("SampleList"):AcceptMessage(Message("UpdateButtons"))
        return
    end
    if message:is("Enter") or message:is("Escape") then
        return  -- keys, not notifications of the layer's widgets
    end
    if WriteMessageToLog then  -- the game's log function, when the game binds it
        WriteMessageToLog("WidgetSample: " .. name .. " [" .. message:getData() .. "] " .. message:getIntegerParam())
    end
    if message:is("Back", "press") then
        Screen:popLayer()
        return
    end
    if name == "SampleSlider" then
        layer:getWidget("SampleProgress"):AcceptMessage(Message("SetProgress", tostring(message:getIntegerParam())))
    end
    local shown = name .. " " .. message:getData()
    if message:is("Ok") then
        shown = "Ok: " .. layer:getWidget("SampleEdit"):QueryState(Message("Text")):getData()
    end
    layer:getWidget("LastMessage"):AcceptMessage(Message("CreateText", shown))
end
