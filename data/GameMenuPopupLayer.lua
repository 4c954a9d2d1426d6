-- The in-game menu's layer. The level's menu button (or Escape) asks for it
-- with ("GameMenuPopupLayer", "Init"); the widget pauses the level and
-- answers Ok (go on) and Options itself, and over the hidden-object screen
-- Restart and ExitToTank too. Over the match-3 field this script maps them:
-- Restart restarts the level and closes the menu as Escape does; ExitToTank
-- takes the menu away, keeps the unfinished level and goes back to the
-- tank. "Close" (the answer, or the widget's own) reaches the widget, which
-- resumes the hidden-object timer, and takes the layer away.

-- Over the hidden-object screen the widget answers every button itself.
local function OverMatch3Field()
    return not Screen:isLayerOnScreen("ISpyLayer")
end

local function HandToField(message)
    if Screen:isLayerOnScreen("RifGameFieldLayer") then
        RifGameFieldLayerHandler(message)
    end
end

function GameMenuPopupLayerFunc(message)
    local widget = GUI:getLayer("GameMenuPopupLayer"):getWidget("GameMenuPopupWidget")
    if message:is("Close") then
        widget:AcceptMessage(message)
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message)
    elseif OverMatch3Field() and message:is("GameMenuPopupRestart", "up") then
        if Screen:isLayerOnScreen("RifGameFieldLayer") then
            GUI:getLayer("RifGameFieldLayer"):getWidget("RifGameFieldWidget"):AcceptMessage(Message("Restart"))
        end
        widget:AcceptMessage(Message("Escape"))
    elseif OverMatch3Field() and message:is("GameMenuPopupExitToTank", "up") then
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", Message("Close"))
        gameInfo:SaveTankInfo()
        local exit = Message("FromGameToTank")
        exit:getVariables():setString("ExitToTankType", "menu")
        HandToField(exit)
    else
        ServePopupLayer("GameMenuPopupLayer", "GameMenuPopupWidget", message)
    end
end
