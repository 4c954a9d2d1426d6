-- The stand-in game menu. The match-3 menu panel (its button or Escape)
-- queues ("GameMenuPopupLayer", "Init") with the variables "name"
-- ("GameMenuPopup"), "callingLayerName" and "callingWidgetName"; the popup
-- widget opens on its own request name, so the request is passed on as
-- ("PopupGroupLayer", "Init") with the same variables. Continue (or Escape)
-- closes the menu, Restart restarts the level, Exit saves the unfinished
-- level and goes back to the aquarium; the field's layer handler gets
-- "Restart" and "FromGameToTank".

local function HandToField(message)
    if Screen:isLayerOnScreen("RifGameFieldLayer") then
        RifGameFieldLayerHandler(message)
    end
end

-- Over the hidden-object screen the menu pauses the level's timer while it
-- is open; Restart reloads the level before the menu closes, Exit closes
-- the menu before the screen leaves for the tank.
local function OverISpyScreen()
    return Screen:isLayerOnScreen("ISpyLayer")
end

local function ServeISpyMenu(message, widget)
    if message:is("GameMenuPopupLayer", "Init") then
        local opening = not Screen:isLayerOnScreen("GameMenuPopupLayer")
        local request = Message("PopupGroupLayer", "Init")
        request:getVariables():setString("name", message:getVariables():getString("name"))
        request:getVariables():setString("callingLayerName", message:getVariables():getString("callingLayerName"))
        request:getVariables():setString("callingWidgetName", message:getVariables():getString("callingWidgetName"))
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message, request)
        if opening then
            ISpyLayerHandler(Message("PauseTimer"))
        end
    elseif message:is("GameMenuPopupContinue", "up") then
        widget:AcceptMessage(Message("Escape"))
    elseif message:is("GameMenuPopupRestart", "up") then
        SendToISpyScreen(Message("Reload"))
        GameMenuPopupLayerFunc(Message("Close"))
    elseif message:is("GameMenuPopupExit", "up") then
        GameMenuPopupLayerFunc(Message("Close"))
        local exit = Message("FromGameToTank")
        exit:getVariables():setString("ExitToTankType", "menu")
        ISpyLayerHandler(exit)
    else
        if message:is("Close") then
            ISpyLayerHandler(Message("ResumeTimer"))
        end
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message)
    end
end

function GameMenuPopupLayerFunc(message)
    local widget = GUI:getLayer("GameMenuPopupLayer"):getWidget("GameMenuPopupWidget")
    if OverISpyScreen() then
        ServeISpyMenu(message, widget)
    elseif message:is("GameMenuPopupLayer", "Init") then
        local request = Message("PopupGroupLayer", "Init")
        request:getVariables():setString("name", message:getVariables():getString("name"))
        request:getVariables():setString("callingLayerName", message:getVariables():getString("callingLayerName"))
        request:getVariables():setString("callingWidgetName", message:getVariables():getString("callingWidgetName"))
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message, request)
    elseif message:is("GameMenuPopupContinue", "up") then
        widget:AcceptMessage(Message("Escape"))
    elseif message:is("GameMenuPopupRestart", "up") then
        HandToField(Message("Restart"))
        widget:AcceptMessage(Message("Escape"))
    elseif message:is("GameMenuPopupExit", "up") then
        -- The unfinished level is kept for the next visit.
        gameInfo:SaveTankInfo()
        local exit = Message("FromGameToTank")
        exit:getVariables():setString("ExitToTankType", "menu")
        HandToField(exit)
        widget:AcceptMessage(Message("Escape"))
    else
        -- The popup's answer ("Close") takes the layer away.
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message)
    end
end
